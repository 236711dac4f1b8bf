#pragma once
// Paying coins for something, with one outcome on disk whatever fails. The balance is checked at
// the moment of paying (never against an earlier look), the coins and what they buy are changed
// together in memory, and the files are written in an order that a crash or a failed write
// cannot turn into something for nothing or coins for nothing:
// - a grant in the save record itself (a vehicle's unlock flag) goes to disk with the coins in one
//   atomic save;
// - a grant beside it (Belongings.h) is journalled first, then the save file is written, then the
//   journal is settled.
// When a write fails, the live record and the belongings are put back as they were: nothing is
// granted and nothing is taken. Main thread only.
#include <cstdint>
#include <functional>

#include "session/Belongings.h"

namespace br {

class SaveData;

enum class PayResult { Paid, NotEnoughCoins, NotSaved };

// The balance a purchase may spend and the screens show: the save record's coins, a balance below 0
// (a hand-edited file) read as 0 with a warning once a run.
std::int32_t SpendableCoins();

// Takes `price` coins (0 or more) and applies `inRecord` to the live save record and `beside` to
// the belongings (either may be empty). A price below 0 is refused as NotEnoughCoins with an error.
[[nodiscard]] PayResult PayCoins(std::int32_t price, const std::function<void(SaveData&)>& inRecord,
                                 const std::function<void(Belongings::Record&)>& beside = {});

}  // namespace br
