/*
 * Converts between a SaveData record and the JSON text of its file. Reading goes in two steps:
 * ParseSaveFile checks the text and collects what it holds, and ApplyTo then copies that into a
 * record. A rejected text therefore never touches the record.
 */
#include "session/SaveFileCodec.h"

#include "platform/io/Json.h"
#include "session/SaveData.h"

namespace br {

void SaveFileMembers::ApplyTo(SaveData& record) const {
    if (UserCoins) record.UserCoins = *UserCoins;
    if (LevelUnlocked) record.LevelUnlocked = *LevelUnlocked;
    if (isPlayerUnlocked) record.isPlayerUnlocked = *isPlayerUnlocked;
    // The file's array replaces the record's whole, length included: three flags in the file leave
    // the record with three.
    if (Levels) record.Levels = *Levels;
    if (currentLevel) record.currentLevel = *currentLevel;
    if (hashedSaveData) record.hashedSaveData = *hashedSaveData;
}

std::string ToSaveFileJson(const SaveData& record) {
    JsonObjectWriter w;
    w.Int("UserCoins", record.UserCoins)
        .Int("LevelUnlocked", record.LevelUnlocked)
        .BoolArray("isPlayerUnlocked", record.isPlayerUnlocked)
        .BoolArray("Levels", record.Levels)
        .Int("currentLevel", record.currentLevel)
        .Text("hashedSaveData", record.hashedSaveData);
    return w.Dump(4);
}

std::optional<SaveFileMembers> ParseSaveFile(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<SaveFileMembers> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    JsonParseResult doc = ParseJson(text, {.maxBytes = kMaxSaveFileBytes, .maxDepth = kMaxSaveFileDepth});
    if (!doc) return fail(doc.failure == JsonFailure::TooLarge ? "the file is " + doc.error : doc.error);
    if (!doc.value.IsObject()) return fail("not a JSON object");
    SaveFileMembers m;
    JsonFields f(doc.value);
    f.Int32("UserCoins", m.UserCoins)
        .Int32("LevelUnlocked", m.LevelUnlocked)
        .BoolArray("isPlayerUnlocked", m.isPlayerUnlocked)
        .BoolArray("Levels", m.Levels)
        .Int32("currentLevel", m.currentLevel)
        .Text("hashedSaveData", m.hashedSaveData);
    // One member of the wrong type rejects the whole text, so the members already read into m are
    // dropped.
    if (!f) return fail(f.error());
    return m;
}

}  // namespace br
