// The world's island passes visit only its bodies: on a world of static colliders, triggers,
// kinematic and dynamic bodies, awake and asleep, with objects leaving and coming back, they must
// leave every object and the island numbering exactly as Bullet's own passes over every object do.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <string>
#include <vector>

#include "PhysicsTestKit.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"

using namespace br;
using namespace br::test;

namespace {

struct IslandFields {
    int tag, companion;
    float hitFraction;
};

std::vector<IslandFields> Fields(btCollisionWorld& w) {
    std::vector<IslandFields> out;
    for (int i = 0; i < w.getNumCollisionObjects(); ++i) {
        const btCollisionObject* o = w.getCollisionObjectArray()[i];
        out.push_back({o->getIslandTag(), o->getCompanionId(), o->getHitFraction()});
    }
    return out;
}

void Restore(btCollisionWorld& w, const std::vector<IslandFields>& fields) {
    for (int i = 0; i < w.getNumCollisionObjects(); ++i) {
        btCollisionObject* o = w.getCollisionObjectArray()[i];
        o->setIslandTag(fields[static_cast<size_t>(i)].tag);
        o->setCompanionId(fields[static_cast<size_t>(i)].companion);
        o->setHitFraction(fields[static_cast<size_t>(i)].hitFraction);
    }
}

std::vector<std::pair<int, int>> Elements(btSimulationIslandManager& m) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < m.getUnionFind().getNumElements(); ++i)
        out.emplace_back(m.getUnionFind().getElement(i).m_id, m.getUnionFind().getElement(i).m_sz);
    return out;
}

// Empty when the world's passes and Bullet's agree on the world as it stands.
std::string CompareIslandPasses(btDiscreteDynamicsWorld& w) {
    const std::vector<IslandFields> before = Fields(w);
    btSimulationIslandManager& own = *w.getSimulationIslandManager();
    own.updateActivationState(&w, w.getDispatcher());
    own.storeIslandActivationState(&w);
    const std::vector<IslandFields> ours = Fields(w);
    const auto ourElements = Elements(own);

    Restore(w, before);
    btSimulationIslandManager bullet;
    bullet.updateActivationState(&w, w.getDispatcher());
    bullet.storeIslandActivationState(&w);
    const std::vector<IslandFields> theirs = Fields(w);
    if (ourElements != Elements(bullet)) return "island numbering";
    for (size_t i = 0; i < ours.size(); ++i) {
        const IslandFields& a = ours[i];
        const IslandFields& b = theirs[i];
        if (a.tag != b.tag || a.companion != b.companion ||
            std::memcmp(&a.hitFraction, &b.hitFraction, sizeof a.hitFraction) != 0)
            return "object " + std::to_string(i) + ": tag " + std::to_string(a.tag) + " vs " +
                   std::to_string(b.tag) + ", companion " + std::to_string(a.companion) + " vs " +
                   std::to_string(b.companion);
    }
    return {};
}

}  // namespace

TEST_F(PhysicsTest, IslandPassesOverBodiesAloneMatchBulletsOverEveryObject) {
    Ground();
    std::vector<GameObject*> posts;
    for (int i = 0; i < 12; ++i)
        posts.push_back(Box("Post" + std::to_string(i), {-10.0f + 2.0f * i, 1, 8}, {0.5f, 2, 0.5f}));
    Box("Zone", {6, 1, 0}, {4, 2, 4}, true);
    // Two stacks that touch each other (one island) and a crate on its own.
    std::vector<GameObject*> crates;
    for (int i = 0; i < 3; ++i) {
        crates.push_back(Box("Left" + std::to_string(i), {-3, 0.5f + 1.05f * i, 0}, {1, 1, 1}));
        crates.push_back(Box("Right" + std::to_string(i), {-1.95f, 0.5f + 1.05f * i, 0}, {1, 1, 1}));
    }
    crates.push_back(Box("Lone", {6, 3, 0}, {1, 1, 1}));
    for (GameObject* c : crates) Body(c);
    // A kinematic platform carrying a trigger, pushing a crate, and a crate with a trigger of its own.
    GameObject* platform = Box("Platform", {0, 0.25f, -5}, {2, 0.5f, 2});
    Rigidbody* mover = Body(platform, true);
    Box("Sensor", {0, 1, 0}, {1, 1, 1}, true)->transform().SetParent(&platform->transform(), false);
    GameObject* pushed = Box("Pushed", {1.6f, 0.5f, -5}, {1, 1, 1});
    Body(pushed);
    Box("Aura", {0, 0, 0}, {2, 2, 2}, true)->transform().SetParent(&pushed->transform(), false);

    btDiscreteDynamicsWorld& w = *PhysicsWorld::Get().impl().world;
    for (int frame = 0; frame < 260; ++frame) {
        mover->MovePosition({0.02f * static_cast<float>(frame % 100), 0.25f, -5});
        // Objects leave and come back, so that the world's order of objects changes.
        if (frame == 40) crates[1]->SetActive(false);
        if (frame == 70) Engine::Get().DestroyNow(crates[4]);
        if (frame == 90) crates[1]->SetActive(true);
        if (frame == 120) posts[3]->SetActive(false);
        if (frame == 150) Engine::Get().DestroyComponentNow(crates[2]->GetComponent<Rigidbody>());
        Steps(1);
        ASSERT_EQ(CompareIslandPasses(w), "") << "frame " << frame;
    }
    // Some of it went to sleep on the way, and the platform kept its crate awake.
    int sleeping = 0;
    for (int i = 0; i < w.getNumCollisionObjects(); ++i)
        sleeping += w.getCollisionObjectArray()[i]->getActivationState() == ISLAND_SLEEPING &&
                    !w.getCollisionObjectArray()[i]->isStaticOrKinematicObject();
    EXPECT_GT(sleeping, 0);
}
