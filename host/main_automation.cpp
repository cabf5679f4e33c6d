#include "shell/application.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// The test build: the same program with WebDriver automation allowed and dialogs answered
// from the file named by QUILLARY_TEST_DIALOGS (one line per dialog: a path, or an empty
// line for a cancel). The line is read when the dialog opens, so a test may append to the
// file while the app runs. What each dialog proposed (its folder and name, its title and its
// buttons' labels) is appended to the same file name followed by ".proposed".
// QUILLARY_TEST_VISITABLE_ORIGIN names one more origin that the window may navigate to, for
// tests of what a page of another origin gets.
int main(int argc, char** argv)
{
    // A write to a pipe or connection whose reader has gone fails instead of ending the program.
    std::signal(SIGPIPE, SIG_IGN);
    quillary::shell::ShellOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--automation") == 0)
            options.automation = true;
    }
    if (char const* script_path = std::getenv("QUILLARY_TEST_DIALOGS"); script_path && *script_path) {
        auto used = std::make_shared<std::size_t>(0);
        options.dialog_script = [path = std::string(script_path), used](
                                    quillary::shell::DialogProposal const& proposal) -> std::optional<std::optional<std::string>> {
            // What each dialog proposed, one line per dialog: the folder, the name, the title, the
            // accepting button's label and the cancelling one's, each after a tab.
            std::ofstream(path + ".proposed", std::ios::app) << proposal.folder << '\t' << proposal.name << '\t' << proposal.title << '\t'
                                                             << proposal.accept << '\t' << proposal.cancel << '\n';
            std::ifstream in(path);
            std::string line;
            for (std::size_t i = 0; i <= *used; ++i) {
                if (!std::getline(in, line))
                    return std::nullopt;
            }
            ++*used;
            if (line.empty())
                return std::optional<std::string> {};
            return std::optional<std::string> { line };
        };
    }
    if (char const* origin = std::getenv("QUILLARY_TEST_VISITABLE_ORIGIN"); origin && *origin)
        options.visitable_origin = origin;
    int status = quillary::shell::run_application(std::move(options));
    std::fflush(nullptr);
    _exit(status);
}
