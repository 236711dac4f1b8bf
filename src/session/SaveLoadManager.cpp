#include "session/SaveLoadManager.h"

#include <cstdio>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "platform/io/Application.h"
#include "platform/io/Digest.h"
#include "platform/io/Files.h"
#include "platform/io/FolderLock.h"
#include "platform/packages/dialogs/NativeDialogs.h"
#include "session/Belongings.h"
#include "session/SaveData.h"
#include "session/SaveFileCodec.h"
#include "session/SaveIntegrityKey.h"

namespace br {
namespace {

// How far this run (engine) may trust and touch the save file.
struct SaveSession {
    // The file could not be read, or there is no integrity key: it is left as it is all session.
    bool fileOff = false;
    // The live record holds progress that the file does not (a save failed); reloads keep it.
    bool recordAhead = false;
    bool playerTold = false;
};
SaveSession& Session() {
    return PerEngine<SaveSession>();
}

constexpr int kBadFilesKept = 3;

void TellPlayerOnce() {
    if (Session().playerTold) return;
    Session().playerTold = true;
    NativeDialogs::Get().ShowAlert(
        "Progress not saved",
        Session().fileOff ? "Your progress cannot be saved this session: the save file could not be used."
                          : "Your progress could not be saved. The game tries again at the next save.",
        "Ok");
}

// Reads the file into the live record; false when it was read but is no genuine save record.
bool Verify(const ReadResult& read) {
    if (read.status == ReadStatus::TooLarge) {
        Log::Warning("Save file is not a valid save record: " + read.error);
        return false;
    }
    std::string error;
    auto members = ParseSaveFile(read.data, &error);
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

// Stops using the file for this session; the live record goes on in memory.
void LeaveFileAlone(const std::string& why) {
    Session().fileOff = true;
    Log::Error(why + "; it is left as it is and progress is kept in memory only this session");
    TellPlayerOnce();
}

// A purchase journalled beside the save file is settled against the file as the last run left it,
// so before this run reads or writes the file.
void SettleBelongingsFirst() {
    (void)Belongings::Instance();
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
        SettleBelongingsFirst();
        const std::string path = GetFilePath();
        Log::Info("Saving Contents: <color=Green>Successful</color>" + path);
        if (Session().fileOff) {
            Session().recordAhead = true;
            return false;  // said once, when the file was left alone
        }
        SaveData& live = SaveData::Instance();
        live.hashedSaveData = GetHashedData(JsonConvertor());
        const std::string text = ToSaveFileJson(live);
        // The loader refuses a larger file, so writing one would lose all progress at the next start.
        FileResult written =
            text.size() > kMaxSaveFileBytes
                ? FileResult{false, "the record takes " + std::to_string(text.size()) +
                                        " bytes, more than the " + std::to_string(kMaxSaveFileBytes) +
                                        " a save file may hold"}
                : Files::WriteAtomic(path, text);
        if (!written) {
            Log::Error("Save file was not written, the previous file is kept: " + written.error);
            Session().recordAhead = true;
            TellPlayerOnce();
            return false;
        }
        Session().recordAhead = false;
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("Save file was not written, the previous file is kept: ") + e.what());
        Session().recordAhead = true;
    }
    return false;
}

void SaveLoadManager::LoadGame() {
    try {
        SettleBelongingsFirst();
        const std::string path = GetFilePath();
        const std::string folder = Application::persistentDataPath();
        if (FolderLock::HeldFor(folder)) Files::RemoveLeftoverTemporaries(folder);
        if (Session().recordAhead) {
            // A save failed earlier: the file is older than the live record, which stays.
            Log::Info("Save file: this session's progress is newer than " + path + "; it is kept");
            return;
        }
        if (Session().fileOff) return;
        if (!HasSaveIntegrityKey()) {
            // The key's reader has said what is wrong with which resource.
            Session().fileOff = true;
            TellPlayerOnce();
            return;
        }
        const ReadResult read = Files::Read(path, kMaxSaveFileBytes);
        if (read.status == ReadStatus::Missing) {
            Log::Info("<color=Green>New Save Game File Created</color>" + path);
            SaveGameAndGoOn();
            return;
        }
        if (read.status == ReadStatus::Failed || read.status == ReadStatus::NotRegular) {
            // Not a verdict on the progress in it: a transient error must not wipe it.
            LeaveFileAlone("Save file could not be read (" + read.error + ")");
            return;
        }
        if (!Verify(read)) {
            std::string aside;
            if (FileResult moved = Files::MoveAside(path, kBadFilesKept, &aside); !moved) {
                SaveData::SetInstance(SaveData());
                LeaveFileAlone("Save file failed verification and could not be moved aside (" + moved.error +
                               ")");
                return;
            }
            Log::Warning("Save file: the file that failed verification is kept as " + aside);
            Log::Warning("<color=Red>Changes Detected</color>");
            Log::Info("<color=Yellow>Creating New File</color>");
            SaveData::SetInstance(SaveData());
            SetDefaultsAndSave(path);
            SaveGameAndGoOn();
        } else {
            AddMissingMissionFlags(SaveData::Instance());
        }
        Log::Info("Loading Game :<color=Green> Successful</color>");
    } catch (const std::exception& e) {
        Log::Error(std::string("Save file could not be loaded: ") + e.what());
    }
}

void SaveLoadManager::SetDefaultsAndSave(const std::string& path) {
    SaveData::SetInstance(SaveData());
    Log::Info("<color=Green>Save File Is Set To Default Values, Saving New Default Contents </color>" + path);
    SaveGameAndGoOn();
}

void SaveLoadManager::ResetSavedGame() {
    try {
        SettleBelongingsFirst();
        const std::string path = GetFilePath();
        if (!Files::Exists(path)) return;
        // A file this session cannot use is not the player's to lose by a reset either.
        if (!Session().fileOff) {
            if (FileResult deleted = Files::Delete(path); !deleted) Log::Error("Save file: " + deleted.error);
        }
        SetDefaultsAndSave(path);
    } catch (const std::exception& e) {
        Log::Error(std::string("Save file could not be reset: ") + e.what());
    }
}

}  // namespace br
