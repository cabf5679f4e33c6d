// Preloaded into a test process to make one system call fail, or to kill the process, at an
// exact point. Every call below is counted; when the count of the chosen call (or of all of
// them, for "any") reaches QUILLARY_FAULT_NTH, the shim either fails it with
// QUILLARY_FAULT_ERRNO or sends itself SIGKILL (QUILLARY_FAULT_MODE=kill; kill-parent sends it to
// its parent process first). With
// QUILLARY_FAULT_PERSIST=1 every later call of that kind fails as well. When the fault fires,
// the file named by QUILLARY_FAULT_REPORT is created, so that a test knows it was reached.

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

static long g_count;
static int g_fired;

static void report(void)
{
    char const* path = getenv("QUILLARY_FAULT_REPORT");
    if (path && !g_fired) {
        int fd = (int)syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0)
            close(fd);
    }
    g_fired = 1;
}

// Returns the errno to fail with, or 0 to let the call through.
static int inject(char const* name)
{
    char const* call = getenv("QUILLARY_FAULT_CALL");
    char const* nth = getenv("QUILLARY_FAULT_NTH");
    if (!call || !nth)
        return 0;
    if (strcmp(call, "any") != 0 && strcmp(call, name) != 0)
        return 0;
    long target = atol(nth);
    long count = ++g_count;
    int persist = getenv("QUILLARY_FAULT_PERSIST") && strcmp(getenv("QUILLARY_FAULT_PERSIST"), "1") == 0;
    if (count < target || (count > target && !persist))
        return 0;
    report();
    char const* mode = getenv("QUILLARY_FAULT_MODE");
    // "kill-parent" ends the program that started this process first (a web process's app),
    // as when the whole program is killed at this point.
    if (mode && strcmp(mode, "kill-parent") == 0)
        kill(getppid(), SIGKILL);
    if (mode && (strcmp(mode, "kill") == 0 || strcmp(mode, "kill-parent") == 0))
        raise(SIGKILL);
    char const* code = getenv("QUILLARY_FAULT_ERRNO");
    return code ? atoi(code) : EIO;
}

#define REAL(name, type) ((type)dlsym(RTLD_NEXT, name))

int openat(int folder, char const* path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | __O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    int error = inject("openat");
    if (error) {
        errno = error;
        return -1;
    }
    return REAL("openat", int (*)(int, char const*, int, ...))(folder, path, flags, mode);
}

int open(char const* path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | __O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    int error = inject("open");
    if (error) {
        errno = error;
        return -1;
    }
    return REAL("open", int (*)(char const*, int, ...))(path, flags, mode);
}

ssize_t write(int fd, void const* buffer, size_t size)
{
    int error = inject("write");
    if (error) {
        errno = error;
        return -1;
    }
    return REAL("write", ssize_t(*)(int, void const*, size_t))(fd, buffer, size);
}

int fsync(int fd)
{
    int error = inject("fsync");
    if (error) {
        errno = error;
        return -1;
    }
    return REAL("fsync", int (*)(int))(fd);
}

int renameat(int from_folder, char const* from, int to_folder, char const* to)
{
    int error = inject("renameat");
    if (error) {
        errno = error;
        return -1;
    }
    return REAL("renameat", int (*)(int, char const*, int, char const*))(from_folder, from, to_folder, to);
}

int rename(char const* from, char const* to)
{
    int error = inject("rename");
    if (error) {
        errno = error;
        return -1;
    }
    return REAL("rename", int (*)(char const*, char const*))(from, to);
}

int unlinkat(int folder, char const* path, int flags)
{
    int error = inject("unlinkat");
    if (error) {
        errno = error;
        return -1;
    }
    return REAL("unlinkat", int (*)(int, char const*, int))(folder, path, flags);
}

int mkdirat(int folder, char const* path, mode_t mode)
{
    int error = inject("mkdirat");
    if (error) {
        errno = error;
        return -1;
    }
    return REAL("mkdirat", int (*)(int, char const*, mode_t))(folder, path, mode);
}
