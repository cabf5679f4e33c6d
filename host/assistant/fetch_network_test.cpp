// ai_fetch end to end through hostcmd, inside private network namespaces: the "public" sites
// live on documentation addresses of the namespace's own loopback, names come from a
// bind-mounted /etc/hosts, and nothing ever leaves the machine.

#include "assistant/fetch.h"
#include "assistant/net_test_support.h"

#include <gtest/gtest.h>

using namespace quillary::assistant::testing;
using nlohmann::json;

namespace {

// The same sentence stands for a refused private address, an untrusted certificate, a connect
// timeout and a server that never answers. The message alone can't tell these apart, so the tests
// also look at the recorded requests, the elapsed seconds or a control command.
std::string const unreachable = "Could not reach the address. Check the URL and the connection.";

// The location goes into the answer exactly as given, so a test can serve relative,
// scheme-relative or malformed targets.
json redirect(int status, std::string const& location)
{
    // The arrays are spelled out because a plain brace list of pairs that start with a string
    // would become a JSON object instead of a list of header pairs.
    return { { "status", status }, { "headers", json::array({ json::array({ "Location", location }) }) } };
}

// With no status given, the tests expect such a route to be fetched as a success.
json body(std::string const& text)
{
    return { { "body", text } };
}

// Where a site stands in the World's list matters: `requests(i)` is read by that position, so
// inserting a site shifts the indexes used in the checks.
Site site(std::string address, int port, json routes, bool tls = false)
{
    return Site { std::move(address), port, std::move(routes), tls };
}

// Builds the same shape that `outcome` parses from a successful command, so the two compare
// directly. `url` is the address after redirects, not the one asked for.
json fetched(std::string const& url, std::string const& text)
{
    return { { "url", url }, { "body", text } };
}

// The success value as a parsed record, or the failure sentence as a string.
json outcome(CommandResult const& result)
{
    // Output that is not JSON makes the parse throw, which fails the test.
    if (result.status == 0)
        return json::parse(result.output);
    // A status other than 1 is recorded as a failure, but the output is still returned, so the
    // caller's comparison reports it too. A sentence becomes a JSON string, which never equals the
    // object of a success.
    EXPECT_EQ(result.status, 1) << result.output;
    return result.output;
}

// The prefix is matched from the start of the raw request, so it covers method and path: "GET /s"
// counts /s1 as well as /s7.
size_t count_requests(std::vector<std::string> const& requests, std::string const& prefix)
{
    size_t count = 0;
    // The comparison gives a bool, which adds 1 for a match and 0 otherwise.
    for (auto const& request : requests)
        count += request.starts_with(prefix);
    return count;
}

}

TEST(FetchNetwork, follows_redirects_itself_and_reports_statuses)
{
    // The /r chain uses a different status at each step and varies the form of the target: a path,
    // a whole URL, a relative name and an address without a scheme. From /r1 to /final are five
    // redirects, exactly the limit, while /s1 to /s7 would need six.
    json routes = {
        { "/", body("home") },
        { "/final", body("final") },
        { "/r1", redirect(301, "/r2") },
        { "/r2", redirect(302, "http://site.test/r3") },
        { "/r3", redirect(303, "r4") },
        { "/r4", redirect(307, "//site.test/r5") },
        { "/r5", redirect(308, "/final") },
        { "/s1", redirect(302, "/s2") },
        { "/s2", redirect(302, "/s3") },
        { "/s3", redirect(302, "/s4") },
        { "/s4", redirect(302, "/s5") },
        { "/s5", redirect(302, "/s6") },
        { "/s6", redirect(302, "/s7") },
        { "/s7", body("never") },
        { "/ftp", redirect(302, "ftp://site.test/file") },
        { "/300", { { "status", 300 } } },
        { "/304", { { "status", 304 } } },
        { "/badloc", redirect(302, "http://[::1/") },
        { "/404", { { "status", 404 }, { "body", "missing" } } },
        { "/500", { { "status", 500 } } },
        { "/204", { { "status", 204 } } },
        { "/latin1", { { "body_b64", "Y2Fm6SBjcuhtZQ==" } } },
        { "/bom", { { "body_b64", "77u/aGk=" } } },
        { "/gz", { { "body", "zipped text" }, { "gzip", "x-gzip" } } },
        { "/header-case", { { "status", 302 }, { "headers", json::array({ json::array({ "LOCATION", "  /final  " }) }) } } },
    };
    // Both ports serve /final with different bodies, so a redirect to a bare path that lost its
    // port would give "final" instead of "on 8080".
    json port_routes = { { "/rel", redirect(302, "/final") }, { "/final", body("on 8080") } };
    // The two sites share one address and differ only in port. The list is followed by the lines
    // for the hosts file, extra shell setup and environment variables, the last two not needed
    // here.
    World world { { { "192.0.2.10", 80, routes }, { "192.0.2.10", 8080, port_routes } }, "192.0.2.10 site.test\n", "", {} };
    // Results are read by position, so a command added here needs its entry at the same place in
    // `expected`. The plain home page has to stay first, because the header checks below look at
    // the first recorded request.
    WorldRun run(world,
        {
            fetch_command("HTTP://SITE.TEST"),
            fetch_command("http://site.test/r1"),
            fetch_command("http://site.test/s1"),
            fetch_command("http://site.test:8080/rel"),
            fetch_command("http://site.test/ftp"),
            fetch_command("http://site.test/300"),
            fetch_command("http://site.test/304"),
            fetch_command("http://site.test/badloc"),
            fetch_command("http://site.test/404"),
            fetch_command("http://site.test/500"),
            fetch_command("http://site.test/204"),
            fetch_command("http://site.test/latin1"),
            fetch_command("http://site.test/bom"),
            fetch_command("http://site.test/gz"),
            fetch_command("http://site.test/header-case"),
            fetch_command("http://site.test/#fragment"),
            fetch_command("http://site.test/", json::value_t::discarded),
        });
    // The first address comes back with scheme and host in lower case and a slash for its path. A
    // fragment stays in the reported address, yet the page served is that of "/". Statuses 300 and
    // 304 count as redirects and fail for lack of a Location, a 404 drops its body, and a 204 is a
    // success with empty text. Bytes that are not UTF-8 turn into U+FFFD, while a byte order mark
    // is kept.
    json const expected[] = {
        fetched("http://site.test/", "home"),
        fetched("http://site.test/final", "final"),
        "The address redirects too many times.",
        fetched("http://site.test:8080/final", "on 8080"),
        "Use an http or https address.",
        "Redirect without a destination.",
        "Redirect without a destination.",
        "Invalid redirect.",
        "The address answered HTTP 404.",
        "The address answered HTTP 500.",
        fetched("http://site.test/204", ""),
        fetched("http://site.test/latin1", "caf\uFFFD cr\uFFFDme"),
        fetched("http://site.test/bom", "\uFEFFhi"),
        fetched("http://site.test/gz", "zipped text"),
        fetched("http://site.test/final", "final"),
        fetched("http://site.test/#fragment", "home"),
        fetched("http://site.test/", "home"),
    };
    // The loop runs over `expected`, so a command without an entry there would go unchecked.
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(outcome(run[i]), expected[i]) << "command " << i;

    // Index 0 is the port 80 site; requests to port 8080 are recorded apart.
    auto requests = run.requests(0);
    // Six requests at most: the sixth answer, a redirect, ends the call.
    EXPECT_EQ(count_requests(requests, "GET /s"), 6u);
    // The target of the sixth redirect must not be asked for, not even to be thrown away
    // afterwards.
    EXPECT_EQ(count_requests(requests, "GET /s7"), 0u);
    auto const& first = requests.front();
    // The address was given without a path, so this also shows that "/" is filled in.
    EXPECT_EQ(first.substr(0, first.find("\r\n")), "GET / HTTP/1.1");
    // Each header is searched with the line breaks around it, so the whole line has to match and a
    // longer value would fail. The Host value is in lower case although the command wrote it in
    // capitals.
    for (auto const* header : { "\r\nHost: site.test\r\n",
             "\r\nUser-Agent: Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 "
             "Safari/605.1.15\r\n",
             "\r\nAccept: text/html,application/json,text/css,*/*;q=0.5\r\n", "\r\nAccept-Language: en-US,en;q=0.9,pt-BR;q=0.6\r\n",
             "\r\nAccept-Encoding: gzip\r\n" })
        EXPECT_NE(first.find(header), std::string::npos) << header;
    EXPECT_EQ(first.find("Cookie"), std::string::npos);
}

TEST(FetchNetwork, refuses_bad_addresses_before_any_request)
{
    // The catch-all route would answer and record any request that slipped through, which gives
    // the final check its meaning.
    World world { { site("192.0.2.10", 80, json { { "*", body("home") } }) }, "192.0.2.10 site.test\n", "", {} };
    // The first two and the last have a bad address, the three between a good address with a bad
    // page. Each stands for one reason: no scheme, a scheme other than http or https, an empty or
    // relative page, and a blank in the host.
    WorldRun run(world,
        {
            fetch_command("site.test/page"),
            fetch_command("ftp://site.test/"),
            fetch_command("http://site.test/", ""),
            fetch_command("http://site.test/", "ftp://site.test/"),
            fetch_command("http://site.test/", "/relative"),
            fetch_command("http://exa mple/"),
        });
    // A bad page fails with the same sentences as a bad address. An empty page is an error, not
    // the same as having no page.
    json const expected[] = { "Invalid address.", "Use an http or https address.", "Invalid address.", "Use an http or https address.",
        "Invalid address.", "Invalid address." };
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(outcome(run[i]), expected[i]) << "command " << i;
    // The sentences alone would not show that the refusal came before the network was used.
    EXPECT_TRUE(run.requests(0).empty());
}

TEST(FetchNetwork, caps_decoded_bodies_and_sniffs_images)
{
    // A complete small image in Base64, used both as the body to serve and as the text expected
    // back.
    std::string const png = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNgYGD4DwABBAEAwS2OUAAAAABJRU5ErkJggg==";
    // Pieces in Base64: "YQ==" is "a", "iVBORw==" the four bytes that start a PNG.
    json routes = {
        { "/text-cap", { { "repeat", json::array({ "YQ==", 2097152 }) } } },
        { "/text-over", { { "repeat", json::array({ "YQ==", 2097153 }) } } },
        { "/gzip-over", { { "repeat", json::array({ "YQ==", 2097153 }) }, { "gzip", "gzip" } } },
        { "/gzip-cap", { { "repeat", json::array({ "YQ==", 2097152 }) }, { "gzip", "gzip" } } },
        { "/image-cap", { { "repeat", json::array({ "iVBORw==", 786432 }) } } },
        { "/image-over", { { "repeat", json::array({ "iVBORw==", 786432 }) }, { "append", "YQ==" } } },
        { "/png", { { "body_b64", png } } },
        { "/jpeg", { { "body_b64", "/9j/" } } },
        { "/svg", body("<?xml version=\"1.0\"?><SVG xmlns=\"http://www.w3.org/2000/svg\"></SVG>") },
        { "/html", body("<html><body>no image</body></html>") },
        { "/empty", body("") },
        { "/short", { { "body", "0123456789" }, { "short", 4 } } },
    };
    // The text cap is 2097152 bytes (2 MiB). The image cap is 786432 pieces of 4 bytes, 3145728 in
    // all (3 MiB). Each is served exactly at the cap and one byte above it.
    World world { { { "192.0.2.10", 80, routes } }, "192.0.2.10 site.test\n", "", {} };
    // Some routes are fetched twice, once as text and once as an image, because the mode decides
    // both the cap and how the body is given back.
    WorldRun run(world,
        {
            fetch_command("http://site.test/text-cap"),
            fetch_command("http://site.test/text-over"),
            fetch_command("http://site.test/gzip-over"),
            fetch_command("http://site.test/gzip-cap"),
            fetch_command("http://site.test/image-cap", nullptr, true),
            fetch_command("http://site.test/image-over", nullptr, true),
            fetch_command("http://site.test/png", nullptr, true),
            fetch_command("http://site.test/jpeg", nullptr, true),
            fetch_command("http://site.test/svg", nullptr, true),
            fetch_command("http://site.test/html", nullptr, true),
            fetch_command("http://site.test/empty", nullptr, true),
            fetch_command("http://site.test/png", nullptr, false),
            fetch_command("http://site.test/short"),
            fetch_command("http://site.test/text-over", nullptr, true),
        });
    EXPECT_EQ(outcome(run[0]), fetched("http://site.test/text-cap", std::string(2097152, 'a')));
    EXPECT_EQ(outcome(run[1]), "The content of the address is too large.");
    // So many equal bytes compress to far less than the cap, so this fails only if the cap counts
    // the bytes after decompression.
    EXPECT_EQ(outcome(run[2]), "The content of the address is too large.");
    EXPECT_EQ(outcome(run[3]), fetched("http://site.test/gzip-cap", std::string(2097152, 'a')));
    auto image = outcome(run[4]);
    // The lines below index into the object, so the test has to stop here on a failure sentence.
    // Only the start of the output is printed because a success runs to over four million
    // characters.
    ASSERT_TRUE(image.is_object()) << run[4].output.substr(0, 200);
    // A reference saves copying the large string; it stays valid because `image` lives to the end
    // of the test.
    auto const& data_url = image["body"].get_ref<std::string const&>();
    // The prefix "data:image/png;base64," has 22 characters. The 3145728 bytes divide evenly by
    // three, so they encode to 4194304 characters without padding, 4194326 in all.
    EXPECT_EQ(data_url.size(), 22 + 3145728 / 3 * 4);
    // After the prefix come 16 characters, which hold 12 bytes, or three of the repeated pieces.
    // They are encoded as one stream, so the text differs from the Base64 of a single piece
    // repeated.
    EXPECT_EQ(data_url.substr(0, 38), "data:image/png;base64,iVBOR4lQTkeJUE5H");
    // Some Base64 encoders wrap their lines, which would break the data URL.
    EXPECT_EQ(data_url.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(outcome(run[5]), "The content of the address is too large.");
    EXPECT_EQ(outcome(run[6]), fetched("http://site.test/png", "data:image/png;base64," + png));
    // The signature is enough: nothing checks that a whole picture follows.
    EXPECT_EQ(outcome(run[7]), fetched("http://site.test/jpeg", "data:image/jpeg;base64,/9j/"));
    // The prefix is 26 characters long. The tag is found although it is in capitals and comes
    // after an XML declaration.
    EXPECT_EQ(outcome(run[8])["body"].get<std::string>().substr(0, 26), "data:image/svg+xml;base64,");
    EXPECT_EQ(outcome(run[9]), "The address did not return an image.");
    // An empty body is fine as text, as the 204 case shows, but it has no signature to go by.
    EXPECT_EQ(outcome(run[10]), "The address did not return an image.");
    // In text mode the image is decoded like any other body: its first byte is not valid UTF-8 and
    // becomes U+FFFD, and the ASCII after it stays as it is.
    EXPECT_TRUE(outcome(run[11])["body"].get<std::string>().starts_with("\uFFFDPNG\r\n"));
    // The server ends the body before the length it announced, and the part already received must
    // not pass for a whole page.
    EXPECT_EQ(outcome(run[12]), "Reading the address was interrupted.");
    // The image cap is larger, so a body just over the text cap is read whole in image mode;
    // it then fails only because it is no image.
    EXPECT_EQ(outcome(run[13]), "The address did not return an image.");
}

TEST(FetchNetwork, refuses_private_addresses_unless_they_are_the_page_host)
{
    std::string const png = "iVBORw0KGgo=";
    // mixed.test has one public and one private address, and the public one has a working site, so
    // a fetch that merely picked the good address would succeed and be noticed. The order of the
    // sites gives the indexes used at the end: 1 is the intranet, 2 is port 5173 and 4 is the
    // public side of mixed.test.
    World world {
        {
            site("192.0.2.10", 80,
                json { { "/to-intranet", redirect(302, "http://intranet.test/") },
                    { "/to-loopback", redirect(302, "http://127.0.0.1:5173/") } }),
            site("10.0.0.5", 80, json { { "*", body("intranet") } }),
            site("127.0.0.1", 5173, json { { "*", body("dev 5173") } }),
            site("127.0.0.1", 8080, json { { "*", body("dev 8080") } }),
            site("198.51.100.20", 80, json { { "*", json { { "body_b64", png } } } }),
            site("2001:db8::40", 80, json { { "*", body("six") } }),
        },
        "192.0.2.10 site.test\n10.0.0.5 intranet.test\n10.0.0.5 www.intranet.test\n198.51.100.20 mixed.test\n10.0.0.5 mixed.test\n"
        "2001:db8::40 six.test\n",
        "",
        {},
    };
    // The second argument is the page. Without it the host of the address itself is the allowed
    // one, which is why the first two commands get through.
    WorldRun run(world,
        {
            fetch_command("http://intranet.test/"),
            fetch_command("http://127.0.0.1:5173/"),
            fetch_command("http://site.test/to-intranet"),
            fetch_command("http://site.test/to-loopback"),
            fetch_command("http://localhost:5173/app.js", "http://localhost:5173/"),
            fetch_command("http://127.0.0.1:5173/app.js", "http://localhost:5173/"),
            fetch_command("http://localhost:8080/", "http://localhost:5173/"),
            fetch_command("http://mixed.test/icon.png", "http://site.test/", true),
            fetch_command("http://intranet.test/style.css", "HTTP://INTRANET.Test/"),
            fetch_command("http://www.intranet.test/", "http://intranet.test/"),
            fetch_command("http://site.test/to-intranet", "http://intranet.test/"),
            fetch_command("http://[::ffff:10.0.0.5]/", "http://site.test/"),
            fetch_command("http://0x0a000005/", "http://site.test/"),
            fetch_command("http://six.test/", "http://site.test/"),
            fetch_command("http://[2001:db8::40]/"),
        });
    json const expected[] = {
        fetched("http://intranet.test/", "intranet"),
        fetched("http://127.0.0.1:5173/", "dev 5173"),
        unreachable,
        unreachable,
        fetched("http://localhost:5173/app.js", "dev 5173"),
        unreachable,
        fetched("http://localhost:8080/", "dev 8080"),
        unreachable,
        fetched("http://intranet.test/style.css", "intranet"),
        unreachable,
        fetched("http://intranet.test/", "intranet"),
        unreachable,
        unreachable,
        fetched("http://six.test/", "six"),
        fetched("http://[2001:db8::40]/", "six"),
    };
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(outcome(run[i]), expected[i]) << "command " << i;
    // Refused addresses were never connected to.
    EXPECT_EQ(run.requests(1).size(), 3u);
    // The three intranet requests come from the first, ninth and eleventh commands, the two on
    // port 5173 from the second and fifth. A higher count would mean that a refused command had
    // still connected.
    EXPECT_EQ(run.requests(2).size(), 2u);
    // Even the public address of mixed.test is left alone once the name is refused.
    EXPECT_TRUE(run.requests(4).empty());
}

TEST(FetchNetwork, ignores_proxy_settings)
{
    std::string const proxy = "http://192.0.2.99:3128";
    // The proxy is a live site that answers everything with a text of its own, so using it would
    // show in the body and in its requests rather than as a mere connection error. The variables
    // are set in both spellings because HTTP clients differ in which they read.
    World world {
        { site("192.0.2.10", 80, json { { "*", body("direct") } }), site("192.0.2.99", 3128, json { { "*", body("through the proxy") } }) },
        "192.0.2.10 site.test\n",
        "",
        { { "http_proxy", proxy }, { "HTTP_PROXY", proxy }, { "https_proxy", proxy }, { "HTTPS_PROXY", proxy }, { "all_proxy", proxy },
            { "ALL_PROXY", proxy }, { "no_proxy", "" } },
    };
    WorldRun run(world, { fetch_command("http://site.test/") });
    EXPECT_EQ(outcome(run[0]), fetched("http://site.test/", "direct"));
    EXPECT_TRUE(run.requests(1).empty());
}

// The root certificates were taken in when the program was built: a CA that the machine
// trusts later, through its certificate folder or the usual variables, is not trusted.
TEST(FetchNetwork, trusts_only_the_built_in_root_certificates)
{
    TempDir directory;
    // The certificate names both the host and its address, so a name mismatch can't be what makes
    // the fetch fail.
    auto certificates = make_certificates(directory.path(), "DNS:secure.test,IP:203.0.113.30");
    // The address is one that the private check lets pass, which leaves the certificate as the
    // reason for the refusal. The mount puts the test CA in the machine's trust folder, and the
    // variables point at it too.
    World world {
        { site("203.0.113.30", 443, json { { "*", body("secret") } }, true) },
        "203.0.113.30 secure.test\n",
        "mount --bind '" + certificates.folder.string() + "' /etc/ssl/certs",
        { { "SSL_CERT_FILE", certificates.ca.string() }, { "SSL_CERT_DIR", certificates.folder.string() },
            { "CURL_CA_BUNDLE", certificates.ca.string() } },
    };
    // The curl command is the control, and its output is checked first. It goes around any proxy
    // so that it reaches the same server directly.
    WorldRun run(
        world, { { "curl", "-sS", "--noproxy", "*", "https://secure.test/" }, fetch_command("https://secure.test/") }, &certificates);
    // The server and the test CA work: the curl tool, which reads the machine's trust, gets in.
    EXPECT_EQ(run[0].output, "secret");
    EXPECT_EQ(outcome(run[1]), unreachable);
}

// The real limits: 8 s to connect (met by a listener whose accept queue is full, so that
// the handshake never completes) and 20 s for a whole request.
TEST(FetchNetwork, limits_connecting_to_eight_seconds)
{
    // No site is served here; the setup script makes the listener. It never accepts, and four
    // connections are opened and held to fill its queue. The ready file is written once one of
    // them is established or 60 seconds have passed, and the long sleep keeps the sockets open
    // while the command runs.
    World world {
        {},
        "198.51.100.50 queue.test\n",
        "ip addr add 198.51.100.50/32 dev lo\n"
        "python3 -c 'import select, socket, sys, time\n"
        "listener = socket.socket(); listener.bind((\"198.51.100.50\", 80)); listener.listen(0)\n"
        "held = []\n"
        "for _ in range(4):\n"
        "    s = socket.socket(); s.setblocking(False)\n"
        "    try: s.connect((\"198.51.100.50\", 80))\n"
        "    except BlockingIOError: pass\n"
        "    held.append(s)\n"
        "select.select([], held, [], 60)\n"
        "open(sys.argv[1], \"w\").close()\n"
        "time.sleep(600)' \"$world/queue.ready\" &\n"
        "await_ready \"$world/queue.ready\"\n",
        {},
    };
    WorldRun run(world, { fetch_command("http://queue.test/") });
    EXPECT_EQ(outcome(run[0]), unreachable);
    // The lower bound rules out a connection refused at once; the half second below the limit
    // leaves room for timer rounding.
    EXPECT_GE(run[0].seconds, 7.5);
    // Whatever a busy machine adds, it must be the connect limit that ended the request, not
    // the request's own 20 s.
    EXPECT_LT(run[0].seconds, 20);
}

TEST(FetchNetwork, limits_each_request_to_twenty_seconds)
{
    // One route never answers. The other sends 60 pieces of one byte, half a second apart, so data
    // keeps flowing and only a limit on the total time can stop it.
    World world {
        { site("192.0.2.10", 80,
            json { { "/silent", json { { "silent", true } } },
                { "/trickle", json { { "repeat", json::array({ "YQ==", 60 }) }, { "trickle", json::array({ 1, 0.5 }) } } } }) },
        "192.0.2.10 site.test\n",
        "",
        {},
    };
    WorldRun run(world, { fetch_command("http://site.test/silent"), fetch_command("http://site.test/trickle") });
    // With no answer begun, the timeout reads as a failure to reach the address. In the trickle
    // the answer has started, so the same limit is reported as an interrupted read.
    EXPECT_EQ(outcome(run[0]), unreachable);
    EXPECT_EQ(outcome(run[1]), "Reading the address was interrupted.");
    // The trickle would last 30 s: whatever a busy machine adds, the 20 s limit must have cut it.
    for (auto const& result : run.results()) {
        // Each command is timed by itself, so the second gets its full 20 seconds although the
        // first has used up its own.
        EXPECT_GE(result.seconds, 19.5);
        EXPECT_LT(result.seconds, 29.5);
    }
}

// The same request over HTTPS once the server's CA is among the trusted roots (given through
// the internal seam): the name pinned to its checked addresses still meets its certificate.
TEST(FetchNetwork, fetches_over_https_from_a_trusted_server)
{
    // Declared before the server so that it is destroyed after it: the certificate files lie in
    // this folder.
    TempDir directory;
    auto certificates = make_certificates(directory.path(), "DNS:localhost,IP:127.0.0.1");
    LocalServer server(
        directory.path(), json { { "*", body("over tls") } }, { certificates.certificate.string(), certificates.key.string() });
    // `ca_pem` is only a view, so the text needs a named string that outlives the calls; a
    // temporary would leave the view dangling.
    std::string const ca = read_text(certificates.ca);
    quillary::assistant::FetchLimits limits;
    limits.ca_pem = ca;
    // One round matches the certificate by DNS name, the other by IP address. There is no page, so
    // the address's own host is the allowed one and loopback is not refused.
    for (std::string host : { "localhost", "127.0.0.1" }) {
        auto url = "https://" + host + ":" + std::to_string(server.port()) + "/page";
        // Called directly rather than through a command, so that the test can pass its own limits.
        auto result = quillary::assistant::ai_fetch(url, std::nullopt, false, limits);
        // An assertion rather than an expectation, because the lines below read the value, which a
        // failed result does not have.
        ASSERT_FALSE(result.is_error()) << host << ": " << result.error().message;
        EXPECT_EQ(result.value().url, url);
        EXPECT_EQ(result.value().body, "over tls");
    }
}
