/*
 * Takes coins and grants what they buy as one step that either completes or is undone. PayCoins
 * checks the price against SpendableCoins, changes the live save record in memory, then writes;
 * each failed write restores the snapshot taken before the change, so the result is either Paid or
 * the record as it was.
 */
#include "session/CoinPurchase.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"

namespace br {
namespace {
struct NegativeBalanceWarned {
    bool warned = false;
};
}  // namespace

std::int32_t SpendableCoins() {
    const std::int32_t coins = SaveData::Instance().UserCoins;
    if (coins >= 0) return coins;
    if (bool& warned = PerEngine<NegativeBalanceWarned>().warned; !warned) {
        warned = true;
        Log::Warning("Coins: the save record holds a balance of " + std::to_string(coins) +
                     "; it counts as 0");
    }
    return 0;
}

PayResult PayCoins(std::int32_t price, const std::function<void(SaveData&)>& inRecord,
                   const std::function<void(Belongings::Record&)>& beside) {
    if (price < 0) {
        Log::Error("Coins: a price of " + std::to_string(price) + " is refused");
        return PayResult::NotEnoughCoins;
    }
    if (SpendableCoins() < price) return PayResult::NotEnoughCoins;

    SaveData& live = SaveData::Instance();
    const SaveData before = live;
    // Cannot go below 0: the price lies between 0 and the balance here, so 50 coins and a price of
    // 50 leave 0.
    live.UserCoins -= price;
    if (inRecord) inRecord(live);

    Belongings& belongings = Belongings::Instance();
    // A copy, so what `beside` edits is not yet the belongings' own record.
    Belongings::Record after = belongings.record();
    if (beside) {
        beside(after);
        // The hash the save below stores: the journal names the save file that pays for it.
        if (!belongings.WritePending(after,
                                     SaveLoadManager::GetHashedData(SaveLoadManager::JsonConvertor()))) {
            live = before;
            return PayResult::NotSaved;
        }
    }
    if (!SaveLoadManager::SaveGame()) {
        live = before;
        if (beside) belongings.DropPending();
        return PayResult::NotSaved;
    }
    if (beside) belongings.CommitPending(after);
    return PayResult::Paid;
}

}  // namespace br
