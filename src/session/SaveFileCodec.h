#pragma once
// The save file's text. Writing: one pretty-printed JSON object whose members are, in this order,
// "UserCoins", "LevelUnlocked", "isPlayerUnlocked", "Levels", "currentLevel", "hashedSaveData"
// (the record's Password is never written). The writer is deterministic: the same values always
// give the same bytes, which the integrity hash relies on.
//
// Reading is strict, since the file is outside input: the text must be at most kMaxSaveFileBytes,
// valid JSON nested at most kMaxSaveFileDepth deep, and one object. Each known member that is
// present must have its type (a whole number within 32 bits, an array of true/false, a string);
// absent members are simply absent, other members (a "Password" among them) are ignored.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace br {

class SaveData;

inline constexpr std::size_t kMaxSaveFileBytes = 64 * 1024;
inline constexpr int kMaxSaveFileDepth = 8;

// The members found in a save file, each present only when the file had it.
struct SaveFileMembers {
    std::optional<std::int32_t> UserCoins;
    std::optional<std::int32_t> LevelUnlocked;
    std::optional<std::vector<bool>> isPlayerUnlocked;
    std::optional<std::vector<bool>> Levels;
    std::optional<std::int32_t> currentLevel;
    std::optional<std::string> hashedSaveData;

    // Overwrites the record's fields that the file had; the others keep their values.
    void ApplyTo(SaveData& record) const;
};

std::string ToSaveFileJson(const SaveData& record);

// The members of a save file's text, or nothing with the reason in `error`.
std::optional<SaveFileMembers> ParseSaveFile(std::string_view text, std::string* error = nullptr);

}  // namespace br
