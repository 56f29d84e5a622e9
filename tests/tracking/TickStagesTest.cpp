#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tracking/TickStages.h"

namespace minzaro::test {
namespace {

using Works = TickStages::Works;

// A tick that begins inside a stage of another, as one does under a box that stage
// shows: which of its stages run, and whether the outer tick goes on after that stage.
TEST(TickStages, a_tick_inside_a_stage_leaves_to_the_outer_tick_what_it_is_amid) {
    struct Case {
        Works outer;
        bool innerRunsEntry, innerRunsControls, innerLoads;
    };
    const std::vector<Case> cases = {
        {Works::Alone, true, true, true},
        {Works::OnEntry, false, true, false},
        {Works::OnControls, true, true, true},
        {Works::LoadingControls, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outer));
        TickStages stages;
        std::vector<std::string> ran;
        TickStages::Tick outer = stages.begin();
        outer.run(c.outer, [&] {
            TickStages::Tick inner = stages.begin();
            inner.run(Works::Alone, [&] { ran.push_back("alone"); });
            inner.run(Works::OnEntry, [&] { ran.push_back("entry"); });
            inner.run(Works::OnControls, [&] { ran.push_back("controls"); });
            inner.run(Works::LoadingControls, [&] { ran.push_back("load"); });
        });
        outer.run(Works::Alone, [&] { ran.push_back("outer goes on"); });

        std::vector<std::string> expected = {"alone"};
        if (c.innerRunsEntry) expected.push_back("entry");
        if (c.innerRunsControls) expected.push_back("controls");
        if (c.innerLoads) expected.push_back("load");
        EXPECT_EQ(ran, expected) << "the overtaken outer tick runs no further stage";
        EXPECT_TRUE(outer.overtaken());
        EXPECT_EQ(stages.started(), 2u);
    }
}

// The marks of a stage last as long as it runs, also when it ends by an exception: the
// ticks after it are free again.
TEST(TickStages, a_stage_that_throws_leaves_no_mark_behind) {
    TickStages stages;
    for (const Works works : {Works::OnEntry, Works::LoadingControls}) {
        TickStages::Tick tick = stages.begin();
        EXPECT_THROW(tick.run(works, [] { throw 1; }), int);
    }
    EXPECT_FALSE(stages.changingEntry());
    TickStages::Tick next = stages.begin();
    int ran = 0;
    for (const Works works : {Works::OnEntry, Works::OnControls, Works::LoadingControls})
        next.run(works, [&] { ++ran; });
    EXPECT_EQ(ran, 3);
}

TEST(TickStages, the_entry_is_marked_as_changing_only_while_an_entry_stage_runs) {
    TickStages stages;
    TickStages::Tick tick = stages.begin();
    bool during = false;
    tick.run(Works::OnEntry, [&] { during = stages.changingEntry(); });
    EXPECT_TRUE(during);
    tick.run(Works::LoadingControls, [&] { during = stages.changingEntry(); });
    EXPECT_FALSE(during) << "the clock goes on under a box of the settings load";
    EXPECT_FALSE(stages.changingEntry());
}

}  // namespace
}  // namespace minzaro::test
