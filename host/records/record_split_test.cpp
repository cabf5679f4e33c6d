#include "records/record_split.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>

using namespace quillary::records;
using Json = nlohmann::ordered_json;

namespace {

constexpr std::string_view MARK = "~m:";

std::optional<Json> parsed(std::string_view text)
{
    auto value = Json::parse(text, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

// The skeleton parsed, with each mark replaced by its value.
std::optional<Json> joined(SplitText const& split)
{
    auto value = parsed(split.skeleton);
    if (!value)
        return value;
    auto restore = [&](auto& self, Json& node) -> void {
        if (node.is_string()) {
            auto text = node.get<std::string>();
            if (text.starts_with(MARK))
                node = std::string(split.values.at(std::stoul(text.substr(MARK.size()))));
        } else if (node.is_structured()) {
            for (auto& child : node)
                self(self, child);
        }
    };
    restore(restore, *value);
    return value;
}

}

TEST(RecordSplit, the_skeleton_with_its_values_put_back_parses_as_the_text_did)
{
    std::string const picture = "data:image/jpeg;base64," + std::string(200, 'Q');
    // A picture with other bytes inside it, where they fall within a full block of the check.
    auto with = [&](std::string const& inside) { return picture.substr(0, 100) + inside + picture.substr(100); };
    struct Case {
        std::string text;
        std::size_t values;
    };
    Case const cases[] = {
        // Values in objects and lists, in and out of the way of whitespace.
        { R"({"uploads":{"a":")" + picture + R"(","b" : ")" + picture + "\" }, \"list\":[\"" + picture + "\"]}", 3 },
        { "\"" + picture + "\"", 1 },
        // Keys, short values, escapes, non-ASCII and control characters stay in the skeleton.
        { R"({")" + picture + R"(":1,"short":"x"})", 0 },
        { R"({"a":")" + with(R"(\n)") + R"(","b":")" + picture + R"(\\"})", 0 },
        { R"({"a":")" + with("\xc3\xa9") + "\"}", 0 },
        { R"({"a":")" + with("\x7f") + "\"}", 0 },
        // A quote inside a value ends nothing.
        { R"({"a":"\")" + picture + R"(\"","b":")" + picture + R"("})", 1 },
    };
    for (auto const& [text, count] : cases) {
        auto split = split_long_strings(text, MARK, 32);
        EXPECT_EQ(split.values.size(), count) << text;
        EXPECT_EQ(joined(split), parsed(text)) << text;
    }
}

TEST(RecordSplit, a_text_that_is_no_json_stays_none)
{
    std::string const picture(200, 'Q');
    std::string const texts[] = {
        // A control character in a value, a missing comma, an open string, an open object.
        "{\"a\":\"" + picture.substr(0, 100) + "\t" + picture + "\"}",
        "[\"" + picture + "\" \"" + picture + "\"]",
        "[\"" + picture + "\",\"" + picture,
        "{\"a\":\"" + picture + "\"",
    };
    for (auto const& text : texts) {
        ASSERT_FALSE(parsed(text)) << text;
        auto split = split_long_strings(text, MARK, 32);
        EXPECT_FALSE(parsed(split.skeleton)) << split.skeleton;
    }
}
