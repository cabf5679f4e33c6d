/*
 * Checks the assistant's rules for keys, requests, tool arguments, tool answers and provider
 * status, mainly by running tables of inputs through them. Most tests hold a local Case type, a
 * list of cases and one loop that prints the input when a case fails. Finished tool runs are
 * Output values built by hand with output_of, and each call to generate expects a refusal. Errors
 * are compared by their sentence through error_of, and the last test ties those sentences to the
 * interface's text table.
 */
#include "assistant/generate.h"
#include "assistant/messages.h"
#include "assistant/status.h"
#include "assistant/vault.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace quillary;
using namespace quillary::assistant;

namespace {

// Gives a success a text of its own, so a call that should have failed shows up as a plain
// mismatch instead of reading an error that is not there.
std::string error_of(auto const& result)
{
    return result.is_error() ? result.error().message : std::string("(no error)");
}

// The defaults describe a tool that exited with status 0 and wrote nothing to its error stream;
// pass false to describe a failed exit.
Output output_of(std::string standard_output, std::string standard_error = {}, bool success = true)
{
    return Output { std::move(standard_output), std::move(standard_error), success };
}

} // namespace

TEST(Keys, a_saved_key_is_trimmed_and_checked_by_bytes_white_space_and_controls)
{
    struct Case {
        std::string key;
        bool valid;
    };
    // The limit is 400 bytes, not characters: "é" takes two bytes in UTF-8, so 200 of them just
    // fit and 201 make 402. The literals with \x7F and \xFF are split because a hex escape would
    // swallow the following "b" as another digit, and the key with a zero byte needs its explicit
    // length of 3 or it would end after "a".
    std::vector<Case> const cases {
        { "sk-proj-abc123", true },
        { std::string(400, 'k'), true },
        { std::string(401, 'k'), false },
        { [] {
             std::string text;
             for (int i = 0; i < 200; ++i)
                 text += "é";
             return text;
         }(),
            true },
        { [] {
             std::string text;
             for (int i = 0; i < 201; ++i)
                 text += "é";
             return text;
         }(),
            false },
        { "clé-日本", true },
        { "a b", false },
        { "a\tb", false },
        { "a\nb", false },
        { "a\u00A0b", false },
        { "a\u2028b", false },
        { "a\u3000b", false },
        { "a\x7F"
          "b",
            false },
        { "a\u0085b", false },
        { "a\u0090b", false },
        { std::string("a\0b", 3), false },
        { "a\xFF"
          "b",
            false },
    };
    for (auto const& [key, valid] : cases)
        EXPECT_EQ(is_valid_key(key), valid) << key;
}

TEST(Keys, a_stored_key_is_read_trimmed_and_refused_with_a_line_break_or_control)
{
    struct Case {
        std::string stored;
        std::optional<std::string> key;
    };
    // Reading is more lenient than the check above: inner spaces and 500 bytes pass. White space
    // around the key is dropped, including U+3000 and U+2029, but a line break inside refuses the
    // whole key instead of keeping the part before it. A lone \xC3, the start of an unfinished
    // UTF-8 character, is refused too.
    std::vector<Case> const cases {
        { "sk-abc", "sk-abc" },
        { "  sk-abc\r\n", "sk-abc" },
        { "\u3000sk-abc\u2029", "sk-abc" },
        { "sk abc", "sk abc" },
        { std::string(500, 'k'), std::string(500, 'k') },
        { "", std::nullopt },
        { " \n\t", std::nullopt },
        { "sk-abc\r\nX-Injected: 1", std::nullopt },
        { "sk\x7F", std::nullopt },
        { "sk\u0090x", std::nullopt },
        { "sk\xC3", std::nullopt },
    };
    for (auto const& [stored, key] : cases)
        EXPECT_EQ(usable_stored_key(stored), key) << stored;
}

TEST(Keys, only_the_two_web_providers_have_an_entry)
{
    auto entry = key_entry("openrouter");
    // Stops the test here on an error, because the next lines read the value.
    ASSERT_FALSE(entry.is_error());
    EXPECT_EQ(entry.value().service, "io.quillary.desktop");
    EXPECT_EQ(entry.value().account, "openrouter-key");
    // Names are matched exactly: neither a capital letter nor a leading space is forgiven, and the
    // two command-line tools hold no key.
    for (std::string provider : { "codex", "claude", "", "OpenAI", " openai" }) {
        EXPECT_EQ(error_of(key_entry(provider)), messages::UNKNOWN_PROVIDER) << provider;
        EXPECT_EQ(error_of(set_key(provider, "")), messages::UNKNOWN_PROVIDER) << provider;
        // An unknown provider reads as having no key, whereas the two calls above report an error
        // for it.
        EXPECT_EQ(stored_key(provider), std::nullopt);
    }
}

TEST(Requests, model_names_are_trimmed_and_checked)
{
    // There are three outcomes: a cleaned name, an empty optional when no model was chosen, and a
    // refusal. The flag keeps the last two apart, since both leave accepted empty.
    struct Case {
        std::optional<std::string> model;
        std::optional<std::string> accepted;
        bool refused { false };
    };
    // Length is measured after trimming: 120 letters with a space on each side pass, 121 letters
    // do not. A blank name counts as no choice, not as a mistake. A leading hyphen is refused,
    // which keeps the name from looking like an option once it stands in a tool's argument list.
    std::vector<Case> const cases {
        { std::nullopt, std::nullopt },
        { "", std::nullopt },
        { " \t\u3000", std::nullopt },
        { "  gpt-5  ", "gpt-5" },
        { "vendor/model-1.5:latest+x_y", "vendor/model-1.5:latest+x_y" },
        { std::string(120, 'm'), std::string(120, 'm') },
        { " " + std::string(120, 'm') + " ", std::string(120, 'm') },
        { std::string(121, 'm'), std::nullopt, true },
        { "-m", std::nullopt, true },
        { "a b", std::nullopt, true },
        { "modèle", std::nullopt, true },
        { "gpt;rm", std::nullopt, true },
        { std::string("a\0b", 3), std::nullopt, true },
    };
    for (auto const& [model, accepted, refused] : cases) {
        auto result = accepted_model(model);
        if (refused) {
            EXPECT_EQ(error_of(result), messages::INVALID_MODEL) << model.value_or("null");
        } else {
            // A failed assertion leaves the whole test, so the cases after it do not run.
            ASSERT_FALSE(result.is_error()) << model.value_or("null");
            EXPECT_EQ(result.value(), accepted);
        }
    }
}

TEST(Requests, checks_run_in_order_before_anything_else)
{
    auto object = Json::object();
    // Together the two texts hold exactly 204,800 bytes, the largest total used here that gets
    // past the size check. One more byte in either text is refused.
    std::string const system(100'000, 's');
    std::string const prompt(104'800, 'p');
    struct Case {
        std::string provider;
        std::optional<std::string> model;
        std::string system;
        std::string prompt;
        Json schema;
        char const* sentence;
    };
    // Several cases break more than one rule, and the expected sentence shows which check comes
    // first: sizes and schema, then the model, then the provider. Replacing one "s" by "é" keeps
    // 100,000 characters but makes 100,001 bytes, so the count is in bytes. The schema "{}" is a
    // JSON string that merely looks like an object, and is refused like the number and the null.
    std::vector<Case> const cases {
        { "nobody", "a b", system, prompt + "p", object, messages::INVALID_REQUEST },
        { "nobody", "a b", system + "s", prompt, object, messages::INVALID_REQUEST },
        { "nobody", "a b", "é" + system.substr(1), prompt, object, messages::INVALID_REQUEST },
        { "nobody", "a b", "", "", Json::array(), messages::INVALID_REQUEST },
        { "codex", std::nullopt, "", "", "{}", messages::INVALID_REQUEST },
        { "codex", std::nullopt, "", "", 3, messages::INVALID_REQUEST },
        { "codex", std::nullopt, "", "", nullptr, messages::INVALID_REQUEST },
        { "nobody", "-m", system, prompt, object, messages::INVALID_MODEL },
        { "Codex", std::nullopt, system, prompt, object, messages::UNKNOWN_PROVIDER },
        { "openai ", " ", "", "", object, messages::UNKNOWN_PROVIDER },
    };
    for (auto const& [provider, model, system_text, prompt_text, schema, sentence] : cases)
        EXPECT_EQ(error_of(generate(provider, model, system_text, prompt_text, schema)), sentence) << provider << " " << schema.dump();
}

TEST(Tools, a_failed_generation_is_worded_from_the_first_matching_group)
{
    struct Case {
        std::string standard_output;
        std::string standard_error;
        std::string sentence;
    };
    // Order decides when several groups match: "Login required" wins although the error stream
    // speaks of a quota. Letter case does not matter. "log" on one stream and "in" on the other do
    // not make "login", so words are not joined across the two streams.
    std::vector<Case> const cases {
        { "", "", "Codex did not finish the answer. Try again." },
        { "Login required", "quota exceeded", "The Codex session must be reconnected in a terminal." },
        { "", "HTTP 14012", "The Codex session must be reconnected in a terminal." },
        { "token EXPIRED", "", "The Codex session must be reconnected in a terminal." },
        { "You've hit your limit", "", "Your Codex account reached a usage limit. Try later or use another provider." },
        { "", "Rate Limit", "Your Codex account reached a usage limit. Try later or use another provider." },
        { "error: unexpected argument '--ignore-rules'", "",
            "Update the installed Codex: this version does not accept a required option." },
        { "Unknown model", "", "The chosen model is not available on your Codex account." },
        { "MODÈLE MODEL", "", "The chosen model is not available on your Codex account." },
        // Full lower-casing: "İ" becomes "i" and a combining dot, which splits the word.
        { "LOGİN", "", "Codex did not finish the answer. Try again." },
        { "log", "in", "Codex did not finish the answer. Try again." },
    };
    for (auto const& [standard_output, standard_error, sentence] : cases)
        EXPECT_EQ(cli_failure("Codex", output_of(standard_output, standard_error, false)), sentence) << standard_output;
    // The output is marked as a success here, yet the general sentence comes back, with the other
    // label filled in.
    EXPECT_EQ(cli_failure("Claude", output_of("", "")), "Claude did not finish the answer. Try again.");
}

TEST(Tools, the_argument_lists_are_complete_and_in_order)
{
    auto codex = codex_arguments(std::nullopt);
    // The 44 arguments are 19 fixed ones, 12 pairs of "--disable" and a feature, and the final
    // hyphen. Asserting the size first keeps the indexing below within bounds.
    ASSERT_EQ(codex.size(), 44u);
    EXPECT_EQ(std::vector<std::string>(codex.begin(), codex.begin() + 19),
        (std::vector<std::string> { "exec", "--ephemeral", "--skip-git-repo-check", "--ignore-user-config", "--ignore-rules", "--color",
            "never", "-s", "read-only", "--output-schema", "schema.json", "-o", "answer.json", "-c", "web_search=disabled", "-c",
            "project_doc_max_bytes=0", "-c", "model_reasoning_effort=low" }));
    std::vector<std::string> features;
    // Steps over the pairs: index runs from 19 to 41, so the last feature is read at 42 and the
    // hyphen at 43 is left out.
    for (std::size_t index = 19; index < 43; index += 2) {
        EXPECT_EQ(codex[index], "--disable");
        features.push_back(codex[index + 1]);
    }
    EXPECT_EQ(features,
        (std::vector<std::string> { "shell_tool", "unified_exec", "shell_snapshot", "hooks", "plugins", "apps", "multi_agent",
            "browser_use", "computer_use", "image_generation", "view_image", "memories" }));
    EXPECT_EQ(codex.back(), "-");
    auto with_model = codex_arguments("gpt-5");
    // A chosen model adds two arguments, and they go before the hyphen, which must stay last.
    ASSERT_EQ(with_model.size(), 46u);
    EXPECT_EQ(std::vector<std::string>(with_model.end() - 3, with_model.end()), (std::vector<std::string> { "-m", "gpt-5", "-" }));

    // Claude gets the schema itself as an argument, where Codex gets a file name. With no model
    // chosen, "sonnet" is passed.
    auto claude = claude_arguments("{\"type\":\"object\"}", "be brief", std::nullopt);
    EXPECT_EQ(claude,
        (std::vector<std::string> { "--print", "--output-format", "json", "--json-schema", "{\"type\":\"object\"}", "--tools", "",
            "--strict-mcp-config", "--mcp-config", "{\"mcpServers\":{}}", "--setting-sources", "", "--permission-prompts", "none",
            "--no-session-persistence", "--disable-slash-commands", "--system-prompt", "be brief", "--model", "sonnet" }));
    EXPECT_EQ(claude_arguments("{}", "", "opus").back(), "opus");
}

TEST(Tools, the_claude_answer_is_read_from_its_output_object)
{
    struct Case {
        std::string standard_output;
        std::string answer;
        std::string sentence;
    };
    // A structured_output that is not null wins over result. A string answer is passed on
    // unchanged, keeping the space in {"plan": 1}, while other values are written out compactly
    // with sorted keys, so b and a come back as a and b. Only the boolean true in is_error marks a
    // failure. Valid JSON without an answer and text that is not JSON get different sentences, and
    // 100,000 nested arrays must be refused without exhausting the stack.
    std::vector<Case> const cases {
        { R"({"is_error":false,"structured_output":{"b":1,"a":2},"result":"text"})", R"({"a":2,"b":1})", "" },
        { "\n\n "
          R"({"structured_output":null,"result":"{\"plan\": 1}"})"
          "\u3000\n",
            R"({"plan": 1})", "" },
        { R"({"result":""})", "", "" },
        { R"({"result":[3,{"y":1,"x":2}]})", R"([3,{"x":2,"y":1}])", "" },
        { R"({"result":false})", "false", "" },
        { R"({"is_error":"true","result":"ok"})", "ok", "" },
        { R"({"is_error":true,"result":"Not logged in"})", "", "The Claude session must be reconnected in a terminal." },
        { R"({"is_error":true})", "", "Claude did not finish the answer. Try again." },
        { R"({"result":null})", "", messages::CLAUDE_NO_ANSWER },
        { R"({"structured_output":null})", "", messages::CLAUDE_NO_ANSWER },
        { R"([{"result":"x"}])", "", messages::CLAUDE_NO_ANSWER },
        { "Here is your plan.", "", messages::CLAUDE_INVALID_ANSWER },
        { R"({"result":"x"} trailing)", "", messages::CLAUDE_INVALID_ANSWER },
        { "", "", messages::CLAUDE_INVALID_ANSWER },
        { R"({"result":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}", "", messages::CLAUDE_INVALID_ANSWER },
    };
    for (auto const& [standard_output, answer, sentence] : cases) {
        auto result = claude_answer(output_of(standard_output));
        // An empty sentence in the table marks a case that must succeed.
        if (sentence.empty()) {
            ASSERT_FALSE(result.is_error()) << standard_output << ": " << result.error().message;
            EXPECT_EQ(result.value(), answer);
        } else {
            // Prints only the first 80 bytes, because the nested case is over 200,000 bytes long.
            EXPECT_EQ(error_of(result), sentence) << standard_output.substr(0, 80);
        }
    }
}

TEST(Status, the_tools_status_outputs_are_read_as_the_providers_readiness)
{
    struct Case {
        bool codex;
        Result<Output> outcome;
        bool ready;
        char const* detail;
    };
    // Stands for a run that gave no output at all; both readers must then ask for a login.
    auto failed = Result<Output>(Error::from_message(messages::TOOK_TOO_LONG));
    // The exit status does not decide: the first case is ready although the tool failed. For Codex
    // the streams are joined with nothing between them, so "Chat" and "GPT and an API key" make
    // "ChatGPT", which wins over the API key. "ChatGPT" needs its exact case, "API key" does not.
    // For Claude either flag suffices if it is the boolean true; a missing or other method then
    // gives the API key sentence.
    std::vector<Case> const cases {
        { true, output_of("Logged in using ChatGPT", "", false), true, messages::CODEX_READY },
        { true, output_of("API key", "Chat", true), false, messages::CODEX_API_KEY },
        { true, output_of("Chat", "GPT and an API key"), true, messages::CODEX_READY },
        { true, output_of("logged in using chatgpt"), false, messages::CODEX_LOGIN },
        { true, output_of("Logged in using an API KEY"), false, messages::CODEX_API_KEY },
        { true, output_of("Not logged in"), false, messages::CODEX_LOGIN },
        { true, failed, false, messages::CODEX_LOGIN },
        { false, output_of(R"({"loggedIn":true,"authMethod":"Claude.ai SUBSCRIPTION"})"), true, messages::CLAUDE_READY },
        { false, output_of(" \n{\"authenticated\":true,\"authMethod\":\"OAuth\"}\n", "", false), true, messages::CLAUDE_READY },
        { false, output_of(R"({"loggedIn":false,"authenticated":true,"authMethod":"claude"})"), true, messages::CLAUDE_READY },
        { false, output_of(R"({"loggedIn":true})"), false, messages::CLAUDE_API_KEY },
        { false, output_of(R"({"loggedIn":true,"authMethod":"api_key"})"), false, messages::CLAUDE_API_KEY },
        { false, output_of(R"({"loggedIn":true,"authMethod":7})"), false, messages::CLAUDE_API_KEY },
        { false, output_of(R"({"loggedIn":false,"authMethod":"oauth"})"), false, messages::CLAUDE_LOGIN },
        { false, output_of(R"({"loggedIn":"true","authMethod":"oauth"})"), false, messages::CLAUDE_LOGIN },
        { false, output_of("Status:\n{\"loggedIn\":true,\"authMethod\":\"oauth\"}"), false, messages::CLAUDE_LOGIN },
        { false, output_of(R"([{"loggedIn":true}])"), false, messages::CLAUDE_LOGIN },
        { false, failed, false, messages::CLAUDE_LOGIN },
    };
    for (auto const& [codex, outcome, ready, detail] : cases) {
        auto provider = codex ? codex_status(outcome) : claude_status(outcome);
        EXPECT_EQ(provider.id, codex ? "codex" : "claude");
        EXPECT_EQ(provider.ready, ready) << (outcome.is_error() ? "error" : outcome.value().standard_output);
        EXPECT_EQ(provider.detail, detail) << (outcome.is_error() ? "error" : outcome.value().standard_output);
    }
    // An empty optional means the tool was not found, which is worded differently from a run that
    // failed.
    EXPECT_EQ(codex_status(std::nullopt).detail, messages::CODEX_NOT_FOUND);
    EXPECT_EQ(claude_status(std::nullopt).detail, messages::CLAUDE_NOT_FOUND);
    // The fields must come out as id, ready, detail, which is not alphabetical order.
    EXPECT_EQ(
        to_json(Provider { "openai", false, messages::NO_KEY_SAVED }).dump(), R"({"id":"openai","ready":false,"detail":"No key saved."})");
}

TEST(Messages, every_sentence_is_a_key_of_the_interface_table)
{
    std::ifstream file(QUILLARY_SOURCE_DIR "/ui/foundation/texts/hostMessages.json");
    // If the table cannot be opened, parse throws on the empty input, so the test fails instead of
    // passing unnoticed.
    auto table = nlohmann::json::parse(file);
    for (char const* sentence : messages::ALL) {
        // Compares the whole English text exactly, so changing a sentence means changing its row
        // too. Rows that match no sentence are not reported.
        bool found = std::any_of(table.begin(), table.end(), [&](auto const& row) { return row.at("en") == sentence; });
        EXPECT_TRUE(found) << sentence;
    }
}
