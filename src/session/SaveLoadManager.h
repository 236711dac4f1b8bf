#pragma once
// Keeps the live save record (SaveData::Instance()) in the file "SaveFile.json" of the persistent
// data folder, guarded by an integrity hash. All operations are synchronous, run on the main
// thread and always return normally.
//
// Integrity hash: SHA-256 of the JSON of ClassObject() (the live values with an empty hash)
// followed directly by the live record's Password; each digest byte in upper-case hex without a
// leading zero (0x0A gives "A", 0x00 gives "0"), so the hash is 32 to 64 characters long.
//
// Saving replaces the file atomically (temporary file, sync, rename, folder sync): a crash or a
// full disk leaves the previous file whole. A failed write is logged as an error; the previous
// file stays as it was.
//
// Loading treats a file that cannot be read, is larger than 64 KiB, is not valid JSON, is nested
// too deep, is not an object or has a member of the wrong type or out of range exactly like a file
// whose hash does not match: progress returns to the defaults and a new file is written. Leftover
// temporary files of an interrupted save are removed.
#include <string>

namespace br {

class SaveLoadManager {
public:
    static constexpr const char* kFileName = "SaveFile.json";

    // Full path of the save file in the persistent data folder.
    static std::string GetFilePath();
    // Pretty-printed JSON of ClassObject(): the text that is hashed.
    static std::string JsonConvertor();
    // The integrity hash of `gamedatacontents` with the live record's Password appended.
    static std::string GetHashedData(const std::string& gamedatacontents);

    // Stores the live record with a fresh hash. True when the file was written.
    [[nodiscard]] static bool SaveGame();
    // SaveGame for callers that go on either way: a failure is already logged by SaveGame.
    static void SaveGameAndGoOn() { (void)SaveGame(); }
    // Reads and verifies the file into the live record, or creates it.
    static void LoadGame();
    // If a file exists: replaces it and the live record by defaults.
    static void ResetSavedGame();
};

}  // namespace br
