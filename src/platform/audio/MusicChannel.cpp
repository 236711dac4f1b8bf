/*
 * Tells music from effects by looking for a MusicChannel on the source's own object that points at
 * it.
 */
#include "platform/audio/MusicChannel.h"

#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/io/PlayerOptions.h"

namespace br {

float PlayerVolumeOf(const AudioSource& source) {
    const PlayerOptions& o = PlayerOptions::Get();
    bool music = false;
    for (const MusicChannel* m : source.gameObject().GetComponents<MusicChannel>())
        music = music || m->source.get() == &source;
    // Master 0.5 with music 0.4 gives 0.2.
    return o.masterVolume * (music ? o.musicVolume : o.effectsVolume);
}

}  // namespace br
