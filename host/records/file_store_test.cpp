#include "records/file_store.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillary;
using namespace quillary::records;
namespace fs = std::filesystem;

namespace {

class FileStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path()
            / ("quillary-records-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override
    {
        if (m_mounted)
            ::umount2(m_root.c_str(), MNT_DETACH);
        fs::remove_all(m_root);
    }

    std::unique_ptr<FileStore> open_store()
    {
        auto store = FileStore::open(m_root / "records");
        EXPECT_FALSE(store.is_error()) << (store.is_error() ? store.error().message : "");
        return store.is_error() ? nullptr : store.release_value();
    }

    std::set<std::string> names(fs::path const& folder)
    {
        std::set<std::string> out;
        for (auto const& entry : fs::directory_iterator(folder))
            out.insert(entry.path().filename().string());
        return out;
    }

    fs::path m_root;
    bool m_mounted { false };
};

}

TEST_F(FileStoreTest, hostile_keys_round_trip_and_every_file_stays_in_the_folder)
{
    std::vector<std::string> keys = {
        "corvane-projects-v1",
        "vesk-icon-editor-v1:0f8e2c1a-1111-4222-8333-444455556666",
        "../x",
        "../../etc/passwd",
        "/x",
        "a/b",
        ".",
        "..",
        "",
        ".tmp-abcdef",
        "%41",
        "A",
        std::string("nul\0inside", 10),
        "tab\there\nnewline\x01\x7f",
        "\xed\xa0\x80 lone high surrogate as WTF-8",
        "\xff\xfe not UTF-8",
        "Ünïcödé ключ 鍵 🙂",
        std::string(10000, 'k'),
        std::string(10000, '/'),
        std::string(9999, 'k') + "j",
    };
    auto store = open_store();
    ASSERT_TRUE(store);
    for (std::size_t i = 0; i < keys.size(); ++i)
        ASSERT_FALSE(store->write(keys[i], "record " + std::to_string(i)).is_error()) << i;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto read = store->read(keys[i]);
        ASSERT_FALSE(read.is_error());
        EXPECT_EQ(read.value(), "record " + std::to_string(i)) << i;
    }
    EXPECT_EQ(names(m_root), std::set<std::string> { "records" });
    auto files = names(m_root / "records");
    EXPECT_EQ(files.size(), keys.size());
    for (auto const& name : files) {
        EXPECT_LE(name.size(), 255u);
        EXPECT_NE(name[0], '.');
        EXPECT_EQ(name.find('/'), std::string::npos);
    }
    struct stat info { };
    ::stat((m_root / "records").c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    for (auto const& name : files) {
        ::stat((m_root / "records" / name).c_str(), &info);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
}

TEST_F(FileStoreTest, replaces_whole_records_and_removes_them)
{
    auto store = open_store();
    ASSERT_TRUE(store);
    std::string large(20 * 1024 * 1024, 'x');
    large[12345] = '\0';
    ASSERT_FALSE(store->write("shot", "an older and longer record").is_error());
    ASSERT_FALSE(store->write("shot", large).is_error());
    EXPECT_EQ(store->read("shot").value(), large);
    ASSERT_FALSE(store->write("shot", "").is_error());
    EXPECT_EQ(store->read("shot").value(), std::string());
    ASSERT_FALSE(store->remove("shot").is_error());
    EXPECT_EQ(store->read("shot").value(), std::nullopt);
    ASSERT_FALSE(store->remove("never there").is_error());
    EXPECT_EQ(names(m_root / "records"), std::set<std::string> {});
}

TEST_F(FileStoreTest, removes_leftover_temporary_files_at_open_and_never_reads_them)
{
    {
        auto store = open_store();
        ASSERT_TRUE(store);
        ASSERT_FALSE(store->write("kept", "whole").is_error());
        auto staged = store->stage("kept", "never committed");
        ASSERT_FALSE(staged.is_error());
        EXPECT_EQ(store->read("kept").value(), "whole");
        // What a process that died in the middle of a write leaves behind.
        std::ofstream(m_root / "records" / ".tmp-leftover0001") << "never committed";
    }
    EXPECT_EQ(names(m_root / "records").size(), 2u);
    auto store = open_store();
    ASSERT_TRUE(store);
    EXPECT_EQ(names(m_root / "records"), std::set<std::string> { "kept" });
    EXPECT_EQ(store->read("kept").value(), "whole");
}

TEST_F(FileStoreTest, a_full_disk_fails_the_write_with_its_reason_and_keeps_the_record)
{
    if (::mount("tmpfs", m_root.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "needs to mount a small tmpfs (root)";
    m_mounted = true;
    auto store = open_store();
    ASSERT_TRUE(store);
    std::string saved(300 * 1024, 'a');
    ASSERT_FALSE(store->write("project", saved).is_error());
    auto failed = store->write("project", std::string(900 * 1024, 'b'));
    ASSERT_TRUE(failed.is_error());
    EXPECT_EQ(failed.error().code, ENOSPC);
    EXPECT_EQ(failed.error().message, "Could not save a record in " + (m_root / "records").string() + ": the disk is full.");
    EXPECT_EQ(store->read("project").value(), saved);
    EXPECT_EQ(names(m_root / "records"), std::set<std::string> { "project" });
    // Once there is room again, writes work.
    ASSERT_FALSE(store->write("project", "small").is_error());
    EXPECT_EQ(store->read("project").value(), "small");
}

TEST_F(FileStoreTest, a_process_killed_while_saving_a_large_record_leaves_the_old_or_the_new_one_whole)
{
    std::string old_text(20 * 1024 * 1024, 'o');
    std::string new_text(20 * 1024 * 1024, 'n');
    {
        auto store = open_store();
        ASSERT_TRUE(store);
        ASSERT_FALSE(store->write("big", old_text).is_error());
    }
    // The child saves the new text over and over; it is killed at several moments of a save.
    for (int round = 0; round < 5; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            auto store = FileStore::open(m_root / "records");
            if (store.is_error())
                ::_exit(2);
            [[maybe_unused]] auto signalled = ::write(ready[1], "r", 1);
            for (int i = 0;; ++i)
                (void)store.value()->write("big", i % 2 ? old_text : new_text);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(20000 + round * 37000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        auto store = open_store();
        ASSERT_TRUE(store);
        auto read = store->read("big");
        ASSERT_FALSE(read.is_error());
        ASSERT_TRUE(read.value() == old_text || read.value() == new_text) << "round " << round;
        EXPECT_EQ(names(m_root / "records"), std::set<std::string> { "big" });
    }
}
