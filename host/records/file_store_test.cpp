/*
 * Runs a FileStore against real folders on disk and checks both what its calls answer and what is
 * left in the folder. The tests share one fixture, which gives each its own root, opens the store
 * in the "records" folder beneath it, and clears up afterwards. Some tests write a record and read
 * it back; others plant files by hand, fill or lock the disk, or kill a saving process, then open
 * the store again. Listing the folder shows stray temporary files that reads alone would miss.
 */
#include "records/file_store.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace quillary;
using namespace quillary::records;
namespace fs = std::filesystem;

namespace {

// The store lives one level below `m_root`, so a key that climbed out with "../" would leave a
// file in `m_root`, where a test can see it.
class FileStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number and the test's name keep runs side by side out of each other's
        // folders. The number can come round again, so whatever an earlier run left there is
        // removed first.
        m_root = fs::temp_directory_path()
            / ("quillary-records-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override
    {
        // Unmounting comes before the removal: a read-only mount would refuse the deletes, and a
        // mount point cannot itself be removed. MNT_DETACH takes the mount out of the tree even
        // while something still holds a file in it.
        if (m_mounted)
            ::umount2(m_root.c_str(), MNT_DETACH);
        fs::remove_all(m_root);
    }

    // Gives null after recording the failure, since an ASSERT cannot be used in a function that
    // returns a value. Callers therefore check the pointer with ASSERT_TRUE before using it.
    std::unique_ptr<FileStore> open_store()
    {
        auto store = FileStore::open(m_root / "records");
        EXPECT_FALSE(store.is_error()) << (store.is_error() ? store.error().message : "");
        return store.is_error() ? nullptr : store.release_value();
    }

    // Where a test plants or inspects the file of `key` without going through the store.
    fs::path file_of(std::string_view key) { return m_root / "records" / file_name_for_key(key); }

    std::string bytes_of(fs::path const& file)
    {
        std::ostringstream out;
        out << std::ifstream(file, std::ios::binary).rdbuf();
        return out.str();
    }

    // A set, because a directory is listed in no fixed order. Names that begin with a dot are
    // included, so temporary files count too.
    std::set<std::string> names(fs::path const& folder)
    {
        std::set<std::string> out;
        for (auto const& entry : fs::directory_iterator(folder))
            out.insert(entry.path().filename().string());
        return out;
    }

    fs::path m_root;
    // Set only once a mount has succeeded, so that TearDown does not try to unmount a plain
    // folder.
    bool m_mounted { false };
};

}

TEST_F(FileStoreTest, hostile_keys_round_trip_and_every_file_stays_in_the_folder)
{
    // Several keys are chosen to collide if names were made carelessly: "%41" is "A"
    // percent-encoded, and two of the long keys differ only in their last byte, so cutting names
    // short would merge them. The key with a NUL gives its length, 10, because a plain literal
    // would end at the NUL.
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
    // Everything is written before anything is read, so two keys sharing a file would show up as a
    // wrong record number.
    for (std::size_t i = 0; i < keys.size(); ++i)
        ASSERT_FALSE(store->write(keys[i], "record " + std::to_string(i)).is_error()) << i;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto read = store->read(keys[i]);
        ASSERT_FALSE(read.is_error());
        EXPECT_EQ(read.value(), "record " + std::to_string(i)) << i;
    }
    EXPECT_EQ(names(m_root), std::set<std::string> { "records" });
    auto files = names(m_root / "records");
    // One file per key: fewer would mean a collision, more a leftover temporary file.
    EXPECT_EQ(files.size(), keys.size());
    for (auto const& name : files) {
        EXPECT_LE(name.size(), 255u);
        // Names with a leading dot must stay free for temporary files, which opening the store
        // deletes; a record under such a name could be lost.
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
    // A NUL in the middle shows that the length is carried along, not found by looking for an end.
    large[12345] = '\0';
    ASSERT_FALSE(store->write("shot", "an older and longer record").is_error());
    ASSERT_FALSE(store->write("shot", large).is_error());
    EXPECT_EQ(store->read("shot").value(), large);
    // A file of no bytes is no record (see below): an empty text is refused and the record stays.
    auto empty = store->write("shot", "");
    ASSERT_TRUE(empty.is_error());
    EXPECT_EQ(empty.error().message, "Could not save a record in " + (m_root / "records").string() + ": a record cannot be empty.");
    EXPECT_EQ(store->read("shot").value(), large);
    EXPECT_EQ(names(m_root / "records"), std::set<std::string> { "shot" });
    ASSERT_FALSE(store->remove("shot").is_error());
    // A missing record is a successful read that holds no value, not an error; removing a missing
    // key succeeds as well.
    EXPECT_EQ(store->read("shot").value(), std::nullopt);
    ASSERT_FALSE(store->remove("never there").is_error());
    EXPECT_EQ(names(m_root / "records"), std::set<std::string> {});
}

TEST_F(FileStoreTest, a_record_given_in_pieces_of_any_size_is_read_back_whole_and_reaches_its_file_in_whole_blocks)
{
    constexpr std::size_t MB = 1024 * 1024;
    std::vector<std::vector<std::size_t>> cases {
        { 5 },
        { MB, MB - 1, 1 },
        { 2 * MB },
        { 1, 2 * MB, 3 },
        { 300 * 1024, 5 * MB + 3, 7, 2 * MB - 10, 4 * MB },
    };
    auto store = open_store();
    ASSERT_TRUE(store);
    for (auto const& sizes : cases) {
        auto staged = store->open_staged("pieces", 0);
        ASSERT_FALSE(staged.is_error());
        std::string whole;
        for (std::size_t size : sizes) {
            // The fill letter follows from the bytes so far and the last byte is a bar, so lost or
            // swapped pieces change the text. After 1 MB the letter is 'w', as 1048576 % 26 is 22.
            // Sizes must be at least 1 for `back()` to be valid.
            std::string piece(size, static_cast<char>('a' + whole.size() % 26));
            piece.back() = '|';
            ASSERT_FALSE(store->append(staged.value(), piece).is_error());
            whole += piece;
            struct stat info { };
            ASSERT_EQ(::fstat(staged.value().file.fd(), &info), 0);
            // Before the commit only full 2 MB blocks are in the file. For the sizes MB, MB - 1, 1
            // it holds 0, 0 and then 2 MB; for 1, 2 MB, 3 it holds 0, 2 MB and 2 MB, the last 4
            // bytes waiting for the commit.
            EXPECT_EQ(static_cast<std::size_t>(info.st_size), whole.size() - whole.size() % (2 * MB));
        }
        ASSERT_FALSE(store->commit(staged.release_value()).is_error());
        EXPECT_EQ(store->read("pieces").value(), whole) << sizes.size() << " pieces";
        auto mapped = store->map("pieces");
        ASSERT_FALSE(mapped.is_error());
        EXPECT_EQ(mapped.value()->bytes(), whole);
    }
    EXPECT_EQ(names(m_root / "records"), std::set<std::string> { "pieces" });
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
    // The two are "kept" and the planted leftover; the staged write that went out of scope
    // uncommitted has left no name behind.
    EXPECT_EQ(names(m_root / "records").size(), 2u);
    auto store = open_store();
    ASSERT_TRUE(store);
    EXPECT_EQ(names(m_root / "records"), std::set<std::string> { "kept" });
    EXPECT_EQ(store->read("kept").value(), "whole");
}

TEST_F(FileStoreTest, a_full_disk_fails_the_write_with_its_reason_and_keeps_the_record)
{
    // Mounted before the store is opened, so that the "records" folder is made inside the small
    // disk.
    if (::mount("tmpfs", m_root.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "needs to mount a small tmpfs (root)";
    m_mounted = true;
    auto store = open_store();
    ASSERT_TRUE(store);
    std::string saved(300 * 1024, 'a');
    ASSERT_FALSE(store->write("project", saved).is_error());
    // Either text alone fits in 1024 KB, but 300 KB and 900 KB together do not. The write fails
    // because the old record stays in place while the new one is written; overwriting it would
    // have succeeded and risked the record.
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
            // The child opens its own store without the fixture's helper and leaves through
            // `_exit`, so it runs no test checks and none of the parent's cleanup.
            auto store = FileStore::open(m_root / "records");
            if (store.is_error())
                ::_exit(2);
            // Sent once the store is open, so the parent's delay counts from the start of the
            // saving and not from the fork.
            [[maybe_unused]] auto signalled = ::write(ready[1], "r", 1);
            for (int i = 0;; ++i)
                (void)store.value()->write("big", i % 2 ? old_text : new_text);
        }
        ::close(ready[1]);
        char byte = 0;
        // If the child could not open its store, its exit closes the last write end and this read
        // gives 0 instead of waiting forever. That works only because the parent has closed its
        // own copy. The kill then comes after 20, 57, 94, 131 or 168 ms, by round.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(20000 + round * 37000));
        ::kill(child, SIGKILL);
        // The child is waited for before the store is opened again, so it can no longer be writing
        // when the folder is checked.
        int status = 0;
        ::waitpid(child, &status, 0);
        auto store = open_store();
        ASSERT_TRUE(store);
        auto read = store->read("big");
        ASSERT_FALSE(read.is_error());
        // Compared inside ASSERT_TRUE so that a failure does not print 20 MB texts. A missing
        // record equals neither text and fails too.
        ASSERT_TRUE(read.value() == old_text || read.value() == new_text) << "round " << round;
        EXPECT_EQ(names(m_root / "records"), std::set<std::string> { "big" });
    }
}

TEST_F(FileStoreTest, refuses_at_once_a_file_it_could_not_have_written_and_leaves_it_as_it_is)
{
    struct Case {
        // Serves as the record's key as well as the label in a failure.
        char const* name;
        std::string bytes;
        // Why the file is refused, or empty when it reads as a record.
        char const* why;
        bool pipe { false };
    };
    std::string long_text(20 * 1024 * 1024, 'x');
    // In the overlong case C0 AF would decode to 0x2F, a slash that needs only one byte. The
    // accepted lone surrogates, ED A0 80 and ED BF BF, are D800 and DFFF, the two ends of the
    // surrogate range.
    std::vector<Case> cases = {
        { "a named pipe that no one writes", "", "it is not a regular file.", true },
        { "a file of no bytes", "", "it is empty." },
        { "bytes that are no UTF-8", "[{\"id\":\"a\",\"name\":\"New \xFF\xFEroject\"}]", "it is not UTF-8 text." },
        { "a character cut short at the end", "\"caf\xC3", "it is not UTF-8 text." },
        { "an overlong form", "\"\xC0\xAF\"", "it is not UTF-8 text." },
        { "a surrogate cut short", "\"\xED\xA0\"", "it is not UTF-8 text." },
        { "one bad byte at the end of 20 MB", long_text + "\x80", "it is not UTF-8 text." },
        // What the page writes stays readable: any UTF-8, and a lone surrogate as its three bytes.
        { "letters beyond ASCII", "\"\xC3\x9Cn\xC3\xAF \xF0\x9F\x99\x82 \xE9\x8D\xB5\"", "" },
        { "a lone surrogate as the page writes it", "\"a \xED\xA0\x80 b \xED\xBF\xBF\"", "" },
        { "20 MB of text", long_text, "" },
    };
    auto store = open_store();
    ASSERT_TRUE(store);
    std::string folder = (m_root / "records").string();
    for (auto const& [name, bytes, why, pipe] : cases) {
        SCOPED_TRACE(name);
        fs::path file = file_of(name);
        if (pipe) {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        } else {
            std::ofstream(file, std::ios::binary) << bytes;
        }
        // Opening a pipe for reading normally waits for a writer, so the read runs on its own
        // thread, and a store that blocks is reported after 20 seconds instead of hanging the
        // test.
        auto answer = std::async(std::launch::async, [&] { return store->read(name); });
        if (answer.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the read waits on the file";
            // Lets the waiting read go on, so that the test can end.
            ::close(::open(file.c_str(), O_WRONLY | O_NONBLOCK));
        }
        auto read = answer.get();
        if (*why == '\0') {
            EXPECT_TRUE(!read.is_error() && read.value() == bytes) << (read.is_error() ? read.error().message : "other bytes");
        } else {
            EXPECT_EQ(read.is_error() ? read.error().message : "a record", "Could not read a record in " + folder + ": " + why);
        }
        // The key holds a record, readable or not.
        auto version = store->version(name);
        EXPECT_TRUE(!version.is_error() && version.value()) << (version.is_error() ? version.error().message : "no version");
        // A pipe is left out because reading its bytes here would itself wait for a writer.
        if (!pipe) {
            EXPECT_TRUE(bytes_of(file) == bytes);
        }
    }
}

TEST_F(FileStoreTest, a_folder_on_a_read_only_disk_keeps_its_records_readable_and_each_save_says_why_it_fails)
{
    {
        auto store = open_store();
        ASSERT_TRUE(store);
        ASSERT_FALSE(store->write("library", "[{\"id\":\"a\",\"name\":\"Kept\"}]").is_error());
    }
    // The folder made read-only where it is, as a disk mounted so.
    if (::mount(m_root.c_str(), m_root.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "needs to mount a folder (root)";
    // Set before the remount is checked, so that TearDown undoes the bind mount even if that step
    // fails.
    m_mounted = true;
    // A second call is needed because Linux ignores the read-only flag when a bind mount is first
    // made.
    ASSERT_EQ(::mount(nullptr, m_root.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
    // Opening must succeed on a folder that cannot be written, or its records would be out of
    // reach.
    auto store = open_store();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->read("library").value(), "[{\"id\":\"a\",\"name\":\"Kept\"}]");
    EXPECT_EQ(store->read("none").value(), std::nullopt);
    auto saved = store->write("library", "[]");
    ASSERT_TRUE(saved.is_error());
    EXPECT_EQ(saved.error().code, EROFS);
    EXPECT_EQ(saved.error().message, "Could not save a record in " + (m_root / "records").string() + ": the disk is read-only.");
    EXPECT_TRUE(store->remove("library").is_error());
    EXPECT_EQ(store->read("library").value(), "[{\"id\":\"a\",\"name\":\"Kept\"}]");
}
