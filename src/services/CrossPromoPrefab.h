#pragma once
// The promotion panel: a picture, the game's name and a button that opens its store page. It sits
// on the panel template; each copy finds its children on its own object by name (the image
// "BackGround", the text "GameName", the buttons "OpenLink" and "Close") and binds the buttons to
// itself, since a copy's fields would still point into the template.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Ui.h"

namespace br {

class CrossPromoPrefab : public Component {
public:
    Ref<Text> GameName;
    Ref<Image> BackGround;
    std::string storeUrl;

    void OnCreate() override;

    // Fills the panel: a random one of the loaded pictures (none from an empty list), the name and
    // the link of the current promotion.
    void LoadPromo();
    // --- bound to buttons ---------------------------------------------------------------------------
    void OpenLink();
    void HideCrossPromo();
};

}  // namespace br
