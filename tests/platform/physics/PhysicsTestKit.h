#pragma once
// Shared pieces of the physics tests: a world stepping exactly one physics step per frame, small
// object builders and a component that writes down every physics callback it receives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/HeadlessWorld.h"

namespace br::test {

using Journal = std::vector<std::string>;

// Writes "<id>:<event>:<other object>" for each callback, in order.
struct CallbackRecorder : Component {
    CallbackRecorder(Journal* j, std::string name) : journal(j), id(std::move(name)) {}
    Journal* journal;
    std::string id;
    bool recordStay = true;
    bool recordContact = true;
    std::function<void(CallbackRecorder&, Collider&)> onEnter, onStay;
    std::vector<Collision> contacts;

    void Note(const char* what, const Collider& other) {
        journal->push_back(id + ":" + what + ":" + other.gameObject().name);
    }
    void OnTriggerEnter(Collider& other) override {
        Note("enter", other);
        if (onEnter) onEnter(*this, other);
    }
    void OnTriggerStay(Collider& other) override {
        if (recordStay) Note("stay", other);
        if (onStay) onStay(*this, other);
    }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }
    void OnContact(const Collision& c) override {
        if (recordContact) Note("contact", *c.collider);
        contacts.push_back(c);
    }
};

inline int Count(const Journal& j, const std::string& line) {
    int n = 0;
    for (auto& l : j) n += l == line;
    return n;
}

// A fresh engine with an empty scene; 50 frames per second, so one physics step per frame.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.LoadWith([](Scene&) {});
    }

    GameObject* Make(const std::string& name, Vector3 position, Transform* parent = nullptr) {
        GameObject* g = CreateObject(name, parent);
        if (parent)
            g->transform().SetLocalPosition(position);
        else
            g->transform().SetPosition(position);
        return g;
    }
    GameObject* Box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false) {
        GameObject* g = Make(name, position);
        auto* c = g->AddComponent<BoxCollider>(size);
        c->SetTrigger(trigger);
        return g;
    }
    // A static floor whose top is at y = 0.
    GameObject* Ground(Vector3 size = {40, 1, 40}) { return Box("Ground", {0, -0.5f, 0}, size); }
    Rigidbody* Body(GameObject* g, bool kinematic = false, float mass = 1.0f) {
        auto* rb = g->AddComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        rb->mass = mass;
        return rb;
    }
    CallbackRecorder* Record(GameObject* g, const std::string& id) {
        return g->AddComponent<CallbackRecorder>(&journal, id);
    }
    // Steps n frames (= n physics steps).
    void Steps(int n) { world.Frames(n); }

    HeadlessWorld world{50};
    Journal journal;
};

}  // namespace br::test
