/*
 * Keeps a coin readout on a menu panel in step with the spendable balance, checking it every late
 * frame but rewriting the text only on a change.
 */
#include "content/CoinBalance.h"

#include <string>

#include "platform/core/GameObject.h"
#include "session/CoinPurchase.h"

namespace br::content {

void CoinBalance::Refresh() {
    Text* amount = Amount.get();
    if (!amount) return;
    const long long coins = SpendableCoins();
    // The remembered amount starts at -1, which no balance counted from 0 equals, so even 0 gets
    // written once.
    if (coins == shown_) return;
    shown_ = coins;
    amount->text = std::to_string(coins);
}

CoinBalance* AddCoinBalance(Transform& panel, const UiPlace& place) {
    GameObject* box = MakePanel(panel, "Coins", place, {0, 0, 0, 0.25f});
    // A mere readout, so the box itself takes no pointer hits.
    box->GetComponent<Image>()->raycastTarget = false;
    auto* balance = box->AddComponent<CoinBalance>();
    Transform& b = box->transform();
    MakeText(b, "Label", "Coins", UiPlace{{0, 0}, {0.5f, 1}, {8, 0}, {-4, 0}}, 24, palette::kText,
             Text::Align::Right);
    balance->Amount = MakeText(b, "Amount", "", UiPlace{{0.5f, 0}, {1, 1}, {4, 0}, {-8, 0}}, 28,
                               palette::kTitle, Text::Align::Left);
    return balance;
}

}  // namespace br::content
