#include "missions/Getter.h"

namespace br {
namespace {
Ref<Getter> gInstance;
}

Getter* Getter::instance() {
    return gInstance.get();
}

void Getter::OnCreate() {
    if (!gInstance) gInstance = this;
}

void Getter::ResetForTests() {
    gInstance.reset();
}

}  // namespace br
