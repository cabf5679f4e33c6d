#include "core/permissions.h"

#include <gtest/gtest.h>

using namespace quillary;

TEST(Permissions, the_page_reaches_exactly_the_granted_shell_commands)
{
    EXPECT_EQ(granted_shell_commands().size(), 97u);
    for (char const* name : { "plugin:dialog|open", "plugin:dialog|save", "plugin:fs|write_file", "plugin:window|title" })
        EXPECT_TRUE(shell_command_allowed("main", name)) << name;
    for (char const* name : { "plugin:dialog|message", "plugin:fs|read", "plugin:fs|mkdir", "plugin:dialog|open ", "plugin:Dialog|open" })
        EXPECT_FALSE(shell_command_allowed("main", name)) << name;
    EXPECT_FALSE(shell_command_allowed("other", "plugin:dialog|save"));
}
