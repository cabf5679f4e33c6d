// The host's folders include one way: the pure core knows nothing of the features above it,
// so that it builds and tests without them.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(Layers, no_folder_includes_one_above_it)
{
    // Each rule names the folders that its folder must not include from. What is not listed is
    // allowed: install may use core and records.
    struct Rule {
        char const* folder;
        std::vector<std::string> above;
    } const rules[] = {
        { "core", { "app", "assistant", "install", "records", "shell" } },
        { "assistant", { "app", "shell" } },
        { "install", { "app", "assistant", "shell" } },
    };
    // Captures the first folder of a quoted include, so "core/router.h" gives "core". Includes in
    // angle brackets, or without a folder, do not match.
    std::regex const include(R"(^\s*#\s*include\s*"([a-z_]+)/)");
    int files = 0;
    for (auto const& rule : rules) {
        for (auto const& entry : fs::directory_iterator(fs::path(QUILLARY_SOURCE_DIR) / "host" / rule.folder)) {
            auto extension = entry.path().extension();
            if (extension != ".h" && extension != ".cpp" && extension != ".c")
                continue;
            ++files;
            std::ifstream file(entry.path());
            std::string line;
            // The loop header counts lines, so the number stays right for lines skipped by
            // continue.
            for (int number = 1; std::getline(file, line); ++number) {
                std::smatch match;
                if (!std::regex_search(line, match, include))
                    continue;
                for (auto const& folder : rule.above)
                    EXPECT_NE(match[1].str(), folder) << entry.path().string() << ":" << number << ": " << line;
            }
        }
    }
    // Without this, a wrong source path or extension filter could let the test pass after reading
    // next to nothing.
    EXPECT_GT(files, 30);
}
