#include "platform/ui/CoversPlay.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/EngineSlot.h"
#include "platform/core/GameObject.h"

namespace br {
namespace {

struct Covers {
    Engine& engine = Engine::Get();
    std::vector<Ref<CoversPlay>> marks;
    // The input asks many times a frame; the answer holds until something's liveness changes (a
    // panel shown or hidden, one destroyed) or a mark is added. 0: not worked out.
    std::uint64_t stamp = 0;
    bool shown = false;
};

Covers& List() {
    return EngineSlot<Covers>::Get();
}

// Out of line, so that reading the kept answer pays for none of the recount's register saves.
[[gnu::noinline]] bool Recount() {
    Covers& covers = List();
    auto& marks = covers.marks;
    // Marks of unloaded scenes read as missing; drop them as they are met.
    std::erase_if(marks, [](const Ref<CoversPlay>& m) { return !m; });
    covers.shown = std::any_of(marks.begin(), marks.end(),
                               [](const Ref<CoversPlay>& m) { return m->gameObject().activeInHierarchy(); });
    covers.stamp = covers.engine.livenessStamp();
    return covers.shown;
}

}  // namespace

void CoversPlay::OnCreate() {
    Covers& covers = List();
    covers.marks.emplace_back(this);
    covers.stamp = 0;
}

bool CoversPlay::Shown() {
    if (const Covers& covers = List(); covers.stamp == covers.engine.livenessStamp()) return covers.shown;
    return Recount();
}

}  // namespace br
