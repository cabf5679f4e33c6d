/*
 * Checks that commands on the pool run side by side and that their replies reach the waiting loop
 * as they finish. Handlers block on latches which the test thread opens, so the order of events is
 * forced and does not depend on sleeps. start sends a call without waiting, and spin_until then
 * turns the loop until a given slot is filled.
 */
#include "app/commands.h"
#include "core/router.h"
#include "core/test_support.h"

#include <atomic>
#include <gtest/gtest.h>
#include <latch>

using namespace quillary;
using quillary::testing::Outcome;

namespace {

// No test here means to reach the shell, so a call routed there by mistake fails visibly.
class FailingServices final : public ShellServices {
public:
    void handle(CommandCall& call) override { call.reply->fail("none"); }
};

// Returns at once with a slot that stays empty until the call is settled, which lets a test keep
// several calls open together.
std::shared_ptr<std::optional<Outcome>> start(Host& host, std::string name, Json arguments)
{
    static FailingServices services;
    auto slot = std::make_shared<std::optional<Outcome>>();
    CommandCall call;
    call.name = std::move(name);
    call.arguments = std::move(arguments);
    call.reply = quillary::testing::capture(slot);
    route_call(call, host, services);
    return slot;
}

}

TEST(TaskPool, a_blocked_assistant_command_leaves_the_ui_loop_free)
{
    // Declared before the pool and therefore destroyed after it, since the handler on a worker
    // refers to this latch.
    std::latch release(1);
    TaskPool pool(2);
    CommandHandlers handlers;
    handlers.ai_status = [&]() -> Result<Json> {
        release.wait();
        return Json::array();
    };
    handlers.undo_last_apply = [](HostHandle const&) -> Result<Json> { return Json(nullptr); };
    Host host { {}, command_table(handlers), &pool };

    auto blocked = start(host, "ai_status", Json::object());
    // Needs the second worker: the first is held by ai_status until the latch opens.
    auto inline_call = start(host, "undo_last_apply", Json::object());
    EXPECT_TRUE(quillary::testing::spin_until([&] { return inline_call->has_value(); }));
    // Cannot fail by bad timing, because the handler cannot return before the count_down below.
    EXPECT_FALSE(blocked->has_value());
    release.count_down();
    EXPECT_TRUE(quillary::testing::spin_until([&] { return blocked->has_value(); }));
    EXPECT_EQ((*blocked)->text, "[]");
}

// Sends "first" before "second" but holds it back, so the replies must come in the opposite order
// to the calls.
TEST(TaskPool, replies_arrive_in_the_order_the_commands_finish)
{
    std::latch second_done(1);
    std::atomic<int> finished { 0 };
    std::vector<std::string> order;
    TaskPool pool(2);
    CommandHandlers handlers;
    handlers.ai_fetch = [&](std::string const& url, std::optional<std::string> const&, bool) -> Result<Json> {
        // Only the first call waits. With a single worker the second would never start and the
        // test would not get past its first wait.
        if (url == "first")
            second_done.wait();
        ++finished;
        return Json(url);
    };
    Host host { {}, command_table(handlers), &pool };
    auto first = start(host, "ai_fetch", { { "url", "first" }, { "binary", false } });
    auto second = start(host, "ai_fetch", { { "url", "second" }, { "binary", false } });
    EXPECT_TRUE(quillary::testing::spin_until([&] { return second->has_value(); }));
    EXPECT_FALSE(first->has_value());
    second_done.count_down();
    EXPECT_TRUE(quillary::testing::spin_until([&] { return first->has_value(); }));
    EXPECT_EQ((*first)->text, "\"first\"");
    EXPECT_EQ((*second)->text, "\"second\"");
}

// A pool built without a count must use the default, and that must be at least one, or no command
// would ever run.
TEST(TaskPool, sizes_itself_to_the_processors_available)
{
    EXPECT_GE(TaskPool::default_worker_count(), 1u);
    TaskPool pool;
    EXPECT_EQ(pool.worker_count(), TaskPool::default_worker_count());
}
