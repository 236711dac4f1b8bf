#include "platform/ui/CoversPlay.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/EngineSlot.h"
#include "platform/core/GameObject.h"

namespace br {
namespace {

struct Covers;
// The current engine's list, kept once asked for (Shown() is asked many times a frame). Only one
// engine exists at a time and the list goes with it, so a list still alive is the current engine's.
Covers* gCovers = nullptr;

struct Covers {
    Engine& engine = Engine::Get();
    std::vector<Ref<CoversPlay>> marks;
    // The input asks many times a frame; the answer holds until something's liveness changes (a
    // panel shown or hidden, one destroyed) or a mark is added. 0: not worked out.
    std::uint64_t stamp = 0;
    bool shown = false;

    Covers() = default;
    Covers(const Covers&) = delete;
    Covers& operator=(const Covers&) = delete;
    ~Covers() {
        if (gCovers == this) gCovers = nullptr;
    }
};

Covers& List() {
    if (!gCovers) gCovers = &EngineSlot<Covers>::Get();
    return *gCovers;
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
    if (const Covers* kept = gCovers; kept && kept->stamp == kept->engine.livenessStamp()) return kept->shown;
    return Recount();
}

}  // namespace br
