#pragma once
// One item of the store, as the scene sets it. Its button carries the children "Name" (a text),
// "Price" (a text) and "Icon" (an image), which the store fills in.
#include <cstdint>
#include <string>

#include "platform/core/Ref.h"
#include "platform/ui/Ui.h"
#include "session/SessionTypes.h"

namespace br {

struct VirtualItem {
    std::string Name;         // on the button, in the prompt and in the result message
    std::string Description;  // shown nowhere by the store
    std::string Identifier;   // decides what the item does once bought (StoreEffects.h)
    CurrencyTypes Currency = CurrencyTypes::Coins;
    std::int32_t Price = 0;
    Sprite Icon;
    Ref<Button> ItemButton;
};

}  // namespace br
