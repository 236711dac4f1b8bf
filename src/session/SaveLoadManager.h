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
// full disk leaves the previous file whole. A record whose file would pass the loader's 64 KiB
// limit is not written at all. A failed save is logged as an error and told to the player once;
// the live record then stays authoritative: reloads in the same session keep it rather than the
// older file, and every later save tries the file again.
//
// Loading tells a file that cannot be read from one that is not genuine. A file that cannot be
// read (an I/O or permission error, or something other than a regular file at the path), or a
// build without a valid integrity key, leaves the file untouched for the whole session: one error
// line, one notice to the player, and play goes on from the defaults in memory. A file that was
// read but is larger than 64 KiB, not valid JSON, nested too deep, not an object, has a member of
// the wrong type or range, or whose hash does not match, is moved aside as "SaveFile.json.bad-<n>"
// (the newest few kept, for recovery), and progress returns to the defaults in a new file.
// Leftover temporary files of interrupted saves are removed while this process holds the data
// folder's FolderLock.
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
    // If a file exists: replaces it and the live record by defaults (a file this session leaves
    // alone is kept; only the record is reset).
    static void ResetSavedGame();

private:
    static void SetDefaultsAndSave(const std::string& path);
};

}  // namespace br
