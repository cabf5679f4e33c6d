// Runs one command exactly as a page call would (same argument reading, texts and threads)
// and prints the outcome: the success value as JSON with exit status 0, or the failure text
// with exit status 1.
//
//   hostcmd NAME ['JSON-ARGUMENTS' | -]
//
// With "-" the arguments are read from standard input: one command-line argument cannot
// carry the largest requests.

#include "app/commands.h"
#include "core/file_writer.h"
#include "core/paths.h"
#include "core/router.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <glib.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Without a window there are no dialogs, so no path is ever granted for writing.
class DriverServices final : public quillary::ShellServices {
public:
    void handle(quillary::CommandCall& call) override
    {
        if (call.name == "plugin:fs|write_file") {
            auto written = quillary::write_file_command(call, m_grants);
            if (written.is_error())
                call.reply->fail(written.error().message);
            else
                call.reply->succeed(nullptr);
            return;
        }
        call.reply->fail("Command " + call.name + " needs the application window");
    }

private:
    quillary::WriteGrants m_grants;
};

// Reads all of standard input in large blocks (a stream iterator takes seconds for 100 MB).
std::string read_standard_input()
{
    std::string text;
    struct stat status { };
    if (fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode))
        text.reserve(static_cast<std::size_t>(status.st_size));
    char block[1 << 16];
    for (;;) {
        ssize_t count = read(STDIN_FILENO, block, sizeof(block));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        text.append(block, static_cast<std::size_t>(count));
    }
    return text;
}

// Writes `text` and a line break to standard output from the answer's own buffer: an answer of
// megabytes is not copied again on its way out.
void print_line(std::string text)
{
    text += '\n';
    for (std::size_t at = 0; at < text.size();) {
        ssize_t count = write(STDOUT_FILENO, text.data() + at, text.size() - at);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        at += static_cast<std::size_t>(count);
    }
}

}

int main(int argc, char** argv)
{
    using namespace quillary;
    auto commands = command_table(default_handlers());
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: hostcmd NAME ['JSON-ARGUMENTS' | -]\nNAME is one of:";
        for (auto name : commands.names())
            std::cerr << " " << name;
        std::cerr << "\n";
        return 2;
    }
    Json arguments = Json::object();
    // As in the application: a write to a closed pipe fails instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    if (argc == 3) {
        std::string text = argv[2];
        if (text == "-")
            text = read_standard_input();
        auto read = read_json(text);
        std::string().swap(text);
        if (!read) {
            std::cerr << "hostcmd: the arguments are not valid JSON\n";
            return 2;
        }
        arguments = std::move(*read);
    }

    // One call per run: one worker answers it, as a worker of the application's pool would.
    auto* pool = new TaskPool(1);
    Host host { HostHandle { app_data_dir() }, std::move(commands), pool };
    DriverServices services;
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    int status = 1;

    CommandCall call;
    call.name = argv[1];
    call.arguments = std::move(arguments);
    call.reply = std::make_shared<Reply>([&](bool ok, std::string json) {
        if (ok) {
            print_line(std::move(json));
            status = 0;
        } else {
            print_line(read_json(json).value_or(Json("")).get<std::string>());
        }
        g_main_loop_quit(loop);
    });
    route_call(call, host, services);
    g_main_loop_run(loop);
    _exit(status);
}
