#pragma once
// The player's lasting progress. The engine (the run) holds exactly one live record,
// SaveData::Instance(); parts that change progress change it directly and then ask
// SaveLoadManager to save it.
#include <cstdint>
#include <string>
#include <vector>

namespace br {

// The missions of the mission scene: the scene builds this many levels, the selection shows this
// many buttons and a default record holds one unlock flag for each.
inline constexpr int kMissionCount = 5;

// Mission 0 unlocked, every other mission locked.
std::vector<bool> FirstMissionUnlocked();

class SaveData {
public:
    // Appended to the JSON before hashing; never written to the file nor read from it. Its value
    // is the build's save integrity key (SaveIntegrityKey.h).
    std::string Password;
    std::int32_t UserCoins = 0;
    // Kit levels unlocked, counted from 1.
    std::int32_t LevelUnlocked = 1;
    // Unlock flag of each player, by player index.
    std::vector<bool> isPlayerUnlocked{true, true, true};
    // Unlock flag of each mission, by mission index (mission 0 first).
    std::vector<bool> Levels = FirstMissionUnlocked();
    // Index of the mission chosen last.
    std::int32_t currentLevel = 0;
    // Integrity hash of the record as last saved or read.
    std::string hashedSaveData;

    // The defaults above.
    SaveData();
    // The defaults, then these values; hashedSaveData stays empty.
    SaveData(std::int32_t coins, std::int32_t levels, std::vector<bool> players, std::vector<bool> level,
             std::int32_t selectLevel);

    // A new record with the live record's values (whatever record it is called on) and an empty
    // hashedSaveData: the shape whose JSON is hashed.
    SaveData ClassObject() const;

    // The live record. It always exists (a default record from the first use on); replacing it
    // assigns a new value, so references to it stay valid.
    static SaveData& Instance();
    static void SetInstance(SaveData record);
    // Clears the live record: it becomes a default record.
    static void ClearInstance();
};

}  // namespace br
