/*
 * Checks saving, reading and removing keys against a private D-Bus session, apart from the
 * desktop's own secret store. A test first calls start_bus, which forks the bus, waits for its
 * address and adds that address to the variables commands run with. set_key and status then go
 * through the app's commands, while lookup, store_as_another_client, items_of and
 * lock_keys_collection reach the same store through separate tools. The bus holds a real keyring,
 * no secret service at all, or DismissingSecretService, which claims the service name itself. Text
 * returned by the commands gathers in m_outputs, where a test can search it for a key.
 */
#include "assistant/fake_tools.h"
#include "assistant/messages.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace quillary;
using namespace quillary::assistant;
using namespace quillary::assistant::testing;
using quillary::install::testing::read_file;
using quillary::install::testing::write_file;
namespace fs = std::filesystem;

namespace {

// A session bus of the test's own that activates nothing: no service folders.
constexpr char BUS_CONFIGURATION[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=@ROOT@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Runs inside the bus: starts the keyring when asked, waits for it to own its name, tells
// the test the bus address, then holds the bus open until the test ends it.
constexpr char BUS_HOLDER[] = R"(
echo $$ > "$ROOT/holder"
if [ "$WITH_KEYRING" = 1 ]; then
  printf 'keyring-password' | gnome-keyring-daemon --unlock --components=secrets > /dev/null
  i=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q true; do
    i=$((i + 1)); [ $i -gt 1200 ] && break; sleep 0.05
  done
fi
echo "$DBUS_SESSION_BUS_ADDRESS" > "$ROOT/address.part" && mv "$ROOT/address.part" "$ROOT/address"
exec sleep 600
)";

// Replaces the first occurrence only. The placeholder must be present: std::string::replace throws
// when find gives npos.
std::string replaced(std::string text, std::string const& placeholder, std::string const& value)
{
    text.replace(text.find(placeholder), placeholder.size(), value);
    return text;
}

// Owns the bus process of one test. start_bus must run before any helper that talks to the store,
// because it fills m_bus and m_address.
class SecretStore : public FakeTools, public ::testing::Test {
protected:
    // Runs BUS_HOLDER as the one program inside a new dbus-run-session, so the bus lives exactly
    // as long as that shell. With `with_keyring` false the name org.freedesktop.secrets stays free
    // for a fake to claim.
    void start_bus(bool with_keyring)
    {
        auto home = root() / "home", runtime = root() / "run";
        fs::create_directories(runtime);
        // The XDG base directory rules want the runtime folder open to its owner alone.
        fs::permissions(runtime, fs::perms::owner_all);
        write_file(root() / "bus.conf", replaced(BUS_CONFIGURATION, "@ROOT@", root().string()));
        Environment environment = current_environment();
        // Without this the child could inherit the desktop's own bus address and data folders.
        // rfind with position 0 is a test for a prefix.
        std::erase_if(environment, [](std::string const& entry) { return entry.rfind("XDG_", 0) == 0 || entry.rfind("DBUS_", 0) == 0; });
        Environment own { "HOME=" + home.string(), "XDG_RUNTIME_DIR=" + runtime.string(),
            "XDG_DATA_HOME=" + (home / ".local/share").string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
            "ROOT=" + root().string(), std::string("WITH_KEYRING=") + (with_keyring ? "1" : "0") };
        // The inherited HOME goes too, so that the one added next is the only entry of that name.
        std::erase_if(environment, [](std::string const& entry) { return entry.rfind("HOME=", 0) == 0; });
        environment.insert(environment.end(), own.begin(), own.end());

        std::vector<std::string> argv { "/usr/bin/dbus-run-session", "--config-file=" + (root() / "bus.conf").string(), "--", "/bin/sh",
            "-c", BUS_HOLDER };
        // execve wants arrays of pointers ending in null. These point into argv and environment,
        // so neither may change before the fork. The local name also hides the `variables` that
        // commands use.
        std::vector<char*> arguments, variables;
        for (auto& argument : argv)
            arguments.push_back(argument.data());
        arguments.push_back(nullptr);
        for (auto& variable : environment)
            variables.push_back(variable.data());
        variables.push_back(nullptr);
        // Everything is prepared before the fork, so the child calls nothing but execve and _exit.
        // 127 is the shell's usual status for a program that could not be started.
        m_session = ::fork();
        if (m_session == 0) {
            ::execve(arguments[0], arguments.data(), variables.data());
            ::_exit(127);
        }
        // At most 1200 waits of 50 ms, about 60 seconds. The holder writes address.part and
        // renames it, so once `address` exists it is complete.
        for (int wait = 0; wait < 1200 && !fs::exists(root() / "address"); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        auto address = read_file(root() / "address");
        ASSERT_FALSE(address.empty()) << "the private bus did not start";
        // Drops the newline that echo put after the address.
        address.pop_back();
        m_address = address;
        m_bus = { "DBUS_SESSION_BUS_ADDRESS=" + address, "HOME=" + home.string(), "XDG_RUNTIME_DIR=" + runtime.string() };
        variables_for_commands();
    }

    // Ends the bus from the inside: when the holder ends, dbus-run-session shuts the bus down and
    // exits, and waitpid then reaps it.
    void TearDown() override
    {
        if (m_session <= 0)
            return;
        // The file holds the shell's process id, which stays valid after `exec sleep` because exec
        // keeps the id. stoi stops at the trailing newline.
        auto holder = read_file(root() / "holder");
        if (!holder.empty())
            ::kill(std::stoi(holder), SIGTERM);
        int status = 0;
        ::waitpid(m_session, &status, 0);
    }

    // What secret-tool, another client of the store, finds under our service and `account`.
    std::optional<std::string> lookup(std::string const& account)
    {
        // A lookup without a match makes secret-tool exit with a failure, which is read here as no
        // key.
        auto output = must(run(secret_tool({ "lookup", "service", "io.quillary.desktop", "username", account }), {}, 20));
        if (!output.success)
            return std::nullopt;
        return output.standard_output;
    }

    // Puts `secret` in the store as given, without the trimming and checks of the command, so a
    // test can plant text that set_key would refuse. secret-tool reads the secret from its
    // standard input, not from its arguments.
    void store_as_another_client(std::string const& account, std::string const& secret)
    {
        auto output
            = must(run(secret_tool({ "store", "--label=other", "service", "io.quillary.desktop", "username", account }), secret, 20));
        ASSERT_TRUE(output.success) << output.standard_error;
    }

    // Hides the free function of the same name and goes through the command instead. Returns
    // \"null\" on success, otherwise the error message.
    std::string set_key(std::string const& provider, std::string const& key)
    {
        auto outcome = command("ai_set_key", { { "provider", provider }, { "key", key } });
        m_outputs += outcome.text;
        return outcome.text;
    }

    Json status()
    {
        auto outcome = command("ai_status");
        m_outputs += outcome.text;
        EXPECT_TRUE(outcome.ok) << outcome.text;
        // With exceptions turned off, malformed text gives a discarded value instead of throwing.
        return Json::parse(outcome.text, nullptr, false);
    }

    std::string const& outputs() const { return m_outputs; }
    std::string const& address() const { return m_address; }

    // Locks the collection that keys are saved in, as a timeout or the user would. No prompter
    // runs on the test's bus, so a prompt to unlock it again ends dismissed.
    void lock_keys_collection()
    {
        auto output = must(run(dbus_send({ "--dest=org.freedesktop.secrets", "/org/freedesktop/secrets",
                                   "org.freedesktop.Secret.Service.Lock", "array:objpath:/org/freedesktop/secrets/aliases/default" }),
            {}, 20));
        ASSERT_TRUE(output.success) << output.standard_error;
    }

    // How many items the store holds under our service and `account`, locked ones included.
    std::size_t items_of(std::string const& account)
    {
        // SearchItems answers with two lists, unlocked and locked items, and dbus-send prints
        // both.
        auto output = must(
            run(dbus_send({ "--dest=org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service.SearchItems",
                    "dict:string:string:service,io.quillary.desktop,username," + account }),
                {}, 20));
        EXPECT_TRUE(output.success) << output.standard_error;
        // Each item is printed as one `object path` entry, so one locked item and no unlocked one
        // count as 1.
        std::size_t count = 0;
        for (auto at = output.standard_output.find("object path"); at != std::string::npos;
             at = output.standard_output.find("object path", at + 1))
            ++count;
        return count;
    }

private:
    // A method of its own because start_bus has a local `variables` that hides the one meant here.
    void variables_for_commands() { variables.insert(variables.end(), m_bus.begin(), m_bus.end()); }

    ToolCommand on_bus(std::string program, std::vector<std::string> arguments)
    {
        auto environment = current_environment();
        // The bus entries go in front of the inherited ones, since getenv returns the first match
        // for a name.
        environment.insert(environment.begin(), m_bus.begin(), m_bus.end());
        return { std::move(program), std::move(arguments), std::nullopt, environment };
    }

    ToolCommand secret_tool(std::vector<std::string> arguments) { return on_bus("/usr/bin/secret-tool", std::move(arguments)); }

    ToolCommand dbus_send(std::vector<std::string> arguments)
    {
        // --print-reply makes dbus-send wait for the answer, so an error reply shows up as a
        // failed run.
        arguments.insert(arguments.begin(), { "--session", "--print-reply" });
        return on_bus("/usr/bin/dbus-send", std::move(arguments));
    }

    // EXPECT does not leave the function, so a run that could not happen marks the test as failed
    // and yields an empty Output instead of reading a missing value.
    static Output must(Result<Output> result)
    {
        EXPECT_FALSE(result.is_error()) << result.error().message;
        return result.is_error() ? Output {} : result.value();
    }

    // The process id of dbus-run-session; -1 until start_bus forks, which tells TearDown that
    // there is nothing to end.
    pid_t m_session { -1 };
    std::string m_address;
    // The bus address, home and runtime folder, shared by the commands under test and the tools in
    // on_bus.
    Environment m_bus;
    std::string m_outputs;
};

// A Secret Service on the test's bus whose every prompt ends dismissed, as when the user
// cancels it. Creating an item answers with a prompt (as a service does that asks before it
// unlocks or lets the item in); no item is ever made, so searches find none.
class DismissingSecretService {
public:
    explicit DismissingSecretService(std::string const& address)
    {
        // A private connection is shared with no one else in the process, so this object must
        // close it before dropping its reference.
        m_bus = dbus_connection_open_private(address.c_str(), nullptr);
        EXPECT_TRUE(m_bus && dbus_bus_register(m_bus, nullptr));
        // With this flag on, libdbus ends the whole process when the bus goes away.
        dbus_connection_set_exit_on_disconnect(m_bus, FALSE);
        // Being primary owner proves that no keyring holds the name, which is why the bus must be
        // started without one.
        EXPECT_EQ(dbus_bus_request_name(m_bus, "org.freedesktop.secrets", 0, nullptr), DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER);
        // From here until the join in the destructor only this thread uses the connection.
        m_thread = std::thread([this] { serve(); });
    }
    // The thread must have ended before the connection is closed under it. It notices the flag
    // after a wait of at most about 20 ms.
    ~DismissingSecretService()
    {
        m_running = false;
        m_thread.join();
        dbus_connection_close(m_bus);
        dbus_connection_unref(m_bus);
    }

    // Prompts answered as dismissed. Atomic because the serving thread raises it while the test
    // reads it.
    std::atomic<int> prompts { 0 };

private:
    // CreateItem hands out this path and the Completed signal comes from it; the two must agree,
    // or the client would miss the end of its prompt.
    static constexpr char const* PROMPT = "/org/freedesktop/secrets/prompt/p1";

    // Waits up to 20 ms for traffic, then empties the queue before looking at m_running again.
    // Messages other than method calls, such as the bus's own signals, are dropped.
    void serve()
    {
        while (m_running) {
            dbus_connection_read_write(m_bus, 20);
            while (DBusMessage* message = dbus_connection_pop_message(m_bus)) {
                if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_CALL)
                    answer(message);
                dbus_message_unref(message);
            }
        }
    }

    // Sends one reply per call: a branch either fills the prepared method return or replaces it
    // with an error. For a prompt, the signal follows the reply.
    void answer(DBusMessage* call)
    {
        DBusMessage* reply = dbus_message_new_method_return(call);
        DBusMessageIter iter, inner;
        dbus_message_iter_init_append(reply, &iter);
        char const* empty = "";
        char const* none = "/";
        bool dismiss = false;
        if (dbus_message_is_method_call(call, "org.freedesktop.DBus.Properties", "GetAll")) {
            // An array opened and closed at once is a valid empty one: the service reports no
            // properties.
            dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "{sv}", &inner);
            dbus_message_iter_close_container(&iter, &inner);
        } else if (dbus_message_is_method_call(call, "org.freedesktop.Secret.Service", "OpenSession")) {
            char const* algorithm = "";
            dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &algorithm, DBUS_TYPE_INVALID);
            // Refusing encrypted sessions with NotSupported lets the client ask again for a plain
            // one, so the fake needs no cryptography.
            if (std::string_view(algorithm) != "plain") {
                dbus_message_unref(reply);
                reply = dbus_message_new_error(call, DBUS_ERROR_NOT_SUPPORTED, "Only plain sessions here.");
            } else {
                char const* session = "/org/freedesktop/secrets/session/s1";
                // The reply is a variant with the algorithm's output, an empty string for plain,
                // followed by the session path.
                dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT, "s", &inner);
                dbus_message_iter_append_basic(&inner, DBUS_TYPE_STRING, &empty);
                dbus_message_iter_close_container(&iter, &inner);
                dbus_message_iter_append_basic(&iter, DBUS_TYPE_OBJECT_PATH, &session);
            }
        } else if (dbus_message_is_method_call(call, "org.freedesktop.Secret.Collection", "CreateItem")) {
            // The path \"/\" stands for no item, and a real prompt path beside it tells the client
            // that it must prompt first.
            dbus_message_iter_append_basic(&iter, DBUS_TYPE_OBJECT_PATH, &none);
            dbus_message_iter_append_basic(&iter, DBUS_TYPE_OBJECT_PATH, &PROMPT);
        } else if (dbus_message_is_method_call(call, "org.freedesktop.Secret.Service", "SearchItems")) {
            // Two empty lists, for unlocked and locked items.
            for (int list = 0; list < 2; ++list) {
                dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "o", &inner);
                dbus_message_iter_close_container(&iter, &inner);
            }
        } else if (dbus_message_is_method_call(call, "org.freedesktop.Secret.Prompt", "Prompt")) {
            dismiss = true;
        } else {
            dbus_message_unref(reply);
            reply = dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_METHOD, "Not in this fake.");
        }
        dbus_connection_send(m_bus, reply, nullptr);
        dbus_message_unref(reply);
        if (dismiss) {
            // The client listens for the end of the prompt before it asks for it.
            DBusMessage* completed = dbus_message_new_signal(PROMPT, "org.freedesktop.Secret.Prompt", "Completed");
            // Completed carries the dismissed flag and a variant result; the result is only a
            // filler path, as nothing was made.
            dbus_message_iter_init_append(completed, &iter);
            dbus_bool_t dismissed = TRUE;
            dbus_message_iter_append_basic(&iter, DBUS_TYPE_BOOLEAN, &dismissed);
            dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT, "o", &inner);
            dbus_message_iter_append_basic(&inner, DBUS_TYPE_OBJECT_PATH, &none);
            dbus_message_iter_close_container(&iter, &inner);
            dbus_connection_send(m_bus, completed, nullptr);
            dbus_message_unref(completed);
            ++prompts;
        }
        dbus_connection_flush(m_bus);
    }

    DBusConnection* m_bus { nullptr };
    std::atomic<bool> m_running { true };
    std::thread m_thread;
};

// Every regular file under `folder` whose bytes hold `text`.
std::vector<std::string> files_holding(fs::path const& folder, std::string const& text)
{
    // Reads every file whole and compares raw bytes, so a text stored encoded or encrypted is not
    // found.
    std::vector<std::string> found;
    for (auto const& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && read_file(entry.path()).find(text) != std::string::npos)
            found.push_back(entry.path().string());
    }
    return found;
}

} // namespace

TEST_F(SecretStore, a_key_is_saved_trimmed_replaced_and_removed_and_never_shown)
{
    start_bus(true);
    std::string const key = "sk-marker-6d1f2a90";
    // The space, tab and newline around the key must be gone in the store. \"null\" is the
    // command's result on success.
    EXPECT_EQ(set_key("openai", " \t" + key + "\n"), "null");
    EXPECT_EQ(lookup("openai-key"), key);
    EXPECT_EQ(lookup("openrouter-key"), std::nullopt);

    auto providers = status();
    EXPECT_EQ(providers[2].dump(), R"({"id":"openai","ready":true,"detail":"Key saved in the system password vault."})");
    EXPECT_EQ(providers[3].dump(), R"({"id":"openrouter","ready":false,"detail":"No key saved."})");

    // A refused key leaves the saved one in place.
    EXPECT_EQ(set_key("openai", key + " x"), messages::KEY_NOT_VALID);
    // 401 bytes is one over LONGEST_KEY; the 400 tried below is the longest accepted.
    EXPECT_EQ(set_key("openai", std::string(401, 'k')), messages::KEY_NOT_VALID);
    EXPECT_EQ(set_key("codex", key), messages::UNKNOWN_PROVIDER);
    EXPECT_EQ(lookup("openai-key"), key);
    EXPECT_EQ(set_key("openai", std::string(400, 'k')), "null");
    EXPECT_EQ(lookup("openai-key"), std::string(400, 'k'));
    EXPECT_EQ(set_key("openrouter", key), "null");

    EXPECT_EQ(outputs().find(key), std::string::npos);
    // The marker key is still saved for the other provider here, so the search also covers
    // whatever the keyring wrote under root.
    EXPECT_EQ(files_holding(root(), key), std::vector<std::string> {});

    // U+3000 is the ideographic space: trimming covers Unicode white space, so nothing is left and
    // the key is removed.
    EXPECT_EQ(set_key("openai", " \u3000 "), "null");
    EXPECT_EQ(lookup("openai-key"), std::nullopt);
    // Removing a key that is already gone succeeds too.
    EXPECT_EQ(set_key("openai", ""), "null");
    EXPECT_EQ(lookup("openrouter-key"), key);
}

TEST_F(SecretStore, a_key_written_by_another_client_is_read_trimmed_or_not_at_all)
{
    start_bus(true);
    struct Case {
        std::string stored;
        bool ready;
    };
    // Outer white space is trimmed away. A line break inside would start a new header line, U+0085
    // is a control character of two bytes in UTF-8, and an empty text is no key.
    std::vector<Case> const cases {
        { "  sk-other\r\n", true },
        { "sk-other\r\nX-Injected: yes", false },
        { "sk-\u0085other", false },
        { "", false },
    };
    for (auto const& [stored, ready] : cases) {
        // Storing under the same attributes replaces the earlier item, so each round sees its own
        // text.
        store_as_another_client("openrouter-key", stored);
        EXPECT_EQ(status()[3]["ready"], ready) << stored;
    }
}

TEST_F(SecretStore, without_a_secret_service_keys_fail_to_save_and_read_as_absent)
{
    start_bus(false);
    EXPECT_EQ(set_key("openai", "sk-anything"), messages::COULD_NOT_SAVE_KEY);
    // A lone space trims to nothing, so this is a removal and fails with the message for removing.
    EXPECT_EQ(set_key("openrouter", " "), messages::COULD_NOT_REMOVE_KEY);
    auto providers = status();
    EXPECT_EQ(providers[2]["detail"], messages::NO_KEY_SAVED);
    EXPECT_EQ(providers[3]["detail"], messages::NO_KEY_SAVED);
}

TEST_F(SecretStore, a_dismissed_prompt_neither_saves_nor_removes_a_key)
{
    // The real keyring with its collection locked: the prompt to unlock it ends dismissed.
    start_bus(true);
    EXPECT_EQ(set_key("openai", "sk-first"), "null");
    lock_keys_collection();
    EXPECT_EQ(set_key("openai", ""), messages::COULD_NOT_REMOVE_KEY);
    EXPECT_EQ(set_key("openai", "sk-second"), messages::COULD_NOT_SAVE_KEY);
    // Still one item: the first was not deleted and no second was added.
    EXPECT_EQ(items_of("openai-key"), 1u);
    // Nothing stored and nothing to unlock: removing is still a success.
    EXPECT_EQ(set_key("openrouter", ""), "null");
}

TEST_F(SecretStore, a_dismissed_prompt_to_create_the_item_is_not_a_saved_key)
{
    start_bus(false);
    // Needs the address from start_bus, and is destroyed at the end of the test body, before
    // TearDown ends the bus.
    DismissingSecretService service(address());
    EXPECT_EQ(set_key("openai", "sk-anything"), messages::COULD_NOT_SAVE_KEY);
    // Shows that saving got as far as the prompt and did not fail earlier.
    EXPECT_EQ(service.prompts, 1);
}
