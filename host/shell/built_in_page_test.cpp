/*
 * Checks that the page built into the program is served with its root element, that one script
 * hash belongs to it, and that the icon gets the SVG type.
 */
#include "core/built_in_files.h"

#include <gtest/gtest.h>

using namespace quillary;

TEST(BuiltInFiles, the_program_holds_the_built_page_and_one_script_hash)
{
    auto const& table = built_in_files();
    auto page = serve_built_in_file(table, "/index.html");
    std::string text(page.body.begin(), page.body.end());
    EXPECT_NE(text.find("<div id=\"root\"></div>"), std::string::npos);
    ASSERT_EQ(table.script_hashes.size(), 1u);
    EXPECT_TRUE(table.script_hashes[0].starts_with("'sha256-"));
    EXPECT_EQ(serve_built_in_file(table, "/icon.svg").content_type, "image/svg+xml");
}
