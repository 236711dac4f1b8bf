// Progress is never lost to the file system or the build: unreadable files, special files at the
// save path, a missing integrity key, full and read-only disks; files that fail verification are
// moved aside; the writer refuses a record the loader could not read back.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "SessionFixture.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/packages/dialogs/NativeDialogs.h"
#include "session/SaveData.h"
#include "session/SaveFileCodec.h"
#include "session/SaveIntegrityKey.h"
#include "session/SaveLoadManager.h"

namespace br {
namespace {
namespace fs = std::filesystem;

using SaveFileSafetyTest = test::SessionTest;

// What is at a path, told apart well enough to see that nothing replaced or changed it.
struct Snapshot {
    fs::file_type type = fs::file_type::none;
    std::string linkTarget;
    std::string bytes;  // of the file, or of the file a symlink points to
    bool operator==(const Snapshot&) const = default;
};

// Errors go into `ec` and are dropped: a path with nothing there gives another type and no bytes,
// so the comparison fails instead of the test throwing.
Snapshot Take(const std::string& path) {
    Snapshot s;
    std::error_code ec;
    s.type = fs::symlink_status(path, ec).type();
    if (s.type == fs::file_type::symlink) s.linkTarget = fs::read_symlink(path, ec).string();
    // This check follows links, and it keeps the open away from a FIFO, where opening for reading
    // would block until a writer comes.
    if (fs::is_regular_file(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        s.bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    return s;
}

// Points the resources at a copy whose integrity key file holds `text` (nothing: no file).
void UseKeyFile(const fs::path& root, std::optional<std::string> text) {
    // Works on a copy, so the original resource folder stays as it was; its root has to be read
    // before SetRoot replaces it. No file and an empty file are separate cases: nullopt leaves
    // save.json removed, while "" creates it with no content.
    const fs::path original = Resources::root();
    fs::copy(original, root, fs::copy_options::recursive);
    fs::remove(root / "config" / "save.json");
    if (text) std::ofstream(root / "config" / "save.json") << *text;
    Resources::SetRoot(root.string());
}

struct HostileCase {
    const char* name;
    // Turns the genuine file at `path` into the case; false when this machine cannot make it.
    std::function<bool(const std::string& path)> make;
    bool fileReadable;  // the genuine progress still loads (only writing fails)
    friend void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
};

class HostileSaveFile : public SaveFileSafetyTest, public ::testing::WithParamInterface<HostileCase> {};

// Compares snapshots of the save path from before and after a whole session. A readable case goes
// from 40 loaded to 45 earned, an unreadable one from 0 to 5. Either way no save may succeed and
// the path must not change.
TEST_P(HostileSaveFile, LeavesTheOriginalAloneAndKeepsPlaying) {
    const std::string path = savePath();
    SaveData::Instance().UserCoins = 40;
    ASSERT_TRUE(SaveLoadManager::SaveGame());
    if (!GetParam().make(path)) GTEST_SKIP() << "this machine cannot make the case";
    const Snapshot before = Take(path);

    // A new start: load, earn, save, and the mission selection's reload.
    world.Relaunch();
    world.ClearLog();
    SaveData::SetInstance(SaveData());
    SaveLoadManager::LoadGame();
    const int loaded = SaveData::Instance().UserCoins;
    EXPECT_EQ(loaded, GetParam().fileReadable ? 40 : 0);
    SaveData::Instance().UserCoins = loaded + 5;
    EXPECT_FALSE(SaveLoadManager::SaveGame());
    // The second load runs while earned coins are still unsaved. It must not put the file's 40
    // back over the 45 in memory.
    SaveLoadManager::LoadGame();
    world.Frame();

    EXPECT_EQ(Take(path), before) << "the file at the save path changed";
    EXPECT_EQ(SaveData::Instance().UserCoins, loaded + 5) << "the session lost what it earned";
    // A file that cannot be read or written is not the same as one that fails verification, so the
    // reset to defaults must not run.
    EXPECT_EQ(world.CountLog("Changes Detected"), 0);
    // Two loads and one failed save have run since ClearLog, yet they may add only one error line
    // between them.
    EXPECT_EQ(world.LogLines(LogLevel::Error).size(), 1u) << "one error line";
    EXPECT_TRUE(NativeDialogs::Get().dialogShown()) << "the player is told";
    EXPECT_TRUE(NativeDialogs::Get().PressButton("Ok"));
    // Another failure after the dialog was closed; the frame gives a second dialog the chance to
    // appear before the check that none does.
    EXPECT_FALSE(SaveLoadManager::SaveGame());
    world.Frame();
    EXPECT_FALSE(NativeDialogs::Get().dialogShown()) << "told once";
    Files::InjectFaultForTests(FileFault::None);
    EXPECT_EQ(Take(path), before);
}

bool ReadFault(const std::string& path, int error) {
    Files::InjectReadFaultForTests(path, error);
    return true;
}

// `make` follows the system call convention, 0 for success. When the call is refused, for example
// mknod without the privilege for it, the result is false and the test is skipped, though the
// genuine file is already removed by then.
bool Replace(const std::string& path, const std::function<int(const char*)>& make) {
    fs::remove(path);
    return make(path.c_str()) == 0;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileSaveFile,
    ::testing::Values(
        HostileCase{"PermissionDenied", [](const std::string& p) { return ReadFault(p, EACCES); }, false},
        HostileCase{"IoError", [](const std::string& p) { return ReadFault(p, EIO); }, false},
        HostileCase{"TooManyOpenFiles", [](const std::string& p) { return ReadFault(p, EMFILE); }, false},
        HostileCase{"Interrupted", [](const std::string& p) { return ReadFault(p, EINTR); }, false},
        HostileCase{"MissingKey",
                    [](const std::string& p) {
                        UseKeyFile(p + "-resources", std::nullopt);
                        return true;
                    },
                    false},
        HostileCase{"EmptyKey",
                    [](const std::string& p) {
                        UseKeyFile(p + "-resources", "");
                        return true;
                    },
                    false},
        HostileCase{"InvalidKey",
                    [](const std::string& p) {
                        UseKeyFile(p + "-resources", R"({"integrityKey": 7})");
                        return true;
                    },
                    false},
        HostileCase{
            "Fifo",
            [](const std::string& p) { return Replace(p, [](const char* f) { return ::mkfifo(f, 0644); }); },
            false},
        HostileCase{"Device",
                    [](const std::string& p) {
                        return Replace(
                            p, [](const char* f) { return ::mknod(f, S_IFCHR | 0644, makedev(1, 3)); });
                    },
                    false},
        HostileCase{
            "Directory",
            [](const std::string& p) { return Replace(p, [](const char* f) { return ::mkdir(f, 0755); }); },
            false},
        HostileCase{"Symlink",
                    [](const std::string& p) {
                        // The link target is relative, so it resolves inside the data folder to
                        // the renamed file. The load can follow it and get 40 coins, while a save
                        // that renamed a new file over the path would replace the link itself.
                        fs::rename(p, p + ".real");
                        return ::symlink("SaveFile.json.real", p.c_str()) == 0;
                    },
                    true},
        HostileCase{"DiskFull",
                    [](const std::string&) {
                        Files::InjectFaultForTests(FileFault::DiskFull);
                        return true;
                    },
                    true},
        HostileCase{"ReadOnly",
                    [](const std::string&) {
                        Files::InjectFaultForTests(FileFault::OpenFails);
                        return true;
                    },
                    true}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(SaveFileSafetyTest, AFailedSaveIsRetriedAndThenTheFileHoldsTheNewerProgress) {
    SaveData::Instance().UserCoins = 10;
    ASSERT_TRUE(SaveLoadManager::SaveGame());
    SaveData::Instance().UserCoins = 11;
    // From here the file says 10 and the live record 11, which is the disagreement the next load
    // has to settle in favour of memory.
    Files::InjectFaultForTests(FileFault::DiskFull);
    EXPECT_FALSE(SaveLoadManager::SaveGame());
    Files::InjectFaultForTests(FileFault::None);
    SaveLoadManager::LoadGame();  // the stale file does not win
    EXPECT_EQ(SaveData::Instance().UserCoins, 11);
    ASSERT_TRUE(SaveLoadManager::SaveGame());

    world.Relaunch();
    SaveData::SetInstance(SaveData());
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance().UserCoins, 11);
}

// Each round overwrites the save file with a record that has no hash. The load moves it to the
// next .bad number and writes a default file, so five rounds would leave .bad-1 to .bad-5; only
// the newest three may remain.
TEST_F(SaveFileSafetyTest, FilesThatFailVerificationAreMovedAsideAndTheNewestFewKept) {
    for (int i = 1; i <= 5; ++i) {
        WriteSaveFile("{\"UserCoins\": " + std::to_string(i) + "}");
        SaveLoadManager::LoadGame();
    }
    auto names = DataFolderEntries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"SaveFile.json", "SaveFile.json.bad-3", "SaveFile.json.bad-4",
                                               "SaveFile.json.bad-5"}));
    EXPECT_EQ(Files::ReadAll(savePath() + ".bad-5").value_or(""), "{\"UserCoins\": 5}");
    EXPECT_TRUE(world.LogContains("kept as " + savePath() + ".bad-5"));
}

// The number of mission flags whose saved file is exactly at the loader's limit, or nearest below it.
std::size_t FlagsAtTheLimit() {
    // Builds the record a save would write and returns its length. The hash has to be computed and
    // stored first, because it is part of the file and its own length varies from record to
    // record.
    auto size = [](std::size_t flags) {
        SaveData& live = SaveData::Instance();
        live.Levels.assign(flags, true);
        live.hashedSaveData = SaveLoadManager::GetHashedData(SaveLoadManager::JsonConvertor());
        return ToSaveFileJson(live).size();
    };
    // With the limit at 65536 this starts at 4096 flags, about 57344 bytes, so the loop has only a
    // few hundred steps left to try.
    std::size_t flags = kMaxSaveFileBytes / 16;  // well below: a flag takes about 14 bytes
    while (size(flags + 1) <= kMaxSaveFileBytes) ++flags;
    // The last probe left one flag too many in the live record, so a caller must assign `Levels`
    // again.
    return flags;
}

TEST_F(SaveFileSafetyTest, TheWriterRefusesWhatTheLoaderCouldNotReadBack) {
    const std::size_t most = FlagsAtTheLimit();
    SaveData::Instance().Levels.assign(most, true);
    ASSERT_TRUE(SaveLoadManager::SaveGame());
    const std::string atLimit = *ReadSaveFile();
    EXPECT_LE(atLimit.size(), kMaxSaveFileBytes);
    // One more flag line takes 14 bytes: eight spaces, `true`, a comma and a line break.
    EXPECT_GT(atLimit.size() + 14, kMaxSaveFileBytes) << "not at the boundary";

    SaveData::Instance().Levels.assign(most + 1, true);
    world.ClearLog();
    EXPECT_FALSE(SaveLoadManager::SaveGame());
    EXPECT_TRUE(world.LogContains("more than the 65536 a save file may hold"));
    EXPECT_EQ(*ReadSaveFile(), atLimit);

    // A relaunch is needed before loading, since the live record still holds the refused, unsaved
    // flag.
    world.Relaunch();
    SaveData::SetInstance(SaveData());
    world.ClearLog();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(world.CountLog("Changes Detected"), 0);
    EXPECT_EQ(SaveData::Instance().Levels.size(), most);
}

// Drops the lock the fixture holds. The leftover's name has the same form as the ones a load
// normally deletes, but without the lock the file may belong to another running program, so it
// must stay.
TEST_F(SaveFileSafetyTest, LeftoversStayWithoutTheFolderLock) {
    folderLock.reset();
    const std::string leftover = savePath() + ".tmp999999-1";
    std::ofstream(leftover) << "another program's write";
    SaveLoadManager::LoadGame();
    EXPECT_TRUE(fs::exists(leftover));
}

}  // namespace
}  // namespace br
