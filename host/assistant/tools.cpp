/*
 * Finds an installed command-line tool, prepares the environment and private folder it runs in,
 * and turns its failure output into a sentence for the user. The lookup builds one ordered folder
 * list from the environment, takes the first folder that holds a file of the right name, and hands
 * the same list to the tool as its PATH. Account and service variables are dropped on the way. The
 * environment, the clock and the parent folder can be passed in; the shorter overloads supply the
 * real ones.
 */
#include "assistant/messages.h"
#include "assistant/runner.h"
#include "assistant/text.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <sys/stat.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace quillary::assistant {

namespace fs = std::filesystem;

namespace {

// Joined to the home folder in this order and searched after the user's PATH, so a tool found on
// PATH wins.
constexpr std::array<char const*, 6> HOME_TOOL_FOLDERS { ".local/bin", ".claude/local", ".npm-global/bin", ".bun/bin", ".volta/bin",
    "bin" };
constexpr std::array<char const*, 2> FIXED_TOOL_FOLDERS { "/opt/homebrew/bin", "/usr/local/bin" };

// Variables that would point a tool at another account, key or service than the user's login.
constexpr std::array<std::string_view, 9> REMOVED_VARIABLES { "OPENAI_API_KEY", "OPENAI_BASE_URL", "ANTHROPIC_API_KEY",
    "ANTHROPIC_AUTH_TOKEN", "ANTHROPIC_BASE_URL", "CLAUDE_CODE_OAUTH_TOKEN", "CLAUDE_CODE_USE_BEDROCK", "CLAUDE_CODE_USE_VERTEX",
    "CLAUDECODE" };

// An entry without "=" counts as a name in full, because substr accepts npos as its length.
std::string_view name_of(std::string_view entry)
{
    return entry.substr(0, entry.find('='));
}

std::vector<std::string> split_path(std::string const& value)
{
    std::vector<std::string> folders;
    std::size_t start = 0;
    while (true) {
        auto colon = value.find(':', start);
        // For the last piece colon is npos and the difference is a huge length, which substr cuts
        // at the end of the string. Empty pieces are kept: "a::b" gives "a", "" and "b".
        folders.push_back(value.substr(start, colon - start));
        if (colon == std::string::npos)
            return folders;
        start = colon + 1;
    }
}

bool is_regular_file(std::string const& path)
{
    struct stat status { };
    // stat follows symbolic links, so a link to a regular file is accepted, which is how many
    // installers place their tools.
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::uint64_t nanoseconds_since_epoch()
{
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto count = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    // A clock set before 1970 gives 0 rather than wrapping to a huge unsigned number.
    return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}

// Lists shorter than six words are filled up with empty views, which cli_failure has to skip
// because an empty text is found in any string.
struct FailureGroup {
    std::array<std::string_view, 6> words;
    char const* sentence;
};

// The first matching group wins, so the broad word "model" stands last: "rate limit for this
// model" is reported as a usage limit. Words must be in lower case, since they are compared with
// lowered output.
constexpr std::array<FailureGroup, 4> FAILURE_GROUPS { {
    { { "not logged", "log in", "login", "unauthorized", "401", "expired" }, messages::SESSION_EXPIRED },
    { { "rate limit", "usage limit", "quota", "429", "hit your limit" }, messages::USAGE_LIMIT },
    { { "unknown option", "unexpected argument", "unrecognized" }, messages::UPDATE_TOOL },
    { { "model" }, messages::MODEL_NOT_AVAILABLE },
} };

}

Environment current_environment()
{
    Environment environment;
    for (char** entry = environ; entry && *entry; ++entry)
        environment.emplace_back(*entry);
    return environment;
}

// Returns the first matching entry. Entries without "=" are skipped, which keeps the substr below
// in range, and "NAME=" gives an empty string rather than no value.
std::optional<std::string> environment_value(Environment const& environment, std::string_view name)
{
    for (auto const& entry : environment) {
        if (entry.find('=') != std::string::npos && name_of(entry) == name)
            return entry.substr(name.size() + 1);
    }
    return std::nullopt;
}

std::vector<std::string> tool_search_list(Environment const& environment)
{
    std::vector<std::string> folders;
    if (auto path = environment_value(environment, "PATH"))
        folders = split_path(*path);
    // USERPROFILE is consulted only when HOME is absent; a HOME that is set but empty still counts
    // as found.
    auto home = environment_value(environment, "HOME");
    if (!home)
        home = environment_value(environment, "USERPROFILE");
    if (home) {
        for (auto const* folder : HOME_TOOL_FOLDERS)
            folders.push_back((fs::path(*home) / folder).string());
    }
    if (auto app_data = environment_value(environment, "APPDATA"))
        folders.push_back((fs::path(*app_data) / "npm").string());
    for (auto const* folder : FIXED_TOOL_FOLDERS)
        folders.emplace_back(folder);
    return folders;
}

// Gives the tool the same folders for the programs it starts as were used to find the tool itself.
// Other entries keep their order.
Environment tool_environment(Environment const& environment, std::vector<std::string> const& search_list)
{
    std::optional<std::string> path;
    // A folder name containing a colon cannot be written into PATH, where it would read as two
    // folders. In that case the inherited PATH stays as it is.
    bool joinable = true;
    for (auto const& folder : search_list) {
        if (folder.find(':') != std::string::npos)
            joinable = false;
        // The optional tells "no folder yet" from an empty first folder: "" and "/bin" join to
        // ":/bin".
        path = path ? *path + ":" + folder : folder;
    }
    Environment edited;
    bool path_set = false;
    for (auto const& entry : environment) {
        auto name = name_of(entry);
        if (std::find(REMOVED_VARIABLES.begin(), REMOVED_VARIABLES.end(), name) != REMOVED_VARIABLES.end())
            continue;
        if (name == "PATH" && joinable) {
            // The new value takes the place of the first PATH entry, and further PATH entries are
            // dropped.
            if (!path_set)
                edited.push_back("PATH=" + path.value_or(""));
            path_set = true;
            continue;
        }
        edited.push_back(entry);
    }
    if (joinable && !path_set)
        edited.push_back("PATH=" + path.value_or(""));
    return edited;
}

// Returns the command with no arguments and no working folder; the caller fills these in before
// running it.
std::optional<ToolCommand> cli(std::string const& name, Environment const& environment)
{
    auto search_list = tool_search_list(environment);
    for (auto const& folder : search_list) {
        auto candidate = (fs::path(folder) / name).string();
        if (is_regular_file(candidate))
            return ToolCommand { candidate, {}, std::nullopt, tool_environment(environment, search_list) };
    }
    return std::nullopt;
}

std::optional<ToolCommand> cli(std::string const& name)
{
    return cli(name, current_environment());
}

fs::path system_temporary_folder()
{
    char const* folder = ::getenv("TMPDIR");
    // An empty TMPDIR is treated like an unset one.
    return folder && *folder ? fs::path(folder) : fs::path("/tmp");
}

Result<fs::path> workspace(fs::path const& parent, std::uint64_t (*clock)())
{
    std::error_code ignored;
    // An error here needs no handling of its own, because mkdir below then fails as well and that
    // failure is reported.
    fs::create_directories(parent, ignored);
    // The shared temporary folder is writable by everyone: a name that exists may be someone
    // else's folder or link, so only a folder made here, private to this user, is used.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The process number keeps simultaneous processes apart. The clock is read again on each
        // attempt, so a taken name is normally followed by a new one.
        auto name = "corvan-ai-" + std::to_string(::getpid()) + "-" + std::to_string(clock());
        auto folder = parent / name;
        if (::mkdir(folder.c_str(), 0700) == 0)
            return folder;
        // Only a name collision is worth another try; a missing parent or denied permission would
        // fail the same way each time.
        if (errno != EEXIST)
            break;
    }
    return Error::from_message(messages::WORKSPACE_FAILED);
}

Result<fs::path> workspace(fs::path const& parent)
{
    return workspace(parent, &nanoseconds_since_epoch);
}

Result<fs::path> workspace()
{
    return workspace(system_temporary_folder());
}

// Replaces the first placeholder only, and returns a sentence without one unchanged.
std::string with_label(std::string_view sentence, std::string const& label)
{
    std::string text(sentence);
    std::string_view const placeholder = "{label}";
    auto at = text.find(placeholder);
    if (at != std::string::npos)
        text.replace(at, placeholder.size(), label);
    return text;
}

std::string cli_failure(std::string const& label, Output const& output)
{
    // The line break keeps a word from forming across the join, such as "4" at the end of one
    // stream and "01" at the start of the other.
    auto text = lower_case(output.standard_error + "\n" + output.standard_output);
    for (auto const& group : FAILURE_GROUPS) {
        for (auto word : group.words) {
            if (!word.empty() && text.find(word) != std::string::npos)
                return with_label(group.sentence, label);
        }
    }
    // Reached when no known word occurs, including when the tool printed nothing.
    return with_label(messages::DID_NOT_FINISH, label);
}

}
