#pragma once
// A component that writes every step it receives into a shared journal, in order.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace br::test {

using Journal = std::vector<std::string>;

struct Recorder : Component {
    Recorder(Journal* j, std::string name) : journal(j), id(std::move(name)) {}
    Journal* journal = nullptr;
    std::string id;
    // Optional actions, run inside the named step after it has been written down.
    std::function<void(Recorder&)> onCreate, onStart, onFrame, onPhysics, onLate, onDestroyed;

    void Note(const char* what) {
        if (journal) journal->push_back(id + ":" + what);
    }
    void OnCreate() override {
        Note("create");
        if (onCreate) onCreate(*this);
    }
    void OnStart() override {
        Note("start");
        if (onStart) onStart(*this);
    }
    void OnFrame() override {
        Note("frame");
        if (onFrame) onFrame(*this);
    }
    void OnPhysicsStep() override {
        Note("physics");
        if (onPhysics) onPhysics(*this);
    }
    void OnLateFrame() override {
        Note("late");
        if (onLate) onLate(*this);
    }
    void OnEnabled() override { Note("enabled"); }
    void OnDisabled() override { Note("disabled"); }
    void OnDestroyed() override {
        Note("destroyed");
        if (onDestroyed) onDestroyed(*this);
    }
};

// Only the journal lines of one id, or of one step.
inline Journal Only(const Journal& j, const std::string& fragment) {
    Journal out;
    for (auto& l : j)
        if (l.find(fragment) != std::string::npos) out.push_back(l);
    return out;
}

inline int Count(const Journal& j, const std::string& line) {
    int n = 0;
    for (auto& l : j) n += l == line;
    return n;
}

inline Recorder* AddRecorder(GameObject* obj, Journal& j, std::string id) {
    return obj->AddComponent<Recorder>(&j, std::move(id));
}

}  // namespace br::test
