/*
 * Checks that each callback phase, from creation to frame, runs over both components before the
 * next phase begins, by having them append to one shared log that is compared whole.
 */
#include <gtest/gtest.h>

#include "support/HeadlessWorld.h"

using namespace br;

namespace {
struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    std::string id;
    void OnCreate() override { log->push_back(id + ":create"); }
    void OnStart() override { log->push_back(id + ":start"); }
    void OnPhysicsStep() override { log->push_back(id + ":physics"); }
    void OnFrame() override { log->push_back(id + ":frame"); }
};
}  // namespace

TEST(EngineFrame, CreationBeforeStartBeforePhysics) {
    test::HeadlessWorld world(50);
    std::vector<std::string> log;
    world.LoadWith([&](Scene& s) {
        for (const char* id : {"a", "b"}) {
            auto* r = s.CreateObject(id)->AddComponent<Recorder>();
            // Filled in only after AddComponent returns, so OnCreate has to run later than that:
            // it dereferences log.
            r->log = &log;
            r->id = id;
        }
    });
    world.Frame();
    std::vector<std::string> want = {"a:create", "b:create", "a:start",   "b:start",
                                     "a:physics", "b:physics", "a:frame", "b:frame"};
    EXPECT_EQ(log, want);
}
