#include "platform/core/TransformMarks.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "support/HeadlessWorld.h"

namespace br {
namespace {

// What a watcher relies on: a transform whose mark it does not take has the stamp it read last.
// Under a long mixed run of moves and re-parentings of watched and unwatched objects, with reads by
// others in between (which leave chains fresh or stale in every mix) and watches that come and go,
// a watcher that reads only the marked transforms at each look never misses a change.
TEST(TransformMarks, AnUnmarkedTransformStillHasTheStampItsWatcherReadLast) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    constexpr int kObjects = 10;
    std::vector<Transform*> all;
    for (int i = 0; i < kObjects; ++i) {
        // A forest: 0 - 1 - 2 - 3, 4 - 5 and 4 - 6, 7 - 8, 9 alone.
        static constexpr int kParent[kObjects] = {-1, 0, 1, 2, -1, 4, 4, -1, 7, -1};
        Transform* parent = kParent[i] >= 0 ? all[static_cast<size_t>(kParent[i])] : nullptr;
        all.push_back(&CreateObject("o" + std::to_string(i), parent)->transform());
    }
    TransformMarks marks;
    std::vector<int> mark(kObjects, -1);
    std::vector<std::uint64_t> seen(kObjects, 0);
    std::uint32_t seed = 4242;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    int looks = 0, skipped = 0;
    for (int step = 0; step < 4000; ++step) {
        Transform& x = *all[next(kObjects)];
        switch (next(7)) {
            case 0:
            case 1:
                x.SetLocalPosition({static_cast<float>(next(7)), 1, static_cast<float>(step % 5)});
                break;
            case 2:
                x.SetLocalEulerAngles({0, static_cast<float>(next(360)), 0});
                break;
            case 3: {
                const std::uint32_t pick = next(kObjects + 1);
                x.SetParent(pick == kObjects ? nullptr : all[pick], next(2) == 0);
                break;
            }
            case 4: {
                // Someone else reads a few chains.
                for (int k = 0; k < 3; ++k) (void)all[next(kObjects)]->position();
                break;
            }
            case 5: {
                // A watch starts (its first look reads it) or ends.
                const size_t i = next(kObjects);
                if (mark[i] < 0) {
                    mark[i] = marks.Watch(*all[i]);
                    ASSERT_GE(mark[i], 0);
                    seen[i] = 0;
                } else {
                    marks.Unwatch(mark[i]);
                    mark[i] = -1;
                }
                break;
            }
            default: {
                marks.Take();
                ++looks;
                // The list of taken marks holds each mark that Moved() reports, once.
                std::set<int> listed(marks.taken().begin(), marks.taken().end());
                ASSERT_EQ(listed.size(), marks.taken().size()) << "step " << step;
                for (int m : listed) ASSERT_TRUE(marks.Moved(m)) << "step " << step;
                for (size_t i = 0; i < all.size(); ++i) {
                    if (mark[i] < 0) continue;
                    ASSERT_EQ(marks.Moved(mark[i]), listed.count(mark[i]) == 1) << "step " << step;
                }
                for (size_t i = 0; i < all.size(); ++i) {
                    if (mark[i] < 0) continue;
                    if (!marks.Moved(mark[i])) {
                        ++skipped;
                        ASSERT_EQ(all[i]->changeStamp(), seen[i]) << "object " << i << ", step " << step;
                        continue;
                    }
                    seen[i] = all[i]->changeStamp();
                }
            }
        }
    }
    // The run is worth something only if looks often find nothing to read.
    EXPECT_GT(looks, 300);
    EXPECT_GT(skipped, 1000);
}

TEST(TransformMarks, AreSharedByTheirUsersAndLetGoWhenEitherSideGoes) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    Transform& t = CreateObject("crate")->transform();
    {
        TransformMarks marks, other;
        const int m = marks.Watch(t);
        EXPECT_EQ(marks.Watch(t), m) << "a second user shares the mark";
        EXPECT_EQ(other.Watch(t), -1) << "another set of marks does not take it over";
        EXPECT_TRUE(other.Moved(-1));
        marks.Take();
        EXPECT_TRUE(marks.Moved(m)) << "a new watch has not been read yet";
        marks.Take();
        EXPECT_FALSE(marks.Moved(m));
        marks.Unwatch(m);
        t.SetLocalPosition({1, 0, 0});
        marks.Take();
        EXPECT_TRUE(marks.Moved(m)) << "one user still watches";
        marks.Unwatch(m);
        EXPECT_GE(other.Watch(t), 0) << "after the last user, another set of marks may watch it";
    }
    // The marks went first: the transform goes on changing without them.
    t.SetLocalPosition({2, 0, 0});

    TransformMarks marks;
    GameObject* g = CreateObject("sensor");
    const int m = marks.Watch(g->transform());
    marks.Take();
    Engine::Get().DestroyNow(g);
    world.Frame();  // its memory is kept until the frame ends
    marks.Take();
    EXPECT_TRUE(marks.Moved(m)) << "a transform that went is not known to stand still";
    EXPECT_EQ(marks.taken(), std::vector<int>{m});
    marks.Unwatch(m);
    EXPECT_GE(marks.Watch(t), 0);
}

}  // namespace
}  // namespace br
