#pragma once
// Plays the audio source on its own object each time the object becomes active: the level manager
// shows the pass and fail sounds by activating their objects.
#include "platform/core/Component.h"

namespace br::content::mission {

class SoundOnShow : public Component {
public:
    void OnEnabled() override;
};

}  // namespace br::content::mission
