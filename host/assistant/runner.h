#pragma once

#include "core/result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one way to the command-line assistants the user installed: find a tool, give it a
// fresh working folder, run it with a time limit and word its failures.
namespace quillary::assistant {

// Environment entries as "NAME=value", in the order the process holds them.
using Environment = std::vector<std::string>;

struct ToolCommand {
    std::string program;
    std::vector<std::string> arguments {};
    std::optional<std::filesystem::path> working_folder {};
    Environment environment {};
};

// What a tool that ended by itself left on its two output streams (each at most its first
// 4 MiB, decoded as UTF-8 with U+FFFD for invalid bytes), and whether it exited with status 0.
struct Output {
    std::string standard_output;
    std::string standard_error;
    bool success { false };
};

inline constexpr std::size_t CAPTURE_CAP = 4'194'304;
inline constexpr int READINESS_LIMIT_SECONDS = 12;
inline constexpr int GENERATION_LIMIT_SECONDS = 240;

// The process's own environment.
Environment current_environment();

// The value of the first entry called `name`, or nothing when there is none.
std::optional<std::string> environment_value(Environment const& environment, std::string_view name);

// The folders searched for a tool, in order: PATH, the home folder's tool folders, APPDATA's
// npm folder, then two fixed folders. Nothing is removed or checked.
std::vector<std::string> tool_search_list(Environment const& environment);

// The environment a tool runs with: PATH set to the whole search list and the variables that
// would send a tool to another account or service removed.
Environment tool_environment(Environment const& environment, std::vector<std::string> const& search_list);

// The first regular file (links followed) named `name` in a folder of the search list, as a
// prepared command; nothing when there is none.
std::optional<ToolCommand> cli(std::string const& name, Environment const& environment);
std::optional<ToolCommand> cli(std::string const& name);

// The system temporary folder: TMPDIR, else /tmp.
std::filesystem::path system_temporary_folder();

// Creates a new private folder for one generation in `parent` (the system temporary folder by
// default), named after the process id and `clock` (nanoseconds since the epoch). A folder
// that already exists is never reused: the name is formed again from a new clock reading.
using NanosecondClock = std::uint64_t (*)();
Result<std::filesystem::path> workspace(std::filesystem::path const& parent, NanosecondClock clock);
Result<std::filesystem::path> workspace(std::filesystem::path const& parent);
Result<std::filesystem::path> workspace();

// Runs `command` with `input` on its standard input. The tool gets its own session and
// process group; past `limit_seconds` the whole group is killed.
Result<Output> run(ToolCommand const& command, std::string const& input, int limit_seconds);

// One sentence for a failed generation, from the words in the tool's output.
std::string cli_failure(std::string const& label, Output const& output);

// A sentence with "{label}" replaced by `label`.
std::string with_label(std::string_view sentence, std::string const& label);

}
