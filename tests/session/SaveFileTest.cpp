// The save file: its exact form, the integrity hash against an independent computation, tampering,
// files that are not save records, and failed writes.
#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "SessionFixture.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "session/SaveData.h"
#include "session/SaveFileCodec.h"
#include "session/SaveLoadManager.h"

namespace br {
namespace {

using test::SessionTest;

// The default record as the writer must print it, byte for byte, with four-space indents and no
// line break at the end. Tests put the hash found in the file in place of @HASH@ before comparing.
const char* const kDefaultFileTemplate = R"({
    "UserCoins": 0,
    "LevelUnlocked": 1,
    "isPlayerUnlocked": [
        true,
        true,
        true
    ],
    "Levels": [
        true,
        false,
        false,
        false,
        false
    ],
    "currentLevel": 0,
    "hashedSaveData": "@HASH@"
})";

std::string StoredHash(const std::string& file) {
    std::smatch m;
    static const std::regex re("\"hashedSaveData\": \"([^\"]*)\"");
    return std::regex_search(file, m, re) ? m[1].str() : std::string("<none>");
}

// Leaves every other byte as it was, so the result can stand in for the text the hash was computed
// over.
std::string WithEmptyHash(const std::string& file) {
    static const std::regex re("\"hashedSaveData\": \"[^\"]*\"");
    return std::regex_replace(file, re, "\"hashedSaveData\": \"\"");
}

// Compares the progress members only. `hashedSaveData` and `Password` are left out because a
// record that was just reset and saved carries a hash that a new SaveData need not have.
bool IsDefault(const SaveData& r) {
    SaveData d;
    return r.UserCoins == d.UserCoins && r.LevelUnlocked == d.LevelUnlocked &&
           r.isPlayerUnlocked == d.isPlayerUnlocked && r.Levels == d.Levels &&
           r.currentLevel == d.currentLevel;
}

// Changes the live record without saving it. Apart from `coins`, each value differs from the
// default: LevelUnlocked is 4 against 1, currentLevel 2 against 0, and there are four player flags
// against three. The tamper patterns below rely on these exact values.
void SetProgress(int coins) {
    SaveData& live = SaveData::Instance();
    live.UserCoins = coins;
    live.LevelUnlocked = 4;
    live.isPlayerUnlocked = {true, false, true, true};
    live.Levels = {true, true, true, false, false};
    live.currentLevel = 2;
}

using SaveFileTest = SessionTest;

TEST_F(SaveFileTest, FirstStartCreatesTheDefaultFileAndLogsCreationThenSaving) {
    SaveLoadManager::LoadGame();
    const std::string path = SaveLoadManager::GetFilePath();
    EXPECT_EQ(path, savePath());

    auto info = world.LogLines(LogLevel::Info);
    ASSERT_EQ(info.size(), 2u);
    EXPECT_EQ(info[0], "<color=Green>New Save Game File Created</color>" + path);
    EXPECT_EQ(info[1], "Saving Contents: <color=Green>Successful</color>" + path);
    EXPECT_TRUE(world.LogLines(LogLevel::Warning).empty());

    auto file = ReadSaveFile();
    ASSERT_TRUE(file);
    // The hash is taken from the file itself, so the comparison below covers all the rest of the
    // text; whether the hash is right is checked in the next test.
    const std::string hash = StoredHash(*file);
    // A SHA-256 digest has 32 bytes and each byte is written as one or two hex digits, hence 32 to
    // 64 characters.
    EXPECT_TRUE(std::regex_match(hash, std::regex("[0-9A-F]{32,64}"))) << hash;
    std::string expected = kDefaultFileTemplate;
    expected.replace(expected.find("@HASH@"), 6, hash);
    EXPECT_EQ(*file, expected);  // member order, pretty print, no byte-order mark, no Password
    EXPECT_EQ(SaveData::Instance().hashedSaveData, hash);
}

// Recomputes the hash outside the save code: empty the hash member in the written file, append the
// key, take SHA-256 and convert the digest to the save format. Zero and a negative count are among
// the records.
TEST_F(SaveFileTest, StoredHashMatchesAnIndependentDigestOfTheFileItself) {
    for (int coins : {0, 7, 123456, -5}) {
        SCOPED_TRACE(coins);
        SetProgress(coins);
        ASSERT_TRUE(SaveLoadManager::SaveGame());
        auto file = ReadSaveFile();
        ASSERT_TRUE(file);
        // The file with an empty hash value is exactly the text that was hashed.
        const std::string hashed = WithEmptyHash(*file);
        EXPECT_EQ(hashed, SaveLoadManager::JsonConvertor());
        const std::string expected =
            test::ToSaveHashText(test::Sha256SumHex(hashed + test::ConfiguredIntegrityKey()));
        EXPECT_EQ(StoredHash(*file), expected);
    }
}

// The live record's Password is what gets appended, so it is set first. The digest's bytes 00, 02,
// 03, 06 and 02 each lose a zero: 00 4b 86 becomes 04B86, and 2e 02 12 becomes 2E212. Five digits
// fewer than 64 leave 59 characters.
TEST_F(SaveFileTest, HashOfAFixedVectorWritesSmallBytesWithoutLeadingZero) {
    // SHA-256("backroads-vector-1249" "Tq4mW8zL") = 00 4b 86 19 2e 02 12 81 03 06 ad 36 7b 4a 39 ec
    //                                             44 b1 aa c5 45 d8 50 c4 6d 02 8a e9 8e cd 64 ec
    SaveData::Instance().Password = "Tq4mW8zL";
    const std::string hash = SaveLoadManager::GetHashedData("backroads-vector-1249");
    EXPECT_EQ(hash, "04B86192E2128136AD367B4A39EC44B1AAC545D850C46D28AE98ECD64EC");
    EXPECT_EQ(hash,
              test::ToSaveHashText(test::Sha256SumHex(std::string("backroads-vector-1249") + "Tq4mW8zL")));
    EXPECT_LT(hash.size(), 64u);
}

// Dropping leading zeros makes the length depend on the digest, so nothing may assume a fixed one.
// Forty records are hashed, and since the set is sorted, its first and last entries are the
// shortest and longest.
TEST_F(SaveFileTest, HashLengthsDifferBetweenRecords) {
    std::set<std::size_t> lengths;
    for (int coins = 0; coins < 40; ++coins) {
        SaveData::Instance().UserCoins = coins;
        lengths.insert(SaveLoadManager::GetHashedData(SaveLoadManager::JsonConvertor()).size());
    }
    EXPECT_GT(lengths.size(), 1u);
    EXPECT_GE(*lengths.begin(), 32u);
    EXPECT_LE(*lengths.rbegin(), 64u);
}

TEST_F(SaveFileTest, AFileJustWrittenLoadsWithoutWarningAndKeepsItsValues) {
    SetProgress(321);
    ASSERT_TRUE(SaveLoadManager::SaveGame());
    SaveData::SetInstance(SaveData());
    world.ClearLog();

    SaveLoadManager::LoadGame();
    const SaveData& live = SaveData::Instance();
    EXPECT_EQ(live.UserCoins, 321);
    EXPECT_EQ(live.LevelUnlocked, 4);
    EXPECT_EQ(live.isPlayerUnlocked, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(live.Levels, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(live.currentLevel, 2);
    EXPECT_TRUE(world.LogLines(LogLevel::Warning).empty());
    EXPECT_EQ(world.LogLines(LogLevel::Info),
              std::vector<std::string>{"Loading Game :<color=Green> Successful</color>"});
}

// Goes through file creation, a normal save and a failed verification without clearing the log, so
// the final search covers the lines from all of them.
TEST_F(SaveFileTest, TheIntegrityKeyNeverReachesTheFileOrTheLog) {
    const std::string key = test::ConfiguredIntegrityKey();
    ASSERT_EQ(key.size(), 8u);
    EXPECT_EQ(SaveData::Instance().Password, key);
    SaveLoadManager::LoadGame();
    SetProgress(5);
    EXPECT_TRUE(SaveLoadManager::SaveGame());
    WriteSaveFile("{ broken");
    SaveLoadManager::LoadGame();
    EXPECT_EQ(ReadSaveFile()->find(key), std::string::npos);
    EXPECT_EQ(ReadSaveFile()->find("Password"), std::string::npos);
    for (const LogLine& l : world.log()) EXPECT_EQ(l.text.find(key), std::string::npos) << l.text;
}

// The stored hash still has to match, so verification must work on the known members and not on
// the raw bytes of the file.
TEST_F(SaveFileTest, AnExtraPasswordMemberIsIgnored) {
    SetProgress(55);
    ASSERT_TRUE(SaveLoadManager::SaveGame());
    std::string file = *ReadSaveFile();
    file.insert(file.find('{') + 1, "\n    \"Password\": \"somethingelse\",");
    WriteSaveFile(file);
    SaveData::SetInstance(SaveData());
    world.ClearLog();

    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance().UserCoins, 55);
    EXPECT_EQ(SaveData::Instance().Password, test::ConfiguredIntegrityKey());
    EXPECT_EQ(world.CountLog("<color=Red>Changes Detected</color>"), 0);
}

TEST_F(SaveFileTest, AbsentMembersKeepTheLiveValues) {
    // A file without "currentLevel" verifies when the live record's value is the one it was saved with.
    SetProgress(8);
    SaveData::Instance().currentLevel = 3;
    ASSERT_TRUE(SaveLoadManager::SaveGame());
    std::string file = *ReadSaveFile();
    file = std::regex_replace(file, std::regex("\n    \"currentLevel\": 3,"), "");
    // Guards the test itself: if the pattern had matched nothing, the unedited file would load and
    // prove nothing.
    ASSERT_EQ(file.find("currentLevel"), std::string::npos);
    WriteSaveFile(file);

    SaveData::SetInstance(SaveData());
    // The missing member is filled from here. With the default 0 the rebuilt record would hash
    // differently from the one saved with 3, and the load would report a change.
    SaveData::Instance().currentLevel = 3;
    SaveLoadManager::LoadGame();
    EXPECT_EQ(world.CountLog("<color=Red>Changes Detected</color>"), 0);
    EXPECT_EQ(SaveData::Instance().UserCoins, 8);
    EXPECT_EQ(SaveData::Instance().currentLevel, 3);
}

TEST_F(SaveFileTest, AFileOfABuildWithFewerMissionsVerifiesAndGetsTheNewOnesLocked) {
    // The file as a build with one mission fewer wrote it, every mission of that build unlocked.
    SetProgress(12);
    SaveData::Instance().Levels.assign(kMissionCount - 1, true);
    ASSERT_TRUE(SaveLoadManager::SaveGame());
    const std::string stored = *ReadSaveFile();
    SaveData::SetInstance(SaveData());
    world.ClearLog();

    SaveLoadManager::LoadGame();
    // The hash was made over the shorter list, so it has to be checked before the new flag is
    // added.
    EXPECT_EQ(world.CountLog("<color=Red>Changes Detected</color>"), 0);
    std::vector<bool> expected(kMissionCount, true);
    expected.back() = false;
    EXPECT_EQ(SaveData::Instance().Levels, expected);
    EXPECT_EQ(SaveData::Instance().UserCoins, 12);
    EXPECT_EQ(*ReadSaveFile(), stored);  // the file changes only with the next save

    ASSERT_TRUE(SaveLoadManager::SaveGame());
    SaveData::SetInstance(SaveData());
    world.ClearLog();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(world.CountLog("<color=Red>Changes Detected</color>"), 0);
    EXPECT_EQ(SaveData::Instance().Levels, expected);
}

// What the "Changes Detected" path must leave: defaults in memory and on disk, a fresh hash, the
// log lines in order, and a file that then loads cleanly.
void ExpectResetToDefaults(test::HeadlessWorld& world, const std::string& path) {
    // The whole list is compared in order, so a caller has to clear the log right before the load.
    // The saving line is expected twice on this path, against once for a direct ResetSavedGame.
    const std::vector<std::string> expectedInfo = {
        "<color=Yellow>Creating New File</color>",
        "<color=Green>Save File Is Set To Default Values, Saving New Default Contents </color>" + path,
        "Saving Contents: <color=Green>Successful</color>" + path,
        "Saving Contents: <color=Green>Successful</color>" + path,
        "Loading Game :<color=Green> Successful</color>",
    };
    EXPECT_EQ(world.LogLines(LogLevel::Info), expectedInfo);
    // Warnings giving the reason may come first, but the detection line must be the last and
    // appear once.
    auto warnings = world.LogLines(LogLevel::Warning);
    // Calling back() on an empty list is undefined, so this has to stop the helper first. It
    // returns from the helper only; the calling test goes on.
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back(), "<color=Red>Changes Detected</color>");
    EXPECT_EQ(world.CountLog("<color=Red>Changes Detected</color>"), 1);
    EXPECT_TRUE(IsDefault(SaveData::Instance()));

    std::string file = Files::ReadAll(path).value_or("");
    std::string expected = kDefaultFileTemplate;
    expected.replace(expected.find("@HASH@"), 6, StoredHash(file));
    EXPECT_EQ(file, expected);

    // A value that is not the default; without it, a load that read nothing would also end with 0
    // coins.
    SaveData::Instance().UserCoins = 999;
    world.ClearLog();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(world.CountLog("<color=Red>Changes Detected</color>"), 0);
    EXPECT_EQ(SaveData::Instance().UserCoins, 0);
}

struct Tamper {
    const char* what;
    std::string (*edit)(std::string file);
};

class TamperTest : public SessionTest, public ::testing::WithParamInterface<Tamper> {};

// Each edit starts from a saved record with 40 coins, and its pattern has to match that text. The
// ASSERT_NE catches one that matches nothing, which would otherwise leave a genuine file that
// loads without a warning.
TEST_P(TamperTest, AnyHandEditIsDetectedAndResetsToDefaults) {
    SetProgress(40);
    ASSERT_TRUE(SaveLoadManager::SaveGame());
    std::string edited = GetParam().edit(*ReadSaveFile());
    ASSERT_NE(edited, *ReadSaveFile());
    WriteSaveFile(edited);
    SaveData::SetInstance(SaveData());
    world.ClearLog();

    SaveLoadManager::LoadGame();
    ExpectResetToDefaults(world, savePath());
}

INSTANTIATE_TEST_SUITE_P(
    Edits, TamperTest,
    ::testing::Values(Tamper{"coins",
                             [](std::string f) {
                                 return std::regex_replace(f, std::regex("\"UserCoins\": 40"),
                                                           "\"UserCoins\": 41");
                             }},
                      Tamper{"level",
                             [](std::string f) {
                                 return std::regex_replace(f, std::regex("\"currentLevel\": 2"),
                                                           "\"currentLevel\": 4");
                             }},
                      Tamper{"flag",
                             [](std::string f) {
                                 // Levels end in two locked missions; the last has no comma after
                                 // it, so the pattern hits only the end of the list and unlocks
                                 // that mission.
                                 return std::regex_replace(f, std::regex("false,\n        false\n"),
                                                           "false,\n        true\n");
                             }},
                      Tamper{"hash case",
                             [](std::string f) {
                                 // Only the letters A to F change. The digits still stand for the
                                 // same digest, but the comparison is by exact text.
                                 std::string h = StoredHash(f), lower = h;
                                 for (char& c : lower)
                                     c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                                 return std::regex_replace(f, std::regex(h), lower);
                             }},
                      Tamper{"hash gone",
                             [](std::string f) {
                                 // Takes the comma before the member too, so the text stays valid
                                 // JSON and is refused for the missing hash, not for its syntax.
                                 return std::regex_replace(
                                     f, std::regex(",\n    \"hashedSaveData\": \"[^\"]*\""), "");
                             }},
                      Tamper{"extra player",
                             [](std::string f) {
                                 return std::regex_replace(f, std::regex("\"isPlayerUnlocked\": \\["),
                                                           "\"isPlayerUnlocked\": [\n        true,");
                             }}),
    [](const auto& p) {
        // Test names may hold only letters, digits and underscores, so `hash case` becomes
        // `hash_case`.
        std::string n = p.param.what;
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

struct BadFile {
    const char* what;
    std::string text;
};

// Writes all the openings and then all the closings: "[", 3, "]" gives [[[]]].
std::string Nested(const char* open, int depth, const char* close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

std::vector<BadFile> BadFiles() {
    // Left without its closing brace, so that cases can append one more member and close it
    // themselves.
    const std::string good =
        R"({"UserCoins": 3, "LevelUnlocked": 1, "isPlayerUnlocked": [true], "Levels": [true], "currentLevel": 0, "hashedSaveData": "AB")";
    // Mixes broken syntax with valid JSON of the wrong shape. 4294967296 is 2 to the power 32,
    // which a plain cut to 32 bits would turn into 0, and -2147483649 is one below the smallest
    // 32-bit integer. The deep texts are also longer than 64 KiB, the shortest having 200000
    // brackets, so the depth check has its own test further down.
    return {
        {"empty", ""},
        {"not JSON", "{ this is not json"},
        {"truncated", std::string(kDefaultFileTemplate).substr(0, 90)},
        {"array", "[1, 2, 3]"},
        {"string", "\"SaveFile\""},
        {"null", "null"},
        {"coins as text", R"({"UserCoins": "12"})"},
        {"coins fraction", R"({"UserCoins": 1.5})"},
        {"coins exponent", R"({"UserCoins": 1e10})"},
        {"coins above 32 bits", R"({"UserCoins": 4294967296})"},
        {"coins below 32 bits", R"({"currentLevel": -2147483649})"},
        {"flag as number", R"({"isPlayerUnlocked": [true, 1]})"},
        {"flags as text", R"({"Levels": "true"})"},
        {"hash as number", R"({"hashedSaveData": 12})"},
        {"level null", R"({"currentLevel": null})"},
        {"invalid UTF-8", "{\"hashedSaveData\": \"\xff\xfe\"}"},
        {"deep member", good + ", \"x\": " + Nested("[", 100000, "]") + "}"},
        {"deep root", Nested("[", 200000, "]")},
        {"deep objects", Nested("{\"a\":", 50000, "}")},
        {"larger than 64 KiB", good + ", \"pad\": \"" + std::string(70000, 'x') + "\"}"},
    };
}

class BadFileTest : public SessionTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, IsTreatedAsAFileThatFailsVerification) {
    // The live record holds 77 unsaved coins, and the reset must clear them too.
    SetProgress(77);
    WriteSaveFile(GetParam().text);
    world.ClearLog();

    SaveLoadManager::LoadGame();  // returns normally
    EXPECT_GE(world.LogLines(LogLevel::Warning).size(), 2u) << "a line saying why, then Changes Detected";
    ExpectResetToDefaults(world, savePath());
}

// Two descriptions that differ only in replaced characters would give the same test name, which
// the framework rejects.
INSTANTIATE_TEST_SUITE_P(Files, BadFileTest, ::testing::ValuesIn(BadFiles()), [](const auto& p) {
    std::string n = p.param.what;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

TEST_F(SaveFileTest, ParserRefusesDeepNestingBelowTheLimitItAccepts) {
    // Six arrays inside the object, in a member the record does not have: nesting and unknown
    // names are both accepted within the limit.
    EXPECT_TRUE(ParseSaveFile(R"({"x": [[[[[[1]]]]]]})"));
    std::string error;
    EXPECT_FALSE(ParseSaveFile("{\"x\": " + Nested("[", kMaxSaveFileDepth + 1, "]") + "}", &error));
    EXPECT_NE(error.find("nested"), std::string::npos) << error;
}

// The reset depends on a file being there. Without one it must not create any, must not log, and
// must leave the 42 coins in memory.
TEST_F(SaveFileTest, ResetWithoutAFileChangesNothing) {
    SetProgress(42);
    SaveLoadManager::ResetSavedGame();
    EXPECT_EQ(SaveData::Instance().UserCoins, 42);
    EXPECT_FALSE(ReadSaveFile());
    EXPECT_TRUE(world.log().empty());
}

TEST_F(SaveFileTest, ResetWithAFileWritesDefaults) {
    SetProgress(42);
    ASSERT_TRUE(SaveLoadManager::SaveGame());
    world.ClearLog();
    SaveLoadManager::ResetSavedGame();
    EXPECT_TRUE(IsDefault(SaveData::Instance()));
    EXPECT_EQ(world.LogLines(LogLevel::Info),
              (std::vector<std::string>{
                  "<color=Green>Save File Is Set To Default Values, Saving New Default Contents </color>" +
                      savePath(),
                  "Saving Contents: <color=Green>Successful</color>" + savePath()}));
    // Puts a different count in memory, so the 0 after the load proves that the defaults reached
    // the file.
    SaveData::Instance().UserCoins = 5;
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance().UserCoins, 0);
}

TEST_F(SaveFileTest, LoadingRemovesLeftoversOfInterruptedSavesOnly) {
    SaveLoadManager::LoadGame();
    // The first two names have the form of a save's temporary file and must go. A name that merely
    // ends in .tmp, or a file of another kind, must stay.
    for (const char* name :
         {"SaveFile.json.tmp4242-17", "SaveFile.json.tmp1-2", "notes.tmp", "PromoImage0.png"})
        std::ofstream((world.dataDir() / name).string()) << "x";
    SaveLoadManager::LoadGame();
    auto names = DataFolderEntries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"PromoImage0.png", "SaveFile.json", "notes.tmp"}));
}

struct WriteFailure {
    const char* what;
    FileFault fault;
};

class WriteFailureTest : public SessionTest, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(WriteFailureTest, IsReportedAndKeepsThePreviousFile) {
    SetProgress(5);
    ASSERT_TRUE(SaveLoadManager::SaveGame());
    const std::string before = *ReadSaveFile();
    world.ClearLog();

    // From here the disk holds 5 and memory 9. The failure must keep both: 9 for this session, 5
    // for a new start.
    SetProgress(9);
    Files::InjectFaultForTests(GetParam().fault);
    EXPECT_FALSE(SaveLoadManager::SaveGame());
    Files::InjectFaultForTests(FileFault::None);

    auto errors = world.LogLines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("the previous file is kept"), std::string::npos) << errors[0];
    EXPECT_EQ(*ReadSaveFile(), before);
    // The temporary file has to be gone as well after a failed write.
    EXPECT_EQ(DataFolderEntries(), std::vector<std::string>{"SaveFile.json"});

    // A reload in the same session keeps the newer progress of the live record.
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance().UserCoins, 9);
    EXPECT_EQ(*ReadSaveFile(), before);

    // The next start finds the previous file whole.
    world.Relaunch();
    // Without the relaunch and the new record, the unsaved 9 would still win over the file.
    SaveData::SetInstance(SaveData());
    world.ClearLog();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(world.CountLog("<color=Red>Changes Detected</color>"), 0);
    EXPECT_EQ(SaveData::Instance().UserCoins, 5);
}

INSTANTIATE_TEST_SUITE_P(Faults, WriteFailureTest,
                         ::testing::Values(WriteFailure{"FolderReadOnly", FileFault::OpenFails},
                                           WriteFailure{"WriteFails", FileFault::WriteFails},
                                           WriteFailure{"DiskFull", FileFault::DiskFull},
                                           WriteFailure{"SyncFails", FileFault::SyncFails},
                                           WriteFailure{"RenameFails", FileFault::RenameFails}),
                         [](const auto& p) { return std::string(p.param.what); });

TEST_F(SaveFileTest, ARealUnwritableFolderKeepsThePreviousFile) {
    SetProgress(5);
    ASSERT_TRUE(SaveLoadManager::SaveGame());
    const std::string before = *ReadSaveFile();
    // A save path whose folder is a regular file: no temporary file can be made there, even as root.
    const auto blocked = world.dataDir() / "blocked";
    std::ofstream(blocked.string()) << "not a folder";
    // The folder asked for lies below a regular file, so it cannot be created.
    Application::SetPersistentDataPath((blocked / "inner").string());
    world.ClearLog();
    EXPECT_FALSE(SaveLoadManager::SaveGame());
    EXPECT_FALSE(world.LogLines(LogLevel::Error).empty());
    SaveLoadManager::LoadGame();  // cannot create the file either; still returns normally
    Application::SetPersistentDataPath(world.dataDir().string());
    EXPECT_EQ(*ReadSaveFile(), before);
}

}  // namespace
}  // namespace br
