/*
 * Maps an item's identifier to an edit of the saved record and to an action that follows payment.
 * LastingEffectOf only builds the edit and changes nothing itself. Extra time uses both: the edit
 * adds one to the bank, and AfterPurchase then tries to spend the whole bank on the running level.
 */
#include "services/StoreEffects.h"

#include "platform/core/Log.h"
#include "session/GameManager.h"
#include "session/LevelInPlay.h"

namespace br {
namespace {
bool StartsWith(const std::string& s, const std::string& prefix) {
    // The size must be strictly greater, so a bare "paint_" without a paint name has no effect.
    return s.size() > prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}
}  // namespace

std::function<void(Belongings::Record&)> LastingEffectOf(const std::string& identifier) {
    if (identifier == kExtraTimeIdentifier) return [](Belongings::Record& r) { ++r.extraTime; };
    if (StartsWith(identifier, kPaintIdentifierPrefix)) {
        const std::string paint = identifier.substr(std::char_traits<char>::length(kPaintIdentifierPrefix));
        return [paint](Belongings::Record& r) {
            // CurrentPlayer counts from 1 and the list from 0: with CurrentPlayer 3 and one entry,
            // the list grows to three and paint[2] is set. The vehicle is read when the edit runs,
            // not when it is built.
            const std::int32_t vehicle = GameManager::Instance().CurrentPlayer - 1;
            if (vehicle < 0) return;
            if (r.paint.size() <= static_cast<size_t>(vehicle))
                r.paint.resize(static_cast<size_t>(vehicle) + 1);
            r.paint[static_cast<size_t>(vehicle)] = paint;
        };
    }
    return {};
}

void AfterPurchase(const std::string& identifier) {
    if (identifier == "onehundred_bullets") Log::Info("One Hundred Bullets");
    if (identifier == kExtraTimeIdentifier) (void)SpendBankedExtraTime();
}

bool SpendBankedExtraTime() {
    Belongings& belongings = Belongings::Instance();
    const std::int32_t banked = belongings.record().extraTime;
    if (banked <= 0 || !LevelInPlay::Running()) return false;
    // Spent on disk first: a crash then costs the level being played, and never gives the bonus
    // twice. Not written: it stays banked.
    if (!belongings.Change([banked](Belongings::Record& r) { r.extraTime -= banked; })) {
        (void)belongings.Change([banked](Belongings::Record& r) { r.extraTime += banked; });
        return false;
    }
    return LevelInPlay::AddTime(kExtraTimeSeconds * static_cast<float>(banked));
}

}  // namespace br
