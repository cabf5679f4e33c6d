/*
 * Checks in real time, over four minutes, that a generation request whose tool hangs ends with the
 * time-limit message and leaves neither processes nor temporary files behind.
 */
#include "assistant/fake_tools.h"
#include "assistant/messages.h"

#include <chrono>
#include <gtest/gtest.h>

using namespace quillary;
using namespace quillary::assistant;
using namespace quillary::assistant::testing;
using Clock = std::chrono::steady_clock;

namespace {

class SlowGeneration : public FakeTools, public ::testing::Test { };

}

TEST_F(SlowGeneration, a_tool_that_never_answers_is_killed_after_240_seconds_with_what_it_started)
{
    // `exec` turns the script itself into a sleep, so the tool and its recorded child both outlast
    // the 240 seconds.
    install("codex", R"(sleep 900 & echo $! > "$log/descendant"; exec sleep 900)");
    Json request { { "provider", "codex" }, { "model", nullptr }, { "system", "s" }, { "prompt", "p" }, { "schema", Json::object() } };
    auto start = Clock::now();
    auto run = command("ai_generate", request, 280);
    auto took = Clock::now() - start;
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.text, messages::TOOK_TOO_LONG);
    EXPECT_GT(took, std::chrono::seconds(240));
    EXPECT_LT(took, std::chrono::milliseconds(255'000));
    EXPECT_TRUE(process_is_gone(std::stoi(recorded("codex", "descendant"))));
    EXPECT_TRUE(temporary_files().empty());
}
