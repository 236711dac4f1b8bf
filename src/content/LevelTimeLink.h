#pragma once
// Ties the gameplay scene's level timer to what the store sells for it: registers the running
// mission level (or challenge) as the level in play, so that extra time bought from the pause
// panel goes to it, and gives it the extra time banked from purchases made outside a level once it
// runs. The registration ends with the scene (it reads the controllers through weak handles).
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace br {
class GDK_GameController;
class LevelManager;
}  // namespace br

namespace br::content {

class LevelTimeLink : public Component {
public:
    Ref<LevelManager> mission;
    Ref<GDK_GameController> challenge;

    void OnCreate() override;
    void OnFrame() override;

private:
    bool bankedGiven_ = false;
};

}  // namespace br::content
