/*
 * Starts the audio source beside it on being enabled; a missing or inactive source is skipped.
 */
#include "content/MissionSound.h"

#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"

namespace br::content::mission {

void SoundOnShow::OnEnabled() {
    if (auto* source = gameObject().GetComponent<AudioSource>(); source && source->isActiveAndEnabled())
        source->Play();
}

}  // namespace br::content::mission
