/*
 * Tests the `ai_status` command from end to end, with shell scripts standing in for the codex and
 * claude tools. A test installs the scripts it needs, issues the command and compares the returned
 * JSON with records built by `provider`. What the scripts recorded, such as arguments, input and
 * start times, shows how they were called. The last test waits for a real time limit and so takes
 * over twelve seconds.
 */
#include "assistant/fake_tools.h"
#include "assistant/messages.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>

using namespace quillary;
using namespace quillary::assistant;
using namespace quillary::assistant::testing;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

class Status : public FakeTools, public ::testing::Test { };

// The keys go in as id, ready, detail because the first test compares serialized text, where their
// order shows.
Json provider(std::string const& id, bool ready, std::string const& detail)
{
    Json record = Json::object();
    record["id"] = id;
    record["ready"] = ready;
    record["detail"] = detail;
    return record;
}

} // namespace

TEST_F(Status, nothing_installed_and_no_secret_store_gives_four_providers_not_ready)
{
    auto run = command("ai_status");
    ASSERT_TRUE(run.ok) << run.text;
    Json expected
        = Json::array({ provider("codex", false, messages::CODEX_NOT_FOUND), provider("claude", false, messages::CLAUDE_NOT_FOUND),
            provider("openai", false, messages::NO_KEY_SAVED), provider("openrouter", false, messages::NO_KEY_SAVED) });
    EXPECT_EQ(run.text, expected.dump());
}

TEST_F(Status, the_tools_status_commands_run_in_the_current_folder_with_no_input)
{
    // Exit status 1 does not matter here, since readiness comes from the printed text.
    install("codex", "echo 'Logged in using ChatGPT'; exit 1");
    // The white space around the JSON is trimmed before parsing, and the method matches once
    // lower-cased.
    install("claude", R"(printf '  {"loggedIn": true, "authMethod": "Claude.ai Subscription"}\n')");
    auto run = command("ai_status");
    ASSERT_TRUE(run.ok) << run.text;
    auto list = Json::parse(run.text);
    EXPECT_EQ(list[0], provider("codex", true, messages::CODEX_READY));
    EXPECT_EQ(list[1], provider("claude", true, messages::CLAUDE_READY));
    EXPECT_EQ(arguments("codex"), (std::vector<std::string> { "login", "status" }));
    EXPECT_EQ(arguments("claude"), (std::vector<std::string> { "auth", "status", "--json" }));
    EXPECT_EQ(recorded("codex", "input"), "");
    EXPECT_EQ(recorded("claude", "folder"), fs::canonical(fs::current_path()).string() + "\n");
    EXPECT_FALSE(environment_value(environment("codex"), "OPENAI_API_KEY"));

    install("codex", "echo 'Logged in using an API key - sk-proj-***'");
    install("claude", R"(printf '{"loggedIn": true, "authMethod": "api_key"}')");
    list = Json::parse(command("ai_status").text);
    EXPECT_EQ(list[0], provider("codex", false, messages::CODEX_API_KEY));
    EXPECT_EQ(list[1], provider("claude", false, messages::CLAUDE_API_KEY));

    // A status program that cannot start reads as not logged in.
    fs::permissions(bin() / "codex", fs::perms::owner_read);
    // The file is still found, because the search ignores the execute bit, so the answer is
    // CODEX_LOGIN and not CODEX_NOT_FOUND.
    EXPECT_EQ(Json::parse(command("ai_status").text)[0], provider("codex", false, messages::CODEX_LOGIN));
}

TEST_F(Status, a_status_command_that_never_ends_is_killed_after_twelve_seconds_with_what_it_started)
{
    install("codex", R"(date +%s%N > "$log/started"; sleep 300 & echo $! > "$log/descendant"; exec sleep 300)");
    install("claude", R"(date +%s%N > "$log/started"; printf '{"authenticated":true,"authMethod":"OAuth"}')");
    // Wall-clock nanoseconds since the epoch, comparable with what `date +%s%N` writes in the
    // scripts. The elapsed time uses the steady clock, which changes to the system time do not
    // affect.
    auto started_at = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    auto start = Clock::now();
    auto run = command("ai_status");
    auto took = Clock::now() - start;
    ASSERT_TRUE(run.ok) << run.text;
    auto list = Json::parse(run.text);
    // The time limit arrives as an error result, which reads as not logged in and does not keep
    // claude from being asked.
    EXPECT_EQ(list[0], provider("codex", false, messages::CODEX_LOGIN));
    EXPECT_EQ(list[1], provider("claude", true, messages::CLAUDE_READY));
    EXPECT_GT(took, std::chrono::seconds(12));
    EXPECT_LT(took, std::chrono::milliseconds(20'000));
    // The second check starts only once the first has ended.
    auto codex_started = std::stoll(recorded("codex", "started"));
    auto claude_started = std::stoll(recorded("claude", "started"));
    // The twelve seconds count from the first check's start, which its own clock reading
    // follows by however long its shell took to start; the test's start precedes both.
    EXPECT_GT(claude_started, codex_started);
    EXPECT_GT(claude_started - started_at, 12'000'000'000LL);

    EXPECT_TRUE(process_is_gone(std::stoi(recorded("codex", "descendant"))));
}
