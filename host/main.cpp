#include "shell/application.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

// The program reads no argument and no environment variable of its own.
int main()
{
    // A write to a pipe or connection whose reader has gone fails instead of ending the program.
    std::signal(SIGPIPE, SIG_IGN);
    int status = quillary::shell::run_application({});
    std::fflush(nullptr);
    // Assistant commands may still be running on the task pool; they are abandoned.
    _exit(status);
}
