// The process-wide random source: half-open ranges, repeatable sequences, chosen draws in tests.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/core/Random.h"

namespace br {
namespace {

TEST(Random, RangeNeverDrawsItsUpperBoundAndReachesEveryOtherValue) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(Random::Range(0, 1), 0);
    // An empty or reversed range gives its lower end.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(4, 1), 4);
}

TEST(Random, InitStateRepeatsTheSequence) {
    auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 20; ++i) v.push_back(Random::Range(0, 1000));
        return v;
    };
    Random::InitState(42);
    auto a = draw();
    Random::InitState(42);
    EXPECT_EQ(draw(), a);
}

TEST(Random, AScopedSourceIsAskedClampedAndThenGivesWayAgain) {
    {
        Random::ScopedIntSource outer([](int, int hi) { return hi + 10; });
        EXPECT_EQ(Random::Range(0, 4), 3);
        {
            Random::ScopedIntSource inner([](int lo, int) { return lo - 1; });
            EXPECT_EQ(Random::Range(2, 4), 2);
        }
        EXPECT_EQ(Random::Range(0, 4), 3);
        EXPECT_EQ(Random::Range(5, 5), 5);  // an empty range does not ask the source
    }
    Random::InitState(7);
    const int first = Random::Range(0, 1 << 30);
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1 << 30), first);
}

}  // namespace
}  // namespace br
