/*
 * Drives streamed writes with the headers and body that a page call would carry, each test in a
 * fresh folder. The fixture's helpers build the call, start a write and list or read what lies on
 * the disk. The tests follow a write to its commit, to its abandonment and to its refusal, and
 * look at the folder's names each time to catch leftover temporary files.
 */
#include "core/streamed_write.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace quillary;
namespace fs = std::filesystem;

namespace {

// Each test gets its own fixture object, and so one granted path and an empty registry whose
// numbers start at 1.
class StreamedWriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number and the test's name keep parallel runs apart; what an earlier run
        // with the same number left behind is removed first.
        m_folder = fs::temp_directory_path()
            / ("quillary-stream-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_target = m_folder / "package one.zip";
        m_grants.grant(m_target.string());
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string read(fs::path const& path)
    {
        std::ifstream in(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }
    std::vector<std::string> names()
    {
        std::vector<std::string> found;
        for (auto const& entry : fs::directory_iterator(m_folder))
            found.push_back(entry.path().filename().string());
        // The directory iterator gives names in no fixed order, so they are sorted for comparison.
        std::sort(found.begin(), found.end());
        return found;
    }
    Result<Json> step(std::string const& stream, std::map<std::string, std::string> headers, std::string const& body = "")
    {
        CommandCall call;
        call.name = "plugin:fs|write_file";
        // Set for every step, though only append reads it.
        call.arguments = Bytes(body.begin(), body.end());
        call.headers = std::move(headers);
        call.headers["stream"] = stream;
        return streamed_write_command(call, m_grants, m_writes);
    }
    std::string open()
    {
        // The space travels as %20 while the grant holds the plain path, so this succeeds only if
        // the header is decoded before the grant is checked.
        auto opened = step("open", { { "path", (m_folder / "package%20one.zip").string() } });
        EXPECT_FALSE(opened.is_error()) << (opened.is_error() ? opened.error().message : "");
        // No write has the number 0, so after a failed open the later steps fail as well instead
        // of reaching some other write.
        return opened.is_error() ? "0" : std::to_string(opened.value().get<std::uint64_t>());
    }

    fs::path m_folder;
    fs::path m_target;
    WriteGrants m_grants;
    StreamedWrites m_writes;
};

}

TEST_F(StreamedWriteTest, parts_become_the_file_only_when_committed)
{
    {
        // The unnamed stream closes at the end of the statement, so the content is on the disk
        // before the write begins.
        std::ofstream(m_target) << "the earlier package";
    }
    auto id = open();
    ASSERT_FALSE(step("append", { { "id", id } }, "first ").is_error());
    ASSERT_FALSE(step("append", { { "id", id } }, "second").is_error());
    // Until the commit, the target keeps its content and the parts wait in one hidden file.
    EXPECT_EQ(read(m_target), "the earlier package");
    // The two names are the target and the temporary file beside it.
    EXPECT_EQ(names().size(), 2u);
    ASSERT_FALSE(step("commit", { { "id", id } }).is_error());
    EXPECT_EQ(read(m_target), "first second");
    EXPECT_EQ(names(), std::vector<std::string> { "package one.zip" });
    // A finished write takes no more parts.
    EXPECT_TRUE(step("append", { { "id", id } }, "late").is_error());
    EXPECT_EQ(m_writes.open_count(), 0u);
}

TEST_F(StreamedWriteTest, an_abandoned_write_leaves_no_file_and_the_target_as_it_was)
{
    {
        std::ofstream(m_target) << "kept";
    }
    auto id = open();
    ASSERT_FALSE(step("append", { { "id", id } }, "half an archive").is_error());
    ASSERT_FALSE(step("abort", { { "id", id } }).is_error());
    EXPECT_EQ(names(), std::vector<std::string> { "package one.zip" });
    EXPECT_EQ(read(m_target), "kept");
    // The abort took the number out of the registry, so a commit can no longer replace the target.
    EXPECT_TRUE(step("commit", { { "id", id } }).is_error());

    // Writes still open when the registry goes (the window closes) are removed as well.
    fs::remove(m_target);
    {
        StreamedWrites writes;
        ASSERT_FALSE(writes.open(m_target.string(), m_grants).is_error());
        // With the target removed, the one name left is the temporary file; the closing brace
        // destroys the registry, which must take that file away.
        EXPECT_EQ(names().size(), 1u);
    }
    EXPECT_TRUE(names().empty());
}

TEST_F(StreamedWriteTest, refuses_what_it_cannot_write_and_creates_nothing)
{
    struct Case {
        char const* stream;
        std::map<std::string, std::string> headers;
        char const* message;
    };
    auto other = (m_folder / "other.zip").string();
    // No write is open here. "99" is well formed but was never given out, "1x" fails as a number,
    // and "rewind" carries an id because without one the complaint would be about the number
    // instead.
    Case const cases[] = {
        { "open", { { "path", other } }, "only a file chosen in a dialog can be written" },
        { "open", {}, "needs a path" },
        { "append", { { "id", "99" } }, "was not found" },
        { "append", { { "id", "1x" } }, "needs the number" },
        { "commit", {}, "needs the number" },
        { "rewind", { { "id", "1" } }, "does not know the step rewind" },
    };
    for (auto const& c : cases) {
        auto result = step(c.stream, c.headers, "x");
        ASSERT_TRUE(result.is_error()) << c.stream;
        // Only a fragment is compared, because some messages contain the path of the test's
        // folder.
        EXPECT_NE(result.error().message.find(c.message), std::string::npos) << result.error().message;
    }
    // A granted path in a folder that is gone fails at once.
    auto gone = (m_folder / "gone" / "a.zip").string();
    // Granted so that the refusal comes from starting the replacement and not from the check of
    // the grant.
    m_grants.grant(gone);
    EXPECT_TRUE(m_writes.open(gone, m_grants).is_error());
    // Neither a temporary file nor the absent folder "gone" may have been created.
    EXPECT_TRUE(names().empty());
}
