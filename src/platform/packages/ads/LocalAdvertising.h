#pragma once
// Our advertising service: house ads drawn as panels of the UI model in the engine's persistent
// scene (so they survive scene loads), on top of the game's own canvases. See Advertising.h for the
// contract.
//
// Panels (object paths, for the front end and for clicks by path):
//   "AdBanner"                      the banner strip; "AdBanner/Label"
//   "AdInterstitial", "AdRewardedVideo"
//                                   full-screen panels with "Title", "Notice" (personalised or not),
//                                   "Countdown" and the button "Close"
//   "AdScreenLog"                   the on-screen log; its text lists the recent lines
// A full-screen panel closes itself after its time of unscaled seconds or on a click of "Close".
// A rewarded video that runs its full time counts as completed; one closed earlier as skipped.
// Tests set the outcome of the next rewarded videos with SetRewardedOutcome.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/packages/ads/Advertising.h"

namespace br {

class GameObject;

struct LocalAdSettings {
    float interstitialSeconds = 3;
    float rewardedSeconds = 5;
    float screenLogSeconds = 6;  // how long a line stays in the on-screen log
    int screenLogLines = 6;      // most lines shown at once
    std::string advertiser = "HouseAds";
    std::string consentPath;  // empty: AdConsentStore::DefaultPath() at first use
};

enum class AdKind { Banner, Interstitial, RewardedVideo };

// Marks an ad panel and says what it shows (read by the front end and by tests).
class AdPanel : public Component {
public:
    AdKind kind = AdKind::Interstitial;
    bool personalised = false;
    float secondsLeft = 0;  // full-screen panels: unscaled seconds until it closes by itself
};

class LocalAdvertising final : public Advertising {
public:
    // Sorting orders of the ad canvases: above the game's canvases, below native dialogs.
    static constexpr int kBannerSortingOrder = 30000;
    static constexpr int kFullScreenSortingOrder = 30010;
    static constexpr int kScreenLogSortingOrder = 30020;

    explicit LocalAdvertising(LocalAdSettings settings = {});
    ~LocalAdvertising() override;

    AdConsent consent() override;
    bool SetConsent(bool granted) override;

    void ShowBanner(BannerPosition position, BannerType type) override;
    void HideBanner() override;
    bool bannerShown() const override;

    bool ShowInterstitial(AdClosed closed = {}, Object* owner = nullptr) override;
    bool ShowRewardedVideo(RewardedCompletion done, Object* owner = nullptr) override;
    bool fullScreenAdShown() const override;

    void ScreenLog(const std::string& line) override;

    void OnFrameEnd(float unscaledDt) override;

    // --- tests and blind runs ------------------------------------------------------------------------
    // The outcome of the following rewarded videos: Failed shows nothing and reports not completed;
    // Completed or Skipped shows the panel as usual and reports that outcome however it closes.
    // nullopt: decided by how the panel closes.
    void SetRewardedOutcome(std::optional<RewardedResult> outcome) { forcedOutcome_ = outcome; }
    // Closes the full-screen ad as its close button does; false when none is up.
    bool CloseFullScreenAd();
    GameObject* bannerPanel() const { return banner_.get(); }
    GameObject* fullScreenPanel() const { return fullScreen_.panel.get(); }
    // Lines now in the on-screen log, oldest first.
    std::vector<std::string> screenLogLines() const;
    const LocalAdSettings& settings() const { return settings_; }

private:
    struct Delivery {
        std::function<void()> call;
        Ref<Object> owner;
        bool hasOwner = false;
    };
    struct FullScreen {
        Ref<GameObject> panel;
        AdKind kind = AdKind::Interstitial;
        double shownAt = 0;  // unscaled time
        float seconds = 0;
        bool open = false;
        AdClosed closed;
        RewardedCompletion done;
        Ref<Object> owner;
        bool hasOwner = false;
    };
    struct ScreenLine {
        std::string text;
        double until;  // unscaled time
    };

    bool personalised();
    void Queue(std::function<void()> call, Object* owner);
    void QueueFrom(std::function<void()> call, const Ref<Object>& owner, bool hasOwner);
    GameObject* MakeFullScreenPanel(AdKind kind);
    void Close(bool byPlayer);
    void RefreshScreenLog();

    LocalAdSettings settings_;
    std::optional<AdConsent> consent_;  // read from the file on first use
    Ref<GameObject> banner_;
    FullScreen fullScreen_;
    std::optional<RewardedResult> forcedOutcome_;
    std::vector<Delivery> deliveries_;
    std::vector<ScreenLine> screenLog_;
    Ref<GameObject> screenLogPanel_;
    // Button listeners hold this weakly, so a replaced service is never called back.
    std::shared_ptr<LocalAdvertising*> self_;
};

}  // namespace br
