#include "session/SaveFileCodec.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "session/SaveData.h"

namespace br {
namespace {
using Json = nlohmann::ordered_json;

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

bool ReadInt(const Json& j, const char* key, std::optional<std::int32_t>& out, std::string* error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    if (it->is_number_unsigned()) {
        auto v = it->get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(kMax))
            return Fail(error, std::string("\"") + key + "\" is out of range");
        out = static_cast<std::int32_t>(v);
        return true;
    }
    if (it->is_number_integer()) {
        auto v = it->get<std::int64_t>();
        if (v < kMin || v > kMax) return Fail(error, std::string("\"") + key + "\" is out of range");
        out = static_cast<std::int32_t>(v);
        return true;
    }
    return Fail(error, std::string("\"") + key + "\" is not a whole number");
}

bool ReadFlags(const Json& j, const char* key, std::optional<std::vector<bool>>& out, std::string* error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array()) return Fail(error, std::string("\"") + key + "\" is not an array");
    std::vector<bool> flags;
    flags.reserve(it->size());
    for (const Json& e : *it) {
        if (!e.is_boolean())
            return Fail(error, std::string("\"") + key + "\" holds a value that is not true or false");
        flags.push_back(e.get<bool>());
    }
    out = std::move(flags);
    return true;
}

bool ReadText(const Json& j, const char* key, std::optional<std::string>& out, std::string* error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_string()) return Fail(error, std::string("\"") + key + "\" is not a string");
    out = it->get<std::string>();
    return true;
}
}  // namespace

void SaveFileMembers::ApplyTo(SaveData& record) const {
    if (UserCoins) record.UserCoins = *UserCoins;
    if (LevelUnlocked) record.LevelUnlocked = *LevelUnlocked;
    if (isPlayerUnlocked) record.isPlayerUnlocked = *isPlayerUnlocked;
    if (Levels) record.Levels = *Levels;
    if (currentLevel) record.currentLevel = *currentLevel;
    if (hashedSaveData) record.hashedSaveData = *hashedSaveData;
}

std::string ToSaveFileJson(const SaveData& record) {
    Json j = Json::object();
    j["UserCoins"] = record.UserCoins;
    j["LevelUnlocked"] = record.LevelUnlocked;
    Json players = Json::array();
    for (bool b : record.isPlayerUnlocked) players.push_back(b);
    j["isPlayerUnlocked"] = std::move(players);
    Json levels = Json::array();
    for (bool b : record.Levels) levels.push_back(b);
    j["Levels"] = std::move(levels);
    j["currentLevel"] = record.currentLevel;
    j["hashedSaveData"] = record.hashedSaveData;
    // Invalid UTF-8 in the hash text (it only ever holds hex digits) is replaced rather than thrown.
    return j.dump(4, ' ', false, Json::error_handler_t::replace);
}

std::optional<SaveFileMembers> ParseSaveFile(std::string_view text, std::string* error) {
    if (text.size() > kMaxSaveFileBytes) {
        Fail(error, "the file is larger than " + std::to_string(kMaxSaveFileBytes) + " bytes");
        return std::nullopt;
    }
    // The library parses any depth, but copying or printing a deeply nested value recurses without
    // bound; values nested too deep are cut off while parsing, and the file is refused.
    bool tooDeep = false;
    Json j;
    try {
        j = Json::parse(text.begin(), text.end(), [&](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxSaveFileDepth) tooDeep = true;
            return !tooDeep;
        });
    } catch (const Json::exception& e) {
        Fail(error, std::string("not valid JSON (") + e.what() + ")");
        return std::nullopt;
    }
    if (tooDeep) {
        Fail(error, "nested deeper than " + std::to_string(kMaxSaveFileDepth) + " levels");
        return std::nullopt;
    }
    if (!j.is_object()) {
        Fail(error, "not a JSON object");
        return std::nullopt;
    }
    SaveFileMembers m;
    if (!ReadInt(j, "UserCoins", m.UserCoins, error) ||
        !ReadInt(j, "LevelUnlocked", m.LevelUnlocked, error) ||
        !ReadFlags(j, "isPlayerUnlocked", m.isPlayerUnlocked, error) ||
        !ReadFlags(j, "Levels", m.Levels, error) || !ReadInt(j, "currentLevel", m.currentLevel, error) ||
        !ReadText(j, "hashedSaveData", m.hashedSaveData, error))
        return std::nullopt;
    return m;
}

}  // namespace br
