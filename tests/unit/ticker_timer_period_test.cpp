#include <gtest/gtest.h>

#include "ticker/timer_period.h"

namespace {

TEST(TimerPeriod, RestartsOnlyOnAChangeAndTreatsNegativeAsZero) {
    ticker::TimerPeriod timer;
    struct Step {
        int requested;
        bool stop;
        int startWith;
    } steps[] = {
        {0, false, 0},        // already stopped
        {3000, true, 3000},   // starts
        {3000, false, 0},     // the same value: the count goes on
        {1000, true, 1000},   // another value restarts
        {-5, true, 0},        // negative stops
        {0, false, 0},        // and counts as 0
        {3000, true, 3000},
    };
    for (const auto& s : steps) {
        const auto change = timer.set(s.requested);
        EXPECT_EQ(change.stop, s.stop) << "set(" << s.requested << ")";
        EXPECT_EQ(change.startWith, s.startWith) << "set(" << s.requested << ")";
    }
}

}  // namespace
