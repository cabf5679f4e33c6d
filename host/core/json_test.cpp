#include "core/command.h"
#include "core/json.h"

#include <gtest/gtest.h>

using namespace quillary;

namespace {

std::string nested(std::size_t depth, std::string_view inner = "")
{
    return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

}

// The reader agrees with the library's own reader on what is JSON and what it means, member
// order included.
TEST(JsonReader, reads_what_the_library_reads)
{
    std::vector<std::string> texts {
        R"({"b":1,"a":[true,false,null],"c":{"x":"y"}})",
        R"(  [ 0, -0, 1.5, -2e3, 1E+2, 18446744073709551615, -9223372036854775808, 18446744073709551616, 1e400 ] )",
        R"("\"\\\/\b\f\n\r\t\u0041\u00e9\u20ac\ud83d\ude03")",
        "\"caf\xC3\xA9 \xF0\x9F\x98\x83\"",
        R"({"a":1,"b":2,"a":3})",
        R"({})",
        R"([[],{},[{}]])",
        "\xEF\xBB\xBF{\"bom\":1}",
        // Not JSON.
        R"([1,])",
        R"({"a":1,})",
        R"({"a" 1})",
        R"([01])",
        R"([1.])",
        R"([.5])",
        R"([-])",
        R"([1e])",
        R"(["a)",
        R"(["\x"])",
        R"(["\u12"])",
        R"(["\ud800"])",
        R"(["\udc00"])",
        R"(["\ud800\u0041"])",
        "[\"\t\"]",
        "[\"\xFF\"]",
        "[\"\xC0\xAF\"]",
        "[\"\xED\xA0\x80\"]",
        "[\"\xF4\x90\x80\x80\"]",
        "[\"\xE2\x82\"]",
        R"([tru])",
        R"(nul)",
        R"([1] x)",
        R"()",
        "  ",
        R"({"a":1}})",
        R"({1:2})",
        R"([1 2])",
        "[1e-400, -1e-400, 1e308]",
        "[1e400]",
        "[-1e309]",
    };
    for (auto const& text : texts) {
        auto expected = Json::parse(text, nullptr, false);
        auto read = read_json(text);
        if (expected.is_discarded()) {
            EXPECT_FALSE(read.has_value()) << text;
            continue;
        }
        ASSERT_TRUE(read.has_value()) << text;
        EXPECT_EQ(read->dump(), expected.dump()) << text;
    }
    // The library takes a NUL byte for the end of its input; here it is what it is, not JSON.
    EXPECT_FALSE(read_json(std::string("[1]\0", 4)));
    EXPECT_FALSE(read_json(std::string("[1]\0[", 5)));
}

TEST(JsonReader, refuses_nesting_beyond_its_bound_before_reading_on)
{
    struct Case {
        std::string text;
        bool read;
    };
    Case cases[] {
        { nested(512), true },
        { nested(513), false },
        { "{\"a\":" + nested(511) + ",\"b\":1}", true },
        { "{\"a\":" + nested(512) + ",\"b\":1}", false },
        { "{\"a\":" + nested(200000) + ",\"b\":1}", false },
        // Unbalanced: refused at the bound, never read to its end.
        { std::string(1000000, '['), false },
        { std::string(200000, '{'), false },
    };
    for (auto const& entry : cases)
        EXPECT_EQ(read_json(entry.text).has_value(), entry.read) << entry.text.size();
}

TEST(JsonReader, stored_records_refuse_a_repeated_key)
{
    EXPECT_FALSE(read_json<nlohmann::json>(R"({"a":1,"b":{"c":1,"c":2}})", RepeatedKeys::Refused));
    EXPECT_EQ(read_json<nlohmann::json>(R"({"a":1,"b":{"c":1,"d":2}})", RepeatedKeys::Refused)->dump(), R"({"a":1,"b":{"c":1,"d":2}})");
}

// The fast writer writes what the library writes, whether it reads the value or uses it up
// (long strings then escaped in their own buffers), and a value that the library cannot write
// still settles its call with the library's text.
TEST(JsonWriter, writes_what_the_library_writes)
{
    std::string control;
    for (int c = 0; c < 0x20; ++c)
        control += static_cast<char>(c);
    std::string const mixed = control + "\"\\/\x7F caf\xC3\xA9 \xF0\x9F\x98\x83";
    std::string long_mixed;
    while (long_mixed.size() < (100 << 10))
        long_mixed += mixed + "plain text between the escapes ";
    std::vector<Json> values {
        Json::parse(R"({"b":1,"a":[true,false,null,-5,18446744073709551615,1.5,1e300,0.1],"c":{"":"","x":[[],{}]}})"),
        Json(mixed),
        Json { { "url", "https://a.example/" }, { "body", std::string(3 << 20, 'x') + "\n\"" } },
        Json { { "first", long_mixed }, { "list", { 1, "\t" + long_mixed, std::string(70 << 10, 'y') } } },
        Json(long_mixed),
        Json::array(),
        Json::object(),
        Json(nullptr),
    };
    for (auto const& value : values) {
        std::string text;
        ASSERT_TRUE(write_json(value, text));
        EXPECT_EQ(text, value.dump());
        Json used_up = value;
        std::string taken;
        ASSERT_TRUE(write_json(std::move(used_up), taken));
        EXPECT_EQ(taken, value.dump());
    }
    std::string text;
    EXPECT_FALSE(write_json(Json { { "a", "bad\xFF" } }, text));
    Json bad_long = Json { { "a", long_mixed + "\xFF" } };
    EXPECT_FALSE(write_json(std::move(bad_long), text));
    EXPECT_EQ(bad_long["a"].get<std::string>(), long_mixed + "\xFF");
}

TEST(JsonWriter, writes_a_deep_value_without_recursing)
{
    Json value = Json::array();
    for (int i = 0; i < 200000; ++i)
        value = Json::array({ std::move(value) });
    std::string text;
    ASSERT_TRUE(write_json(value, text));
    EXPECT_EQ(text, nested(200001));
}
