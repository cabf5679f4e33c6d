/*
 * Runs hostcmd against fake tools and reads back what they saw. The constructor lays out the
 * folders and the variables, install writes a tool as a shell script, and command starts hostcmd
 * with those variables laid over the current environment. The readers then open the files that the
 * scripts left in the log folder, so they make sense only after command has returned, and a second
 * run of the same tool overwrites the first one's files.
 */
#include "assistant/fake_tools.h"

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace quillary::assistant::testing {

namespace fs = std::filesystem;
using install::testing::read_file;
using install::testing::write_file;

namespace {

constexpr char RECORDING[] = R"(#!/bin/sh
log="$FAKE_LOG/${0##*/}"
mkdir -p "$log"
printf '%s\0' "$@" > "$log/arguments"
pwd -P > "$log/folder"
env -0 > "$log/environment"
ls -A > "$log/files"
stat -c %a . > "$log/mode"
if [ -f schema.json ]; then cp schema.json "$log/schema.json"; fi
cat > "$log/input"
)";

// Each entry ends with a NUL byte, so "a\0b\0" gives two parts, and values may contain spaces or
// newlines.
std::vector<std::string> split_at_nul(std::string const& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\0', start);
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}

bool process_is_gone(pid_t pid)
{
    for (int wait = 0; wait < 100; ++wait) {
        std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
        // The state letter follows the program name, which stands in parentheses, so ") Z " marks
        // a zombie. Empty text means the process entry is gone.
        if (stat.empty() || stat.find(") Z ") != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

FakeTools::FakeTools()
{
    fs::create_directories(bin());
    fs::create_directories(log());
    fs::create_directories(temporary());
    fs::create_directories(root() / "home");
    variables = {
        "PATH=" + bin().string() + ":/usr/bin:/bin",
        "HOME=" + (root() / "home").string(),
        "TMPDIR=" + temporary().string(),
        "FAKE_LOG=" + log().string(),
        // No secret store: the key providers read as without a key.
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (root() / "no-bus").string(),
        "OPENAI_API_KEY=sk-from-the-environment",
        "CLAUDECODE=1",
        "KEEP_ME=kept",
    };
}

void FakeTools::install(std::string const& name, std::string const& script)
{
    write_file(bin() / name, RECORDING + script + "\n");
    // The script needs the execute permission to be started by name through PATH.
    fs::permissions(bin() / name, fs::perms::owner_all);
}

CommandRun FakeTools::command(std::string const& name, Json const& arguments, int limit_seconds)
{
    auto environment = current_environment();
    for (auto const& variable : variables) {
        auto name_end = variable.find('=');
        // The comparison includes the "=", so "HOME=" replaces that variable alone and not one
        // whose name merely begins with HOME.
        std::erase_if(
            environment, [&](std::string const& entry) { return entry.compare(0, name_end + 1, variable, 0, name_end + 1) == 0; });
        environment.push_back(variable);
    }
    ToolCommand hostcmd { HOSTCMD, { name, "-" }, std::nullopt, environment };
    auto result = run(hostcmd, arguments.dump(), limit_seconds);
    if (result.is_error())
        return { false, "hostcmd: " + result.error().message, {} };
    auto text = result.value().standard_output;
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    CommandRun outcome { result.value().success, text, {} };
    if (outcome.ok) {
        // Exceptions are off: text that is not JSON yields a discarded value, which is no string,
        // and answer stays empty.
        auto value = Json::parse(text, nullptr, false);
        if (value.is_string())
            outcome.answer = value.get<std::string>();
    }
    return outcome;
}

std::string FakeTools::recorded(std::string const& tool, std::string const& what) const
{
    return read_file(log() / tool / what);
}

bool FakeTools::ran(std::string const& tool) const
{
    // The recording writes this file on every start, even when the tool's own script fails later.
    return fs::exists(log() / tool / "arguments");
}

std::vector<std::string> FakeTools::arguments(std::string const& tool) const
{
    return split_at_nul(recorded(tool, "arguments"));
}

Environment FakeTools::environment(std::string const& tool) const
{
    return split_at_nul(recorded(tool, "environment"));
}

std::vector<std::string> FakeTools::temporary_files() const
{
    std::vector<std::string> names;
    for (auto const& entry : fs::directory_iterator(temporary()))
        names.push_back(entry.path().filename().string());
    return names;
}

}
