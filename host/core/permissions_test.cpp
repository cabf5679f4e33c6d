/*
 * Pins the granted table by its size and by sample names, and the origin check by addresses that
 * nearly match the app's own.
 */
#include "core/permissions.h"

#include <gtest/gtest.h>

using namespace quillary;

TEST(Permissions, the_page_reaches_exactly_the_granted_shell_commands)
{
    // Catches a command added to the table that the samples below do not name; a deliberate change
    // of the table must change this number too.
    EXPECT_EQ(granted_shell_commands().size(), 97u);
    for (char const* name : { "plugin:dialog|open", "plugin:dialog|save", "plugin:fs|write_file", "plugin:window|title" })
        EXPECT_TRUE(shell_command_allowed("main", name)) << name;
    // The last two differ from a granted name by a trailing space and a capital letter: nothing is
    // trimmed or folded.
    for (char const* name : { "plugin:dialog|message", "plugin:fs|read", "plugin:fs|mkdir", "plugin:dialog|open ", "plugin:Dialog|open" })
        EXPECT_FALSE(shell_command_allowed("main", name)) << name;
    EXPECT_FALSE(shell_command_allowed("other", "plugin:dialog|save"));
}

TEST(Permissions, only_a_page_of_the_app_origin_counts_as_the_app)
{
    for (char const* uri :
        { "quillary://localhost/index.html", "quillary://localhost/", "quillary://localhost", "quillary://localhost/?x#y" })
        EXPECT_TRUE(page_is_own_origin(uri)) << uri;
    for (char const* uri : { "quillary://localhost.evil/index.html", "quillary://localhost:8080/", "quillary://other/", "http://localhost/",
             "http://127.0.0.1:5173/", "about:blank", "", "QUILLARY://localhost/", "quillary://localhost@evil/" })
        EXPECT_FALSE(page_is_own_origin(uri)) << uri;
}
