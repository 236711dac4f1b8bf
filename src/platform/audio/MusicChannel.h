#pragma once
// Names the audio source (on the same object) that plays music: the player's music volume applies
// to it, the effects volume to every other source (both under the master volume).
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace br {

class AudioSource;

class MusicChannel : public Component {
public:
    Ref<AudioSource> source;
};

// The player's volume for a source: master times music or effects (platform/io/PlayerOptions.h).
float PlayerVolumeOf(const AudioSource& source);

}  // namespace br
