#pragma once
// The game's sound clips, made from nothing but arithmetic the first time each is asked for (and
// shared after that): two looping music tracks, the short effects of the sound controller, and two
// looping footstep clips. All mono at 44100 Hz, deterministic, peak-normalised.
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/Audio.h"

namespace br {

class ClipSynth {
public:
    static AudioClip MenuMusic();      // calm looping tune for the menus (20 s)
    static AudioClip GamePlayMusic();  // driving looping tune with drums (15 s)
    static AudioClip SplashChime();    // three bells
    static AudioClip ButtonClick();
    static AudioClip CountdownBeep();
    static AudioClip Purchase();       // coin "ba-ding"
    static AudioClip LevelComplete();  // rising fanfare
    static AudioClip LevelFailed();    // falling phrase
    static AudioClip WalkingSteps();   // two steps a second, loops
    static AudioClip RunningSteps();   // three and a third steps a second, loops
    static AudioClip EngineHum();      // an idling engine, loops (played faster as a vehicle speeds up)
    static AudioClip Thud();           // a hard knock of metal on something solid
    static AudioClip CheckpointChime();
    static AudioClip Pickup();      // a short rising pop
    static AudioClip AmbientBed();  // wind with birds now and then, loops (12 s)

    // The clip of that name (the names of Names()), or null.
    static AudioClip ByName(std::string_view name);
    static const std::vector<std::string>& Names();
};

}  // namespace br
