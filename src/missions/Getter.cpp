/*
 * Claims the shared slot on creation and answers lookups through RegisteredComponent.
 */
#include "missions/Getter.h"

#include "platform/core/PerEngine.h"

namespace br {

Getter* Getter::instance() {
    return RegisteredComponent<Getter>::Get();
}

void Getter::OnCreate() {
    RegisteredComponent<Getter>::Claim(this);
}

}  // namespace br
