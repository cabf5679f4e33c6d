// The chat-completions request through its internal seam: the key is given, and the service
// is a scripted server on loopback.

#include "assistant/chat.h"
#include "assistant/net_test_support.h"
#include "assistant/text.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace quillary::assistant;
using namespace quillary::assistant::testing;
using nlohmann::json;
using quillary::Json;

namespace {

// The keys stand out of byte order on purpose ("type" before "required" before "properties", "b"
// before "a"), so a body that kept the given order would fail the exact comparisons below.
Json const schema = Json::parse(R"({"type":"object","required":["a"],"properties":{"b":{"type":"string"},"a":{"type":"number"}}})");

// Changes only the endpoint; label, default model and the place of the schema stay those of the
// real service. The provider must be one that chat_service knows, because the optional is
// dereferenced unchecked.
detail::ChatService service_at(std::string const& provider, std::string const& endpoint)
{
    auto service = *detail::chat_service(provider);
    service.endpoint = endpoint;
    return service;
}

// The host is given by number, so a certificate used with scheme "https" has to list the IP
// address 127.0.0.1.
std::string local(LocalServer const& server, std::string const& path, std::string const& scheme = "http")
{
    return scheme + "://127.0.0.1:" + std::to_string(server.port()) + path;
}

// The result text, or the failure sentence.
std::string outcome(quillary::Result<std::string> const& result)
{
    return result.is_error() ? result.error().message : result.value();
}

// json::array keeps the headers a list of name and value pairs; plain braces around a pair of
// strings would turn into a JSON object.
json answer(std::string const& body)
{
    return { { "body", body }, { "headers", json::array({ json::array({ "Content-Type", "application/json" }) }) } };
}

// Joins the header names in the order they were sent, each followed by a comma, as in
// "Host,User-Agent,". Values are left out because some, such as the port in Host, differ between
// runs. The request must hold a complete head.
std::string header_names(std::string const& request)
{
    std::string names;
    size_t line = request.find("\r\n") + 2;
    // A line that begins with CRLF is the empty one that ends the head, so the body is not taken
    // for headers.
    while (line < request.size() && request.compare(line, 2, "\r\n") != 0) {
        names += request.substr(line, request.find(':', line) - line) + ",";
        line = request.find("\r\n", line) + 2;
    }
    return names;
}

}

TEST(ChatBody, is_compact_with_keys_in_byte_order)
{
    // Quotes and the newline must come out escaped, while the dash and the accented letter must
    // stay plain UTF-8.
    std::string const prompt = "Plan \"this\" \u2013 na\u00efve\n";
    EXPECT_EQ(detail::chat_body(*detail::chat_service("openai"), std::nullopt, "Be brief.", prompt, schema),
        R"({"messages":[{"content":"Be brief.","role":"system"},{"content":"Plan \"this\" )"
        "\u2013 na\u00efve"
        R"(\n","role":"user"}],"model":"gpt-4.1-mini","response_format":{"json_schema":{"name":"plan","schema":{"properties":{"a":{"type":"number"},"b":{"type":"string"}},"required":["a"],"type":"object"},"strict":true},"type":"json_schema"}})");
    // Here the schema is part of a JSON string, so its quotes appear escaped, and response_format
    // carries no schema.
    EXPECT_EQ(detail::chat_body(*detail::chat_service("openrouter"), std::nullopt, "Be brief.", "Go", schema),
        R"({"messages":[{"content":"Be brief.\n\nAnswer with one JSON object that follows this JSON Schema exactly:\n{\"properties\":{\"a\":{\"type\":\"number\"},\"b\":{\"type\":\"string\"}},\"required\":[\"a\"],\"type\":\"object\"}","role":"system"},{"content":"Go","role":"user"}],"model":"openai/gpt-4.1-mini","response_format":{"type":"json_object"}})");
    for (auto const* provider : { "openai", "openrouter" }) {
        auto body = json::parse(detail::chat_body(*detail::chat_service(provider), "vendor/model-x", "s", "p", schema));
        EXPECT_EQ(body["model"], "vendor/model-x") << provider;
    }
    // Byte order puts "B" (0x42) before "a" (0x61), and the object inside the array is sorted as
    // well.
    EXPECT_EQ(sorted_compact_json(Json::parse(R"({"b":[{"z":1,"y":null}],"a":"\u00e9","B":true})")),
        "{\"B\":true,\"a\":\"\u00e9\",\"b\":[{\"y\":null,\"z\":1}]}");
}

TEST(ChatRequest, sends_the_body_and_the_headers_in_order)
{
    TempDir directory;
    LocalServer server(directory.path(), { { "*", answer(R"({"choices":[{"message":{"content":"the plan"}}]})") } });
    // The schema placement follows "openrouter", so the body compared at the end is the one with
    // the schema in the system message.
    auto service = service_at("openrouter", local(server, "/api/v1/chat/completions"));
    EXPECT_EQ(outcome(detail::chat_with_key(service, "sk-or-test", "m/x", "sys", "prompt", schema)), "the plan");

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    auto const& request = requests[0];
    auto head_end = request.find("\r\n\r\n");
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "POST /api/v1/chat/completions HTTP/1.1");
    // The three headers from chat_with_key keep the order of its list. Expect does not appear,
    // because an entry with no value only suppresses it.
    EXPECT_EQ(header_names(request), "Host,User-Agent,Accept,Accept-Encoding,Authorization,X-Title,Content-Type,Content-Length,");
    EXPECT_NE(
        request.find("\r\nAuthorization: Bearer sk-or-test\r\nX-Title: Quillary\r\nContent-Type: application/json\r\n"), std::string::npos);
    // The four characters skipped are the CRLF pair that ends the head; what follows must match
    // chat_body byte for byte.
    EXPECT_EQ(request.substr(head_end + 4), detail::chat_body(service, "m/x", "sys", "prompt", schema));
}

TEST(ChatRequest, names_the_failure_by_status_without_reading_the_body)
{
    struct Case {
        char const* provider;
        int status;
        char const* sentence;
    };
    // Covers both members of each pair that shares a sentence, 401 with 403 and 402 with 429. The
    // statuses 400, 408 and 500 have no sentence of their own and fall through to the one with the
    // number.
    Case const cases[] = {
        { "openrouter", 401, "OpenRouter refused the key. Check it and save it again." },
        { "openai", 403, "OpenAI refused the key. Check it and save it again." },
        { "openai", 402, "The OpenAI account is out of credit or reached its usage limit." },
        { "openai", 429, "The OpenAI account is out of credit or reached its usage limit." },
        { "openrouter", 404, "OpenRouter does not recognise this model." },
        { "openai", 500, "The OpenAI API answered HTTP 500." },
        { "openai", 400, "The OpenAI API answered HTTP 400." },
        { "openrouter", 408, "The OpenRouter API answered HTTP 408." },
    };
    json routes;
    // Each route carries a well-formed answer along with its error status, so a result of "no"
    // would show that the body was used in spite of the status.
    for (auto const& c : cases)
        routes["/" + std::to_string(c.status)] = { { "status", c.status }, { "body", R"({"choices":[{"message":{"content":"no"}}]})" } };
    TempDir directory;
    LocalServer server(directory.path(), routes);
    for (auto const& c : cases) {
        auto service = service_at(c.provider, local(server, "/" + std::to_string(c.status)));
        EXPECT_EQ(outcome(detail::chat_with_key(service, "k", std::nullopt, "s", "p", schema)), c.sentence) << c.status;
    }
}

TEST(ChatRequest, reads_only_the_first_choice_text)
{
    struct Case {
        char const* body;
        char const* result;
    };
    // Text that is not exactly one JSON value gives "invalid answer", while valid JSON without a
    // string at choices[0].message.content gives "no text". In {"choices":[{"message":"text"}]},
    // for example, "message" is a string, so looking up "content" in it yields null. White space
    // around the JSON is accepted, and white space inside the content is kept.
    Case const cases[] = {
        { "<!doctype html><html><body>Bad gateway</body></html>", "OpenAI returned an invalid answer." },
        { "", "OpenAI returned an invalid answer." },
        { R"({"choices":[{"message":{"content":"x"}}]} trailing)", "OpenAI returned an invalid answer." },
        { " \n\t{\"choices\":[{\"message\":{\"content\":\"  spaced \\n\"}}]}\r\n ", "  spaced \n" },
        { R"({"choices":[{"message":{"content":""}}]})", "" },
        { R"({"choices":[{"message":{"content":"first"}},{"message":{"content":"second"}}]})", "first" },
        { R"({"choices":[]})", "OpenAI returned no text." },
        { R"({"choices":[{"message":{"content":null}}]})", "OpenAI returned no text." },
        { R"({"choices":[{"message":{"content":["parts"]}}]})", "OpenAI returned no text." },
        { R"({"choices":[{"message":"text"}]})", "OpenAI returned no text." },
        { R"({"choices":{"0":{"message":{"content":"x"}}}})", "OpenAI returned no text." },
        { R"([{"choices":[]}])", "OpenAI returned no text." },
        { R"({"error":{"message":"quota"}})", "OpenAI returned no text." },
    };
    json routes;
    // The index serves as the path, which ties each request to its own body.
    for (size_t i = 0; i < std::size(cases); ++i)
        routes["/" + std::to_string(i)] = answer(cases[i].body);
    // A compressed answer has to be unpacked before it reaches the JSON reader.
    routes["/gzip"] = { { "body", R"({"choices":[{"message":{"content":"unzipped"}}]})" }, { "gzip", "gzip" } };
    TempDir directory;
    LocalServer server(directory.path(), routes);
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto service = service_at("openai", local(server, "/" + std::to_string(i)));
        EXPECT_EQ(outcome(detail::chat_with_key(service, "k", std::nullopt, "s", "p", schema)), cases[i].result) << cases[i].body;
    }
    EXPECT_EQ(
        outcome(detail::chat_with_key(service_at("openai", local(server, "/gzip")), "k", std::nullopt, "s", "p", schema)), "unzipped");
}

// The limits of the real services, shortened through the seam: a service that never answers
// cannot be reached; one that stalls in the body gave an invalid answer.
TEST(ChatRequest, tells_a_silent_service_from_a_stalled_answer)
{
    TempDir directory;
    LocalServer server(directory.path(),
        { { "/silent", { { "silent", true } } },
            { "/stalled", { { "body", R"({"choices":[{"message":{"content":"late"}}]})" }, { "trickle", json::array({ 4, 1 }) } } } });
    auto silent = service_at("openrouter", local(server, "/silent"));
    // Replaces the default of 180 seconds. No head arrives within it, so the missing head decides
    // the sentence.
    silent.request = std::chrono::seconds(2);
    EXPECT_EQ(
        outcome(detail::chat_with_key(silent, "k", std::nullopt, "s", "p", schema)), "Could not reach OpenRouter. Check the connection.");
    auto stalled = service_at("openai", local(server, "/stalled"));
    stalled.request = std::chrono::seconds(2);
    // The head arrives with a success status before the limit runs out, so the timeout passes the
    // reachability and status checks and is caught by the check of the curl code.
    EXPECT_EQ(outcome(detail::chat_with_key(stalled, "k", std::nullopt, "s", "p", schema)), "OpenAI returned an invalid answer.");
    // Relies on nothing listening on port 1 of loopback, so that the connection itself fails.
    auto closed = service_at("openai", "http://127.0.0.1:1/v1/chat/completions");
    EXPECT_EQ(outcome(detail::chat_with_key(closed, "k", std::nullopt, "s", "p", schema)), "Could not reach OpenAI. Check the connection.");
}

TEST(ChatRequest, follows_only_https_redirects_and_keeps_the_key_on_its_host)
{
    TempDir directory;
    auto certificates = make_certificates(directory.path(), "IP:127.0.0.1,DNS:localhost");
    std::vector<std::string> tls { certificates.certificate.string(), certificates.key.string() };
    std::string const reply = R"({"choices":[{"message":{"content":"redirected"}}]})";
    LocalServer other(directory.path(), { { "*", answer(reply) } }, tls);
    // Started without a certificate, so it speaks plain HTTP and serves as the target that must
    // not be reached.
    LocalServer plain(directory.path(), { { "*", answer(reply) } });
    auto other_host = "https://localhost:" + std::to_string(other.port()) + "/next";
    // 307 and 308 keep the method and body, so the next request is still a POST. After the 302 of
    // "/loop" libcurl goes on with GET.
    LocalServer service_host(directory.path(),
        {
            { "/same", { { "status", 307 }, { "headers", json::array({ json::array({ "Location", "/final" }) }) } } },
            { "/final", answer(reply) },
            { "/other", { { "status", 308 }, { "headers", json::array({ json::array({ "Location", other_host }) }) } } },
            { "/plain", { { "status", 307 }, { "headers", json::array({ json::array({ "Location", local(plain, "/") }) }) } } },
            { "/loop", { { "status", 302 }, { "headers", json::array({ json::array({ "Location", "/loop" }) }) } } },
        },
        tls);
    // ca_pem is only a view, so this string has to live as long as the calls that use it.
    std::string const test_ca = read_text(certificates.ca);
    auto at = [&](std::string const& path) {
        auto service = service_at("openai", local(service_host, path, "https"));
        service.ca_pem = test_ca;
        return outcome(detail::chat_with_key(service, "sk-secret", std::nullopt, "s", "p", schema));
    };
    EXPECT_EQ(at("/same"), "redirected");
    EXPECT_EQ(at("/other"), "redirected");
    // libcurl refuses the http target after the 307 head has arrived. That leaves a curl error
    // with a redirect status, which chat_with_key reports as not reachable.
    EXPECT_EQ(at("/plain"), "Could not reach OpenAI. Check the connection.");
    // Running out of redirects ends the same way, with 302 as the last status.
    EXPECT_EQ(at("/loop"), "Could not reach OpenAI. Check the connection.");

    size_t loops = 0;
    for (auto const& request : service_host.requests()) {
        // Requests that follow a redirect on the same host, such as the one for "/final", must
        // carry the key too.
        EXPECT_NE(request.find("\r\nAuthorization: Bearer sk-secret\r\n"), std::string::npos);
        // The comparison adds 0 or 1. Both methods are counted, since the loop starts with POST
        // and goes on with GET.
        loops += request.starts_with("POST /loop") || request.starts_with("GET /loop");
    }
    // The first request and five redirects; a sixth is not followed.
    EXPECT_EQ(loops, 6u);
    auto moved = other.requests();
    // Only "/other" leads to this server, so exactly one request is expected.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(moved[0].starts_with("POST /next ")) << moved[0].substr(0, 40);
    EXPECT_EQ(moved[0].find("Authorization"), std::string::npos);
    // Looks for the bare key as well, in case it travelled somewhere other than in an
    // Authorization header.
    EXPECT_EQ(moved[0].find("sk-secret"), std::string::npos);
    // The scheme is turned down before any request is made, so neither the key nor the prompt
    // crosses in plain text.
    EXPECT_TRUE(plain.requests().empty());
}

TEST(ChatRequest, trusts_only_the_built_in_root_certificates)
{
    TempDir directory;
    auto certificates = make_certificates(directory.path(), "IP:127.0.0.1");
    LocalServer server(directory.path(), { { "*", answer(R"({"choices":[{"message":{"content":"x"}}]})") } },
        { certificates.certificate.string(), certificates.key.string() });
    // Points the usual variables for extra certificates at the authority that signed this server's
    // certificate. If the request honoured them, it would succeed and return "x".
    setenv("SSL_CERT_FILE", certificates.ca.c_str(), 1);
    setenv("SSL_CERT_DIR", certificates.folder.c_str(), 1);
    setenv("CURL_CA_BUNDLE", certificates.ca.c_str(), 1);
    // service_at leaves ca_pem empty, which selects the built-in set.
    auto result = detail::chat_with_key(service_at("openai", local(server, "/", "https")), "k", std::nullopt, "s", "p", schema);
    // Removed before the check, since the environment belongs to the whole process and would
    // otherwise reach later tests.
    unsetenv("SSL_CERT_FILE");
    unsetenv("SSL_CERT_DIR");
    unsetenv("CURL_CA_BUNDLE");
    // The handshake fails before any response head, so the outcome reads like that of an
    // unreachable service.
    EXPECT_EQ(outcome(result), "Could not reach OpenAI. Check the connection.");
}

TEST(ChatGenerate, needs_a_stored_key)
{
    // This process has no secret store to ask, so no key is found and nothing is sent.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // "openrouter" is a known provider, so this sentence comes from the failed key lookup and not
    // from the provider check.
    EXPECT_EQ(outcome(chat_generate("openrouter", std::nullopt, "s", "p", schema)), "Enter and save your API key first.");
}
