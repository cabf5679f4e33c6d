// Apply of a 200-file, 150 MB package into a project, timed side by side with a shell doing
// the same work (digests of the archive and the targets, copies of the old files, extraction,
// sync). Prints the times and their ratio; it passes or fails nothing.

#include "install/install.h"
#include "install/test_support.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <random>
#include <sys/resource.h>

using namespace quillary::install;
using namespace quillary::install::testing;
namespace fs = std::filesystem;

namespace {

constexpr int FILES = 200;
constexpr int EXISTING = 100;
// 150,000,000 / 200 gives 750,000 bytes for each file. That is a multiple of 8, so random_bytes
// fills a file to its last byte.
constexpr size_t FILE_SIZE = 150'000'000 / FILES;
constexpr int ROUNDS = 3;

// Random content leaves compression almost nothing to gain, so the sizes stay close to the nominal
// ones. Bytes are written in groups of eight; a size that is not a multiple of 8 would keep up to
// seven zero bytes at its end.
std::string random_bytes(std::mt19937_64& random, size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i + 8 <= size; i += 8) {
        auto value = random();
        std::memcpy(bytes.data() + i, &value, 8);
    }
    return bytes;
}

// Index 7 gives "fastlane/screenshots/en-US/shot-007.png". The names hold no quotes or spaces,
// which matters because main pastes them into shell commands.
std::string name_of(int index)
{
    char name[64];
    std::snprintf(name, sizeof name, "fastlane/screenshots/en-US/shot-%03d.png", index);
    return name;
}

// Waits for the command to end, so its processor time is already in RUSAGE_CHILDREN on return. A
// failing command throws, and main catches nothing: a broken step ends the run instead of yielding
// a time.
void shell(std::string const& command)
{
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Processor seconds (user and system) used so far by this process, or by its finished children.
double cpu_seconds(int who)
{
    rusage usage {};
    ::getrusage(who, &usage);
    // The kernel splits each time into whole seconds and microseconds: 2 s and 500,000 µs become
    // 2.5.
    auto seconds = [](timeval const& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Takes a copy, so sorting leaves the caller's rounds in order. With three rounds it picks index
// 1, the middle one; an even count would give the upper of the two middle values. The list must
// not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    TempDir temp;
    auto template_project = temp.path() / "template";
    auto archive = temp.path() / "package.zip";
    // The fixed seed gives the same sequence of contents on every run.
    std::mt19937_64 random(42);
    make_project(template_project, "flutter");
    std::vector<ZipEntry> entries;
    std::string targets;
    for (int i = 0; i < FILES; ++i) {
        // The first 100 names exist in the project beforehand. Their bytes come from a different
        // stretch of the random sequence than the archive's, so the apply has to replace them; the
        // other 100 are new files.
        if (i < EXISTING) {
            write_file(template_project / name_of(i), random_bytes(random, FILE_SIZE));
            // Each quoted name starts with a space, so the list can follow "sha256sum" or "cp"
            // directly. The names are relative and need the shell to be inside the project copy.
            targets += " '" + name_of(i) + "'";
        }
        entries.push_back({ .name = name_of(i), .data = random_bytes(random, FILE_SIZE) });
    }
    write_file(archive, make_zip(entries));
    // The package is on disk by now; this releases about 150 MB before the timing starts.
    entries.clear();

    std::vector<double> ours, reference, ours_cpu, reference_cpu;
    for (int round = 0; round < ROUNDS; ++round) {
        auto project = temp.path() / ("ours-" + std::to_string(round));
        auto data = temp.path() / ("data-" + std::to_string(round));
        // An apply changes the project, so each round starts from a fresh copy. The sync writes
        // that copy out first, so that its pending writes are not charged to the timed part.
        shell("cp -a '" + template_project.string() + "' '" + project.string() + "' && sync");
        // The preview supplies the archive digest and the file list that the request needs. It
        // runs before the clock starts and is not part of the measured time.
        auto preview = preview_export(archive.string(), project.string());
        if (preview.is_error()) {
            std::cerr << preview.error().message << "\n";
            return 1;
        }
        ApplyRequest request { archive.string(), project.string(), preview.value().archive_sha256, preview.value().files };
        auto start = std::chrono::steady_clock::now();
        // The counter is cumulative for the whole process, all threads included, so only the
        // difference across the apply counts.
        auto cpu_start = cpu_seconds(RUSAGE_SELF);
        auto applied = apply_export(data, request);
        ours.push_back(seconds_since(start));
        ours_cpu.push_back(cpu_seconds(RUSAGE_SELF) - cpu_start);
        if (applied.is_error()) {
            std::cerr << applied.error().message << "\n";
            return 1;
        }

        auto copy = temp.path() / ("reference-" + std::to_string(round));
        auto backups = temp.path() / ("backups-" + std::to_string(round));
        shell("cp -a '" + template_project.string() + "' '" + copy.string() + "' && sync");
        start = std::chrono::steady_clock::now();
        // Children count here once they have ended and been waited for. Reading the counter after
        // the copy above keeps that copy out of the difference.
        cpu_start = cpu_seconds(RUSAGE_CHILDREN);
        // The && chain stops at the first failing step, which makes shell throw. unzip needs -o to
        // overwrite the 100 existing files without asking, and the closing sync puts the cost of
        // reaching the disk inside the timed part.
        shell("cd '" + copy.string() + "' && sha256sum '" + archive.string() + "' > /dev/null && sha256sum" + targets
            + " > /dev/null && mkdir '" + backups.string() + "' && cp" + targets + " '" + backups.string() + "/' && unzip -o -q '"
            + archive.string() + "' && sync");
        reference.push_back(seconds_since(start));
        reference_cpu.push_back(cpu_seconds(RUSAGE_CHILDREN) - cpu_start);
        // Removes the round's copies outside both timed parts, so disk use does not grow with the
        // number of rounds.
        shell("rm -rf '" + project.string() + "' '" + data.string() + "' '" + copy.string() + "' '" + backups.string() + "'");
    }

    // Each side gets its own median, so the ratio printed below compares two medians and is not
    // the median of the rounds' ratios.
    double ours_median = median(ours), reference_median = median(reference);
    std::printf("install apply, %d files (%d replaced), %.0f MB: %.3f s (median of %d)\n", FILES, EXISTING, FILES * FILE_SIZE / 1e6,
        ours_median, ROUNDS);
    std::printf("shell reference (sha256sum, cp, unzip, sync): %.3f s (median of %d)\n", reference_median, ROUNDS);
    std::printf("ratio: %.2f (goal: at most 1.5)\n", ours_median / reference_median);
    // Processor time does not stretch with others' load as wall time does: on a shared machine it
    // tells a slower program from a busier machine.
    std::printf("processor time: %.3f s, shell reference %.3f s, ratio %.2f; load average at the end %.2f\n", median(ours_cpu),
        median(reference_cpu), median(ours_cpu) / median(reference_cpu), [] {
            // One entry asks for the one-minute average only. It stays 0 if the system cannot
            // supply it.
            double load[1] { 0 };
            ::getloadavg(load, 1);
            return load[0];
        }());
    // The line that scripts/bench.sh gathers into its table.
    std::printf("BENCH install apply, %d files of %.0f MB|%.3f s, shell reference %.3f s, ratio %.2f|ratio at most 1.50|%s\n", FILES,
        FILES * FILE_SIZE / 1e6, ours_median, reference_median, ours_median / reference_median,
        ours_median / reference_median <= 1.5 ? "yes" : "no");
    return 0;
}
