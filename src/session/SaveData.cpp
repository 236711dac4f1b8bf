/*
 * Builds and replaces the live save record. Both constructors take Password from the integrity
 * key, and each replacement assigns into the object that PerEngine holds.
 */
#include "session/SaveData.h"

#include <utility>

#include "platform/core/PerEngine.h"
#include "session/SaveIntegrityKey.h"

namespace br {

static_assert(kMissionCount >= 1, "the first mission is always playable");

std::vector<bool> FirstMissionUnlocked() {
    std::vector<bool> flags(kMissionCount, false);
    // front() needs a non-empty vector, which the assertion above ensures. With five missions the
    // flags are one true and four false.
    flags.front() = true;
    return flags;
}

SaveData::SaveData() : Password(SaveIntegrityKey()) {}

SaveData::SaveData(std::int32_t coins, std::int32_t levels, std::vector<bool> players,
                   std::vector<bool> level, std::int32_t selectLevel)
    : SaveData() {
    UserCoins = coins;
    LevelUnlocked = levels;
    isPlayerUnlocked = std::move(players);
    Levels = std::move(level);
    currentLevel = selectLevel;
}

SaveData SaveData::ClassObject() const {
    const SaveData& live = Instance();
    return SaveData(live.UserCoins, live.LevelUnlocked, live.isPlayerUnlocked, live.Levels,
                    live.currentLevel);
}

SaveData& SaveData::Instance() {
    return PerEngine<SaveData>();
}

void SaveData::SetInstance(SaveData record) {
    Instance() = std::move(record);
}

void SaveData::ClearInstance() {
    // Password is set again too, since the default constructor supplies it.
    Instance() = SaveData();
}

}  // namespace br
