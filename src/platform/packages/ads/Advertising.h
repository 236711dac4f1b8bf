#pragma once
// Advertising package: the advertising consent, the banner, interstitials, rewarded videos and the
// package's on-screen log.
//
// Contract (main thread only):
// - consent(): the stored decision. NotAsked means that no decision has been stored (never asked, or
//   the stored one could not be read); Refused is a stored decision of its own. SetConsent() stores a
//   decision; it holds for the rest of the run even when it could not be written (the return value
//   says whether it was).
// - Without granted consent only non-personalised ads are shown; every kind of ad still works.
// - ShowBanner/HideBanner: the banner stays up, across scene loads, until hidden.
// - ShowInterstitial / ShowRewardedVideo return at once; the ad closes by itself after its time or
//   when the player closes it. Ads run on unscaled time, so they work while the time scale is 0.
// - Completions (the interstitial's `closed`, the rewarded video's `done`) are called on the main
//   thread at the end of a frame after the ad has closed, never inside the Show call, and exactly
//   once per request, unless the request's owner (a component or object) is gone by then, in which
//   case nothing is called. A request refused because a full-screen ad is already up still reports:
//   the rewarded video as not completed, the interstitial as closed.
// - The rewarded completion receives whether the video was completed (the reward is due) and the
//   advertiser's name.
// - ScreenLog() shows a line in the package's on-screen log (not in the engine log).
//
// Get() is the service of the current engine (fresh per Engine; our LocalAdvertising unless another
// was installed with Install()).
#include <functional>
#include <memory>
#include <string>

namespace br {

class Object;

enum class AdConsent { NotAsked, Granted, Refused };
enum class BannerPosition { Top, Bottom };
enum class BannerType { Banner, SmartBanner };
enum class RewardedResult { Completed, Skipped, Failed };

using RewardedCompletion = std::function<void(bool completed, const std::string& advertiser)>;
using AdClosed = std::function<void()>;

const char* ToString(AdConsent consent);
const char* ToString(RewardedResult result);

class Advertising {
public:
    virtual ~Advertising() = default;

    static Advertising& Get();
    static void Install(std::unique_ptr<Advertising> service);

    // --- consent -----------------------------------------------------------------------------------
    virtual AdConsent consent() = 0;
    bool consentDecisionStored() { return consent() != AdConsent::NotAsked; }
    [[nodiscard]] virtual bool SetConsent(bool granted) = 0;

    // --- banner ------------------------------------------------------------------------------------
    virtual void ShowBanner(BannerPosition position, BannerType type) = 0;
    virtual void HideBanner() = 0;
    virtual bool bannerShown() const = 0;

    // --- full-screen ads ---------------------------------------------------------------------------
    // Both return whether an ad went on screen.
    virtual bool ShowInterstitial(AdClosed closed = {}, Object* owner = nullptr) = 0;
    virtual bool ShowRewardedVideo(RewardedCompletion done, Object* owner = nullptr) = 0;
    virtual bool fullScreenAdShown() const = 0;

    // --- on-screen log -----------------------------------------------------------------------------
    virtual void ScreenLog(const std::string& line) = 0;

    // Called by the engine at the end of every frame with the frame's unscaled time.
    virtual void OnFrameEnd(float /*unscaledDt*/) {}
};

}  // namespace br
