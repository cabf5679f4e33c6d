#include "shell/application.h"

#include <cstdio>
#include <unistd.h>

// The program reads no argument and no environment variable of its own.
int main()
{
    int status = quillary::shell::run_application({});
    std::fflush(nullptr);
    // Assistant commands may still be running on the task pool; they are abandoned.
    _exit(status);
}
