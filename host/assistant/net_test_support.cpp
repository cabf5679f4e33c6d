/*
 * Gives network tests their surroundings: throwaway certificates, a local Python server, and a
 * whole small network in namespaces of its own. Servers get their routes from a JSON file,
 * announce themselves by writing a ready file, and log the requests they receive for
 * `logged_requests` to decode. LocalServer runs one server as a child process for as long as the
 * object lives. WorldRun writes everything into one shell script, runs it to the end in its
 * constructor and keeps only results and logs.
 */
#include "assistant/net_test_support.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quillary::assistant::testing {

namespace fs = std::filesystem;

namespace {

// The macro must be a string literal, because the compiler joins it to the file name.
std::string const server_script = QUILLARY_ASSISTANT_TESTDATA "/test_server.py";

// Makes one shell word of any text. A single quote closes the quoting, adds an escaped quote and
// opens it again: `it's` becomes `'it'\''s'`.
std::string quote(std::string const& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

void write_text(fs::path const& path, std::string const& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
}

void run_or_throw(std::string const& command)
{
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

// Collects 6 bits per character and emits a byte as soon as 8 are there. For `SGk=`, S and G give
// 18 and 6, so 12 bits hold 1158; shifted right by 4 that is 72, `H`. The 4 bits left and k (36)
// give 105, `i`.
std::string base64_decode(std::string const& text)
{
    static std::string const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        auto index = alphabet.find(c);
        // Skips padding and line breaks, which carry no bits.
        if (index == std::string::npos)
            continue;
        value = (value << 6) | static_cast<unsigned>(index);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return out;
}

}

// A file that cannot be opened gives an empty text, which WorldRun relies on for results that were
// never written.
std::string read_text(fs::path const& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> logged_requests(fs::path const& log)
{
    std::vector<std::string> requests;
    std::istringstream lines(read_text(log));
    for (std::string line; std::getline(lines, line);) {
        // Each log line is a JSON object whose `raw` member holds the request in base64, so that
        // line breaks and binary bytes fit on one line.
        if (!line.empty())
            requests.push_back(base64_decode(nlohmann::json::parse(line)["raw"].get<std::string>()));
    }
    return requests;
}

TestCertificates make_certificates(fs::path const& directory, std::string const& subject_alt_names)
{
    // These names must match the files the commands below write.
    TestCertificates out { directory / "ca.pem", directory / "server.pem", directory / "server.key", directory / "certs" };
    auto d = quote(directory.string());
    // Makes a root certificate, then a server key and request, and signs the request with the
    // root. The alternative names go through a file because they are added at signing. `openssl
    // rehash` gives the `certs` folder the hashed names by which OpenSSL looks up a root. The `&&`
    // chain makes any failing step fail the whole.
    run_or_throw("cd " + d
        + " && openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=Quillary-Test-CA -keyout ca.key -out ca.pem"
          " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null"
          " && openssl req -newkey rsa:2048 -nodes -subj /CN=test-server -keyout server.key -out server.csr 2>/dev/null"
          " && printf 'subjectAltName=%s\\n' "
        + quote(subject_alt_names)
        + " > san.ext"
          " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile san.ext -out server.pem "
          "2>/dev/null"
          " && mkdir -p certs && cp ca.pem certs/ca-certificates.crt && openssl rehash certs");
    return out;
}

LocalServer::LocalServer(fs::path const& directory, nlohmann::json const& routes, std::vector<std::string> tls)
{
    // Numbers the files, so that several servers can share one directory.
    static int counter = 0;
    auto stem = directory / ("server" + std::to_string(counter++));
    auto routes_path = stem.string() + ".routes.json";
    auto ready = stem.string() + ".ready";
    m_log = stem.string() + ".log";
    write_text(routes_path, routes.dump());
    write_text(m_log, "");
    std::vector<std::string> argv { "python3", server_script, "--bind", "127.0.0.1", "--routes", routes_path, "--log", m_log.string(),
        "--ready", ready };
    if (!tls.empty()) {
        argv.push_back("--tls");
        argv.insert(argv.end(), tls.begin(), tls.end());
    }
    m_pid = fork();
    if (m_pid == 0) {
        std::vector<char*> pointers;
        // The pointers lead into the strings of `argv`, which must not change between here and
        // `execvp`.
        for (auto& argument : argv)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        execvp("python3", pointers.data());
        // Reached only when python3 could not be run. `_exit` leaves without running the exit
        // handlers and flushing the buffers copied from the parent.
        _exit(127);
    }
    if (m_pid < 0)
        throw std::runtime_error("the test server could not be started");
    // A generous bound: on a busy machine Python alone can take seconds to start. A server that
    // ended before it was ready (a bad route, a port in use) is reported at once.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::exists(ready)) {
        int status = 0;
        // With WNOHANG the call returns 0 while the server still runs, and its process number once
        // it has ended.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            throw std::runtime_error("the test server ended before it was ready ("
                + (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status)) : "signal " + std::to_string(WTERMSIG(status)))
                + ")");
        }
        if (std::chrono::steady_clock::now() > deadline) {
            // The destructor does not run for a constructor that throws.
            kill(m_pid, SIGKILL);
            // Collects the killed child so that no zombie remains.
            waitpid(m_pid, nullptr, 0);
            throw std::runtime_error("the test server was not ready within 120 s");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // No port was passed on the command line; the server reports the one it listens on through the
    // ready file.
    m_port = std::stoi(read_text(ready));
}

LocalServer::~LocalServer()
{
    // The check matters: `kill` with -1 would signal every process the user may signal.
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

std::vector<std::string> fetch_command(std::string const& url, nlohmann::json const& page, bool binary)
{
    nlohmann::json arguments = { { "url", url }, { "binary", binary } };
    // A discarded value means that no page is sent at all, which differs from a page that is null.
    if (!page.is_discarded())
        arguments["page"] = page;
    return { HOSTCMD, "ai_fetch", arguments.dump() };
}

WorldRun::WorldRun(World world, std::vector<std::vector<std::string>> const& commands, TestCertificates const* certificates)
{
    auto const& d = m_directory.path();
    // `await_ready FILE [PID]` waits until a fixture has written its ready file, and fails the
    // run when it has not come within 120 s or when the fixture's process PID has ended first.
    // `$world` is this run's folder, for the ready files of `setup`.
    std::string script = "set -e\nworld=" + quote(d.string())
        + "\n"
          "await_ready() {\n"
          "    for _ in $(seq 2400); do\n"
          "        [ -f \"$1\" ] && return 0\n"
          "        if [ -n \"${2:-}\" ] && ! kill -0 \"$2\" 2>/dev/null; then echo \"ended before it was ready: $1\" >&2; exit 1; fi\n"
          "        sleep 0.05\n"
          "    done\n"
          "    echo \"never ready: $1\" >&2; exit 1\n"
          "}\n"
          "ip link set lo up\n";
    // Addresses that `lo` already has, and ones shared by several sites, are left out, because
    // adding an address twice fails and `set -e` would end the script.
    std::set<std::string> addresses;
    for (auto const& site : world.sites) {
        if (site.address.starts_with("127.") || site.address == "::1" || !addresses.insert(site.address).second)
            continue;
        // A colon marks IPv6. `nodad` skips the check for duplicate addresses, so the address can
        // be used at once.
        if (site.address.find(':') != std::string::npos)
            script += "ip -6 addr add " + site.address + "/128 dev lo nodad\n";
        else
            script += "ip addr add " + site.address + "/32 dev lo\n";
    }
    write_text(d / "hosts", "127.0.0.1 localhost\n" + world.hosts);
    // The mount exists only in the script's own mount namespace; the machine's real hosts file
    // stays as it is.
    script += "mount --bind " + quote((d / "hosts").string()) + " /etc/hosts\n";
    for (size_t i = 0; i < world.sites.size(); ++i) {
        auto const& site = world.sites[i];
        auto stem = (d / ("site" + std::to_string(i))).string();
        write_text(stem + ".routes.json", site.routes.dump());
        write_text(stem + ".log", "");
        script += "python3 " + quote(server_script) + " --bind " + site.address + " --port " + std::to_string(site.port) + " --routes "
            + quote(stem + ".routes.json") + " --log " + quote(stem + ".log") + " --ready " + quote(stem + ".ready");
        if (site.tls && certificates)
            script += " --tls " + quote(certificates->certificate.string()) + " " + quote(certificates->key.string());
        script += " &\n";
        // `$!` is the server just started, so one that ends early is noticed without waiting the
        // full 120 s.
        script += "await_ready " + quote(stem + ".ready") + " $!\n";
    }
    // Up to here any failure ends the run. From here on a command may fail, since its exit status
    // is a result to be recorded.
    script += world.setup + "\nset +e\n";
    for (size_t i = 0; i < commands.size(); ++i) {
        auto stem = (d / ("command" + std::to_string(i))).string();
        std::string line;
        for (auto const& argument : commands[i])
            line += quote(argument) + " ";
        // `echo $?` must directly follow the command, or it would record the status of something
        // else.
        script += "start=$(date +%s%N)\n" + line + "> " + quote(stem + ".out") + " 2>&1\necho $? > " + quote(stem + ".status") + "\n";
        // The clock counts nanoseconds, so dividing by 1,000,000 gives milliseconds.
        script += "echo $((($(date +%s%N) - start) / 1000000)) > " + quote(stem + ".ms") + "\n";
    }
    // Ends the servers and always exits with 0, so that another exit code means the setup failed,
    // not a command.
    script += "kill $(jobs -p) 2>/dev/null\nwait 2>/dev/null\nexit 0\n";
    write_text(d / "world.sh", script);

    // `-r` makes the user root inside the new network and mount namespaces, which `ip` and `mount`
    // need, without real root rights.
    auto run = install::testing::run_program({ "/usr/bin/unshare", "-rnm", "/bin/bash", (d / "world.sh").string() }, world.environment);
    if (run.exit_code != 0)
        throw std::runtime_error("the network namespace could not be set up: " + run.output);
    for (size_t i = 0; i < commands.size(); ++i) {
        auto stem = d / ("command" + std::to_string(i));
        CommandResult result;
        result.output = read_text(stem.string() + ".out");
        // Drops one final newline, as most commands end their output with one.
        if (!result.output.empty() && result.output.back() == '\n')
            result.output.pop_back();
        auto status = read_text(stem.string() + ".status");
        // -1 marks a command that left no status.
        result.status = status.empty() ? -1 : std::stoi(status);
        auto milliseconds = read_text(stem.string() + ".ms");
        result.seconds = milliseconds.empty() ? 0 : std::stod(milliseconds) / 1000;
        m_results.push_back(std::move(result));
    }
}

// `site` is the position in `world.sites`, which also numbers the log files.
std::vector<std::string> WorldRun::requests(size_t site) const
{
    return logged_requests(m_directory.path() / ("site" + std::to_string(site) + ".log"));
}

}
