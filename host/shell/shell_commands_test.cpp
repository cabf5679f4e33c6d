#include "core/permissions.h"
#include "shell/shell.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace quillary;

// A row whose name the permission table does not grant could never be called from the page.
TEST(ShellCommands, every_row_is_a_granted_name)
{
    auto names = shell::shell_commands().names();
    EXPECT_EQ(names.size(), 6u);
    for (auto name : names)
        EXPECT_TRUE(shell_command_allowed("main", name)) << name;
}
