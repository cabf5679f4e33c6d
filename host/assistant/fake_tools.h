#pragma once

#include "assistant/runner.h"
#include "core/json.h"
#include "install/test_support.h"

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// Fake "codex" and "claude" programs in a folder of their own, put first on PATH for a
// hostcmd run. Each records how it was started (arguments, working folder and its mode, the
// files there, environment, input) under FAKE_LOG/<name>/, then acts the script it was given.
namespace quillary::assistant::testing {

// Whether `pid` has ended (a zombie counts as ended), waiting up to two seconds for it.
bool process_is_gone(pid_t pid);

struct CommandRun {
    bool ok { false };
    // The success value as JSON text, or the failure sentence.
    std::string text;
    // The success value when it is a JSON string.
    std::string answer;
};

class FakeTools {
public:
    FakeTools();

    void install(std::string const& name, std::string const& script);
    // Runs `hostcmd name -` with `arguments` on its standard input.
    CommandRun command(std::string const& name, Json const& arguments = Json::object(), int limit_seconds = 60);

    std::string recorded(std::string const& tool, std::string const& what) const;
    bool ran(std::string const& tool) const;
    std::vector<std::string> arguments(std::string const& tool) const;
    Environment environment(std::string const& tool) const;
    // What is left in the temporary folder that the tools' workspaces are made in.
    std::vector<std::string> temporary_files() const;

    std::filesystem::path const& root() const { return m_temp.path(); }
    std::filesystem::path bin() const { return root() / "bin"; }
    std::filesystem::path log() const { return root() / "log"; }
    std::filesystem::path temporary() const { return root() / "tmp"; }

    // Added to or replacing the variables that hostcmd starts with.
    Environment variables;

private:
    install::testing::TempDir m_temp;
};

}
