// The play driver's cast remembered by dynamic type gives what dynamic_cast gives, for components
// of several types met in turn, again and again.
#include <gtest/gtest.h>

#include <vector>

#include "app/driver/KindCache.h"
#include "missions/FieldOfView.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "support/HeadlessWorld.h"

namespace br {
namespace {

// Sixteen parts go through each cache twice: five kinds on three objects, and one null. The caches
// live across both passes, so the second pass asks about kinds they have already met.
TEST(KindCache, CastsAsDynamicCastDoes) {
    test::HeadlessWorld world;
    std::vector<Component*> parts;
    world.LoadWith([&](Scene& s) {
        for (int i = 0; i < 3; ++i) {
            GameObject* g = s.CreateObject("Thing");
            parts.push_back(g->AddComponent<MeshRenderer>());
            parts.push_back(g->AddComponent<BoxCollider>());
            parts.push_back(g->AddComponent<FieldOfView>());
            parts.push_back(g->AddComponent<SphereCollider>());
            parts.push_back(g->AddComponent<CapsuleCollider>());
        }
    });
    // A null component has no dynamic type to look up; Cast must give null for it, as dynamic_cast
    // does.
    parts.push_back(nullptr);
    playdriver::KindCache<Collider> colliders;
    playdriver::KindCache<BoxCollider> boxes;
    playdriver::KindCache<FieldOfView> watchers;
    // Every cache sees every part, so misses are checked as much as hits: the box cache must
    // refuse a sphere each time, not just the first.
    for (int pass = 0; pass < 2; ++pass)
        for (Component* c : parts) {
            EXPECT_EQ(colliders.Cast(c), dynamic_cast<Collider*>(c));
            EXPECT_EQ(boxes.Cast(c), dynamic_cast<BoxCollider*>(c));
            EXPECT_EQ(watchers.Cast(c), dynamic_cast<FieldOfView*>(c));
        }
}

}  // namespace
}  // namespace br
