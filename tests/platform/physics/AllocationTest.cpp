// Once running, a physics step (with its callbacks) and the queries allocate nothing: neither our
// code (operator new) nor the physics library (its own allocator, counted through its hook).
#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "PhysicsTestKit.h"
#include "support/AllocationCounter.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gLibraryAllocations{0};

void* CountedAlloc(size_t size) {
    if (gCounting) ++gLibraryAllocations;
    return std::malloc(size);
}
void CountedFree(void* p) {
    std::free(p);
}
}  // namespace

using namespace br;
using namespace br::test;

namespace {
struct StayCounter : Component {
    int enters = 0, stays = 0, exits = 0, contacts = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider&) override { ++exits; }
    void OnContact(const Collision&) override { ++contacts; }
};
}  // namespace

TEST_F(PhysicsTest, StepsCallbacksAndQueriesAllocateNothingOnceRunning) {
    btAlignedAllocSetCustom(CountedAlloc, CountedFree);
    Ground();
    for (int i = 0; i < 10; ++i)
        Box("Post" + std::to_string(i), {static_cast<float>(i) * 3 - 15, 1, 5}, {1, 2, 1});
    StayCounter* zone = Box("Zone", {0, 1, 0}, {4, 2, 4}, true)->AddComponent<StayCounter>();
    for (int i = 0; i < 6; ++i) {
        GameObject* crate =
            Box("Crate" + std::to_string(i), {static_cast<float>(i) - 3, 3, 0}, {0.5f, 0.5f, 0.5f});
        Body(crate);
        crate->AddComponent<StayCounter>();
    }
    // A kinematic shuttle goes in and out of the zone for ever: pairs begin and end all the time.
    GameObject* shuttle = Make("Shuttle", {-6, 1, 0});
    shuttle->AddComponent<SphereCollider>(0.5f);
    Body(shuttle, true);
    PhysicsWorld& physics = PhysicsWorld::Get();
    RaycastHit hits[8];
    auto cycle = [&](int steps) {
        for (int s = 0; s < steps; ++s) {
            const float x = -6.0f + 12.0f * static_cast<float>(s % 100) / 100.0f;
            shuttle->transform().SetPosition({x, 1, 0});
            physics.Simulate(0.02f);
            RaycastHit hit;
            Physics::Raycast({x, 5, 0}, Vector3::down(), hit, 10);
            Physics::SphereCastNonAlloc({0, 5, 0}, 0.3f, Vector3::down(), hits, 8, 10);
            Physics::CapsuleCastNonAlloc({-10, 1, 5}, {-10, 1.5f, 5}, 0.3f, Vector3::right(), hits, 8, 20);
        }
    };
    world.Frame();  // the components start
    cycle(400);     // warm up: everything has settled and every buffer has grown
    const int entersBefore = zone->enters;
    // The counters do count: ours (operator new) and the library's (its allocator hook).
    long long before = br::test::AllocationCount();
    gLibraryAllocations = 0;
    gCounting = true;
    {
        std::vector<int> probe;
        probe.reserve(static_cast<size_t>(entersBefore) + 4);
        EXPECT_GE(probe.capacity(), 4u);
    }
    btAlignedFree(btAlignedAlloc(16, 16));
    gCounting = false;
    ASSERT_EQ(br::test::AllocationCount() - before, 1);
    ASSERT_EQ(gLibraryAllocations.load(), 1);
    before = br::test::AllocationCount();
    gLibraryAllocations = 0;
    gCounting = true;
    cycle(300);
    gCounting = false;
    btAlignedAllocSetCustom(nullptr, nullptr);
    EXPECT_EQ(br::test::AllocationCount() - before, 0);
    EXPECT_EQ(gLibraryAllocations.load(), 0);
    EXPECT_GE(zone->enters - entersBefore, 3);  // the shuttle did go in and out
    EXPECT_GT(zone->stays, 0);
}
