#include "platform/ui/CoversPlay.h"

#include <algorithm>

#include "platform/core/EngineSlot.h"
#include "platform/core/GameObject.h"

namespace br {
namespace {

struct Covers {
    std::vector<Ref<CoversPlay>> marks;
};

Covers& List() {
    return EngineSlot<Covers>::Get();
}

}  // namespace

void CoversPlay::OnCreate() {
    List().marks.emplace_back(this);
}

bool CoversPlay::Shown() {
    auto& marks = List().marks;
    // Marks of unloaded scenes read as missing; drop them as they are met.
    std::erase_if(marks, [](const Ref<CoversPlay>& m) { return !m; });
    return std::any_of(marks.begin(), marks.end(),
                       [](const Ref<CoversPlay>& m) { return m->gameObject().activeInHierarchy(); });
}

}  // namespace br
