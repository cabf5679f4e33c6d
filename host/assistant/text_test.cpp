/*
 * Checks the text helpers against tables of input and expected output, and checks the lossy
 * decoder against ICU as well. The tables pin down edge cases by hand, while a count over the
 * whole code point range and a large generated set of byte strings catch what no table lists.
 * Failure messages of the byte-level tests go through a hex dump, because the inputs are often not
 * printable. One test changes the process-wide locale and puts it back before it ends.
 */
#include "assistant/text.h"

#include <clocale>
#include <gtest/gtest.h>
#include <random>
#include <unicode/ustring.h>

using namespace quillary;
using namespace quillary::assistant;

namespace {

// ICU's own UTF-8 reading with U+FFFD substitution, written back as UTF-8.
std::string reference_decode(std::string const& bytes)
{
    // UTF-16 never needs more units than the UTF-8 input has bytes, even when each bad byte turns
    // into its own U+FFFD. The extra unit leaves room for the terminator and keeps the buffer
    // non-empty for empty input.
    std::u16string wide(bytes.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(wide.data(), static_cast<int32_t>(wide.size()), &length, bytes.data(), static_cast<int32_t>(bytes.size()), 0xFFFD,
        nullptr, &status);
    EXPECT_TRUE(U_SUCCESS(status));
    // One UTF-16 unit becomes at most three UTF-8 bytes. A surrogate pair takes four bytes for its
    // two units, which fits in the six reserved.
    std::string narrow(static_cast<std::size_t>(length) * 3 + 1, '\0');
    int32_t written = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(narrow.data(), static_cast<int32_t>(narrow.size()), &written, wide.data(), length, &status);
    EXPECT_TRUE(U_SUCCESS(status));
    // The buffer was sized for the worst case, so the unused tail has to go before the strings are
    // compared.
    narrow.resize(static_cast<std::size_t>(written));
    return narrow;
}

std::string hex(std::string const& bytes)
{
    std::string text;
    // Reading as unsigned char matters: a negative char would be sign-extended and 0xFF would
    // print as ffffffff instead of ff.
    for (unsigned char byte : bytes) {
        char part[4];
        std::snprintf(part, sizeof part, "%02x ", byte);
        text += part;
    }
    return text;
}

} // namespace

TEST(Text, white_space_is_trimmed_at_both_ends_only)
{
    struct Case {
        std::string text;
        std::string trimmed;
    };
    std::vector<Case> const cases {
        { "", "" },
        { " \t\n\v\f\r", "" },
        { "  sk-abc \n", "sk-abc" },
        { "\u0085\u00A0key\u1680\u2000", "key" },
        { "\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A x \u2028\u2029\u202F\u205F\u3000", "x" },
        { "a b", "a b" },
        // Not White_Space: zero-width space, byte-order mark, Mongolian vowel separator.
        { "\u200Bk\uFEFF", "\u200Bk\uFEFF" },
        { "\u180Ek", "\u180Ek" },
        { " \xFF ", "\xFF" },
        { "é ", "é" },
    };
    for (auto const& [text, trimmed] : cases)
        EXPECT_EQ(trim_white_space(text), trimmed) << hex(text);

    // The first two blank cases and the two rows after them already contain 25 distinct
    // white-space characters. A total of exactly 25 over all code points therefore shows that
    // nothing else is accepted.
    int white_space = 0;
    for (char32_t code_point = 0; code_point < 0x110000; ++code_point)
        white_space += is_white_space(code_point);
    EXPECT_EQ(white_space, 25);
}

TEST(Text, control_characters_are_c0_del_and_c1)
{
    // These values sit on the edges of the control ranges, and the list below holds their outside
    // neighbours 0x20, 0x7E and 0xA0. 0x85 is a control character here and white space in the test
    // above.
    for (char32_t code_point : { 0x00, 0x0A, 0x1F, 0x7F, 0x80, 0x85, 0x90, 0x9F })
        EXPECT_TRUE(is_control(code_point)) << static_cast<unsigned>(code_point);
    for (char32_t code_point : { 0x20, 0x7E, 0xA0, 0x2028, 0x200B })
        EXPECT_FALSE(is_control(code_point)) << static_cast<unsigned>(code_point);
}

TEST(Text, lossy_decoding_replaces_each_maximal_invalid_subpart_once)
{
    struct Case {
        std::string bytes;
        std::string text;
    };
    // One replacement character. Repeating it in the expected text states how many separate
    // invalid subparts the decoder must find.
    std::string const r = "\uFFFD";
    std::vector<Case> const cases {
        { "plain", "plain" },
        { "\xC3\xA9", "é" },
        { "\xF0\x9F\x98\x80", "\U0001F600" },
        { "\xE2\x82", r }, // a cut character is one subpart
        { "\xF0\x9F\x98", r }, // so is a longer one
        { "\xF0\x9F\x98"
          "a",
            r + "a" }, // and the byte that ends it is read again
        { "\xC0\xAF", r + r }, // overlong: no valid lead
        { "\xED\xA0\x80", r + r + r }, // a surrogate
        { "\xF4\x90\x80\x80", r + r + r + r }, // past U+10FFFF
        { "\x80\x80", r + r },
        { "\xFF", r },
        { "a\xE0\x80", "a" + r + r },
    };
    for (auto const& [bytes, text] : cases)
        EXPECT_EQ(decode_lossy(bytes), text) << hex(bytes);
}

TEST(Text, lossy_decoding_agrees_with_a_reference_decoder)
{
    // Every sequence of up to four bytes from the bytes where UTF-8's rules change, and
    // random longer strings.
    std::string const edges = "a\x7F\x80\x8F\x90\x9F\xA0\xBF\xC0\xC1\xC2\xDF\xE0\xE1\xEC\xED\xEE\xEF\xF0\xF1\xF3\xF4\xF5\xFF";
    std::vector<std::string> inputs { "" };
    // Each round extends only the strings made by the previous one. With 24 edge bytes that gives
    // 24 + 576 + 13,824 + 331,776 = 346,200 strings, besides the empty one.
    for (int length = 1; length <= 4; ++length) {
        // New strings are collected apart, since growing inputs while the loop walks over it would
        // invalidate its iterators.
        std::vector<std::string> longer;
        for (auto const& prefix : inputs) {
            if (prefix.size() + 1 != static_cast<std::size_t>(length))
                continue;
            for (char byte : edges)
                longer.push_back(prefix + byte);
        }
        inputs.insert(inputs.end(), longer.begin(), longer.end());
    }
    // The fixed seed produces the same strings on every run, so a failure can be reproduced.
    std::mt19937 random(17);
    for (int index = 0; index < 2000; ++index) {
        std::string bytes(random() % 40, '\0');
        // About a third of the bytes come from the edge list, because evenly random bytes would
        // seldom form long, nearly valid sequences.
        for (auto& byte : bytes)
            byte = static_cast<char>(random() % 3 == 0 ? edges[random() % edges.size()] : random() % 256);
        inputs.push_back(bytes);
    }
    // ASSERT stops at the first mismatch; EXPECT could print hundreds of thousands of failures for
    // a single mistake.
    for (auto const& bytes : inputs)
        ASSERT_EQ(decode_lossy(bytes), reference_decode(bytes)) << hex(bytes);
}

TEST(Text, lower_casing_is_full_and_ignores_the_locale)
{
    struct Case {
        std::string text;
        std::string lowered;
    };
    // A mapping can lengthen the text (İ becomes two code points) or depend on position (the last
    // Σ of a word becomes ς, the others σ). U+FFFD must pass through unchanged.
    std::vector<Case> const cases {
        { "LOGIN Required", "login required" },
        { "İ", "i\u0307" },
        { "ÀÉÎ ΣΑΣ", "àéî σας" },
        { "ǅ", "ǆ" },
        { "\xEF\xBF\xBD", "\xEF\xBF\xBD" },
    };
    for (auto const& [text, lowered] : cases)
        EXPECT_EQ(lower_case(text), lowered) << text;

    // Under Turkish rules "I" would become a dotless ı and miss "login".
    std::string previous = std::setlocale(LC_ALL, nullptr);
    // setlocale returns null when the Turkish locale is not installed, and the check is then
    // skipped. The previous name was copied into a string because a later setlocale call may
    // overwrite the returned text.
    if (std::setlocale(LC_ALL, "tr_TR.UTF-8")) {
        EXPECT_EQ(lower_case("LOGIN"), "login");
        // The locale belongs to the whole process, so leaving it changed would affect the tests
        // that run afterwards.
        std::setlocale(LC_ALL, previous.c_str());
    }
}

TEST(Text, json_is_written_compact_with_keys_in_byte_order_at_every_depth)
{
    auto value = Json::parse(R"({ "type": "object", "properties": { "b": { "z": 1, "a": [ { "y": true, "x": null } ] }, "a": 2.5,
        "\u00e9": "é", "Z": "\u2028" }, "required": [ "b", "a" ] })");
    // Byte order puts "Z" (0x5A) before "a" (0x61), and "é" last because its first byte is 0xC3.
    // Array elements keep their given order, as "required" shows.
    auto written
        = R"({"properties":{"Z":"\u2028","a":2.5,"b":{"a":[{"x":null,"y":true}],"z":1},"é":"é"},"required":["b","a"],"type":"object"})";
    // nlohmann writes U+2028 as its raw bytes.
    std::string expected = written;
    // In the raw string the escape is six literal characters, which are exchanged here for the
    // real character.
    expected.replace(expected.find("\\u2028"), 6, "\u2028");
    EXPECT_EQ(sorted_compact_json(value), expected);
    // A dump and a second parse into nlohmann's default type must not change the result.
    EXPECT_EQ(sorted_compact_json(nlohmann::json::parse(value.dump())), expected);
}
