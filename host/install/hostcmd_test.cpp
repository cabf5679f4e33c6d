/*
 * Runs the command program as a child process and judges it by exit code and printed text alone.
 * Each test has a temporary folder, and XDG_DATA_HOME points into it, so what one run of apply
 * stores there is found by the later, separate run of undo. The main test sends the output of
 * preview back as the request of apply, then compares the project with a snapshot taken at the
 * start.
 */
#include "install/preview.h"
#include "install/test_support.h"

#include <gtest/gtest.h>

using namespace quillary::install;
using namespace quillary::install::testing;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class HostCommand : public ::testing::Test {
protected:
    TempDir temp;
    // Built from `temp`, so it has to stay declared after it: members are initialised in order of
    // declaration.
    fs::path xdg = temp.path() / "xdg";

    ProgramRun command(std::string const& name, json const& arguments = json::object())
    {
        return run_program({ HOSTCMD, name, arguments.dump() }, { { "XDG_DATA_HOME", xdg.string() } });
    }
};

} // namespace

TEST_F(HostCommand, preview_apply_and_undo_leave_each_kind_as_it_was)
{
    for (std::string kind : { "xcode", "flutter", "android-app", "android-project" }) {
        auto project = temp.path() / kind;
        make_project(project, kind);
        write_file(project / "fastlane/screenshots/en-US/01.png", "before");
        // Only an android-app project has its launcher icon at this path, so there the apply
        // replaces a file; for the other kinds it is a bystander that must stay as it is.
        write_file(project / "src/main/res/mipmap-hdpi/ic_launcher.png", "old launcher");
        auto before = snapshot(project);
        auto archive = temp.path() / (kind + ".zip");
        write_file(archive,
            make_zip({
                { .name = "iOS/AppIcon.appiconset/", .method = STORED },
                { .name = "iOS/AppIcon.appiconset/icon-40.png", .data = "ios icon" },
                { .name = "Android/res/mipmap-hdpi/ic_launcher.png", .data = "launcher" },
                { .name = "Android/play-store-icon.png", .data = "store icon" },
                { .name = "fastlane/screenshots/en-US/01.png", .data = "after" },
                { .name = "arte-promocional/en-US/banner-1024x500.png", .data = "banner" },
            }));

        auto previewed = command("preview_export", { { "archivePath", archive.string() }, { "projectPath", project.string() } });
        ASSERT_EQ(previewed.exit_code, 0) << kind << ": " << previewed.output;
        auto preview = json::parse(previewed.output);
        EXPECT_EQ(preview["projectKind"], kind);
        // The banner is the last entry of the ZIP and fits no kind, so it ends the list even where
        // earlier entries were skipped too.
        EXPECT_EQ(preview["skipped"].back(), "arte-promocional/en-US/banner-1024x500.png");

        json request { { "archivePath", archive.string() }, { "projectPath", project.string() },
            { "archiveSha256", preview["archiveSha256"] }, { "files", preview["files"] } };
        auto applied = command("apply_export", { { "request", request } });
        ASSERT_EQ(applied.exit_code, 0) << kind << ": " << applied.output;
        auto id = json::parse(applied.output).get<std::string>();
        EXPECT_EQ(read_file(project / "fastlane/screenshots/en-US/01.png"), "after");
        EXPECT_TRUE(fs::exists(xdg / "io.quillary.desktop" / ("sync-" + id) / "manifest.json"));

        auto undone = command("undo_last_apply");
        ASSERT_EQ(undone.exit_code, 0) << kind << ": " << undone.output;
        EXPECT_EQ(undone.output, "null");
        EXPECT_EQ(snapshot(project), before) << kind;

        // The first undo used up the only record, so a second one has nothing to open and must
        // report that.
        auto again = command("undo_last_apply");
        EXPECT_EQ(again.exit_code, 1);
        EXPECT_EQ(again.output, "No such file or directory (os error 2)");
    }
}

TEST_F(HostCommand, a_malformed_request_is_refused_with_the_reader_text)
{
    // `archivePath` is present, so the first field found missing is `projectPath`.
    auto run = command("apply_export", { { "request", { { "archivePath", "a" } } } });
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, "invalid args `request` for command `apply_export`: missing field `projectPath`");
}
