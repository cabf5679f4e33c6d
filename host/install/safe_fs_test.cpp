/*
 * Runs the installer's file operations on a real temporary folder tree. Each test gets an empty
 * project folder and, beside it, an outside folder holding one known file; the link tests point
 * from the project to the outside and then check that this file is unchanged. Several expected
 * messages contain the error texts and numbers of Linux, so they hold on that platform only. The
 * last two tests cover the functions that take full paths.
 */
#include "install/messages.h"
#include "install/safe_fs.h"
#include "install/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillary::install;
using namespace quillary::install::testing;
namespace fs = std::filesystem;

namespace {

// Members are initialised in the order of declaration, and each path is built from one above it,
// so temp must stay first and root must follow project.
class SafeFs : public ::testing::Test {
protected:
    TempDir temp;
    fs::path outside = temp.path() / "outside";
    fs::path project = temp.path() / "project";
    std::string root = project.string();

    void SetUp() override
    {
        fs::create_directories(outside);
        fs::create_directories(project);
        write_file(outside / "secret.png", "secret");
    }
};

// Uses lstat so that a link reports its own mode, and the mask drops the file type bits. If the
// call fails, the zeroed status gives mode 0.
mode_t mode_of(fs::path const& path)
{
    struct stat status { };
    ::lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

} // namespace

TEST(SafeRelativePath, accepts_plain_names_only)
{
    // The strings of 512 and 513 letters stand on both sides of the length limit.
    for (std::string good : std::vector<std::string> { "a", ".a", "...", "a..b", "a/b/c.png", std::string(512, 'x') })
        EXPECT_FALSE(safe_relative_path(good).is_error()) << good;
    // The NUL case needs its explicit length 3, since the string would otherwise be the valid name
    // "a".
    for (std::string bad : std::vector<std::string> {
             "", "/a", "a/", "a//b", "./a", "a/./b", "a/../b", "..", "a\\b", "C:x", std::string("a\0b", 3), std::string(513, 'x') }) {
        auto checked = safe_relative_path(bad);
        ASSERT_TRUE(checked.is_error()) << bad;
        EXPECT_EQ(checked.error().message, messages::FORBIDDEN_PATH_COMPONENTS);
    }
}

TEST(RelativeString, joins_plain_names_and_refuses_others)
{
    EXPECT_EQ(relative_string("ios/Runner/x.png").value(), "ios/Runner/x.png");
    // An inner dot is dropped together with the doubled slash, while the leading dot of "./a"
    // below is refused.
    EXPECT_EQ(relative_string("a//./b").value(), "a/b");
    EXPECT_EQ(relative_string("a/\xff.png").value(), "a/\xEF\xBF\xBD.png");
    for (char const* bad : { "/a", "./a", "a/../b" })
        EXPECT_EQ(relative_string(bad).error().message, messages::INVALID_TARGET) << bad;
}

TEST_F(SafeFs, link_or_file_on_the_way_is_refused_and_nothing_is_created)
{
    fs::create_directory_symlink(outside, project / "a");
    fs::create_symlink(temp.path() / "nowhere", project / "dangling");
    write_file(project / "file", "x");
    // The four targets meet a link as direct parent, a link higher up with a missing folder behind
    // it, a dangling link, and a plain file used as a folder. A walk that followed the link "a"
    // would find or create things in the outside folder.
    for (std::string target : { "a/secret.png", "a/b/icon.png", "dangling/icon.png", "file/icon.png" }) {
        auto read = read_target(root, target);
        ASSERT_TRUE(read.is_error()) << target;
        EXPECT_TRUE(read.error().message.starts_with("Intermediate folder is unsafe or missing: ")) << read.error().message;
        auto written = atomic_write(root, target, "new");
        ASSERT_TRUE(written.is_error()) << target;
        EXPECT_TRUE(written.error().message.starts_with("Intermediate folder is unsafe or missing: ")) << written.error().message;
    }
    EXPECT_EQ(read_file(outside / "secret.png"), "secret");
    EXPECT_EQ(snapshot(outside).size(), 1u);
}

TEST_F(SafeFs, link_at_the_target_is_never_followed)
{
    fs::create_symlink(outside / "secret.png", project / "icon.png");
    auto read = read_target(root, "icon.png");
    ASSERT_TRUE(read.is_error());
    // O_NOFOLLOW makes the open fail with ELOOP, which is number 40 on Linux.
    EXPECT_EQ(read.error().message, "The target is not a normal file: Too many levels of symbolic links (os error 40)");
    EXPECT_EQ(atomic_write(root, "icon.png", "new").error().message, messages::TARGET_NOT_REGULAR_FILE);
    // Removal succeeds where reading and writing refuse, because it takes away the link itself and
    // leaves the file behind it.
    ASSERT_FALSE(unlink_target(root, "icon.png").is_error());
    // symlink_status looks at the link itself, so a link left behind would be noticed whatever it
    // points to.
    EXPECT_FALSE(fs::exists(fs::symlink_status(project / "icon.png")));
    EXPECT_EQ(read_file(outside / "secret.png"), "secret");
}

TEST_F(SafeFs, folder_and_named_pipe_targets_are_refused_without_blocking)
{
    fs::create_directories(project / "dir");
    // Nothing ever writes to this pipe, so a blocking open for reading would hang the test instead
    // of failing it.
    ASSERT_EQ(::mkfifo((project / "pipe").c_str(), 0644), 0);
    for (char const* target : { "dir", "pipe" }) {
        EXPECT_EQ(read_target(root, target).error().message, messages::TARGET_NOT_REGULAR_FILE) << target;
        EXPECT_EQ(atomic_write(root, target, "x").error().message, messages::TARGET_NOT_REGULAR_FILE) << target;
    }
    // The plain unlink refuses a folder with EISDIR, 21 on Linux, and the folder must survive the
    // attempt.
    EXPECT_EQ(unlink_target(root, "dir").error().message, "Is a directory (os error 21)");
    EXPECT_TRUE(fs::is_directory(project / "dir"));
}

TEST_F(SafeFs, size_limit_is_inclusive)
{
    write_file(project / "at", std::string(MAX_TARGET_SIZE, 'a'));
    // One byte above the limit is enough for a refusal.
    write_file(project / "over", std::string(MAX_TARGET_SIZE + 1, 'a'));
    EXPECT_EQ(read_target(root, "at").value()->size(), MAX_TARGET_SIZE);
    EXPECT_EQ(read_target(root, "over").error().message, messages::TARGET_LARGER_THAN_32MB);
}

TEST_F(SafeFs, absent_targets_and_roots)
{
    EXPECT_FALSE(read_target(root, "missing/deeper/x.png").value().has_value());
    EXPECT_FALSE(read_target(root, "x.png").value().has_value());
    EXPECT_FALSE(unlink_target(root, "missing/deeper/x.png").is_error());
    // Reading and removing treat an absent root like an absent file. Writing fails, because only
    // folders below the root are created, never the root.
    auto gone = (temp.path() / "gone").string();
    EXPECT_FALSE(read_target(gone, "x.png").value().has_value());
    EXPECT_FALSE(unlink_target(gone, "x.png").is_error());
    auto written = atomic_write(gone, "x.png", "x");
    ASSERT_TRUE(written.is_error());
    EXPECT_EQ(written.error().message, "No such file or directory (os error 2)");
    // The numeric code must survive next to the text, so that callers can tell the cause without
    // parsing the message.
    EXPECT_EQ(written.error().code, ENOENT);
}

TEST_F(SafeFs, atomic_write_creates_folders_and_replaces_with_private_mode)
{
    // A fixed umask makes the folder mode predictable: 0755 without the bits of 022 is still 0755,
    // whereas 077 would leave 0700.
    auto old_mask = ::umask(022);
    write_file(project / "keep.png", "old");
    ::chmod((project / "keep.png").c_str(), 0644);
    ASSERT_FALSE(atomic_write(root, "keep.png", "new").is_error());
    ASSERT_FALSE(atomic_write(root, "a/b/c.png", "made").is_error());
    ::umask(old_mask);
    EXPECT_EQ(read_file(project / "keep.png"), "new");
    // The old file had mode 0644; the rename puts a new file in its place, which brings its own
    // mode 0600.
    EXPECT_EQ(mode_of(project / "keep.png"), 0600u);
    EXPECT_EQ(read_file(project / "a/b/c.png"), "made");
    EXPECT_EQ(mode_of(project / "a"), 0755u);
    // Looks through the project for left-over temporary files, which a successful rename must not
    // leave.
    for (auto const& [name, bytes] : snapshot(project))
        EXPECT_FALSE(name.find(".corvane-") != std::string::npos) << name;
}

TEST_F(SafeFs, own_files_are_exclusive_and_replaced_atomically)
{
    auto path = temp.path() / "record.json";
    ASSERT_FALSE(write_new_file(path, "one").is_error());
    // The second call fails on the existing name, EEXIST being 17 on Linux.
    EXPECT_EQ(write_new_file(path, "two").error().message, "File exists (os error 17)");
    fs::create_symlink(outside / "secret.png", temp.path() / "link");
    // An exclusive create does not follow a link at the last name, so the outside file is not
    // opened, which the last check of this test confirms.
    EXPECT_TRUE(write_new_file(temp.path() / "link", "x").is_error());
    ASSERT_FALSE(atomic_write_absolute(path, "three").is_error());
    EXPECT_EQ(read_file(path), "three");
    EXPECT_EQ(atomic_write_absolute("record.json", "x").error().message, messages::PATH_WITHOUT_FOLDER);
    EXPECT_EQ(read_file(outside / "secret.png"), "secret");
}

TEST_F(SafeFs, a_replace_that_cannot_rename_leaves_no_temporary_file)
{
    // A folder in the record's place: the rename over it fails after the temporary is written.
    auto folder = temp.path() / "data";
    // The inner folder makes the obstacle non-empty as well; a file cannot be renamed over a
    // folder in any case.
    fs::create_directories(folder / "latest-sync.json" / "inside");
    EXPECT_TRUE(atomic_write_absolute(folder / "latest-sync.json", "record").is_error());
    std::vector<std::string> left;
    for (auto const& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    // The iterator also lists names that start with a dot, so a temporary file left behind would
    // appear as a second entry.
    EXPECT_EQ(left, std::vector<std::string> { "latest-sync.json" });
}
