/*
 * Checks that a data folder has one lock holder at a time and that instance identifiers tell data
 * folders apart. The lock test works on a real folder; the identifier test only passes paths.
 */
#include "core/folder_lock.h"
#include "core/paths.h"

#include <cerrno>
#include <filesystem>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <set>

using namespace quillary;
namespace fs = std::filesystem;

TEST(FolderLock, one_holder_per_data_folder_until_it_lets_go)
{
    auto folder = fs::temp_directory_path() / ("quillary-lock-" + std::to_string(::getpid())) / "io.quillary.desktop";
    // The folder must be missing at first, so that take() makes it and sets the owner-only
    // permissions checked below.
    fs::remove_all(folder.parent_path());
    {
        auto first = FolderLock::take(folder);
        ASSERT_FALSE(first.is_error()) << first.error().message;
        EXPECT_TRUE(first.value().holds_file());
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);

        // A second opening of the lock file is another holder, as a second process would be.
        auto second = FolderLock::take(folder);
        ASSERT_TRUE(second.is_error());
        EXPECT_EQ(second.error().code, EWOULDBLOCK);
        EXPECT_NE(second.error().message.find("already running on the data folder"), std::string::npos);
    }
    // The first holder went out of scope with the block above, which released the lock.
    EXPECT_FALSE(FolderLock::take(folder).is_error());
    fs::remove_all(folder.parent_path());
}

TEST(InstanceIdentifier, the_usual_folder_has_the_app_identifier_and_every_other_folder_one_of_its_own)
{
    fs::path home = "/home/ana";
    EXPECT_EQ(instance_identifier(home / ".local/share/io.quillary.desktop", home), "io.quillary.desktop");
    // A doubled or trailing slash still names the usual folder.
    EXPECT_EQ(instance_identifier("/home/ana/.local//share/io.quillary.desktop/", home), "io.quillary.desktop");

    std::set<std::string> seen;
    // All three end in the same folder name, so only the rest of the path can tell them apart.
    for (char const* folder : { "/tmp/a/io.quillary.desktop", "/tmp/b/io.quillary.desktop", "/home/bo/.local/share/io.quillary.desktop" }) {
        auto identifier = instance_identifier(folder, home);
        EXPECT_TRUE(g_application_id_is_valid(identifier.c_str())) << identifier;
        EXPECT_TRUE(identifier.starts_with("io.quillary.desktop.")) << identifier;
        EXPECT_EQ(instance_identifier(folder, home), identifier);
        seen.insert(identifier);
    }
    EXPECT_EQ(seen.size(), 3u);
}
