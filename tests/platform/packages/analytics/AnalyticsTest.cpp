/*
 * Runs the same check on two engines in turn: a repeated Initialize() must add no second log line,
 * and the flag must not carry over to the next engine.
 */
#include <gtest/gtest.h>

#include "platform/packages/analytics/Analytics.h"
#include "support/HeadlessWorld.h"

using namespace br;

TEST(Analytics, InitialisesOncePerEngineWithOneLogLine) {
    for (int run = 0; run < 2; ++run) {
        test::HeadlessWorld world;
        EXPECT_FALSE(Analytics::Get().initialized()) << "fresh for every engine";
        Analytics::Get().Initialize();
        Analytics::Get().Initialize();
        EXPECT_TRUE(Analytics::Get().initialized());
        EXPECT_EQ(world.CountLog("Analytics initialised (no events are sent)"), 1);
    }
}
