#include "session/SaveLoadManager.h"

#include <cstdio>
#include <exception>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/io/Application.h"
#include "platform/io/Digest.h"
#include "platform/io/Files.h"
#include "session/SaveData.h"
#include "session/SaveFileCodec.h"

namespace br {
namespace {

// Removes what an interrupted save left behind (Files::WriteAtomic names its temporary files
// after the target: "SaveFile.json.tmp<pid>-<n>").
void RemoveLeftoverTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".tmp";
    std::error_code ec;
    fs::directory_iterator it(target.parent_path(), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::error_code ignored;
        if (it->is_regular_file(ignored)) fs::remove(it->path(), ignored);
    }
}

bool Verify(const std::string& path) {
    std::string error;
    auto text = Files::ReadAll(path, kMaxSaveFileBytes, &error);
    if (!text) {
        Log::Warning("Save file could not be read (" + error + ")");
        return false;
    }
    auto members = ParseSaveFile(*text, &error);
    if (!members) {
        Log::Warning("Save file is not a valid save record: " + error);
        return false;
    }
    SaveData& live = SaveData::Instance();
    members->ApplyTo(live);
    return SaveLoadManager::GetHashedData(SaveLoadManager::JsonConvertor()) == live.hashedSaveData;
}

// A file from a build with fewer missions holds fewer flags: the missions it does not know start
// locked, so passing the last one it knows unlocks the next. Only after the hash check, which
// covers the flags as stored; the file itself changes at the next save.
void AddMissingMissionFlags(SaveData& record) {
    if (record.Levels.size() < static_cast<size_t>(kMissionCount)) record.Levels.resize(kMissionCount, false);
}

}  // namespace

std::string SaveLoadManager::GetFilePath() {
    return Files::Join(Application::persistentDataPath(), kFileName);
}

std::string SaveLoadManager::JsonConvertor() {
    return ToSaveFileJson(SaveData::Instance().ClassObject());
}

std::string SaveLoadManager::GetHashedData(const std::string& gamedatacontents) {
    const std::string text = gamedatacontents + SaveData::Instance().Password;
    const std::optional<Sha256Digest> digest = Sha256(text);
    if (!digest) {
        Log::Error("Save file hash: the SHA-256 digest could not be computed");
        return {};
    }
    std::string out;
    out.reserve(2 * digest->size());
    char hex[3];
    for (std::uint8_t byte : *digest) {
        std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(byte));
        out += hex;
    }
    return out;
}

bool SaveLoadManager::SaveGame() {
    try {
        const std::string path = GetFilePath();
        Log::Info("Saving Contents: <color=Green>Successful</color>" + path);
        SaveData& live = SaveData::Instance();
        live.hashedSaveData = GetHashedData(JsonConvertor());
        FileResult written = Files::WriteAtomic(path, ToSaveFileJson(live));
        if (!written) {
            Log::Error("Save file was not written, the previous file is kept: " + written.error);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("Save file was not written, the previous file is kept: ") + e.what());
    }
    return false;
}

void SaveLoadManager::LoadGame() {
    try {
        const std::string path = GetFilePath();
        RemoveLeftoverTemporaries(path);
        if (!Files::Exists(path)) {
            Log::Info("<color=Green>New Save Game File Created</color>" + path);
            SaveGameAndGoOn();
            return;
        }
        if (!Verify(path)) {
            Log::Warning("<color=Red>Changes Detected</color>");
            Log::Info("<color=Yellow>Creating New File</color>");
            SaveData::SetInstance(SaveData());
            ResetSavedGame();
            SaveGameAndGoOn();
        } else {
            AddMissingMissionFlags(SaveData::Instance());
        }
        Log::Info("Loading Game :<color=Green> Successful</color>");
    } catch (const std::exception& e) {
        Log::Error(std::string("Save file could not be loaded: ") + e.what());
    }
}

void SaveLoadManager::ResetSavedGame() {
    try {
        const std::string path = GetFilePath();
        if (!Files::Exists(path)) return;
        if (FileResult deleted = Files::Delete(path); !deleted) Log::Error("Save file: " + deleted.error);
        SaveData::SetInstance(SaveData());
        Log::Info("<color=Green>Save File Is Set To Default Values, Saving New Default Contents </color>" +
                  path);
        SaveGameAndGoOn();
    } catch (const std::exception& e) {
        Log::Error(std::string("Save file could not be reset: ") + e.what());
    }
}

}  // namespace br
