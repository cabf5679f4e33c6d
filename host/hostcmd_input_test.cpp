// Hostile arguments through the command-line front of the dispatcher: every command answers
// and the process ends normally, whatever the nesting or the size.

#include "install/test_support.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Run {
    bool exited { false };
    int exit_code { -1 };
    std::string output;
    long peak_kilobytes { 0 };
};

// Runs hostcmd NAME - with `input` as its standard input, both output streams captured.
Run run_hostcmd(std::string const& name, fs::path const& input, fs::path const& home)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_t child = ::fork();
    if (child == 0) {
        int in = ::open(input.c_str(), O_RDONLY);
        ::dup2(in, 0);
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        auto data = (home / "data").string();
        auto empty_path = (home / "bin").string();
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        ::setenv("PATH", empty_path.c_str(), 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        ::execl(HOSTCMD, HOSTCMD, name.c_str(), "-", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    Run run;
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(fds[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, static_cast<std::size_t>(count));
    ::close(fds[0]);
    int status = 0;
    struct rusage usage { };
    ::wait4(child, &status, 0, &usage);
    run.exited = WIFEXITED(status);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peak_kilobytes = usage.ru_maxrss;
    return run;
}

// Each command with the argument it reads first, and members that make the rest readable.
struct Command {
    char const* name;
    char const* key;
    char const* rest;
};

constexpr Command COMMANDS[] {
    { "ai_status", "extra", "" },
    { "ai_set_key", "provider", R"(,"key":"k")" },
    { "ai_fetch", "url", R"(,"binary":false)" },
    { "ai_generate", "schema", R"(,"provider":"claude","system":"s","prompt":"p")" },
    { "preview_export", "archivePath", R"(,"projectPath":"/nonexistent")" },
    { "apply_export", "request", R"(,"extra":1)" },
    { "undo_last_apply", "extra", "" },
};

// Names the command in the test's listing.
void PrintTo(Command const& command, std::ostream* out)
{
    *out << command.name;
}

constexpr char REFUSED[] = "hostcmd: the arguments are not valid JSON\n";

}

// Each command on its own, so that ctest runs them side by side.
class HostcmdInputEach : public ::testing::TestWithParam<Command> { };

TEST_P(HostcmdInputEach, answers_deep_and_huge_arguments)
{
    auto const& command = GetParam();
    quillary::install::testing::TempDir temp;
    fs::create_directories(temp.path() / "bin");
    auto input = temp.path() / "arguments.json";
    // The depth counts the arguments object: 512 is the deepest text that is read.
    auto deep = [](std::size_t depth) { return std::string(depth - 1, '[') + std::string(depth - 1, ']'); };
    constexpr std::size_t FLAT = 100'000'000;
    struct Case {
        char const* label;
        std::string value;
        bool read;
    };
    Case cases[] {
        { "512 deep", deep(512), true },
        { "513 deep", deep(513), false },
        { "200,000 deep", deep(200000), false },
        { "100 MB string", "\"" + std::string(FLAT, 'a') + "\"", true },
    };
    for (auto const& entry : cases) {
        {
            std::ofstream file(input, std::ios::binary | std::ios::trunc);
            file << "{\"" << command.key << "\":" << entry.value << command.rest << "}";
        }
        auto size = fs::file_size(input);
        auto run = run_hostcmd(command.name, input, temp.path());
        auto where = std::string(command.name) + ", " + entry.label + ": " + run.output.substr(0, 300);
        ASSERT_TRUE(run.exited) << where;
        if (!entry.read) {
            EXPECT_EQ(run.exit_code, 2) << where;
            EXPECT_EQ(run.output, REFUSED) << where;
            continue;
        }
        EXPECT_TRUE(run.exit_code == 0 || run.exit_code == 1) << where;
        EXPECT_FALSE(run.output.empty()) << where;
        EXPECT_NE(run.output, REFUSED) << where;
        if (size >= FLAT) {
            EXPECT_LT(run.peak_kilobytes * 1024.0, 3.0 * static_cast<double>(size)) << where;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, HostcmdInputEach, ::testing::ValuesIn(COMMANDS),
    [](::testing::TestParamInfo<Command> const& info) { return std::string(info.param.name); });
