// Paying coins: the balance checked at the moment of paying, and the coins and what they buy
// reaching the disk together or not at all, through failed writes and crashes between the files;
// the belongings file beside the save file, its bad contents and the chosen vehicle across launches.
#include <fstream>

#include "SessionFixture.h"
#include "platform/io/Files.h"
#include "session/Belongings.h"
#include "session/CoinPurchase.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"

namespace br::test {
namespace {

class CoinPurchaseTest : public SessionTest {
protected:
    void StartWithCoins(std::int32_t coins) {
        GameManager::Instance().InitializeGame();
        SaveData::Instance().UserCoins = coins;
        ASSERT_TRUE(SaveLoadManager::SaveGame());
    }
    // The next launch on the same data folder, as far as the save record and the belongings go.
    void Relaunch() {
        world.Relaunch();
        GameManager::Instance().InitializeGame();
    }
    std::string belongingsPath() const { return (world.dataDir() / Belongings::kFileName).string(); }
    static void AddTime(Belongings::Record& r) { ++r.extraTime; }
    static void UnlockFourth(SaveData& s) { s.isPlayerUnlocked.push_back(true); }
    // The steps of a paid change before its save: one more extra time journalled beside the save
    // file against the hash the save will carry, and the balance lowered to `coinsAfter` in memory.
    static bool JournalPaidExtraTime(std::int32_t coinsAfter) {
        Belongings::Record after = Belongings::Instance().record();
        ++after.extraTime;
        SaveData::Instance().UserCoins = coinsAfter;
        return Belongings::Instance().WritePending(
            after, SaveLoadManager::GetHashedData(SaveLoadManager::JsonConvertor()));
    }
    // A first launch again: no save file, no belongings.
    void Forget() {
        world.Relaunch();
        std::filesystem::remove(savePath());
        std::filesystem::remove(belongingsPath());
    }
};

TEST_F(CoinPurchaseTest, BalanceIsCheckedWhenPaying) {
    struct Case {
        std::int32_t coins, price;
        PayResult result;
        std::int32_t after;
    };
    for (const Case& c : {Case{500, 500, PayResult::Paid, 0}, Case{499, 500, PayResult::NotEnoughCoins, 499},
                          Case{-20, 0, PayResult::Paid, -20}, Case{-20, 1, PayResult::NotEnoughCoins, -20},
                          Case{100, -5, PayResult::NotEnoughCoins, 100}}) {
        SCOPED_TRACE(std::to_string(c.coins) + " pays " + std::to_string(c.price));
        StartWithCoins(c.coins);
        EXPECT_EQ(PayCoins(c.price, {}, AddTime), c.result);
        EXPECT_EQ(SaveData::Instance().UserCoins, c.after);
        EXPECT_EQ(Belongings::Instance().record().extraTime, c.result == PayResult::Paid ? 1 : 0);
        Forget();
    }
}

TEST_F(CoinPurchaseTest, NegativeBalanceCountsAsZeroWithOneWarning) {
    StartWithCoins(-7);
    EXPECT_EQ(SpendableCoins(), 0);
    EXPECT_EQ(SpendableCoins(), 0);
    EXPECT_EQ(
        world.CountLog(LogLevel::Warning, "Coins: the save record holds a balance of -7; it counts as 0"), 1);
}

// Every way a write can fail: nothing taken and nothing given, now and after a restart.
class CoinPurchaseWriteFailure : public CoinPurchaseTest, public ::testing::WithParamInterface<FileFault> {};

TEST_P(CoinPurchaseWriteFailure, ChargesNothingAndGrantsNothing) {
    StartWithCoins(300);
    const auto saveBefore = ReadSaveFile();
    for (bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "grant beside the save file" : "grant in the save record");
        Files::InjectFaultForTests(GetParam());
        const PayResult r = beside ? PayCoins(100, {}, AddTime) : PayCoins(100, UnlockFourth);
        Files::InjectFaultForTests(FileFault::None);
        EXPECT_EQ(r, PayResult::NotSaved);
        EXPECT_EQ(SaveData::Instance().UserCoins, 300);
        EXPECT_EQ(SaveData::Instance().isPlayerUnlocked.size(), 3u);
        EXPECT_EQ(Belongings::Instance().record().extraTime, 0);
    }
    EXPECT_EQ(ReadSaveFile(), saveBefore);
    Relaunch();
    EXPECT_EQ(SaveData::Instance().UserCoins, 300);
    EXPECT_EQ(Belongings::Instance().record().extraTime, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, CoinPurchaseWriteFailure,
                         ::testing::Values(FileFault::OpenFails, FileFault::WriteFails, FileFault::DiskFull,
                                           FileFault::SyncFails, FileFault::RenameFails));

TEST_F(CoinPurchaseTest, CrashBetweenTheFilesIsSettledAtTheNextLaunch) {
    for (bool saveWritten : {false, true}) {
        SCOPED_TRACE(saveWritten ? "crash after the save file" : "crash before the save file");
        StartWithCoins(300);
        // The steps of a paid change, up to the crash.
        ASSERT_TRUE(JournalPaidExtraTime(200));
        if (saveWritten) {
            ASSERT_TRUE(SaveLoadManager::SaveGame());
        }
        Relaunch();
        EXPECT_EQ(SaveData::Instance().UserCoins, saveWritten ? 200 : 300);
        EXPECT_EQ(Belongings::Instance().record().extraTime, saveWritten ? 1 : 0);
        // Settled once: a later launch changes nothing.
        Relaunch();
        EXPECT_EQ(Belongings::Instance().record().extraTime, saveWritten ? 1 : 0);
        Forget();
    }
}

TEST_F(CoinPurchaseTest, UnreadableSaveFileKeepsTheJournalForALaterRun) {
    StartWithCoins(300);
    ASSERT_TRUE(JournalPaidExtraTime(200));
    ASSERT_TRUE(SaveLoadManager::SaveGame());
    world.Relaunch();
    Files::InjectReadFaultForTests(savePath(), EIO);
    GameManager::Instance().InitializeGame();
    EXPECT_EQ(Belongings::Instance().record().extraTime, 0);
    EXPECT_TRUE(Belongings::Instance().Change([](Belongings::Record& r) { r.chosenVehicle = 2; }));
    Files::InjectReadFaultForTests("", 0);
    Relaunch();
    EXPECT_EQ(Belongings::Instance().record().extraTime, 1);
    EXPECT_EQ(Belongings::Instance().record().chosenVehicle, 2);
}

TEST_F(CoinPurchaseTest, ChosenVehicleIsTheSessionsPlayerAtTheNextLaunch) {
    GameManager::Instance().InitializeGame();
    ASSERT_TRUE(Belongings::Instance().Change([](Belongings::Record& r) {
        r.chosenVehicle = 4;
        r.paint = {"", "red"};
    }));
    Relaunch();
    EXPECT_EQ(GameManager::Instance().CurrentPlayer, 4);
    EXPECT_EQ(Belongings::Instance().PaintOf(1), "red");
    EXPECT_EQ(Belongings::Instance().PaintOf(0), "");
    EXPECT_EQ(Belongings::Instance().PaintOf(7), "");
}

TEST_F(CoinPurchaseTest, BadBelongingsFallBackWithoutLosingTheSaveFile) {
    struct Case {
        const char* text;
        std::int32_t vehicle, extraTime;
        const char* log;
    };
    for (const Case& c : {
             Case{"not json", 1, 0, "is not a valid record"},
             Case{R"({"chosenVehicle": "two"})", 1, 0, "is not a valid record"},
             Case{R"({"chosenVehicle": 1e12})", 1, 0, "is not a valid record"},
             Case{R"({"chosenVehicle": 0, "extraTime": 3})", 1, 3, "is not a vehicle"},
             Case{R"({"chosenVehicle": 3, "extraTime": -4})", 3, 0, "banked extra time -4 is read as 0"},
         }) {
        SCOPED_TRACE(c.text);
        StartWithCoins(42);
        std::ofstream(belongingsPath(), std::ios::trunc) << c.text;
        world.ClearLog();
        Relaunch();
        EXPECT_EQ(Belongings::Instance().record().chosenVehicle, c.vehicle);
        EXPECT_EQ(Belongings::Instance().record().extraTime, c.extraTime);
        EXPECT_TRUE(world.LogContains(c.log));
        EXPECT_EQ(SaveData::Instance().UserCoins, 42);
        Forget();
    }
}

}  // namespace
}  // namespace br::test
