/*
 * Checks the address parser against tables whose expected results are serialised addresses, so one
 * comparison covers both reading and writing. Each row holds an input, a base or null, and the
 * expected text or null; expect_rows walks the rows and parse_to_json produces the value to
 * compare. One table is loaded from a data file, the others stand inline as JSON. The http_url
 * wrapper has a table of its own, because its failures carry a message instead of null.
 */
#include "assistant/url.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

using namespace quillary::assistant;

namespace {

// Parses `input` against `base` (none when null) and gives the serialised address, or null
// when either fails to parse.
nlohmann::json parse_to_json(std::string const& input, nlohmann::json const& base)
{
    std::optional<Url> parsed_base;
    if (base.is_string()) {
        parsed_base = parse_url(base.get<std::string>());
        if (!parsed_base)
            return nullptr;
    }
    auto url = parse_url(input, parsed_base ? &*parsed_base : nullptr);
    return url ? nlohmann::json(url->serialise()) : nlohmann::json(nullptr);
}

// Carries on after a mismatch, so one run reports each row that differs and not just the first.
void expect_rows(nlohmann::json const& rows)
{
    int mismatches = 0;
    for (auto const& row : rows) {
        auto input = row[0].get<std::string>();
        auto got = parse_to_json(input, row[1]);
        // A failed parse is the JSON value null, so an expected failure is compared in the same
        // way as an expected address.
        if (got != row[2]) {
            ++mismatches;
            ADD_FAILURE() << "input " << row[0].dump() << " base " << row[1].dump() << ": expected " << row[2].dump() << ", got "
                          << got.dump();
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}

// The http and https rows of the web-platform-tests URL data: [input, base or null, href or
// null for a failure].
TEST(UrlParser, agrees_with_the_web_platform_rows)
{
    // The macro has to expand to a string literal, since it is joined to the file name at compile
    // time.
    std::ifstream file(QUILLARY_ASSISTANT_TESTDATA "/urltestdata_http.json");
    ASSERT_TRUE(file);
    auto rows = nlohmann::json::parse(file);
    // Guards against a shortened data file, with which the test would pass while checking next to
    // nothing.
    ASSERT_GT(rows.size(), 400u);
    expect_rows(rows);
}

// Further cases, each checked against Node's URL: international domains, IPv4 and IPv6
// forms, resolution against a base and the percent-encode sets.
TEST(UrlParser, agrees_with_a_browser_engine_on_further_cases)
{
    expect_rows(nlohmann::json::parse(R"([
        ["http://B\u00FCcher.de", null, "http://xn--bcher-kva.de/"],
        ["http://fa\u00DF.de/", null, "http://xn--fa-hia.de/"],
        ["http://\u03C2.com", null, "http://xn--3xa.com/"],
        ["http://a\u200Db.com", null, null],
        ["http://a\u200Cb.com", null, null],
        ["http://\u05D0a.com", null, null],
        ["http://\u05D0\u05D1.com", null, "http://xn--4dbc.com/"],
        ["http://\u2163.com", null, "http://iv.com/"],
        ["http://-x-.com", null, "http://-x-.com/"],
        ["http://ab--cd.com", null, "http://ab--cd.com/"],
        ["http://xn--ls8h.la/", null, "http://xn--ls8h.la/"],
        ["http://xn--/", null, null],
        ["http://xn--a.com", null, null],
        ["http://a..b/", null, "http://a..b/"],
        ["http://EXAMPLE.com./", null, "http://example.com./"],
        ["http://[::FFFF:192.168.0.1]/", null, "http://[::ffff:c0a8:1]/"],
        ["http://[2001:DB8:0:0:1:0:0:1]", null, "http://[2001:db8::1:0:0:1]/"],
        ["http://[1:0:0:2:0:0:0:3]", null, "http://[1:0:0:2::3]/"],
        ["http://[::]", null, "http://[::]/"],
        ["http://[::1]:8080/x", null, "http://[::1]:8080/x"],
        ["http://0300.0250.0.1", null, "http://192.168.0.1/"],
        ["http://3232235521", null, "http://192.168.0.1/"],
        ["http://0x7F.1", null, "http://127.0.0.1/"],
        ["http://127.1", null, "http://127.0.0.1/"],
        ["http://\uFF10x7f.1", null, "http://127.0.0.1/"],
        ["HTTP://Example.COM", null, "http://example.com/"],
        ["HTTPS://EXAMPLE.COM:443", null, "https://example.com/"],
        ["http://example.com:65535/", null, "http://example.com:65535/"],
        ["http://example.com:65536/", null, null],
        ["http://h:8080\\x", null, "http://h:8080/x"],
        ["../../x?y#z", "https://h:8443/a/b/c", "https://h:8443/x?y#z"],
        ["//other.org/p", "https://h/a", "https://other.org/p"],
        ["https:relative", "https://h/a/b", "https://h/a/relative"],
        ["?q", "https://h/a/b?old#f", "https://h/a/b?q"],
        ["", "https://h/a/b?old#f", "https://h/a/b?old"],
        ["/x", "http://u:p@h:81/a", "http://u:p@h:81/x"],
        ["http://h/a b/\u00e9?\u00e9 '#\u00e9 `", null, "http://h/a%20b/%C3%A9?%C3%A9%20%27#%C3%A9%20%60"],
        ["http://h/%zz/%2E%2E/x", null, "http://h/x"],
        ["http://h/a/%2e%2E/b", null, "http://h/b"],
        ["http://u\u00e9:p^@h/", null, "http://u%C3%A9:p%5E@h/"],
        ["http://h/^", null, "http://h/^"]
    ])"));
}

TEST(HttpUrl, accepts_only_absolute_http_addresses_with_a_host)
{
    struct Case {
        char const* text;
        char const* result;
    };
    // The two messages mark two stages. Text without a scheme fails in the parser, as there is no
    // base to resolve it against, while "mailto:" and "javascript:" parse as addresses and are
    // turned away for their scheme afterwards.
    Case const cases[] = {
        { "", "Invalid address." },
        { "example.com/page", "Invalid address." },
        { "/only/a/path", "Invalid address." },
        { "http://exa mple.com/", "Invalid address." },
        { "http://[::1/", "Invalid address." },
        { "ftp://example.com/", "Use an http or https address." },
        { "mailto:someone@example.com", "Use an http or https address." },
        { "file:///etc/passwd", "Use an http or https address." },
        { "javascript:alert(1)", "Use an http or https address." },
        { "HTTP://WWW.Example.COM", "http://www.example.com/" },
        { "https://example.com:8443/a/../b?c#d", "https://example.com:8443/b?c#d" },
    };
    for (auto const& c : cases) {
        auto url = http_url(c.text);
        // Either outcome is reduced to text, so an unexpected error shows its message next to the
        // expected address.
        EXPECT_EQ(url.is_error() ? url.error().message : url.value().serialise(), c.result) << c.text;
    }
}

// A label of Arabic-Indic digits alone breaks the first bidirectional rule, which the URL
// standard applies (CheckBidi); Node's URL gives "https://xn--9hbc.com/".
TEST(UrlParser, applies_the_bidirectional_rule_as_the_url_standard_asks)
{
    // The second row puts an Arabic letter before the same digits. The label then starts with a
    // right-to-left character, which satisfies the first rule, so the refusal above comes from the
    // position of the digits and not from their presence.
    expect_rows(nlohmann::json::parse(R"([
        ["https://\u0661\u0662.com", null, null],
        ["https://\u0627\u0661\u0662.com", null, "https://xn--mgb0jd.com/"]
    ])"));
}
