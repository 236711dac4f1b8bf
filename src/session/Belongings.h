#pragma once
// What the player chose and bought that the save record has no member for: the chosen vehicle,
// the paint bought for each vehicle and extra time banked for a later level. Kept in
// "Belongings.json" beside the save file (whose format stays as it is), written atomically.
//
// A purchase changes two files, the save file (the coins) and this one (what was bought). So that
// no crash or failed write between the two can give something for nothing or take coins for
// nothing, a paid change is journalled (CoinPurchase.h): this file is first written with the
// record as it stands plus the record after the purchase ("pending") and the integrity hash the
// save file will carry once the coins are taken; then the save file is written; then this file
// again with the new record alone. On the first use in a run, before this run touches the save
// file, a pending record is settled against the save file on disk: taken when that file carries
// the expected hash (the coins were taken), dropped otherwise.
//
// Bad contents never stop the game: a file that is not a valid record is moved aside with a
// warning and the defaults are used; values out of range are read as the defaults with a warning.
// Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace br {

class Belongings {
public:
    static constexpr const char* kFileName = "Belongings.json";

    struct Record {
        // The vehicle chosen in the garage, as GameManager::CurrentPlayer counts it (from 1).
        std::int32_t chosenVehicle = 1;
        // The paint bought for each vehicle, by roster position ("" keeps its own colour).
        std::vector<std::string> paint;
        // Extra-time purchases not yet spent on a level.
        std::int32_t extraTime = 0;
        bool operator==(const Record&) const = default;
    };

    // This run's belongings, read (and settled) on the first call, which also restores the chosen
    // vehicle into GameManager::CurrentPlayer.
    static Belongings& Instance();

    const Record& record() const { return record_; }
    // The paint of the vehicle at this roster position ("" when none was bought).
    std::string PaintOf(std::int32_t vehicle) const;

    // Applies a change that costs nothing (a choice, spending banked time) and writes the file.
    // The change holds for this run either way; false (logged) when the file was not written.
    [[nodiscard]] bool Change(const std::function<void(Record&)>& edit);

    // The journal of a paid change (CoinPurchase.h): writes the current record with `after` as
    // pending under the save hash `expectedSaveHash`. False (logged) when it was not written.
    [[nodiscard]] bool WritePending(const Record& after, const std::string& expectedSaveHash);
    // The save file was written: `after` becomes the record and the file loses its pending part.
    // A failed write here is retried by the next Change, and otherwise settled at the next launch
    // (the save file carries the hash until progress is saved again).
    void CommitPending(const Record& after);
    // The save file was not written: the pending part goes (best effort; an unsettled one can only
    // be taken by a save file carrying its hash, which was not written).
    void DropPending();

    static std::string GetFilePath();

private:
    void LoadAndSettle();
    [[nodiscard]] bool Write(const Record* pending, const std::string& pendingHash);

    Record record_;
    // A journalled purchase of an earlier run that could not be settled (the save file could not
    // be read): written back with every write until a run settles it.
    std::optional<Record> unsettled_;
    std::string unsettledHash_;
};

}  // namespace br
