/*
 * Runs a real apply and undo on a throwaway project and checks which folders are left. The
 * fixture's tests share the same steps: make a project, build and preview an archive, apply it,
 * undo it, with changes to the project or the record in between. That record links the halves: the
 * apply lists its folders there and the undo goes by the list. The last test works on the record's
 * text alone.
 */
#include "install/install.h"
#include "install/preview.h"
#include "install/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace quillary;
using namespace quillary::install;
using namespace quillary::install::testing;
namespace fs = std::filesystem;

// An apply makes the folders on the way to its new files; its undo takes away those that are
// empty again, and nothing else: folders that were there before stay, even empty ones, and so
// does a made folder that the user has put a file into since.

namespace {

class UndoFolders : public ::testing::Test {
protected:
    // Must stay the first member: the paths below are built from it in declaration order.
    TempDir temp;
    fs::path project = temp.path() / "project";
    fs::path archive = temp.path() / "package.zip";
    fs::path data = temp.path() / "data/io.quillary.desktop";

    void apply_package()
    {
        write_file(archive,
            make_zip({
                { .name = "iOS/AppIcon.appiconset/Contents.json", .data = "{\"images\":[]}" },
                { .name = "iOS/AppIcon.appiconset/icon-1024.png", .data = "icon" },
                { .name = "fastlane/screenshots/en-US/01.png", .data = "shot" },
            }));
        // The request carries this preview's hash and file list, so the apply is asked for what
        // was previewed. A failed ASSERT leaves only this helper, not the calling test.
        auto preview = preview_export(archive.string(), project.string());
        ASSERT_FALSE(preview.is_error()) << preview.error().message;
        ApplyRequest request { archive.string(), project.string(), preview.value().archive_sha256, preview.value().files };
        auto applied = apply_export(data, request);
        ASSERT_FALSE(applied.is_error()) << applied.error().message;
    }

    void undo_ok()
    {
        auto undone = undo_last_apply(data);
        ASSERT_FALSE(undone.is_error()) << undone.error().message;
    }

    std::vector<std::string> folders()
    {
        std::vector<std::string> names;
        for (auto it = fs::recursive_directory_iterator(project); it != fs::recursive_directory_iterator(); ++it) {
            // is_directory follows links, so a link to a folder has to be ruled out separately.
            if (it->is_directory() && !it->is_symlink())
                names.push_back(fs::relative(it->path(), project).string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Call this between apply and undo, as a completed undo deletes the record.
    std::vector<std::string> recorded_folders() { return read_backup_manifest(read_file(data / "latest-sync.json"))->created_folders; }
};

} // namespace

TEST_F(UndoFolders, undo_removes_the_folders_the_apply_made_two_levels_deep_and_more)
{
    make_project(project, "flutter");
    // The user's own empty folder on the way to the icons: the apply makes only what is below it.
    fs::create_directories(project / "ios/Runner");
    auto before = folders();
    apply_package();
    // ios and ios/Runner are absent because they existed before. The comparison depends on order,
    // with each parent ahead of its children.
    EXPECT_EQ(recorded_folders(),
        (std::vector<std::string> { "ios/Runner/Assets.xcassets", "ios/Runner/Assets.xcassets/AppIcon.appiconset", "fastlane",
            "fastlane/screenshots", "fastlane/screenshots/en-US" }));
    undo_ok();
    EXPECT_EQ(folders(), before);
    EXPECT_TRUE(fs::is_directory(project / "ios/Runner"));
}

TEST_F(UndoFolders, a_made_folder_holding_a_file_of_the_user_stays_with_its_parents)
{
    make_project(project, "flutter");
    apply_package();
    write_file(project / "fastlane/screenshots/notes.txt", "mine");
    undo_ok();
    // en-US is empty again and goes; screenshots holds the note, so it stays, and so does fastlane
    // above it.
    EXPECT_FALSE(fs::exists(project / "fastlane/screenshots/en-US"));
    EXPECT_EQ(read_file(project / "fastlane/screenshots/notes.txt"), "mine");
    EXPECT_FALSE(fs::exists(project / "ios"));
}

TEST_F(UndoFolders, a_record_without_made_folders_undoes_as_before_and_leaves_the_folders)
{
    make_project(project, "flutter");
    apply_package();
    // The record as an apply wrote it before the made folders were kept.
    auto record = nlohmann::ordered_json::parse(read_file(data / "latest-sync.json"));
    // Makes sure the erase below has something to remove; otherwise the test would run on an
    // unaltered record.
    ASSERT_TRUE(record.contains("createdFolders"));
    record.erase("createdFolders");
    write_file(data / "latest-sync.json", record.dump());
    undo_ok();
    EXPECT_FALSE(fs::exists(project / "fastlane/screenshots/en-US/01.png"));
    EXPECT_TRUE(fs::is_directory(project / "fastlane/screenshots/en-US"));
    EXPECT_TRUE(fs::is_directory(project / "ios/Runner/Assets.xcassets/AppIcon.appiconset"));
}

TEST(UndoRecordReader, reads_made_folders_in_both_forms_and_refuses_one_leading_outside)
{
    BackupManifest manifest { "1-2", "/p", { { "a/b/c", std::nullopt, false, "h" } }, { "a", "a/b" } };
    auto text = to_compact_text(to_json(manifest));
    EXPECT_NE(text.find(R"("createdFolders":["a","a/b"])"), std::string::npos) << text;
    EXPECT_EQ(read_backup_manifest(text)->created_folders, manifest.created_folders);
    // The record may also be an array read by position: the folders come fourth, and leaving them
    // out gives an empty list.
    EXPECT_EQ(read_backup_manifest(R"(["1-2","/p",[],["x"]])")->created_folders, std::vector<std::string> { "x" });
    EXPECT_TRUE(read_backup_manifest(R"(["1-2","/p",[]])")->created_folders.empty());
    // One bad value refuses the whole record: a step upward, an absolute path, an empty part, a
    // dot part, a number as a name, or a string in place of the list.
    for (char const* folders : { R"(["../x"])", R"(["/etc"])", R"(["a//b"])", R"(["a/."])", R"([1])", R"("a")" }) {
        auto crafted = std::string(R"({"transactionId":"1-2","projectPath":"/p","files":[],"createdFolders":)") + folders + "}";
        EXPECT_FALSE(read_backup_manifest(crafted).has_value()) << folders;
    }
}
