/*
 * Runs the install driver as a child process with the fault shim preloaded, and makes its first,
 * second, third and later matching call fail or kill it. A loop ends when a run finishes without
 * the fault firing, which means the call number has passed the last matching call. After a fired
 * fault, the tests compare the project files with their known old and new contents, then run an
 * undo inside the test process, where no fault is requested. Scenario supplies the files, the
 * shim's variables and the reset that must come before each run.
 */
#include "install/install.h"
#include "install/preview.h"
#include "install/test_support.h"

#include <gtest/gtest.h>
#include <map>

using namespace quillary;
using namespace quillary::install;
using namespace quillary::install::testing;
namespace fs = std::filesystem;

namespace {

// The driver path goes in front as the program to start. An empty map requests no fault, as in the
// setup of an applied scenario.
ProgramRun run_driver(std::vector<std::string> arguments, std::map<std::string, std::string> const& variables)
{
    arguments.insert(arguments.begin(), INSTALL_DRIVER);
    return run_program(arguments, variables);
}

using Content = std::optional<std::string>;

// A project with two files to replace and two to create, and an earlier apply whose undo
// record must survive every failed apply of this one. It is prepared once (and, for the undo
// tests, applied once); `reset` puts the prepared state back at the same paths before each
// call index, so the records' absolute paths stay valid.
class Scenario {
public:
    // Declared before the paths below, because members are initialised in declaration order and
    // those paths are built from it.
    TempDir temp;
    fs::path project = temp.path() / "project";
    fs::path data = temp.path() / "data";
    fs::path request_file = temp.path() / "request.json";
    fs::path report = temp.path() / "fired";
    // An empty optional means that the file does not exist, which differs from a file with no
    // bytes.
    std::map<std::string, std::pair<Content, Content>> targets; // target → (old, new)
    std::string previous_record;

    // The order matters: the earlier apply must finish before its record is read, the preview
    // needs both the project and the package, and the copy into `prepared` comes last so that it
    // captures everything. A setup failure throws, so no test runs on a half-built state.
    explicit Scenario(bool applied = false)
    {
        make_project(project, "flutter");
        write_file(project / "fastlane/screenshots/en-US/01.png", "old one");
        // The old 70000 bytes and the new 90000 bytes differ in both length and letter, so a
        // truncated or mixed file equals neither.
        write_file(project / "fastlane/screenshots/en-US/02.png", std::string(70000, 'o'));

        write_file(temp.path() / "earlier.zip", make_zip({ { .name = "Android/play-store-icon.png", .data = "earlier" } }));
        auto earlier = request_for(temp.path() / "earlier.zip");
        if (apply_export(data, earlier).is_error())
            throw std::runtime_error("earlier apply failed");
        previous_record = read_file(data / "latest-sync.json");

        write_file(temp.path() / "package.zip",
            make_zip({
                { .name = "fastlane/screenshots/en-US/01.png", .data = "new one" },
                { .name = "fastlane/screenshots/en-US/02.png", .data = std::string(90000, 'n') },
                { .name = "fastlane/screenshots/en-US/03.png", .data = "created" },
                { .name = "iOS/AppIcon.appiconset/Contents.json", .data = "{}" },
            }));
        auto request = request_for(temp.path() / "package.zip");
        nlohmann::json files = nlohmann::json::array();
        // Each file entry passes through its compact text to become an nlohmann value that can be
        // placed in the request.
        for (auto const& file : request.files)
            files.push_back(nlohmann::json::parse(to_compact_text(to_json(file))));
        write_file(request_file,
            nlohmann::json { { "archivePath", request.archive_path }, { "projectPath", request.project_path },
                { "archiveSha256", request.archive_sha256 }, { "files", files } }
                .dump());

        targets["fastlane/screenshots/en-US/01.png"] = { "old one", "new one" };
        targets["fastlane/screenshots/en-US/02.png"] = { std::string(70000, 'o'), std::string(90000, 'n') };
        targets["fastlane/screenshots/en-US/03.png"] = { std::nullopt, "created" };
        // Targets are keyed by their path in the project, not in the archive:
        // iOS/AppIcon.appiconset/Contents.json is expected under ios/Runner/Assets.xcassets.
        targets["ios/Runner/Assets.xcassets/AppIcon.appiconset/Contents.json"] = { std::nullopt, "{}" };

        // This apply runs without a fault, so `prepared` then holds the new contents and the
        // record that the undo tests start from.
        if (applied) {
            auto run = run_driver({ "apply", data.string(), request_file.string() }, {});
            if (run.exit_code != 0)
                throw std::runtime_error("the apply to undo failed: " + run.output);
        }
        fs::copy(temp.path(), prepared.path(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }

    // Back to the prepared state, as if the scenario had just been built.
    void reset()
    {
        // Only the contents are removed, so the folder keeps its path. This also deletes the
        // report of the previous run; if it stayed, fired() would remain true and the loops would
        // not see their end.
        for (auto const& entry : fs::directory_iterator(temp.path()))
            fs::remove_all(entry.path());
        fs::copy(prepared.path(), temp.path(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }

    // Takes the hash and the file list from a real preview, so the request describes the archive
    // and project as they are at this moment.
    ApplyRequest request_for(fs::path const& archive)
    {
        auto preview = preview_export(archive.string(), project.string());
        if (preview.is_error())
            throw std::runtime_error(preview.error().message);
        return ApplyRequest { archive.string(), project.string(), preview.value().archive_sha256, preview.value().files };
    }

    Content current(std::string const& target) const
    {
        if (!fs::exists(project / target))
            return std::nullopt;
        return read_file(project / target);
    }

    bool fired() const { return fs::exists(report); }

    // With call "renameat" and nth 3, two renameat calls pass and the third fails with `error`;
    // `persist` makes the fourth and later ones fail too. With `kill` the process dies at that
    // call instead, so `error` has no effect.
    std::map<std::string, std::string> fault(std::string const& call, long nth, int error, bool persist = false, bool kill = false) const
    {
        return { { "LD_PRELOAD", INSTALL_FAULT_SHIM }, { "QUILLARY_FAULT_CALL", call }, { "QUILLARY_FAULT_NTH", std::to_string(nth) },
            { "QUILLARY_FAULT_ERRNO", std::to_string(error) }, { "QUILLARY_FAULT_PERSIST", persist ? "1" : "0" },
            { "QUILLARY_FAULT_MODE", kill ? "kill" : "fail" }, { "QUILLARY_FAULT_REPORT", report.string() } };
    }

private:
    TempDir prepared;
};

// Every target holds its whole old or its whole new content, never a mixture.
void expect_whole(Scenario const& scenario, std::string const& context)
{
    // Each target is judged separately, so one new file beside one old file passes. Tests that
    // need a uniform state call expect_all as well.
    for (auto const& [target, contents] : scenario.targets) {
        auto now = scenario.current(target);
        EXPECT_TRUE(now == contents.first || now == contents.second) << context << ": " << target << " is torn";
    }
}

void expect_all(Scenario const& scenario, bool applied, std::string const& context)
{
    for (auto const& [target, contents] : scenario.targets)
        EXPECT_EQ(scenario.current(target), applied ? contents.second : contents.first) << context << ": " << target;
}

bool keeps_backup(std::string const& message)
{
    // The search is case-sensitive, and the phrase may open a sentence or follow other words.
    return message.find("Backup kept in") != std::string::npos || message.find("backup kept in") != std::string::npos;
}

// A clean undo afterwards either restores exactly what the record describes, or refuses and
// writes nothing.
void expect_undo_is_exact_or_refused(Scenario const& scenario, std::string const& context)
{
    // The expectation is built before the undo runs, from the record and backups that the faulted
    // run left. That record may still be the earlier apply's, in which case its icon is the target
    // checked here.
    auto record_bytes = fs::exists(scenario.data / "latest-sync.json") ? read_file(scenario.data / "latest-sync.json") : std::string();
    auto manifest = read_backup_manifest(record_bytes);
    std::map<std::string, Content> expected;
    if (manifest) {
        auto folder = scenario.data / ("sync-" + manifest->transaction_id);
        // A target that did not exist before the apply has no backup to read; undo must remove it,
        // so its expected content is empty.
        for (auto const& entry : manifest->files)
            expected[entry.target] = entry.existed ? Content(read_file(folder / *entry.backup_file)) : std::nullopt;
    }
    auto before = snapshot(scenario.project);
    auto undone = undo_last_apply(scenario.data);
    if (!undone.is_error()) {
        // An undo that succeeds without a readable record fails here, since there is nothing to
        // compare its result with.
        ASSERT_TRUE(manifest.has_value()) << context;
        for (auto const& [target, content] : expected)
            EXPECT_EQ(scenario.current(target), content) << context << ": undo of " << target;
        return;
    }
    auto const& message = undone.error().message;
    // The last text is what display_error produces for ENOENT, whose number is 2.
    EXPECT_TRUE(message.starts_with("File changed since the apply: ") || message.starts_with("File removed since the apply: ")
        || message == "No such file or directory (os error 2)")
        << context << ": " << message;
    EXPECT_EQ(snapshot(scenario.project), before) << context << ": a refused undo wrote";
}

struct FaultKind {
    char const* call;
    int error;
};

void PrintTo(FaultKind const& kind, std::ostream* out)
{
    *out << kind.call << " errno " << kind.error;
}

std::string kind_name(::testing::TestParamInfo<FaultKind> const& info)
{
    // The errno is part of the name because fsync and write are each listed with two errors, and
    // test names must be unique: fsync_EIO and fsync_ENOSPC. Other numbers all become "errno", so
    // a call listed with two of those would clash.
    return std::string(info.param.call) + "_" + (info.param.error == EIO ? "EIO" : info.param.error == ENOSPC ? "ENOSPC" : "errno");
}

class ApplyFailedCalls : public ::testing::TestWithParam<FaultKind> { };
class ApplyFailedRollbacks : public ::testing::TestWithParam<char const*> { };
class UndoFailedCalls : public ::testing::TestWithParam<FaultKind> { };

} // namespace

TEST_P(ApplyFailedCalls, every_failed_call_leaves_whole_files_and_an_exact_undo)
{
    auto const kind = GetParam();
    Scenario scenario;
    for (long nth = 1;; ++nth) {
        scenario.reset();
        auto context = std::string(kind.call) + " #" + std::to_string(nth) + " errno " + std::to_string(kind.error);
        auto run
            = run_driver({ "apply", scenario.data.string(), scenario.request_file.string() }, scenario.fault(kind.call, nth, kind.error));
        // No call number nth was reached, so this run was undisturbed and must have applied
        // everything.
        if (!scenario.fired()) {
            EXPECT_EQ(run.exit_code, 0) << context << ": " << run.output;
            expect_all(scenario, true, context);
            break;
        }
        expect_whole(scenario, context);
        // A run may report success although one call failed, but then the whole apply must be in
        // place.
        if (run.exit_code == 0) {
            expect_all(scenario, true, context);
        } else if (!keeps_backup(run.output) && !run.output.starts_with("Input/output error") && !run.output.starts_with("No space left")) {
            // A rolled-back or refused apply leaves the project and the previous undo
            // record exactly as they were.
            expect_all(scenario, false, context + " (" + run.output + ")");
            EXPECT_EQ(read_file(scenario.data / "latest-sync.json"), scenario.previous_record) << context << ": " << run.output;
        } else if (!keeps_backup(run.output)) {
            // A plain system error: before any project write, or the final folder sync.
            auto record = read_file(scenario.data / "latest-sync.json");
            // The record tells which side of the commit the error fell on: unchanged means that no
            // target may be new, replaced means that all of them must be.
            if (record == scenario.previous_record)
                expect_all(scenario, false, context);
            else
                expect_all(scenario, true, context);
        }
        expect_undo_is_exact_or_refused(scenario, context);
        // Bounds the loop in case the fault keeps firing at every number.
        ASSERT_LT(nth, 400) << context;
    }
}

INSTANTIATE_TEST_SUITE_P(Each, ApplyFailedCalls,
    ::testing::Values(FaultKind { "renameat", EIO }, FaultKind { "rename", EIO }, FaultKind { "fsync", EIO }, FaultKind { "fsync", ENOSPC },
        FaultKind { "write", ENOSPC }, FaultKind { "write", EIO }, FaultKind { "openat", EIO }, FaultKind { "open", EIO }),
    kind_name);

TEST_P(ApplyFailedRollbacks, a_rollback_that_fails_too_keeps_the_backups_and_the_previous_record)
{
    char const* call = GetParam();
    Scenario scenario;
    for (long nth = 1;; ++nth) {
        scenario.reset();
        auto context = std::string(call) + " from #" + std::to_string(nth);
        // The persistent fault also hits the calls of the rollback, which a single failure would
        // let through.
        auto run = run_driver({ "apply", scenario.data.string(), scenario.request_file.string() }, scenario.fault(call, nth, EIO, true));
        if (!scenario.fired())
            break;
        expect_whole(scenario, context);
        if (keeps_backup(run.output)) {
            // Skips the 8 characters of "kept in " and cuts at ". Error: ", so "kept in /d/sync-1.
            // Error: x" gives /d/sync-1.
            auto dir = run.output.substr(run.output.find("kept in ") + 8);
            dir = dir.substr(0, dir.find(". Error: "));
            EXPECT_TRUE(fs::exists(fs::path(dir) / "manifest.json")) << context << ": " << run.output;
            EXPECT_EQ(read_file(scenario.data / "latest-sync.json"), scenario.previous_record) << context;
        }
        expect_undo_is_exact_or_refused(scenario, context);
        ASSERT_LT(nth, 400) << context;
    }
}

INSTANTIATE_TEST_SUITE_P(Each, ApplyFailedRollbacks, ::testing::Values("renameat", "fsync"),
    [](::testing::TestParamInfo<char const*> const& info) { return std::string(info.param); });

TEST(ApplyFaults, a_kill_at_any_point_leaves_whole_files_and_an_exact_undo)
{
    Scenario scenario;
    for (long nth = 1;; ++nth) {
        scenario.reset();
        auto context = "kill at call #" + std::to_string(nth);
        // "any" counts all the intercepted calls together, so the kill lands between different
        // kinds of call too. That makes for more steps, hence the higher limit below.
        auto run
            = run_driver({ "apply", scenario.data.string(), scenario.request_file.string() }, scenario.fault("any", nth, 0, false, true));
        if (!scenario.fired()) {
            EXPECT_EQ(run.exit_code, 0) << run.output;
            break;
        }
        EXPECT_TRUE(run.killed) << context;
        expect_whole(scenario, context);
        // Whether the kill came before or after the record was replaced, a complete one must be
        // readable.
        auto record = read_file(scenario.data / "latest-sync.json");
        EXPECT_TRUE(read_backup_manifest(record).has_value()) << context << ": torn undo record";
        expect_undo_is_exact_or_refused(scenario, context);
        ASSERT_LT(nth, 1000);
    }
}

TEST_P(UndoFailedCalls, every_failed_call_leaves_whole_files_and_a_state_that_can_be_undone)
{
    auto const kind = GetParam();
    // Starts from the applied state, so here the new contents are the starting point and the old
    // ones are the goal.
    Scenario scenario(true);
    for (long nth = 1;; ++nth) {
        scenario.reset();
        auto context = std::string("undo, ") + kind.call + " #" + std::to_string(nth);
        auto run = run_driver({ "undo", scenario.data.string() }, scenario.fault(kind.call, nth, kind.error));
        if (!scenario.fired()) {
            EXPECT_EQ(run.exit_code, 0) << context << ": " << run.output;
            expect_all(scenario, false, context);
            break;
        }
        expect_whole(scenario, context);
        // This message promises that the undo was itself reversed, so every target must hold its
        // new content again.
        if (run.output.starts_with("Undo failed; changes restored to the applied state: "))
            expect_all(scenario, true, context);
        expect_undo_is_exact_or_refused(scenario, context);
        ASSERT_LT(nth, 400) << context;
    }
}

INSTANTIATE_TEST_SUITE_P(Each, UndoFailedCalls,
    ::testing::Values(FaultKind { "renameat", EIO }, FaultKind { "fsync", EIO }, FaultKind { "write", ENOSPC }, FaultKind { "openat", EIO },
        FaultKind { "unlinkat", EIO }, FaultKind { "open", EIO }),
    kind_name);

TEST(UndoFaults, a_kill_at_any_point_leaves_whole_files)
{
    Scenario scenario(true);
    for (long nth = 1;; ++nth) {
        scenario.reset();
        auto context = "undo killed at call #" + std::to_string(nth);
        auto run = run_driver({ "undo", scenario.data.string() }, scenario.fault("any", nth, 0, false, true));
        if (!scenario.fired())
            break;
        // A killed undo gets no chance to reverse its work, so old and new files may stand side by
        // side; only the wholeness of each is required.
        expect_whole(scenario, context);
        expect_undo_is_exact_or_refused(scenario, context);
        ASSERT_LT(nth, 1000);
    }
}
