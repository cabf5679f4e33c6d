#pragma once

#include "install/test_support.h"

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quillary::assistant::testing {

using install::testing::TempDir;

// A test CA and a server certificate it signed, for the names and addresses given.
struct TestCertificates {
    std::filesystem::path ca;
    std::filesystem::path certificate;
    std::filesystem::path key;
    // A folder laid out like /etc/ssl/certs that trusts only the test CA.
    std::filesystem::path folder;
};
TestCertificates make_certificates(std::filesystem::path const& directory, std::string const& subject_alt_names);

std::string read_text(std::filesystem::path const& path);

// The requests a scripted server received, each as its raw head and body bytes.
std::vector<std::string> logged_requests(std::filesystem::path const& log);

// testdata/test_server.py running on loopback in this process's network.
class LocalServer {
public:
    LocalServer(std::filesystem::path const& directory, nlohmann::json const& routes, std::vector<std::string> tls = {});
    ~LocalServer();
    LocalServer(LocalServer const&) = delete;
    LocalServer& operator=(LocalServer const&) = delete;

    int port() const { return m_port; }
    std::vector<std::string> requests() const { return logged_requests(m_log); }

private:
    pid_t m_pid { -1 };
    int m_port { 0 };
    std::filesystem::path m_log;
};

// A private network namespace (unshare -rnm) whose loopback carries the sites' addresses,
// with its own /etc/hosts. Sites are scripted servers; commands run there one after another.
struct Site {
    std::string address;
    int port { 80 };
    nlohmann::json routes;
    bool tls { false };
};

struct World {
    std::vector<Site> sites;
    std::string hosts;
    // Shell lines run as the namespace's root before the commands. A fixture started here
    // signals readiness with a file under "$world" and the lines wait with `await_ready FILE`.
    std::string setup;
    std::map<std::string, std::string> environment;
};

struct CommandResult {
    int status { -1 };
    std::string output;
    double seconds { 0 };
};

// `ai_fetch` through hostcmd, as a command line for run_world.
std::vector<std::string> fetch_command(std::string const& url, nlohmann::json const& page = nullptr, bool binary = false);

class WorldRun {
public:
    WorldRun(World world, std::vector<std::vector<std::string>> const& commands, TestCertificates const* certificates = nullptr);

    std::vector<CommandResult> const& results() const { return m_results; }
    CommandResult const& operator[](size_t index) const { return m_results.at(index); }
    // What the site at this index received.
    std::vector<std::string> requests(size_t site) const;

private:
    TempDir m_directory;
    std::vector<CommandResult> m_results;
};

}
