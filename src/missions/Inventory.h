#pragma once
// The pickables the player has collected in this play, in the order of collection. The list only
// grows: the walking controller appends each grabbed object, the shop and the level manager count it.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace br {

class Inventory : public Component {
public:
    std::vector<Ref<GameObject>> items;
};

}  // namespace br
