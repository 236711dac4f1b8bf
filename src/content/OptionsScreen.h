#pragma once
// The player's options screen: master, music and effects volume, mouse sensitivity, invert-Y,
// full screen, graphics quality, touch layout, and the key of every action (click it, then press
// the new key; Escape keeps the old one) with a reset. Every change is stored at once
// (platform/io/PlayerOptions.h) and read by the game where it is used, so it applies at once and
// at the next launch; the graphics quality is the renderer's stored level, used from the next
// launch on.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace br {
class Text;
class Transform;
}  // namespace br

namespace br::content {

class OptionsScreen : public Component {
public:
    // Value texts, refreshed every frame from the settings.
    Ref<Text> master, music, effects, sensitivity, invertY, fullScreen, quality, touchLayout;
    struct KeyRow {
        std::string action;
        Ref<Text> label;  // the key button's label
    };
    std::vector<KeyRow> keys;

    void OnFrame() override;

    // The operations of the screen's buttons.
    void Step(const std::string& what, int direction);  // "master", "music", "effects", "sensitivity"
    void Flip(const std::string& what);                 // "invertY", "fullScreen", "touchLayout"
    void NextQuality();
    void StartRebind(const std::string& action);
    void ResetKeys();
    const std::string& rebinding() const { return rebinding_; }

private:
    void Store();
    std::string rebinding_;   // the action waiting for its key
    bool skipFrame_ = false;  // the click that started a rebind is not its key
};

// Builds the screen "Options" (hidden) under `root` and a button "Options" on `from` (at
// `buttonAt` from its centre) that opens it in place of `from`; Close (or Escape) goes back.
GameObject* AddOptionsScreen(Transform& root, GameObject& from, Vector2 buttonAt);

}  // namespace br::content
