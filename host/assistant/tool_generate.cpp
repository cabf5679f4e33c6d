/*
 * Runs the Codex or Claude command-line tool once in a fresh private folder and returns its answer
 * as text. Codex reads the schema from a file in that folder and leaves its answer in another,
 * while Claude takes the schema as an argument and answers with a JSON object on standard output.
 * Both paths look for the tool first, then make the folder, run the command and remove the folder
 * whether or not the run succeeded. Failures come back as user-facing messages, with cli_failure
 * choosing the wording when the tool itself reports trouble.
 */
#include "assistant/generate.h"
#include "assistant/messages.h"
#include "assistant/text.h"
#include "core/json.h"
#include "core/scope_guard.h"
#include "core/unique_fd.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillary::assistant {

namespace fs = std::filesystem;

namespace {

// schema.json and answer.json are relative names. They work only because generate_with_codex makes
// the new folder the working folder and uses the same two names, so a rename has to be made in
// both places.
constexpr std::array<char const*, 19> CODEX_LEADING_ARGUMENTS { "exec", "--ephemeral", "--skip-git-repo-check", "--ignore-user-config",
    "--ignore-rules", "--color", "never", "-s", "read-only", "--output-schema", "schema.json", "-o", "answer.json", "-c",
    "web_search=disabled", "-c", "project_doc_max_bytes=0", "-c", "model_reasoning_effort=low" };
// The array size must match the list: a larger size would leave null pointers at the end, which
// codex_arguments could not turn into strings.
constexpr std::array<char const*, 12> CODEX_DISABLED_FEATURES { "shell_tool", "unified_exec", "shell_snapshot", "hooks", "plugins", "apps",
    "multi_agent", "browser_use", "computer_use", "image_generation", "view_image", "memories" };

// An empty MCP server list, so that the tool starts none of the user's servers.
constexpr char NO_MCP_SERVERS[] = "{\"mcpServers\":{}}";

bool write_whole_file(fs::path const& path, std::string const& bytes)
{
    // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link, instead of
    // writing to the link's target.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!fd)
        return false;
    std::size_t written = 0;
    while (written < bytes.size()) {
        // write may accept only part of the data, so each round continues after the bytes already
        // taken.
        auto count = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        // A count of zero is treated as failure too, otherwise the loop could spin without
        // progress.
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    // Some file systems report a failed write only on close, so its result counts. release gives
    // up ownership first, which keeps the descriptor from being closed twice.
    return ::close(fd.release()) == 0;
}

// The tool's answer file: a regular file of the folder itself (no link, no pipe) holding UTF-8.
std::optional<std::string> read_answer_file(fs::path const& path)
{
    // O_NONBLOCK keeps the open from waiting for a writer if the path is a pipe. The type is then
    // checked on the open descriptor, not the path, so the file that was checked is the file that
    // is read.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat status { };
    if (!fd || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    std::string bytes;
    std::string buffer(65536, '\0');
    while (true) {
        auto count = ::read(fd.get(), buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        bytes.append(buffer.data(), static_cast<std::size_t>(count));
    }
    // Lossy decoding changes the text exactly when it holds invalid UTF-8: "a" followed by 0xFF
    // comes back as "a" and U+FFFD, and the file is refused. An empty file passes and gives an
    // empty string.
    if (decode_lossy(bytes) != bytes)
        return std::nullopt;
    return bytes;
}

void remove_folder(fs::path const& folder)
{
    // A failed removal is ignored so that it cannot replace the result of the generation.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}

// Builds 19 fixed arguments, then 24 for the twelve disabled features, then the model if one is
// given. The closing "-" tells the tool to read its prompt from standard input, where
// generate_with_codex sends it.
std::vector<std::string> codex_arguments(std::optional<std::string> const& model)
{
    std::vector<std::string> arguments(CODEX_LEADING_ARGUMENTS.begin(), CODEX_LEADING_ARGUMENTS.end());
    for (auto const* feature : CODEX_DISABLED_FEATURES) {
        arguments.emplace_back("--disable");
        arguments.emplace_back(feature);
    }
    if (model) {
        arguments.emplace_back("-m");
        arguments.push_back(*model);
    }
    arguments.emplace_back("-");
    return arguments;
}

// Only the schema and the system text travel as arguments; the user's prompt goes through standard
// input. Without a model this names "sonnet", whereas codex_arguments leaves the option out.
std::vector<std::string> claude_arguments(
    std::string const& schema_text, std::string const& system, std::optional<std::string> const& model)
{
    return { "--print", "--output-format", "json", "--json-schema", schema_text, "--tools", "", "--strict-mcp-config", "--mcp-config",
        NO_MCP_SERVERS, "--setting-sources", "", "--permission-prompts", "none", "--no-session-persistence", "--disable-slash-commands",
        "--system-prompt", system, "--model", model.value_or("sonnet") };
}

Result<std::string> generate_with_codex(
    std::optional<std::string> const& model, std::string const& system, std::string const& prompt, std::string const& schema_text)
{
    // The Codex argument list has no place for a system text, so it is put in front of the prompt
    // with a blank line between them.
    auto input = system + "\n\n" + prompt;
    auto command = cli("codex");
    if (!command)
        return Error::from_message(messages::INSTALL_CODEX);
    auto folder = TRY(workspace());
    // From here on every return removes the folder, including the early ones inside TRY. The guard
    // captures folder by reference and must stay declared after it, so that it is destroyed first.
    ScopeGuard remove([&] { remove_folder(folder); });
    if (!write_whole_file(folder / "schema.json", schema_text))
        return Error::from_message(messages::COULD_NOT_PREPARE_REQUEST);
    command->working_folder = folder;
    command->arguments = codex_arguments(model);
    auto output = TRY(run(*command, input, GENERATION_LIMIT_SECONDS));
    if (!output.success)
        return Error::from_message(cli_failure("Codex", output));
    // The answer has to be read before the function returns, because the guard then deletes the
    // file.
    auto answer = read_answer_file(folder / "answer.json");
    if (!answer)
        return Error::from_message(messages::CODEX_NO_ANSWER);
    return std::move(*answer);
}

Result<std::string> generate_with_claude(
    std::optional<std::string> const& model, std::string const& system, std::string const& prompt, std::string const& schema_text)
{
    auto command = cli("claude");
    if (!command)
        return Error::from_message(messages::INSTALL_CLAUDE);
    auto folder = TRY(workspace());
    command->working_folder = folder;
    command->arguments = claude_arguments(schema_text, system, model);
    // The result is kept instead of using TRY, which would return on an error before the folder is
    // removed.
    auto output = run(*command, prompt, GENERATION_LIMIT_SECONDS);
    remove_folder(folder);
    if (output.is_error())
        return output.release_error();
    if (!output.value().success)
        return Error::from_message(cli_failure("Claude", output.value()));
    return claude_answer(output.value());
}

// Takes the answer out of the JSON object that Claude prints. Output that is not JSON and JSON
// without an answer lead to different messages.
Result<std::string> claude_answer(Output const& output)
{
    auto text = trim_white_space(output.standard_output);
    auto read = read_json(text);
    if (!read)
        return Error::from_message(messages::CLAUDE_INVALID_ANSWER);
    auto const& value = *read;
    if (!value.is_object())
        return Error::from_message(messages::CLAUDE_NO_ANSWER);
    // Only a boolean true counts as an error; a missing field or another type is passed over. This
    // catches failures reported by a process that itself ended successfully.
    auto is_error = value.find("is_error");
    if (is_error != value.end() && is_error->is_boolean() && is_error->get<bool>())
        return Error::from_message(cli_failure("Claude", output));
    // structured_output is preferred, and null counts as missing:
    // {"structured_output":null,"result":"hi"} gives hi.
    auto chosen = value.find("structured_output");
    if (chosen == value.end() || chosen->is_null())
        chosen = value.find("result");
    if (chosen == value.end() || chosen->is_null())
        return Error::from_message(messages::CLAUDE_NO_ANSWER);
    // A string is returned as its bare content, without JSON quotes. Other values are written out
    // with sorted keys, so {"b":1,"a":2} becomes {"a":2,"b":1}.
    if (chosen->is_string())
        return chosen->get<std::string>();
    return sorted_compact_json(*chosen);
}

}
