/*
 * Tests how a command-line tool is found, given its environment and folder, and run as a child
 * process. The search tests compare lists computed from given variables, while the run tests start
 * real `/bin/sh` scripts and judge them by captured output, recorded process ids and elapsed time.
 * `shell` builds such a command, and `must_run` or `failure_of` unpacks the result, so the test
 * bodies hold mostly expectations. SIGPIPE is ignored in the whole test process before the first
 * test, so a write to a tool that has gone away shows up as an error code.
 */
#include "assistant/fake_tools.h"
#include "assistant/messages.h"
#include "assistant/runner.h"
#include "install/test_support.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace quillary;
using namespace quillary::assistant;
using quillary::install::testing::read_file;
using quillary::install::testing::TempDir;
using quillary::install::testing::write_file;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using quillary::assistant::testing::process_is_gone;

namespace {

std::vector<std::string> fixed_folders()
{
    return { "/opt/homebrew/bin", "/usr/local/bin" };
}

// The order counts: the tests compare whole lists, and the search takes the first match.
std::vector<std::string> home_folders(std::string const& home)
{
    std::vector<std::string> folders;
    for (auto const* folder : { ".local/bin", ".claude/local", ".npm-global/bin", ".bun/bin", ".volta/bin", "bin" })
        folders.push_back(home + "/" + folder);
    return folders;
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (auto const& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// With `sh -c`, the first entry of `extra` becomes `$0` and the later ones `$1` onwards, so a
// script that reads `"$@"` needs a filler in front.
ToolCommand shell(std::string const& script, std::vector<std::string> extra = {})
{
    ToolCommand command { "/bin/sh", { "-c", script }, std::nullopt, current_environment() };
    command.arguments.insert(command.arguments.end(), extra.begin(), extra.end());
    return command;
}

// A failed run is recorded as a non-fatal failure and an empty Output comes back, so the caller's
// further checks still run without touching a missing value.
Output must_run(ToolCommand const& command, std::string const& input = {}, int limit = 10)
{
    auto result = run(command, input, limit);
    EXPECT_FALSE(result.is_error()) << result.error().message;
    return result.is_error() ? Output {} : result.value();
}

// An unexpected success yields "(no error)", so the comparison with the expected message fails
// with readable text instead of asking a success for its error.
std::string failure_of(Result<Output> const& result)
{
    return result.is_error() ? result.error().message : "(no error)";
}

class TestEnvironment : public ::testing::Environment {
public:
    // Like the application: a write to a closed pipe fails instead of ending the process.
    void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }
};
// Registration happens during static initialisation, so `SetUp` runs before the first test;
// googletest owns the object and deletes it.
auto* const environment = ::testing::AddGlobalTestEnvironment(new TestEnvironment);

} // namespace

TEST(ToolSearch, folders_and_path_are_formed_from_the_environment)
{
    struct Case {
        Environment environment;
        std::vector<std::string> folders;
    };
    // PATH entries come first, then the home folders, the npm folder under APPDATA and the fixed
    // folders. HOME wins over USERPROFILE. An absent PATH adds nothing, whereas an empty one adds
    // one empty entry, and `:/x:` splits into "", "/x" and "".
    std::vector<Case> const cases {
        { {}, fixed_folders() },
        { { "PATH=/usr/bin", "HOME=/home/user" }, joined({ { "/usr/bin" }, home_folders("/home/user"), fixed_folders() }) },
        { { "USERPROFILE=/profile" }, joined({ home_folders("/profile"), fixed_folders() }) },
        { { "USERPROFILE=/profile", "HOME=/home/user" }, joined({ home_folders("/home/user"), fixed_folders() }) },
        { { "APPDATA=/data", "HOME=/h", "PATH=b:/a/" }, joined({ { "b", "/a/" }, home_folders("/h"), { "/data/npm" }, fixed_folders() }) },
        { { "PATH=" }, joined({ { "" }, fixed_folders() }) },
        { { "PATH=:/x:" }, joined({ { "", "/x", "" }, fixed_folders() }) },
    };
    for (auto const& [variables, folders] : cases)
        EXPECT_EQ(tool_search_list(variables), folders) << ::testing::PrintToString(variables);

    EXPECT_EQ(tool_environment({}, tool_search_list({})), (Environment { "PATH=/opt/homebrew/bin:/usr/local/bin" }));
    Environment const user { "PATH=/usr/bin", "HOME=/home/user" };
    EXPECT_EQ(environment_value(tool_environment(user, tool_search_list(user)), "PATH"),
        "/usr/bin:/home/user/.local/bin:/home/user/.claude/local:/home/user/.npm-global/bin:/home/user/.bun/bin:/home/user/.volta/bin:"
        "/home/user/bin:/opt/homebrew/bin:/usr/local/bin");
}

TEST(ToolSearch, the_environment_loses_only_the_account_variables)
{
    Environment const inherited { "A=1", "OPENAI_API_KEY=sk", "PATH=/usr/bin", "OPENAI_BASE_URL=u", "ANTHROPIC_API_KEY=k",
        "ANTHROPIC_AUTH_TOKEN=t", "ANTHROPIC_BASE_URL=u", "CLAUDE_CODE_OAUTH_TOKEN=o", "CLAUDE_CODE_USE_BEDROCK=1",
        "CLAUDE_CODE_USE_VERTEX=1", "CLAUDECODE=1", "OPENAI_API_KEYS=kept", "Z=a=b", "EMPTY=" };
    // Names are matched whole: OPENAI_API_KEY goes and OPENAI_API_KEYS stays. The new PATH takes
    // the old one's place in the list, and the remaining variables keep their order.
    EXPECT_EQ(tool_environment(inherited, { "/usr/bin", "/x" }),
        (Environment { "A=1", "PATH=/usr/bin:/x", "OPENAI_API_KEYS=kept", "Z=a=b", "EMPTY=" }));
    // A folder holding ":" cannot be joined: PATH stays as inherited, or absent.
    Environment const colon_home { "PATH=/usr/bin", "HOME=/home/a:b" };
    EXPECT_EQ(tool_environment(colon_home, tool_search_list(colon_home)), colon_home);
    EXPECT_EQ(tool_environment({ "HOME=/a:b" }, tool_search_list({ "HOME=/a:b" })), (Environment { "HOME=/a:b" }));
}

TEST(ToolSearch, the_first_regular_file_wins_links_followed_execute_bit_ignored)
{
    TempDir temp;
    auto first = temp.path() / "first", second = temp.path() / "second", third = temp.path() / "third";
    // A folder named like the tool sits in the first search folder, so the search must test the
    // file type and not stop at the name.
    fs::create_directories(first / "codex");
    fs::create_directories(second);
    fs::create_directories(third);
    write_file(temp.path() / "real-tool", "#!/bin/sh\n");
    fs::create_symlink(temp.path() / "real-tool", second / "codex");
    write_file(third / "claude", "no execute bit");
    fs::permissions(third / "claude", fs::perms::owner_read);
    // This link leads nowhere and comes before the real `claude` file, so the search has to pass
    // over it and go on to `third`.
    fs::create_symlink(temp.path() / "missing", second / "claude");
    Environment const environment { "PATH=" + first.string() + ":" + second.string() + "/:" + third.string(), "HOME=/nonexistent" };

    auto codex = cli("codex", environment);
    ASSERT_TRUE(codex);
    // PATH names this folder with a trailing slash, yet the program path has a single one.
    EXPECT_EQ(codex->program, second.string() + "/codex");
    EXPECT_TRUE(codex->arguments.empty());
    EXPECT_FALSE(codex->working_folder);
    EXPECT_EQ(codex->environment, tool_environment(environment, tool_search_list(environment)));

    auto claude = cli("claude", environment);
    ASSERT_TRUE(claude);
    EXPECT_EQ(claude->program, (third / "claude").string());
    // Since the search ignores the execute bit, the missing permission shows up when the tool is
    // started.
    EXPECT_EQ(failure_of(run(*claude, {}, 5)), messages::START_FAILED);

    EXPECT_FALSE(cli("gemini", environment));
}

TEST(Workspace, a_new_private_folder_is_made_and_an_existing_name_is_never_used)
{
    TempDir temp;
    auto parent = temp.path() / "tmp" / "deeper";
    // With the mask cleared no permission bits are stripped, so the 0700 checked below must come
    // from `workspace` itself. The mask belongs to the whole process and is put back at once.
    auto previous_mask = ::umask(0);
    auto made = workspace(parent);
    ::umask(previous_mask);
    ASSERT_FALSE(made.is_error());
    auto name = made.value().filename().string();
    EXPECT_EQ(made.value().parent_path(), parent);
    EXPECT_EQ(name.rfind("corvan-ai-" + std::to_string(::getpid()) + "-", 0), 0u) << name;
    struct stat status { };
    // `lstat` does not follow links, so a link to a folder would fail the check below.
    ASSERT_EQ(::lstat(made.value().c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0700u);

    // Someone else's link under the next name is passed over for a name from a new reading.
    static std::uint64_t reading = 0;
    reading = 5;
    // Yields 5, 6, 7 and then stays at 7. The names ending in 5 and 6 are taken by a link and a
    // folder, so the third reading gives the first free name.
    auto clock = []() -> std::uint64_t { return reading < 7 ? reading++ : 7; };
    auto prefix = "corvan-ai-" + std::to_string(::getpid()) + "-";
    fs::create_symlink(temp.path(), parent / (prefix + "5"));
    fs::create_directory(parent / (prefix + "6"));
    auto fresh = workspace(parent, clock);
    ASSERT_FALSE(fresh.is_error());
    EXPECT_EQ(fresh.value(), parent / (prefix + "7"));

    // A clock that never moves gives up instead of waiting for ever.
    EXPECT_EQ(workspace(parent, clock).error().message, messages::WORKSPACE_FAILED);
    write_file(temp.path() / "file", "");
    EXPECT_EQ(workspace(temp.path() / "file").error().message, messages::WORKSPACE_FAILED);
}

TEST(Run, the_tool_gets_its_arguments_folder_environment_and_input)
{
    TempDir temp;
    // `tool` is `$0`, so `"$@"` holds an empty argument and "two words", which print as `|two
    // words|`. A dropped empty argument would lose the leading bar.
    auto command = shell("printf '%s|' \"$@\"; pwd; printf '%s\\n' \"$RUN_MARK\"; cat", { "tool", "", "two words" });
    command.working_folder = temp.path();
    command.environment = { "RUN_MARK=é", "PATH=/usr/bin:/bin" };
    auto output = must_run(command, "line one\nline two");
    EXPECT_EQ(output.standard_output, "|two words|" + temp.path().string() + "\né\nline one\nline two");
    EXPECT_TRUE(output.success);

    // Empty input: the tool reads the end at once.
    EXPECT_EQ(must_run(shell("cat; echo done"), "").standard_output, "done\n");

    // A large input that the tool never reads does not hold the run.
    auto ignored = must_run(shell("exit 0"), std::string(8 << 20, 'x'));
    // 8 MiB is far more than a pipe normally buffers, so input is still unwritten when the shell
    // exits. That must not turn the run into an error.
    EXPECT_TRUE(ignored.success);
}

TEST(Run, success_is_exit_status_zero_and_both_streams_are_captured)
{
    struct Case {
        std::string script;
        std::string standard_output;
        std::string standard_error;
        bool success;
    };
    // A tool ended by a signal is a finished run without success, not an error. In the last case
    // 0xFF becomes one U+FFFD, the cut-off sequence E2 82 becomes one, and the encoded surrogate
    // ED A0 80 becomes three, one for each byte.
    std::vector<Case> const cases {
        { "echo out; echo err >&2", "out\n", "err\n", true },
        { "echo failed >&2; exit 1", "", "failed\n", false },
        { "kill -TERM $$", "", "", false },
        { "printf 'ok\\377\\342\\202|\\355\\240\\200'", "ok\uFFFD\uFFFD|\uFFFD\uFFFD\uFFFD", "", true },
    };
    for (auto const& [script, standard_output, standard_error, success] : cases) {
        auto output = must_run(shell(script));
        EXPECT_EQ(output.standard_output, standard_output) << script;
        EXPECT_EQ(output.standard_error, standard_error) << script;
        EXPECT_EQ(output.success, success) << script;
    }
}

TEST(Run, output_past_four_mebibytes_is_cut_and_the_tool_meets_a_broken_pipe)
{
    // 5242880 bytes are 5 MiB, one more than is kept. `$?` after a pipeline is the status of its
    // last command, here `tr`, which is the writer that meets the closed pipe.
    auto output = must_run(shell("head -c 5242880 /dev/zero | tr '\\0' a; echo \"status $?\" >&2"));
    EXPECT_EQ(output.standard_output, std::string(CAPTURE_CAP, 'a'));
    // Killed by SIGPIPE (128 + 13): the signal is at its default in the tool, although this
    // process ignores it.
    EXPECT_EQ(output.standard_error, "status 141\n");
}

TEST(Run, the_tool_starts_alone_in_its_own_session_with_no_signal_blocked)
{
    // Opened without O_CLOEXEC, so the tool would inherit it unless the runner prevents that. The
    // signal mask set below is inherited in the same way.
    int leaked = ::open("/dev/null", O_RDONLY);
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    // `/proc/self` here means `cut`, `grep` and `ls` themselves, which take their session and
    // signal state from the shell. Fields 5 to 7 of `stat` are the process group, session and
    // terminal.
    auto output = must_run(shell("echo $$; cut -d' ' -f5-7 /proc/self/stat; grep -E '^Sig(Blk|Ign)' /proc/self/status; ls /proc/self/fd"));
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(leaked);

    std::istringstream lines(output.standard_output);
    std::string pid, stat, blocked_line, ignored_line, fds, fd;
    std::getline(lines, pid);
    std::getline(lines, stat);
    std::getline(lines, blocked_line);
    std::getline(lines, ignored_line);
    while (std::getline(lines, fd))
        fds += fd + " ";
    EXPECT_EQ(stat, pid + " " + pid + " 0"); // process group, session, no terminal
    EXPECT_EQ(blocked_line, "SigBlk:\t0000000000000000");
    ASSERT_EQ(ignored_line.rfind("SigIgn:\t", 0), 0u);
    // Signal n is bit n - 1 of the hexadecimal mask: SIGPIPE is 13, so bit 12, or 0x1000.
    // `substr(8)` skips `SigIgn:` and the tab.
    EXPECT_EQ(std::stoull(ignored_line.substr(8), nullptr, 16) & (1ull << (SIGPIPE - 1)), 0u) << ignored_line;
    EXPECT_EQ(fds, "0 1 2 3 "); // the three pipes and the listing's own folder
}

TEST(Run, a_tool_that_cannot_start_runs_nothing)
{
    TempDir temp;
    write_file(temp.path() / "text", "not a program\n");
    fs::permissions(temp.path() / "text", fs::perms::owner_all);
    auto marker = temp.path() / "ran";
    // The causes in order: a missing file, a folder, an executable text without a `#!` line, an
    // argument holding a NUL byte, a missing working folder, and an argument of 200,000 bytes,
    // beyond the 128 KiB Linux usually allows for one.
    std::vector<ToolCommand> commands {
        { (temp.path() / "missing").string() },
        { temp.path().string() },
        { (temp.path() / "text").string() },
        shell("touch " + marker.string(), { std::string("a\0b", 3) }),
        { "/bin/sh", { "-c", "touch " + marker.string() }, temp.path() / "missing-folder" },
        shell("touch " + marker.string(), { std::string(200'000, 'x') }),
    };
    for (auto const& command : commands)
        EXPECT_EQ(failure_of(run(command, {}, 5)), messages::START_FAILED) << command.program;
    EXPECT_FALSE(fs::exists(marker));
}

TEST(Run, at_the_limit_the_tool_and_everything_it_started_are_killed)
{
    TempDir temp;
    auto pid_file = temp.path() / "pid";
    auto start = Clock::now();
    // The shell records the pid of a background sleep and then becomes a sleep itself through
    // `exec`, so parent and child both outlast the one-second limit.
    auto result = run(shell("sleep 300 & echo $! > " + pid_file.string() + "; exec sleep 300"), {}, 1);
    auto took = Clock::now() - start;
    EXPECT_EQ(failure_of(result), messages::TOOK_TOO_LONG);
    EXPECT_GT(took, std::chrono::milliseconds(1000));
    EXPECT_LT(took, std::chrono::milliseconds(6000));
    auto descendant = std::stoi(read_file(pid_file));
    EXPECT_TRUE(process_is_gone(descendant));
}

TEST(Run, a_process_left_holding_the_output_delays_the_answer_by_two_seconds_at_most)
{
    TempDir temp;
    auto pid_file = temp.path() / "pid";
    auto start = Clock::now();
    // The background sleep inherits the output pipes, so no end of file comes when the shell
    // exits. The run returns what it has by then, with the shell's status 3 making `success`
    // false.
    auto output = must_run(shell("echo early; sleep 30 & echo $! > " + pid_file.string() + "; exit 3"));
    auto took = Clock::now() - start;
    EXPECT_EQ(output.standard_output, "early\n");
    EXPECT_FALSE(output.success);
    // The lower bound shows that the run does wait for more output; the upper one lies far below
    // the 30 seconds for which the sleep would hold the pipe.
    EXPECT_GT(took, std::chrono::milliseconds(1900));
    EXPECT_LT(took, std::chrono::milliseconds(8000));
    ::kill(std::stoi(read_file(pid_file)), SIGKILL);
}
