/*
 * Exercises the granted write command, the atomic replacement and percent decoding, with the file
 * tests working on real files. Each fixture test starts from an empty folder of its own under the
 * system's temporary folder and removes it afterwards. The tests compare content, permission bits,
 * links and folder entries with what stood before, so they cover what a refused write leaves
 * behind as well as what a good one produces.
 */
#include "core/file_writer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace quillary;
namespace fs = std::filesystem;

namespace {

class FileWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep test programs that run side by side out of each
        // other's folders.
        m_folder = fs::temp_directory_path()
            / ("quillary-write-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that ended before TearDown may have left a folder under the same process
        // id.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string read(fs::path const& path)
    {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string, so a missing file fails a
        // comparison with real content.
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }

    CommandCall write_call(std::string const& encoded_path, std::string const& text)
    {
        CommandCall call;
        call.name = "plugin:fs|write_file";
        call.arguments = Bytes(text.begin(), text.end());
        call.headers["path"] = encoded_path;
        return call;
    }

    fs::path m_folder;
};

}

TEST_F(FileWriterTest, writes_only_a_granted_path_and_replaces_it_whole)
{
    WriteGrants grants;
    auto target = m_folder / "shot one.png";
    grants.grant(target.string());
    {
        // The unnamed stream closes at the end of the statement, so the content is on file before
        // the write. It is longer than "new": overwriting without truncating would leave a tail.
        std::ofstream(target) << "an older and longer content";
    }
    ::chmod(target.c_str(), 0600);

    // The grant holds the plain path with a space, while the header carries %20, so the command
    // must decode before it looks up the grant.
    auto encoded = (m_folder / "shot%20one.png").string();
    ASSERT_FALSE(write_file_command(write_call(encoded, "new"), grants).is_error());
    EXPECT_EQ(read(target), "new");
    struct stat info { };
    ::stat(target.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    auto sibling = m_folder / "other.png";
    auto refused = write_file_command(write_call(sibling.string(), "x"), grants);
    ASSERT_TRUE(refused.is_error());
    EXPECT_NE(refused.error().message.find(sibling.string()), std::string::npos);
    EXPECT_FALSE(fs::exists(sibling));
    // The granted path is a prefix of this one; a grant covers exactly one path, not the names
    // that begin with it.
    EXPECT_TRUE(write_file_command(write_call((m_folder / "shot one.png.bak").string(), "x"), grants).is_error());
}

TEST_F(FileWriterTest, a_failed_write_leaves_the_earlier_file_and_no_temporary)
{
    auto folder_target = m_folder / "folder";
    fs::create_directories(folder_target);
    auto refused = write_file_atomically(folder_target.string(), Bytes { 1 });
    EXPECT_TRUE(refused.is_error());
    EXPECT_TRUE(fs::is_directory(folder_target));

    auto missing = write_file_atomically((m_folder / "no-such-folder" / "x.png").string(), Bytes { 1 });
    EXPECT_TRUE(missing.is_error());
    // The one entry is "folder" itself. A temporary file left beside it, or a newly made
    // "no-such-folder", would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);
}

TEST_F(FileWriterTest, a_chosen_symbolic_link_keeps_pointing_at_the_file_that_gets_the_content)
{
    auto real = m_folder / "real.png";
    auto link = m_folder / "link.png";
    {
        std::ofstream(real) << "old";
    }
    fs::create_symlink(real, link);
    ASSERT_FALSE(write_file_atomically(link.string(), Bytes { 'n', 'e', 'w' }).is_error());
    // Renaming over the link's own path would turn it into a regular file and leave real.png old,
    // so the link must be resolved first.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read(real), "new");
}

TEST_F(FileWriterTest, a_new_file_gets_the_permissions_of_the_users_creation_mask)
{
    // A mask of 077 takes all group and other bits from 0666, which gives 0600. The mask belongs
    // to the whole process, so it is put back before the first assertion can leave the test.
    auto previous = ::umask(077);
    auto written = write_file_atomically((m_folder / "private.png").string(), Bytes { 1 });
    ::umask(previous);
    ASSERT_FALSE(written.is_error());
    struct stat info { };
    ::stat((m_folder / "private.png").c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FileWriterTest, a_read_only_file_is_refused_and_kept)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may write every file";
    auto target = m_folder / "locked.png";
    {
        std::ofstream(target) << "kept";
    }
    ::chmod(target.c_str(), 0444);
    // A rename needs write permission on the folder only, so the target's own permission has to be
    // checked for this to be refused.
    auto refused = write_file_atomically(target.string(), Bytes { 1 });
    ASSERT_TRUE(refused.is_error());
    EXPECT_NE(refused.error().message.find("Permission denied"), std::string::npos) << refused.error().message;
    EXPECT_EQ(read(target), "kept");
}

TEST(PercentDecode, decodes_escapes_and_keeps_malformed_ones)
{
    EXPECT_EQ(percent_decode("/a%20b%2Fc"), "/a b/c");
    EXPECT_EQ(percent_decode("100%"), "100%");
    EXPECT_EQ(percent_decode("%zz%4"), "%zz%4");
}
