#include "assistant/fake_tools.h"
#include "assistant/messages.h"

#include <chrono>
#include <csignal>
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

std::string replaced(std::string text, std::string const& placeholder, std::string const& value)
{
    text.replace(text.find(placeholder), placeholder.size(), value);
    return text;
}

class SecretStore : public FakeTools, public ::testing::Test {
protected:
    void start_bus(bool with_keyring)
    {
        auto home = root() / "home", runtime = root() / "run";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        write_file(root() / "bus.conf", replaced(BUS_CONFIGURATION, "@ROOT@", root().string()));
        Environment environment = current_environment();
        std::erase_if(environment, [](std::string const& entry) { return entry.rfind("XDG_", 0) == 0 || entry.rfind("DBUS_", 0) == 0; });
        Environment own { "HOME=" + home.string(), "XDG_RUNTIME_DIR=" + runtime.string(),
            "XDG_DATA_HOME=" + (home / ".local/share").string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
            "ROOT=" + root().string(), std::string("WITH_KEYRING=") + (with_keyring ? "1" : "0") };
        std::erase_if(environment, [](std::string const& entry) { return entry.rfind("HOME=", 0) == 0; });
        environment.insert(environment.end(), own.begin(), own.end());

        std::vector<std::string> argv { "/usr/bin/dbus-run-session", "--config-file=" + (root() / "bus.conf").string(), "--", "/bin/sh",
            "-c", BUS_HOLDER };
        std::vector<char*> arguments, variables;
        for (auto& argument : argv)
            arguments.push_back(argument.data());
        arguments.push_back(nullptr);
        for (auto& variable : environment)
            variables.push_back(variable.data());
        variables.push_back(nullptr);
        m_session = ::fork();
        if (m_session == 0) {
            ::execve(arguments[0], arguments.data(), variables.data());
            ::_exit(127);
        }
        for (int wait = 0; wait < 1200 && !fs::exists(root() / "address"); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        auto address = read_file(root() / "address");
        ASSERT_FALSE(address.empty()) << "the private bus did not start";
        address.pop_back();
        m_bus = { "DBUS_SESSION_BUS_ADDRESS=" + address, "HOME=" + home.string(), "XDG_RUNTIME_DIR=" + runtime.string() };
        variables_for_commands();
    }

    void TearDown() override
    {
        if (m_session <= 0)
            return;
        auto holder = read_file(root() / "holder");
        if (!holder.empty())
            ::kill(std::stoi(holder), SIGTERM);
        int status = 0;
        ::waitpid(m_session, &status, 0);
    }

    // What secret-tool, another client of the store, finds under our service and `account`.
    std::optional<std::string> lookup(std::string const& account)
    {
        auto output = must(run(secret_tool({ "lookup", "service", "io.quillary.desktop", "username", account }), {}, 20));
        if (!output.success)
            return std::nullopt;
        return output.standard_output;
    }

    void store_as_another_client(std::string const& account, std::string const& secret)
    {
        auto output
            = must(run(secret_tool({ "store", "--label=other", "service", "io.quillary.desktop", "username", account }), secret, 20));
        ASSERT_TRUE(output.success) << output.standard_error;
    }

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
        return Json::parse(outcome.text, nullptr, false);
    }

    std::string const& outputs() const { return m_outputs; }

private:
    void variables_for_commands() { variables.insert(variables.end(), m_bus.begin(), m_bus.end()); }

    ToolCommand secret_tool(std::vector<std::string> arguments)
    {
        auto environment = current_environment();
        environment.insert(environment.begin(), m_bus.begin(), m_bus.end());
        return { "/usr/bin/secret-tool", std::move(arguments), std::nullopt, environment };
    }

    static Output must(Result<Output> result)
    {
        EXPECT_FALSE(result.is_error()) << result.error().message;
        return result.is_error() ? Output {} : result.value();
    }

    pid_t m_session { -1 };
    Environment m_bus;
    std::string m_outputs;
};

// Every regular file under `folder` whose bytes hold `text`.
std::vector<std::string> files_holding(fs::path const& folder, std::string const& text)
{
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
    EXPECT_EQ(set_key("openai", " \t" + key + "\n"), "null");
    EXPECT_EQ(lookup("openai-key"), key);
    EXPECT_EQ(lookup("openrouter-key"), std::nullopt);

    auto providers = status();
    EXPECT_EQ(providers[2].dump(), R"({"id":"openai","ready":true,"detail":"Key saved in the system password vault."})");
    EXPECT_EQ(providers[3].dump(), R"({"id":"openrouter","ready":false,"detail":"No key saved."})");

    // A refused key leaves the saved one in place.
    EXPECT_EQ(set_key("openai", key + " x"), messages::KEY_NOT_VALID);
    EXPECT_EQ(set_key("openai", std::string(401, 'k')), messages::KEY_NOT_VALID);
    EXPECT_EQ(set_key("codex", key), messages::UNKNOWN_PROVIDER);
    EXPECT_EQ(lookup("openai-key"), key);
    EXPECT_EQ(set_key("openai", std::string(400, 'k')), "null");
    EXPECT_EQ(lookup("openai-key"), std::string(400, 'k'));
    EXPECT_EQ(set_key("openrouter", key), "null");

    EXPECT_EQ(outputs().find(key), std::string::npos);
    EXPECT_EQ(files_holding(root(), key), std::vector<std::string> {});

    EXPECT_EQ(set_key("openai", " \u3000 "), "null");
    EXPECT_EQ(lookup("openai-key"), std::nullopt);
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
    std::vector<Case> const cases {
        { "  sk-other\r\n", true },
        { "sk-other\r\nX-Injected: yes", false },
        { "sk-\u0085other", false },
        { "", false },
    };
    for (auto const& [stored, ready] : cases) {
        store_as_another_client("openrouter-key", stored);
        EXPECT_EQ(status()[3]["ready"], ready) << stored;
    }
}

TEST_F(SecretStore, without_a_secret_service_keys_fail_to_save_and_read_as_absent)
{
    start_bus(false);
    EXPECT_EQ(set_key("openai", "sk-anything"), messages::COULD_NOT_SAVE_KEY);
    EXPECT_EQ(set_key("openrouter", " "), messages::COULD_NOT_REMOVE_KEY);
    auto providers = status();
    EXPECT_EQ(providers[2]["detail"], messages::NO_KEY_SAVED);
    EXPECT_EQ(providers[3]["detail"], messages::NO_KEY_SAVED);
}
