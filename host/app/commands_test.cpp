/*
 * Sends calls through route_call as the page would and compares the settled answers with exact
 * texts. Echo handlers stand in for the features, so an answer shows what the argument readers
 * passed on, and NoServices stands in for the shell's own plugin calls. The fixture waits for each
 * reply before a test looks at it. Further tests cover the reply object alone, and the command
 * table against the page's list of commands.
 */
#include "app/commands.h"
#include "core/router.h"
#include "core/test_support.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <stdexcept>

using namespace quillary;
using quillary::testing::Outcome;

namespace {

// Answers with the call's name behind "shell:", so a test can tell that a call was routed to the
// shell services and not to a command.
class NoServices final : public ShellServices {
public:
    void handle(CommandCall& call) override
    {
        // A service that reads its arguments carelessly: the JSON library throws.
        if (call.name == "plugin:event|emit")
            call.reply->succeed(std::get<Json>(call.arguments).at("event"));
        // For an emit that carried its event the reply is already answered by now, and the first
        // answer is the one that stands.
        call.reply->succeed("shell:" + call.name);
    }
};

// Handlers that echo what they received, so that tests see exactly what the dispatcher read.
CommandHandlers echo_handlers()
{
    // The handlers must list their JSON keys in the order the tests expect, since answers are
    // compared as text.
    CommandHandlers handlers;
    handlers.ai_status = []() -> Result<Json> { return Json::array(); };
    handlers.ai_set_key = [](std::string const& provider, std::string const& key) -> Result<Json> {
        return Json { { "provider", provider }, { "key", key } };
    };
    handlers.ai_fetch = [](std::string const& url, std::optional<std::string> const& page, bool binary) -> Result<Json> {
        // The "<absent>" marker keeps a missing page apart from an empty string, which would be
        // echoed as "".
        return Json { { "url", url }, { "page", page ? Json(*page) : Json("<absent>") }, { "binary", binary } };
    };
    handlers.ai_generate = [](HostHandle const&, std::string const& provider, std::optional<std::string> const& model, std::string const&,
                               std::string const&, Json const& schema) -> Result<Json> {
        // Gives the tests an error that comes from the handler itself, after all arguments were
        // read well; it must arrive without the "invalid args" wording.
        if (provider == "fail")
            return Error::from_message("Unknown provider.");
        return Json { { "model", model ? Json(*model) : Json("<absent>") }, { "schema", schema } };
    };
    handlers.preview_export = [](std::string const& archive, std::string const& project) -> Result<Json> {
        // The byte 0xFF cannot occur in UTF-8. A JSON value can hold it, but writing that value
        // out as text fails, which happens only after the handler has returned successfully.
        if (archive == "bad\xff")
            return Json("bad\xff");
        return Json::array({ archive, project });
    };
    handlers.read_apply_request = [](Json const& request) -> Result<void> {
        // Checks no more than the outer type. The message imitates a record reader's, so that the
        // test can see it wrapped as an argument error for `request`.
        if (!request.is_object())
            return Error::from_message("invalid type: sequence, expected struct ApplyRequest");
        return {};
    };
    handlers.apply_export = [](HostHandle const&, Json const&) -> Result<Json> { return Json("17-1"); };
    handlers.undo_last_apply = [](HostHandle const&) -> Result<Json> { return Json(nullptr); };
    return handlers;
}

// Builds a new pool, host and services for every test, so no state passes from one test to the
// next.
class DispatcherTest : public ::testing::Test {
protected:
    // Makes one call and waits until it is settled. The variant lets a test send either JSON
    // arguments or a raw bytes payload.
    Outcome call(std::string name, std::variant<Json, Bytes> arguments)
    {
        auto slot = std::make_shared<std::optional<Outcome>>();
        CommandCall call;
        call.name = std::move(name);
        call.arguments = std::move(arguments);
        call.reply = quillary::testing::capture(slot);
        route_call(call, m_host, m_services);
        // The answer may come from a worker, so the loop has to turn until the slot is filled. If
        // waiting gives up, the expectation fails and the value_or below supplies a failed outcome
        // instead of reading an empty slot.
        EXPECT_TRUE(quillary::testing::spin_until([&] { return slot->has_value(); }));
        return slot->value_or(Outcome { false, "<no answer>" });
    }

    // Declared before the host, which holds a pointer to it: members are destroyed in reverse
    // order, so the pool outlives the host.
    TaskPool m_pool { 2 };
    Host m_host { HostHandle { "/tmp/data" }, command_table(echo_handlers()), &m_pool };
    NoServices m_services;
};

}

// The page receives these texts word for word, so a change of wording in the readers or the router
// shows up here.
TEST_F(DispatcherTest, refusals_reach_the_page_with_the_exact_texts)
{
    // Readers stop at the first bad argument: ai_generate with only a provider and a system text
    // is refused for `prompt`, because the missing `model` before it is optional. An array has no
    // named keys and so counts as lacking the first one. Names are not trimmed or lower-cased, and
    // an unknown "plugin:" name gets a text of its own.
    struct Case {
        char const* name;
        Json arguments;
        char const* text;
    } const cases[] = {
        { "ai_fetch", { { "url", "u" } }, "invalid args `binary` for command `ai_fetch`: command ai_fetch missing required key binary" },
        { "ai_fetch", { { "url", "u" }, { "binary", "yes" } },
            "invalid args `binary` for command `ai_fetch`: invalid type: string \"yes\", expected a boolean" },
        { "ai_fetch", { { "url", 5 }, { "binary", true } },
            "invalid args `url` for command `ai_fetch`: invalid type: integer `5`, expected a string" },
        { "ai_fetch", { { "url", "u" }, { "page", false }, { "binary", true } },
            "invalid args `page` for command `ai_fetch`: invalid type: boolean `false`, expected a string" },
        { "ai_set_key", { { "provider", nullptr }, { "key", "k" } },
            "invalid args `provider` for command `ai_set_key`: invalid type: null, expected a string" },
        { "ai_generate", Json::object(),
            "invalid args `provider` for command `ai_generate`: command ai_generate missing required key provider" },
        { "ai_generate", { { "provider", "p" }, { "system", "s" } },
            "invalid args `prompt` for command `ai_generate`: command ai_generate missing required key prompt" },
        { "ai_generate", { { "provider", "fail" }, { "system", "s" }, { "prompt", "p" }, { "schema", 1 } }, "Unknown provider." },
        { "preview_export", Json::array({ "a", "b" }),
            "invalid args `archivePath` for command `preview_export`: command preview_export missing required key archivePath" },
        { "apply_export", Json::object(),
            "invalid args `request` for command `apply_export`: command apply_export missing required key request" },
        { "apply_export", { { "request", Json::array() } },
            "invalid args `request` for command `apply_export`: invalid type: sequence, expected struct ApplyRequest" },
        { "nope", Json::object(), "Command nope not found" },
        { "AI_STATUS", Json::object(), "Command AI_STATUS not found" },
        { " ai_status", Json::object(), "Command  ai_status not found" },
        { "ai_status ", Json::object(), "Command ai_status  not found" },
        { "plugin:dialog|message", Json::object(), "Command plugin:dialog|message not allowed by ACL" },
        { "plugin:fs|read", Json::object(), "Command plugin:fs|read not allowed by ACL" },
    };
    // The name is added to each expectation because the rows share these lines, and a failure
    // would not show which row it came from.
    for (auto const& c : cases) {
        auto outcome = call(c.name, c.arguments);
        EXPECT_FALSE(outcome.ok) << c.name;
        EXPECT_EQ(outcome.text, c.text) << c.name;
    }
}

// Bytes have no keys, so the first argument a reader asks for is the one named in the error. The
// empty payload shows that the kind of payload decides, not its length.
TEST_F(DispatcherTest, a_bytes_payload_is_refused_by_the_first_argument)
{
    auto outcome = call("preview_export", Bytes { 1, 2, 3 });
    EXPECT_EQ(outcome.text,
        "invalid args `archivePath` for command `preview_export`: command preview_export expected a value for key archivePath but the IPC "
        "call used a bytes payload");
    outcome = call("ai_set_key", Bytes {});
    EXPECT_EQ(outcome.text,
        "invalid args `provider` for command `ai_set_key`: command ai_set_key expected a value for key provider but the IPC call used a "
        "bytes payload");
}

// Values must arrive unchanged: " u " keeps its spaces, an empty model stays different from an
// absent one, and the schema "{}" stays a string and is not parsed. For optional arguments null
// means the same as leaving them out. Unknown keys are ignored.
TEST_F(DispatcherTest, arguments_reach_the_handlers_as_sent)
{
    struct Case {
        char const* name;
        Json arguments;
        char const* value;
    } const cases[] = {
        { "ai_fetch", { { "url", " u " }, { "binary", true } }, R"({"url":" u ","page":"<absent>","binary":true})" },
        { "ai_fetch", { { "url", "u" }, { "page", nullptr }, { "binary", false } }, R"({"url":"u","page":"<absent>","binary":false})" },
        { "ai_generate", { { "provider", "p" }, { "model", nullptr }, { "system", "s" }, { "prompt", "p" }, { "schema", nullptr } },
            R"({"model":"<absent>","schema":null})" },
        { "ai_generate", { { "provider", "p" }, { "model", "" }, { "system", "s" }, { "prompt", "p" }, { "schema", "{}" } },
            R"({"model":"","schema":"{}"})" },
        { "ai_status", { { "extra", 1 } }, "[]" },
        { "undo_last_apply", { { "extra", 1 } }, "null" },
        { "apply_export", { { "request", Json::object() } }, "\"17-1\"" },
        { "preview_export", { { "archivePath", "a.zip" }, { "projectPath", "/p" } }, R"(["a.zip","/p"])" },
        { "plugin:dialog|save", Json::object(), "\"shell:plugin:dialog|save\"" },
    };
    for (auto const& c : cases) {
        auto outcome = call(c.name, c.arguments);
        EXPECT_TRUE(outcome.ok) << c.name << ": " << outcome.text;
        EXPECT_EQ(outcome.text, c.value) << c.name;
    }
}

// The handler succeeds here, and the failure arises when its value is written as JSON text. The
// page must still get an answer, or its call would wait forever.
TEST_F(DispatcherTest, a_result_that_is_not_valid_json_still_settles_the_call)
{
    auto outcome = call("preview_export", Json { { "archivePath", "bad\xff" }, { "projectPath", "/p" } });
    EXPECT_FALSE(outcome.ok);
    // Looks for one word only, since the rest of the message is the JSON library's wording.
    EXPECT_NE(outcome.text.find("UTF-8"), std::string::npos) << outcome.text;
}

TEST_F(DispatcherTest, an_exception_in_a_shell_service_becomes_the_call_failure)
{
    // The service looks for "event" and finds only "other". The resulting exception must end as
    // this call's failure and not escape into the router.
    auto outcome = call("plugin:event|emit", Json { { "other", 1 } });
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.text.find("event"), std::string::npos) << outcome.text;
    // A well-formed call straight afterwards shows that the exception did not leave the dispatcher
    // unusable.
    EXPECT_TRUE(call("plugin:event|emit", Json { { "event", "x" } }).ok);
}

// Covers both ends of the rule that a call is settled exactly once: a reply dropped without an
// answer, and a reply answered twice.
TEST(Reply, a_call_that_nothing_answered_still_settles_with_a_failure)
{
    auto slot = std::make_shared<std::optional<Outcome>>();
    // Resets the only handle the test has without answering; the reply must then settle the call
    // with a failure itself.
    quillary::testing::capture(slot).reset();
    EXPECT_TRUE(quillary::testing::spin_until([&] { return slot->has_value(); }));
    EXPECT_FALSE((*slot)->ok);

    // The inner block ends the reply's life after two answers, so neither the late failure nor the
    // reply's own end may replace the value 1.
    auto answered = std::make_shared<std::optional<Outcome>>();
    {
        auto reply = quillary::testing::capture(answered);
        reply->succeed(Json(1));
        reply->fail("late");
    }
    EXPECT_TRUE(quillary::testing::spin_until([&] { return answered->has_value(); }));
    // Counts checks of the condition, not answers: the loop turns until the 51st check, which
    // gives a wrong second delivery time to arrive before the slot is read.
    int deliveries = 0;
    quillary::testing::spin_until([&] { return ++deliveries > 50; });
    EXPECT_EQ((*answered)->text, "1");
}

// The page types its calls from one list of commands (ui/bridge/commands.ts): a name that list
// has and the table lacks would fail at run time only, and a row the page cannot call is dead.
TEST(CommandTable, names_the_commands_the_page_types_and_each_once)
{
    std::ifstream file(QUILLARY_SOURCE_DIR "/ui/bridge/commands.ts");
    std::string source { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    auto start = source.find("export interface HostCommands {");
    ASSERT_NE(start, std::string::npos);
    // Cuts the interface out of the source, up to the first closing brace that stands alone at the
    // start of a line, so that rows of other interfaces are not counted.
    auto body = source.substr(start, source.find("\n}\n", start) - start);
    std::set<std::string> page;
    // Matches a lower-case name indented by exactly two spaces and followed by ": {", as in "
    // ai_fetch: {". Fields nested deeper are indented further and do not match.
    std::regex row(R"(\n  ([a-z_]+): \{)");
    for (auto match = std::sregex_iterator(body.begin(), body.end(), row); match != std::sregex_iterator(); ++match)
        page.insert((*match)[1]);
    // Guards the pattern itself: if the layout of the TypeScript file changed and fewer rows
    // matched, this count would show it. It has to be raised along with both lists when a command
    // is added.
    EXPECT_EQ(page.size(), 7u);

    auto names = command_table(echo_handlers()).names();
    // Compares as sets, because the order of the rows does not matter. A set hides duplicates, so
    // the next line compares the plain counts as well.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), page);
    EXPECT_EQ(names.size(), page.size());

    auto none = [](ArgumentReader&, HostHandle const&) -> Result<Json> { return Json(nullptr); };
    // Building a table with the same name twice must throw. The extra parentheses are needed
    // because the macro would otherwise split its argument at the commas inside the braces.
    EXPECT_THROW((CommandTable { Command { "ai_status", RunsOn::Worker, none }, Command { "ai_status", RunsOn::Worker, none } }),
        std::invalid_argument);
}
