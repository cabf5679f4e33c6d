/*
 * Runs the `ai_generate` command against small shell scripts that stand in for the Codex and
 * Claude tools. Each test installs a script, sends a request and compares the answer or sentence
 * with what is expected. What the script received (arguments, input, files, environment) is read
 * back from the records of the fake tools. These records stay until they are replaced or removed,
 * so a test that asserts a tool did not run must start without one.
 */
#include "assistant/fake_tools.h"
#include "assistant/generate.h"
#include "assistant/messages.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>

using namespace quillary;
using namespace quillary::assistant;
using namespace quillary::assistant::testing;
using quillary::install::testing::write_file;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A null `model` stands for no model, so the default request leaves the choice to the provider.
Json request(std::string const& provider, Json model = nullptr, std::string system = "Be brief.", std::string prompt = "Plan the store.")
{
    // The text names `type` before `properties` and `b` before `a`, the reverse of SORTED_SCHEMA,
    // so a schema passed on as written would not match.
    Json schema = Json::parse(R"({"type":"object","properties":{"b":{"type":"string"},"a":{"type":"number"}}})");
    return { { "provider", provider }, { "model", model }, { "system", system }, { "prompt", prompt }, { "schema", schema } };
}

std::string const SORTED_SCHEMA = R"({"properties":{"a":{"type":"number"},"b":{"type":"string"}},"type":"object"})";

// TearDown runs before the FakeTools base is destroyed, so a workspace that was left behind is
// still there to be seen.
class Generation : public FakeTools, public ::testing::Test {
protected:
    // Every generation removes its workspace, whatever happened.
    void TearDown() override { EXPECT_TRUE(temporary_files().empty()) << ::testing::PrintToString(temporary_files()); }
};

} // namespace

TEST_F(Generation, codex_runs_in_a_private_workspace_with_the_schema_file_and_returns_the_answer_file)
{
    install("codex", "printf '  {\"plan\": \"é\"}\\n' > answer.json");
    auto run = command("ai_generate", request("codex"));
    ASSERT_TRUE(run.ok) << run.text;
    // The leading spaces and the final newline come back too: the answer file is returned
    // unchanged.
    EXPECT_EQ(run.answer, "  {\"plan\": \"é\"}\n");

    EXPECT_EQ(arguments("codex"), codex_arguments(std::nullopt));
    // Codex gets both texts on standard input, the system text first and a blank line between
    // them.
    EXPECT_EQ(recorded("codex", "input"), "Be brief.\n\nPlan the store.");
    EXPECT_EQ(recorded("codex", "schema.json"), SORTED_SCHEMA);
    // The script writes answer.json later, so this is the folder as the tool found it: the schema
    // and nothing else.
    EXPECT_EQ(recorded("codex", "files"), "schema.json\n");
    EXPECT_EQ(recorded("codex", "mode"), "700\n");
    // The recorded folder ends with a newline, which is cut off before the text is used as a path.
    auto folder = fs::path(recorded("codex", "folder").substr(0, recorded("codex", "folder").size() - 1));
    EXPECT_EQ(folder.parent_path(), fs::canonical(temporary()));
    // `rfind` with position 0 can match only at the start, so it works as a prefix test.
    EXPECT_EQ(folder.filename().string().rfind("corvan-ai-", 0), 0u);

    auto environment = this->environment("codex");
    // Ordinary variables reach the tool, while the API key and the CLAUDECODE marker are taken
    // out.
    EXPECT_EQ(environment_value(environment, "KEEP_ME"), "kept");
    EXPECT_FALSE(environment_value(environment, "OPENAI_API_KEY"));
    EXPECT_FALSE(environment_value(environment, "CLAUDECODE"));
    EXPECT_EQ(
        environment_value(environment, "PATH")->rfind(bin().string() + ":/usr/bin:/bin:" + root().string() + "/home/.local/bin:", 0), 0u);

    // The spaces around the name must be gone by the time it becomes an argument.
    auto chosen = command("ai_generate", request("codex", "  gpt-5  "));
    ASSERT_TRUE(chosen.ok) << chosen.text;
    EXPECT_EQ(this->arguments("codex"), codex_arguments("gpt-5"));
}

TEST_F(Generation, codex_outcomes_are_worded_for_the_user)
{
    struct Case {
        std::string script;
        bool ok;
        std::string text;
    };
    // An empty answer file is an answer, but one with a byte that is not UTF-8, a link or a FIFO
    // is not. A failing exit status outweighs an answer file that was written. Known failures are
    // recognised on standard output as well as standard error, and a killed tool gets the general
    // sentence.
    std::vector<Case> const cases {
        { "exit 0", false, messages::CODEX_NO_ANSWER },
        { ": > answer.json", true, "" },
        { "printf 'ok\\377' > answer.json", false, messages::CODEX_NO_ANSWER },
        { "ln -s schema.json answer.json", false, messages::CODEX_NO_ANSWER },
        { "mkfifo answer.json", false, messages::CODEX_NO_ANSWER },
        { "echo x > answer.json; echo 'Error: Not logged in' >&2; exit 1", false, "The Codex session must be reconnected in a terminal." },
        { "echo 'stream error: 429 Too Many Requests'; exit 2", false,
            "Your Codex account reached a usage limit. Try later or use another provider." },
        { "kill -KILL $$", false, "Codex did not finish the answer. Try again." },
    };
    for (auto const& [script, ok, text] : cases) {
        install("codex", script);
        auto run = command("ai_generate", request("codex"));
        EXPECT_EQ(run.ok, ok) << script;
        EXPECT_EQ(ok ? run.answer : run.text, text) << script;
    }
}

TEST_F(Generation, claude_gets_the_schema_and_system_as_arguments_and_the_prompt_as_input)
{
    // `structured_output` wins over `result` and is written again with sorted keys, so `b`, `a`
    // comes back as `a`, `b`.
    install("claude", R"(printf '\n{"is_error":false,"structured_output":{"b":1,"a":2},"result":"ignored"}\n')");
    auto run = command("ai_generate", request("claude", nullptr, "Line one\nLine \"two\""));
    ASSERT_TRUE(run.ok) << run.text;
    EXPECT_EQ(run.answer, R"({"a":2,"b":1})");
    // The line break and the quotes show that the system text arrives as one unaltered argument.
    EXPECT_EQ(arguments("claude"), claude_arguments(SORTED_SCHEMA, "Line one\nLine \"two\"", std::nullopt));
    EXPECT_EQ(recorded("claude", "input"), "Plan the store.");
    EXPECT_EQ(recorded("claude", "files"), "");
    EXPECT_EQ(recorded("claude", "mode"), "700\n");
    EXPECT_FALSE(environment_value(environment("claude"), "CLAUDECODE"));
}

TEST_F(Generation, claude_outcomes_are_worded_for_the_user)
{
    struct Case {
        std::string script;
        bool ok;
        std::string text;
    };
    // A `result` string is returned as it is, with the space after its colon kept. `is_error`
    // makes a failure even of exit status 0. A null `result` counts as no answer, while output
    // that is not JSON counts as an invalid one.
    std::vector<Case> const cases {
        { R"(printf '{"result":"{\\"plan\\": 1}"}')", true, R"({"plan": 1})" },
        { R"(printf '{"is_error":true,"result":"Invalid API key. Please run /login"}')", false,
            "The Claude session must be reconnected in a terminal." },
        { R"(printf '{"result":null}')", false, messages::CLAUDE_NO_ANSWER },
        { "echo 'Here is the plan you asked for.'", false, messages::CLAUDE_INVALID_ANSWER },
        { "echo 'error: unknown option --permission-prompts' >&2; exit 1", false,
            "Update the installed Claude: this version does not accept a required option." },
        // Cut at 4 MiB, the answer is no JSON any more.
        { R"(printf '{"result":"'; head -c 5242880 /dev/zero | tr '\0' a; exit 0)", false, messages::CLAUDE_INVALID_ANSWER },
        { "printf '\\377'", false, messages::CLAUDE_INVALID_ANSWER },
    };
    for (auto const& [script, ok, text] : cases) {
        install("claude", script);
        auto run = command("ai_generate", request("claude"));
        EXPECT_EQ(run.ok, ok) << script;
        EXPECT_EQ(ok ? run.answer : run.text, text) << script;
    }
}

TEST_F(Generation, requests_are_checked_before_a_tool_is_looked_for)
{
    install("codex", "echo '{}' > answer.json");
    install("claude", R"(printf '{"result":"ok"}')");
    std::string const system(100'000, 's');
    std::string const prompt(104'800, 'p');

    // Too large for one command-line argument, so only standard input carries it.
    auto largest = command("ai_generate", request("claude", nullptr, system, prompt));
    EXPECT_TRUE(largest.ok) << largest.text;
    EXPECT_EQ(recorded("claude", "input").size(), prompt.size());
    // Removes the record of the successful run, so that the `ran` checks at the end speak only of
    // the refused requests.
    fs::remove_all(log() / "claude");

    EXPECT_EQ(command("ai_generate", request("claude", nullptr, system + "s", prompt)).text, messages::INVALID_REQUEST);
    // `é` takes two bytes in place of one `p`: still 204,800 characters, but 204,801 bytes, so
    // this shows that bytes are counted.
    EXPECT_EQ(command("ai_generate", request("codex", nullptr, system, "é" + prompt.substr(1))).text, messages::INVALID_REQUEST);
    auto not_object = request("codex");
    // The schema is now a string that contains JSON, not an object.
    not_object["schema"] = "{\"type\":\"object\"}";
    EXPECT_EQ(command("ai_generate", not_object).text, messages::INVALID_REQUEST);
    EXPECT_EQ(command("ai_generate", request("codex", "-m")).text, messages::INVALID_MODEL);
    EXPECT_EQ(command("ai_generate", request("Codex")).text, messages::UNKNOWN_PROVIDER);
    // Both tools are installed and would have answered, so a missing record shows that the checks
    // came first.
    EXPECT_FALSE(ran("codex"));
    EXPECT_FALSE(ran("claude"));
}

TEST_F(Generation, a_tool_that_cannot_be_found_or_started_is_reported)
{
    EXPECT_EQ(command("ai_generate", request("codex")).text, messages::INSTALL_CODEX);
    // A folder with the tool's name must not be taken for the tool.
    fs::create_directory(bin() / "claude");
    EXPECT_EQ(command("ai_generate", request("claude")).text, messages::INSTALL_CLAUDE);

    write_file(bin() / "codex", "#!/bin/sh\necho '{}' > answer.json\n");
    // Codex is now found but cannot be run, so the sentence changes from installing to starting.
    EXPECT_EQ(command("ai_generate", request("codex")).text, messages::START_FAILED);

    // U+0000 in the system text cannot become an argument; a schema past the system's limit
    // for one argument cannot either.
    fs::remove(bin() / "claude");
    install("claude", R"(printf '{"result":"ok"}')");
    // The length of 3 is needed: without it the string would end at the zero byte and be just `a`.
    EXPECT_EQ(command("ai_generate", request("claude", nullptr, std::string("a\0b", 3))).text, messages::START_FAILED);
    auto huge = request("claude");
    // The schema is not counted in REQUEST_LIMIT, so this request passes the checks and fails only
    // when the tool is started.
    huge["schema"]["description"] = std::string(140'000, 'd');
    EXPECT_EQ(command("ai_generate", huge).text, messages::START_FAILED);
    EXPECT_FALSE(ran("claude"));
}

TEST_F(Generation, a_process_left_behind_holding_the_output_does_not_hold_the_answer)
{
    // The background `sleep` inherits standard output and keeps it open for 60 s after the tool
    // has ended. Its process number is saved so that the test can kill it.
    install("claude", R"(printf '{"result":"done"}'; sleep 60 & echo $! > "$log/descendant")");
    auto start = Clock::now();
    auto run = command("ai_generate", request("claude"));
    auto took = Clock::now() - start;
    EXPECT_TRUE(run.ok) << run.text;
    EXPECT_EQ(run.answer, "done");
    // Waiting for the output to close would take about 60 s, so 10 s tells the two behaviours
    // apart even on a slow machine.
    EXPECT_LT(took, std::chrono::seconds(10));
    ::kill(std::stoi(recorded("claude", "descendant")), SIGKILL);
}
