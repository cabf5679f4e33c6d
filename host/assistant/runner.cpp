/*
 * Runs one command-line tool as a child process, feeds it its input and collects both output
 * streams under a time limit. The calling thread creates three pipes, spawns the tool, then
 * watches for its exit, while one thread writes the input and two read the outputs. The threads
 * share a RunState, which carries the stop signal, the count of finished helpers and the captured
 * bytes. The helpers must be joined before the captured bytes are read or the state is destroyed.
 */
#include "assistant/runner.h"
#include "assistant/messages.h"
#include "assistant/text.h"
#include "core/scope_guard.h"
#include "core/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quillary::assistant {

namespace {

using Clock = std::chrono::steady_clock;
// Also bounds how late the time limit is noticed, as the limit is checked once per round.
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(100);
// How long the readers may go on after the tool exited: a process the tool started can keep
// its output open for ever.
constexpr auto DRAIN_LIMIT = std::chrono::seconds(2);

// What the writer and the two readers of one run share with the thread that polls the tool.
class RunState {
public:
    RunState()
        : m_stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
    }

    bool valid() const { return m_stop.valid(); }
    int stop_fd() const { return m_stop.get(); }

    // Tells every helper to end now, whatever it was waiting for.
    void request_stop()
    {
        // An eventfd takes eight-byte values. Nobody reads it back, so it stays readable for all
        // helpers, and asking twice does no harm.
        std::uint64_t one = 1;
        [[maybe_unused]] auto ignored = ::write(m_stop.get(), &one, sizeof one);
    }

    // Each helper calls this once, as its last step. The writer has no slot to fill.
    void finish(std::string* slot = nullptr, std::string bytes = {})
    {
        std::lock_guard lock(m_mutex);
        if (slot)
            *slot = std::move(bytes);
        ++m_finished;
        m_done.notify_all();
    }

    // May return at the deadline with helpers still running, so the caller must still stop and
    // join them.
    void wait_until_finished(std::size_t helpers, Clock::time_point deadline)
    {
        std::unique_lock lock(m_mutex);
        m_done.wait_until(lock, deadline, [&] { return m_finished >= helpers; });
    }

    std::string captured_output;
    std::string captured_error;

private:
    UniqueFd m_stop;
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::size_t m_finished { 0 };
};

// Waits until `fd` is ready for `events`; false when the run asked its helpers to stop.
bool wait_ready(int fd, short events, int stop_fd)
{
    while (true) {
        pollfd fds[2] = { { fd, events, 0 }, { stop_fd, POLLIN, 0 } };
        int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        // A stop wins even when fd is ready as well. An error or hang-up on fd counts as ready,
        // and the caller's read or write then finds out.
        if (ready < 0 || fds[1].revents)
            return false;
        return true;
    }
}

// The pipe is made non-blocking so that a full one gives EAGAIN and the wait happens in
// wait_ready, where a stop can end it. A blocking write to a tool that never reads could hold up
// the join for ever.
void write_input(UniqueFd fd, std::string input, RunState& state)
{
    // A write to a tool that stopped reading must fail with EPIPE, never end the program.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) | O_NONBLOCK);
    std::size_t written = 0;
    while (written < input.size()) {
        auto count = ::write(fd.get(), input.data() + written, input.size() - written);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno == EAGAIN && wait_ready(fd.get(), POLLOUT, state.stop_fd()))
            continue;
        // Input that is left over is dropped without an error; the tool's exit status decides the
        // outcome.
        break;
    }
    // Closing the pipe is how the tool sees the end of its input.
    fd.reset();
    state.finish();
}

void read_output(UniqueFd fd, std::string* slot, RunState& state)
{
    std::string bytes;
    std::string buffer(65536, '\0');
    while (bytes.size() < CAPTURE_CAP && wait_ready(fd.get(), POLLIN, state.stop_fd())) {
        // Never asks for more than the cap leaves: with 4,194,300 bytes held, only 4 more are
        // read.
        auto wanted = std::min(buffer.size(), CAPTURE_CAP - bytes.size());
        auto count = ::read(fd.get(), buffer.data(), wanted);
        if (count > 0)
            bytes.append(buffer.data(), static_cast<std::size_t>(count));
        else if (count < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    // Closing at the cap gives a tool that writes on a broken pipe.
    fd.reset();
    // Whatever was read is handed over, even after a stop or a failed read.
    state.finish(slot, std::move(bytes));
}

bool holds_nul(std::string const& text)
{
    return text.find('\0') != std::string::npos;
}

// The pointers lead into the strings themselves, so texts must outlive the result and stay
// unchanged. The closing null is the end mark that argv and envp need.
std::vector<char*> pointers_to(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

struct Pipe {
    UniqueFd read_end;
    UniqueFd write_end;
};

std::optional<Pipe> make_pipe()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    return Pipe { UniqueFd(fds[0]), UniqueFd(fds[1]) };
}

// Starts the tool with the three pipe ends as its standard streams and nothing else open, in
// a session of its own, with SIGPIPE at its default and no signal blocked.
std::optional<pid_t> spawn_tool(ToolCommand const& command, Pipe& input, Pipe& output, Pipe& error)
{
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return std::nullopt;
    ScopeGuard destroy_actions([&] { posix_spawn_file_actions_destroy(&actions); });
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return std::nullopt;
    ScopeGuard destroy_attributes([&] { posix_spawnattr_destroy(&attributes); });

    // The actions run in this order: closing everything from 3 up before the copies are made would
    // close the pipe ends too.
    bool prepared = posix_spawn_file_actions_adddup2(&actions, input.read_end.get(), 0) == 0
        && posix_spawn_file_actions_adddup2(&actions, output.write_end.get(), 1) == 0
        && posix_spawn_file_actions_adddup2(&actions, error.write_end.get(), 2) == 0
        && posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
    // The tool changes folder before it is started, so a relative program path would be looked up
    // from the working folder.
    if (prepared && command.working_folder)
        prepared = posix_spawn_file_actions_addchdir_np(&actions, command.working_folder->c_str()) == 0;
    sigset_t defaults, mask;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&mask);
    // The signal sets count only with their flags. The new session makes the child's process id
    // its group id too, which the kill in run relies on.
    prepared = prepared && posix_spawnattr_setsigdefault(&attributes, &defaults) == 0 && posix_spawnattr_setsigmask(&attributes, &mask) == 0
        && posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID) == 0;
    if (!prepared)
        return std::nullopt;

    std::vector<std::string> arguments { command.program };
    arguments.insert(arguments.end(), command.arguments.begin(), command.arguments.end());
    auto environment = command.environment;
    auto argv = pointers_to(arguments);
    auto envp = pointers_to(environment);
    pid_t child = 0;
    if (posix_spawn(&child, command.program.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0)
        return std::nullopt;
    return child;
}

void reap(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
}

}

// A tool that exits with a failure is still a result, with success false. Errors are for a tool
// that could not start, could not be waited for or ran too long, and then its captured output is
// lost.
Result<Output> run(ToolCommand const& command, std::string const& input, int limit_seconds)
{
    // A text holding U+0000 cannot become a C string without being cut short.
    bool cut = holds_nul(command.program) || std::any_of(command.arguments.begin(), command.arguments.end(), holds_nul)
        || std::any_of(command.environment.begin(), command.environment.end(), holds_nul)
        || (command.working_folder && holds_nul(command.working_folder->string()));
    if (cut)
        return Error::from_message(messages::START_FAILED);

    // Declared before the helpers and their guard, so that it is destroyed after they are joined.
    RunState state;
    auto input_pipe = make_pipe();
    auto output_pipe = make_pipe();
    auto error_pipe = make_pipe();
    if (!state.valid() || !input_pipe || !output_pipe || !error_pipe)
        return Error::from_message(messages::START_FAILED);
    auto child = spawn_tool(command, *input_pipe, *output_pipe, *error_pipe);
    if (!child)
        return Error::from_message(messages::START_FAILED);
    // While this process held these ends, the readers would never see the end of the output and
    // the writer would never get EPIPE.
    input_pipe->read_end.reset();
    output_pipe->write_end.reset();
    error_pipe->write_end.reset();

    std::vector<std::thread> helpers;
    // Covers each way out from here on, including when only some of the threads could be started.
    ScopeGuard join_helpers([&] {
        state.request_stop();
        for (auto& helper : helpers)
            helper.join();
    });
    try {
        helpers.emplace_back(write_input, std::move(input_pipe->write_end), input, std::ref(state));
        helpers.emplace_back(read_output, std::move(output_pipe->read_end), &state.captured_output, std::ref(state));
        helpers.emplace_back(read_output, std::move(error_pipe->read_end), &state.captured_error, std::ref(state));
    } catch (std::system_error const&) {
        ::kill(-*child, SIGKILL);
        reap(*child);
        return Error::from_message(messages::START_FAILED);
    }

    auto start = Clock::now();
    // The descriptor becomes readable when the tool exits, which ends the wait early. If it cannot
    // be opened, the loop sleeps instead.
    UniqueFd exit_notice(static_cast<int>(::syscall(SYS_pidfd_open, *child, 0)));
    while (true) {
        int status = 0;
        // Asked before the time limit, so a tool that has already ended is not reported as too
        // slow.
        auto waited = ::waitpid(*child, &status, WNOHANG);
        if (waited == *child) {
            state.wait_until_finished(helpers.size(), Clock::now() + DRAIN_LIMIT);
            state.request_stop();
            for (auto& helper : helpers)
                helper.join();
            // Leaves the guard nothing to do, since joining a thread twice throws.
            helpers.clear();
            return Output { decode_lossy(state.captured_output), decode_lossy(state.captured_error),
                WIFEXITED(status) && WEXITSTATUS(status) == 0 };
        }
        if (waited < 0 && errno == EINTR)
            continue;
        if (waited < 0)
            return Error::from_message(messages::STOPPED_ANSWERING);
        if (Clock::now() - start > std::chrono::seconds(limit_seconds)) {
            // The tool leads its own process group, so this also ends whatever it started.
            ::kill(-*child, SIGKILL);
            // Collects the killed child so that it does not remain as a zombie.
            reap(*child);
            return Error::from_message(messages::TOOK_TOO_LONG);
        }
        if (exit_notice) {
            pollfd notice { exit_notice.get(), POLLIN, 0 };
            ::poll(&notice, 1, static_cast<int>(POLL_INTERVAL.count()));
        } else {
            std::this_thread::sleep_for(POLL_INTERVAL);
        }
    }
}

}
