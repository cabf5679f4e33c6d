/*
 * Runs gl_in_software_only against a made-up device folder, so the result does not depend on the
 * GPU of the machine that runs the test. Each case builds its folder, asks once and removes the
 * folder again.
 */
#include "shell/compositing.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Case {
    char const* name;
    std::vector<char const*> nodes; // files in the device folder; none at all: no folder
    char const* always_software;
    bool software;
};

TEST(Compositing, SoftwareGlIsTheMachineWithoutARenderNodeOrMesaToldSo)
{
    Case const cases[] = {
        { "no device folder", {}, nullptr, true },
        { "only a display node", { "card0" }, nullptr, true },
        { "a render node", { "card0", "renderD128" }, nullptr, false },
        { "a render node, software asked for", { "renderD128" }, "1", true },
        { "a render node, software turned off", { "renderD128" }, "0", false },
        { "a render node, software false", { "renderD128" }, "false", false },
        { "a render node, empty value", { "renderD128" }, "", false },
    };
    for (auto const& c : cases) {
        // The process id keeps test runs at the same time apart; clearing the folder first drops
        // nodes left by a run that stopped halfway.
        fs::path dir = fs::temp_directory_path() / ("quillary-dri-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        // Without nodes the folder is not created, which tests the missing folder.
        if (!c.nodes.empty()) {
            fs::create_directories(dir);
            for (char const* node : c.nodes)
                std::ofstream(dir / node).put('\n');
        }
        EXPECT_EQ(quillary::shell::gl_in_software_only(dir.c_str(), c.always_software), c.software) << c.name;
        fs::remove_all(dir);
    }
}

}
