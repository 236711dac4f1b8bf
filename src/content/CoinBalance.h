#pragma once
// The player's coins as the save record holds them, shown on a menu panel: "Coins" and the amount
// (a negative stored balance counts as 0, as it does for paying). The amount follows the record
// while the panel is up, so a save file read after the panel was built, or a reward or a
// purchase, shows at once.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiBuilders.h"

namespace br::content {

class CoinBalance : public Component {
public:
    Ref<Text> Amount;

    void OnStart() override { Refresh(); }
    void OnLateFrame() override { Refresh(); }

private:
    void Refresh();
    long long shown_ = -1;
};

// A "Coins" object at `place` under `panel`: the label "Label" and the amount "Amount".
CoinBalance* AddCoinBalance(Transform& panel, const UiPlace& place);

}  // namespace br::content
