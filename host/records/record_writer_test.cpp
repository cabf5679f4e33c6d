/*
 * Runs the writer against a real store in a temporary folder and checks what readers see before,
 * during and after the background work. Contents are checked through the writer, and in several
 * tests again through a store opened afresh, which knows nothing of pending values. Two tests
 * mount a small tmpfs to fill the disk, one when the room is reserved and one when the bytes are
 * appended; they are skipped where mounting is not allowed.
 */
#include "records/record_writer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

using namespace quillary;
using namespace quillary::records;
namespace fs = std::filesystem;

namespace {

// The process id and the test's name make the folder unique, so that tests run in parallel do not
// share records.
class RecordWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path()
            / ("quillary-writer-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override
    {
        // The mount has to go first: a folder with a file system mounted on it cannot be removed.
        if (m_mounted)
            ::umount2(m_root.c_str(), MNT_DETACH);
        fs::remove_all(m_root);
    }

    std::unique_ptr<FileStore> open_store() { return FileStore::open(m_root / "records").release_value(); }

    fs::path m_root;
    // Set only after a mount succeeded, so that a skipped test does not unmount anything.
    bool m_mounted { false };
};

}

TEST_F(RecordWriterTest, reads_see_every_write_and_removal_in_order_and_flush_puts_them_on_disk)
{
    RecordWriter writer(open_store());
    std::string large(8 * 1024 * 1024, 'l');
    for (int i = 0; i < 20; ++i) {
        std::string text = large + std::to_string(i);
        ASSERT_FALSE(writer.write("project", text).is_error());
        EXPECT_EQ(writer.read("project").value(), text);
        ASSERT_FALSE(writer.write("small", std::to_string(i)).is_error());
        // The last removal is at i = 18; at 19 the remainder is 1, so "small" ends as "19" on
        // disk.
        if (i % 3 == 0) {
            ASSERT_FALSE(writer.remove("small").is_error());
            EXPECT_EQ(writer.read("small").value(), std::nullopt);
        }
    }
    ASSERT_FALSE(writer.flush().is_error());
    auto store = open_store();
    EXPECT_EQ(store->read("project").value(), large + "19");
    EXPECT_EQ(store->read("small").value(), "19");
}

TEST_F(RecordWriterTest, a_write_that_meets_a_full_disk_gives_its_error_and_the_earlier_record_stays)
{
    // Mounted before the store is opened, so that its folder lies on the small disk.
    if (::mount("tmpfs", m_root.c_str(), "tmpfs", 0, "size=2m") != 0)
        GTEST_SKIP() << "needs to mount a small tmpfs (root)";
    m_mounted = true;
    {
        RecordWriter writer(open_store());
        std::string saved(800 * 1024, 'a');
        ASSERT_FALSE(writer.write("project", saved).is_error());
        ASSERT_FALSE(writer.flush().is_error());
        // 800 KiB are taken and 1500 more asked for, 2300 in all against 2048. The room is
        // reserved in begin(), so the write itself gives the error.
        auto failed = writer.write("project", std::string(1500 * 1024, 'b'));
        ASSERT_TRUE(failed.is_error());
        EXPECT_EQ(failed.error().code, ENOSPC);
        EXPECT_EQ(writer.read("project").value(), saved);
    }
    EXPECT_EQ(open_store()->read("project").value(), std::string(800 * 1024, 'a'));
}

TEST_F(RecordWriterTest, its_end_waits_for_pending_writes)
{
    // Large enough that the write is likely still under way when the writer goes; no flush is
    // called here, so the destructor has to wait.
    std::string text(16 * 1024 * 1024, 'p');
    {
        RecordWriter writer(open_store());
        ASSERT_FALSE(writer.write("project", text).is_error());
    }
    EXPECT_EQ(open_store()->read("project").value(), text);
}

TEST_F(RecordWriterTest, a_record_written_in_parts_is_read_whole_once_finished_and_an_unfinished_one_leaves_nothing)
{
    std::string part(3 * 1024 * 1024, 'p');
    {
        RecordWriter writer(open_store());
        ASSERT_FALSE(writer.write("project", "earlier").is_error());
        // Reserves 6 MiB, while the parts come to 6 MiB and 3 bytes: the reserve is no upper
        // limit.
        auto id = writer.begin("project", 2 * part.size()).release_value();
        writer.append(id, part);
        // Not finished: readers still see the earlier record.
        EXPECT_EQ(writer.read("project").value(), "earlier");
        writer.append(id, part + "end");
        writer.finish(id);
        // No flush is needed before this: map() waits for the commit of a finished write.
        auto mapped = writer.map("project").release_value();
        ASSERT_TRUE(mapped);
        EXPECT_EQ(mapped->bytes(), part + part + "end");
        auto outcome = writer.outcome(id);
        ASSERT_TRUE(outcome && !outcome->is_error());
        EXPECT_EQ(outcome->value(), mapped->version());
        EXPECT_EQ(writer.version("project").value(), mapped->version());

        // A write given up for a newer one, and one never finished, leave no temporary file.
        auto given_up = writer.begin("project", 10).release_value();
        writer.append(given_up, "given up");
        auto newer = writer.begin("project", 10).release_value();
        writer.append(newer, "newer");
        writer.finish(newer);
        // Never finished and not replaced by another write, so its temporary file stays until the
        // writer's destructor discards it.
        writer.begin("other", 10).release_value();
        ASSERT_FALSE(writer.flush().is_error());
        EXPECT_EQ(writer.read("project").value(), "newer");
    }
    // Listed after the writer is gone, since its destructor does the last of the cleaning up.
    std::vector<std::string> names;
    for (auto const& entry : fs::directory_iterator(m_root / "records"))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string> { "project" });
}

TEST_F(RecordWriterTest, a_write_that_fails_in_the_background_is_reported_once_by_the_next_write_and_by_flush)
{
    if (::mount("tmpfs", m_root.c_str(), "tmpfs", 0, "size=2m") != 0)
        GTEST_SKIP() << "needs to mount a small tmpfs (root)";
    m_mounted = true;
    RecordWriter writer(open_store());
    std::string saved(600 * 1024, 'a');
    ASSERT_FALSE(writer.write("project", saved).is_error());
    ASSERT_FALSE(writer.flush().is_error());
    // Room for the first part only: the rest meets the full disk after `begin` returned.
    auto id = writer.begin("project", 100).release_value();
    // 600 KiB are saved and 1600 more come, 2200 against 2048. The append fails on the worker, and
    // the failure is recorded when the commit finds it.
    writer.append(id, std::string(1600 * 1024, 'b'));
    writer.finish(id);
    auto flushed = writer.flush();
    ASSERT_TRUE(flushed.is_error());
    EXPECT_EQ(flushed.error().code, ENOSPC);
    auto outcome = writer.outcome(id);
    ASSERT_TRUE(outcome && outcome->is_error());
    EXPECT_EQ(writer.read("project").value(), saved);
    // The flush above took only its own copy of the failure; the one kept for the key is given
    // here, although "small" itself is queued.
    auto next = writer.write("project", "small");
    ASSERT_TRUE(next.is_error());
    EXPECT_EQ(next.error().code, ENOSPC);
    // Both copies have been given by now, so this write and the flush after it succeed.
    EXPECT_FALSE(writer.write("project", "small again").is_error());
    EXPECT_FALSE(writer.flush().is_error());
    EXPECT_EQ(writer.read("project").value(), "small again");
}
