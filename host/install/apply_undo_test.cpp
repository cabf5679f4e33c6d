/*
 * Runs previews, applies and undos against a project in a temporary folder and compares the files
 * and error texts they leave. A test usually seeds the project, builds a request from a fresh
 * preview, applies it and then undoes it or disturbs something first. The fixture's paths are
 * shared by its helpers, so each new request overwrites the same package. Refusals are checked
 * twice over: by their message and by what stayed untouched in the project and the data folder.
 */
#include "install/install.h"
#include "install/messages.h"
#include "install/preview.h"
#include "install/test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>

using namespace quillary;
using namespace quillary::install;
using namespace quillary::install::testing;
namespace fs = std::filesystem;

namespace {

class ApplyUndo : public ::testing::Test {
protected:
    // Declared first because the paths below are built from it, and members are initialized in the
    // order of their declaration.
    TempDir temp;
    fs::path project = temp.path() / "project";
    fs::path archive = temp.path() / "package.zip";
    fs::path data = temp.path() / "data/io.quillary.desktop";

    // Writes the package and previews it against the project as it stands, so the project files a
    // test wants replaced must be written before this call. The request carries the preview's hash
    // and file list, which apply_export compares with a fresh preview of its own.
    ApplyRequest request_for(std::vector<ZipEntry> const& entries)
    {
        write_file(archive, make_zip(entries));
        auto preview = preview_export(archive.string(), project.string());
        EXPECT_FALSE(preview.is_error()) << preview.error().message;
        return ApplyRequest { archive.string(), project.string(), preview.value().archive_sha256, preview.value().files };
    }

    std::string apply_ok(ApplyRequest const& request)
    {
        auto applied = apply_export(data, request);
        EXPECT_FALSE(applied.is_error()) << applied.error().message;
        return applied.is_error() ? "" : applied.value();
    }

    // Gives success a text of its own, so that one comparison covers both outcomes and a failed
    // one prints the actual error.
    std::string undo_error()
    {
        auto undone = undo_last_apply(data);
        return undone.is_error() ? undone.error().message : "(no error)";
    }

    // The names directly inside the data folder, sorted because a directory iterator promises no
    // order. A missing folder and an empty one both give an empty list.
    std::vector<fs::path> data_listing()
    {
        std::vector<fs::path> names;
        if (fs::exists(data))
            for (auto const& entry : fs::directory_iterator(data))
                names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

ZipEntry screenshot_entry(std::string const& name, std::string data)
{
    return ZipEntry { .name = "fastlane/screenshots/en-US/" + name, .data = std::move(data) };
}

// Mixes folder entries, icons for both platforms and one screenshot, so that one package has
// something for each kind of project in the round trip.
std::vector<ZipEntry> icon_package()
{
    std::vector<ZipEntry> entries {
        { .name = "iOS/", .method = STORED },
        { .name = "iOS/AppIcon.appiconset/", .method = STORED },
        { .name = "iOS/AppIcon.appiconset/Contents.json", .data = "{\"images\":[]}" },
        { .name = "iOS/AppIcon.appiconset/icon-1024.png", .data = std::string(5000, 'i') },
        { .name = "Android/", .method = STORED },
        { .name = "Android/res/mipmap-hdpi/ic_launcher.png", .data = "launcher" },
        { .name = "Android/play-store-icon.png", .data = "store icon" },
        screenshot_entry("01.png", "shot"),
    };
    return entries;
}

} // namespace

TEST_F(ApplyUndo, round_trip_restores_every_kind_byte_for_byte)
{
    for (std::string kind : { "xcode", "flutter", "android-app", "android-project" }) {
        // Both folders start afresh for each kind, so no record or file of the previous round can
        // affect this one.
        fs::remove_all(temp.path() / "data");
        fs::remove_all(project);
        make_project(project, kind);
        write_file(project / "fastlane/screenshots/en-US/01.png", "old shot");
        write_file(project / "ios/Runner/Assets.xcassets/AppIcon.appiconset/Contents.json", "old contents");
        write_file(project / "Assets.xcassets/AppIcon.appiconset/Contents.json", "old contents");
        // Taken after the old files are seeded and before the apply: this is the state that the
        // undo has to reproduce.
        auto before = snapshot(project);

        auto request = request_for(icon_package());
        auto id = apply_ok(request);
        ASSERT_FALSE(id.empty()) << kind;
        EXPECT_EQ(read_file(project / "fastlane/screenshots/en-US/01.png"), "shot");
        auto record = read_file(data / "latest-sync.json");
        // apply_export writes the same manifest text twice, first into the transaction folder and
        // then as the record that the undo starts from.
        EXPECT_EQ(record, read_file(data / ("sync-" + id) / "manifest.json"));
        auto manifest = read_backup_manifest(record);
        ASSERT_TRUE(manifest.has_value());
        EXPECT_EQ(manifest->transaction_id, id);
        EXPECT_EQ(manifest->project_path, fs::canonical(project).string());
        // Stops the test on a mismatch, since the loop below uses one index for both lists. They
        // run in the same order because the apply adds one entry per requested file.
        ASSERT_EQ(manifest->files.size(), request.files.size());
        for (size_t i = 0; i < request.files.size(); ++i) {
            auto const& entry = manifest->files[i];
            EXPECT_EQ(entry.existed, request.files[i].existing);
            EXPECT_EQ(entry.applied_sha256, hash_bytes(read_file(project / entry.target)));
            if (entry.existed) {
                // Backups are numbered by position in the file list, not by a count of backups: if
                // only the file at index 2 existed, its backup is 2.backup and there is no
                // 0.backup.
                EXPECT_EQ(entry.backup_file, std::to_string(i) + ".backup");
            }
        }

        EXPECT_EQ(undo_error(), "(no error)") << kind;
        auto after = snapshot(project);
        // Replaced files hold their old bytes again; new files are gone with the folders made for them.
        EXPECT_EQ(after, before) << kind;
        EXPECT_TRUE(data_listing().empty()) << kind;
        // The first undo removed the record, so a second one has nothing to read.
        EXPECT_EQ(undo_error(), "No such file or directory (os error 2)");
    }
}

TEST_F(ApplyUndo, changes_after_the_preview_apply_nothing)
{
    make_project(project, "flutter");
    write_file(project / "fastlane/screenshots/en-US/01.png", "old");
    auto request = request_for({ screenshot_entry("01.png", "new") });

    write_file(project / "fastlane/screenshots/en-US/01.png", "edited");
    EXPECT_EQ(apply_export(data, request).error().message, messages::CHANGED_AFTER_PREVIEW);
    // Puts the old bytes back, so that the package is the only thing that differs in the next
    // case. Its new content has the same length as the previewed one, which leaves the archive's
    // hash to tell them apart.
    write_file(project / "fastlane/screenshots/en-US/01.png", "old");
    write_file(archive, make_zip({ screenshot_entry("01.png", "nex") }));
    EXPECT_EQ(apply_export(data, request).error().message, messages::CHANGED_AFTER_PREVIEW);
    auto tampered = request_for({ screenshot_entry("01.png", "new") });
    // The request now says that the file exists but gives no hash for it, so its list no longer
    // equals that of the fresh preview.
    tampered.files[0].existing_sha256.reset();
    EXPECT_EQ(apply_export(data, tampered).error().message, messages::CHANGED_AFTER_PREVIEW);

    EXPECT_EQ(read_file(project / "fastlane/screenshots/en-US/01.png"), "old");
    // The comparison with the fresh preview comes before the data folder is made, so a refusal
    // there leaves not even an empty folder.
    EXPECT_FALSE(fs::exists(data));
}

// The headers record 10 bytes while the stream inflates to 1 GiB. The preview reports the recorded
// size, and the mismatch shows only when the apply reads the content, which it does for the whole
// list before creating its transaction folder.
TEST_F(ApplyUndo, an_entry_inflating_past_its_recorded_size_is_refused_before_any_write)
{
    make_project(project, "flutter");
    auto request = request_for({ { .name = "fastlane/screenshots/en-US/bomb.png",
        .data = "0123456789",
        .recorded_size = 10,
        .raw_stream = deflate_zeros(1ull << 30) } });
    ASSERT_EQ(request.files[0].size, 10u);
    auto applied = apply_export(data, request);
    ASSERT_TRUE(applied.is_error());
    EXPECT_EQ(applied.error().message, "The file changed or went over the limit: fastlane/screenshots/en-US/bomb.png");
    EXPECT_FALSE(fs::exists(project / "fastlane"));
    EXPECT_FALSE(fs::exists(data));
}

TEST_F(ApplyUndo, a_content_with_a_wrong_checksum_is_refused)
{
    make_project(project, "flutter");
    // The stored bytes differ from the data whose CRC-32 the headers carry.
    auto request = request_for(
        { { .name = "fastlane/screenshots/en-US/01.png", .data = "abcdef", .method = STORED, .raw_stream = std::string("abcdeX") } });
    // The altered bytes are as long as the original six, so a check of the length alone would let
    // them pass.
    EXPECT_EQ(apply_export(data, request).error().message, "Invalid checksum");
    EXPECT_FALSE(fs::exists(project / "fastlane"));
}

// Both targets are absent when the apply makes its backups, so that pass succeeds. Writing then
// puts a regular file at "a", and "a/b.png" fails because its parent is no folder. One file was
// written by then, so the rollback removes that one, and the created folders and the transaction
// folder follow.
TEST_F(ApplyUndo, a_target_below_another_new_target_undoes_the_first)
{
    make_project(project, "flutter");
    auto request = request_for({ screenshot_entry("a", "file"), screenshot_entry("a/b.png", "below") });
    auto applied = apply_export(data, request);
    ASSERT_TRUE(applied.is_error());
    EXPECT_TRUE(
        applied.error().message.starts_with("The apply failed; partial changes were undone: Intermediate folder is unsafe or missing: "))
        << applied.error().message;
    EXPECT_FALSE(fs::exists(project / "fastlane/screenshots/en-US/a"));
    EXPECT_EQ(data_listing(), std::vector<fs::path> {});
}

// In this project both entries lead to the same target. Each matches "old icon" during the backup
// pass, but after "one" is written the second check finds a hash other than the previewed one. The
// rollback then restores "old icon" from the first entry's backup.
TEST_F(ApplyUndo, two_entries_for_one_target_keep_no_change)
{
    make_project(project, "flutter");
    write_file(project / "fastlane/metadata/android/en-US/images/icon.png", "old icon");
    auto request = request_for({ { .name = "Android/play-store-icon.png", .data = "one" },
        { .name = "fastlane/metadata/android/en-US/images/icon.png", .data = "two" } });
    EXPECT_EQ(apply_export(data, request).error().message,
        "The file was changed during the apply: fastlane/metadata/android/en-US/images/icon.png. No change was kept.");
    EXPECT_EQ(read_file(project / "fastlane/metadata/android/en-US/images/icon.png"), "old icon");
    EXPECT_EQ(data_listing(), std::vector<fs::path> {});
}

TEST_F(ApplyUndo, only_the_last_apply_is_undone)
{
    make_project(project, "flutter");
    write_file(project / "fastlane/screenshots/en-US/01.png", "v0");
    auto first = apply_ok(request_for({ screenshot_entry("01.png", "v1") }));
    // This request is built after the first apply, so its preview and its backup hold "v1". That
    // is why the undo below returns to "v1" and not to "v0".
    auto second = apply_ok(request_for({ screenshot_entry("01.png", "v2") }));
    ASSERT_NE(first, second);
    EXPECT_EQ(undo_error(), "(no error)");
    EXPECT_EQ(read_file(project / "fastlane/screenshots/en-US/01.png"), "v1");
    // An apply replaces the record but leaves the folders of earlier applies alone, so the first
    // one's backups remain with no record that names them.
    EXPECT_EQ(data_listing(), std::vector<fs::path> { "sync-" + first });
    EXPECT_EQ(undo_error(), "No such file or directory (os error 2)");
}

// Only 02.png is disturbed, yet 00.png and 01.png must keep their applied content: every file has
// to be checked before the first is restored. The record stays as well, so the undo can be tried
// again.
TEST_F(ApplyUndo, undo_refuses_when_a_written_file_changed_and_touches_nothing)
{
    make_project(project, "flutter");
    write_file(project / "fastlane/screenshots/en-US/01.png", "old");
    apply_ok(request_for({ screenshot_entry("00.png", "created"), screenshot_entry("01.png", "new"), screenshot_entry("02.png", "made") }));
    auto record = read_file(data / "latest-sync.json");

    write_file(project / "fastlane/screenshots/en-US/02.png", "edited");
    EXPECT_EQ(undo_error(), "File changed since the apply: fastlane/screenshots/en-US/02.png. Nothing was undone.");
    fs::remove(project / "fastlane/screenshots/en-US/02.png");
    EXPECT_EQ(undo_error(), "File removed since the apply: fastlane/screenshots/en-US/02.png. Nothing was undone.");
    EXPECT_EQ(read_file(project / "fastlane/screenshots/en-US/00.png"), "created");
    EXPECT_EQ(read_file(project / "fastlane/screenshots/en-US/01.png"), "new");
    EXPECT_EQ(read_file(data / "latest-sync.json"), record);
}

TEST_F(ApplyUndo, a_missing_backup_stops_the_restore_where_it_stands)
{
    make_project(project, "flutter");
    for (auto name : { "1.png", "2.png", "3.png" })
        write_file(project / "fastlane/screenshots/en-US" / name, std::string("old ") + name);
    auto id = apply_ok(request_for({ screenshot_entry("1.png", "n1"), screenshot_entry("2.png", "n2"), screenshot_entry("3.png", "n3") }));
    // Numbering starts at 0, so this is the backup of 2.png.
    fs::remove(data / ("sync-" + id) / "1.backup");
    EXPECT_EQ(undo_error(), messages::BACKUP_MISSING_DATA_KEPT);
    // The restore follows the list forwards, unlike rollback_partial, which goes backwards: 1.png
    // is already restored, 2.png fails and 3.png is not reached.
    EXPECT_EQ(read_file(project / "fastlane/screenshots/en-US/1.png"), "old 1.png");
    EXPECT_EQ(read_file(project / "fastlane/screenshots/en-US/2.png"), "n2");
    EXPECT_EQ(read_file(project / "fastlane/screenshots/en-US/3.png"), "n3");
    // The record was kept, but 1.png now holds its old bytes, which no longer match the hash of
    // what was applied, so a second undo refuses.
    EXPECT_EQ(undo_error(), "File changed since the apply: fastlane/screenshots/en-US/1.png. Nothing was undone.");
}

TEST_F(ApplyUndo, a_record_without_files_only_clears_itself)
{
    // The folder name is "sync-" followed by the record's transaction id; the undo has to remove
    // this folder along with the record.
    fs::create_directories(data / "sync-1-2");
    make_project(project, "flutter");
    write_file(data / "latest-sync.json", "{\"transactionId\":\"1-2\",\"projectPath\":\"" + project.string() + "\",\"files\":[]}");
    EXPECT_EQ(undo_error(), "(no error)");
    EXPECT_TRUE(data_listing().empty());
}

// Apart from its transaction id the record is plausible: x.png holds exactly the bytes its hash
// names, so the comparison of the content gives no reason to refuse it. The refusal must leave the
// project, the foreign file and the record as they were.
TEST_F(ApplyUndo, a_crafted_record_cannot_reach_outside_the_data_folder)
{
    make_project(project, "flutter");
    write_file(project / "x.png", "applied");
    fs::create_directories(temp.path() / "victim");
    write_file(temp.path() / "victim/0.backup", "secret");
    auto crafted = "{\"transactionId\":\"../../victim\",\"projectPath\":\"" + project.string()
        + "\",\"files\":[{\"target\":\"x.png\",\"backupFile\":\"0.backup\",\"existed\":true,\"appliedSha256\":\"" + hash_bytes("applied")
        + "\"}]}";
    write_file(data / "latest-sync.json", crafted);
    EXPECT_EQ(undo_error(), messages::UNDO_RECORD_INVALID);
    EXPECT_EQ(read_file(project / "x.png"), "applied");
    EXPECT_EQ(read_file(temp.path() / "victim/0.backup"), "secret");
    EXPECT_EQ(read_file(data / "latest-sync.json"), crafted);
}

TEST_F(ApplyUndo, a_linked_backup_is_not_read)
{
    make_project(project, "flutter");
    write_file(project / "fastlane/screenshots/en-US/01.png", "old");
    auto id = apply_ok(request_for({ screenshot_entry("01.png", "new") }));
    write_file(temp.path() / "elsewhere", "foreign");
    fs::remove(data / ("sync-" + id) / "0.backup");
    // The link leads to a readable file, so following it would put "foreign" into the project. The
    // undo has to answer as if the backup were missing.
    fs::create_symlink(temp.path() / "elsewhere", data / ("sync-" + id) / "0.backup");
    EXPECT_EQ(undo_error(), messages::BACKUP_MISSING_DATA_KEPT);
    EXPECT_EQ(read_file(project / "fastlane/screenshots/en-US/01.png"), "new");
}

// The screenshot was new, so undoing it means deleting it, which needs no backup. The undo
// therefore still clears the file and the record, and the error reports only the folder that is
// gone.
TEST_F(ApplyUndo, undo_with_the_transaction_folder_gone)
{
    make_project(project, "flutter");
    auto id = apply_ok(request_for({ screenshot_entry("01.png", "new") }));
    fs::remove_all(data / ("sync-" + id));
    EXPECT_EQ(undo_error(), "No such file or directory (os error 2)");
    EXPECT_FALSE(fs::exists(project / "fastlane/screenshots/en-US/01.png"));
    EXPECT_FALSE(fs::exists(data / "latest-sync.json"));
}

// Checks the helper behind the oversized entry above: its stream must inflate to exactly the
// length asked for, or that test would prove nothing.
TEST(DeflateZeros, inflates_to_the_requested_length)
{
    TempDir temp;
    auto path = temp.path() / "z.zip";
    // 3,145,733 bytes: the extra 5 keep the length from being a round multiple, so a helper that
    // emits zeros in large runs must also get the remainder right.
    std::uint64_t const count = (3u << 20) + 5;
    write_file(path, make_zip({ { .name = "z", .data = std::string(count, '\0'), .raw_stream = deflate_zeros(count) } }));
    // Declared before the archive, so the descriptor is closed only after the archive is
    // destroyed.
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    auto archive = ZipArchive::open(file.get());
    ASSERT_FALSE(archive.is_error());
    auto content = read_entry_exactly(archive.value().get(), 0, count);
    ASSERT_FALSE(content.is_error()) << content.error().message;
    ASSERT_TRUE(content.value().has_value());
    EXPECT_EQ(*content.value(), std::string(count, '\0'));
}
