/*
 * Draws house ads as UI panels and reports their end through a queue. A Show call builds a panel
 * and fills fullScreen_; a click on "Close", CloseFullScreenAd or the clock in OnFrameEnd leads to
 * Close, which retires the panel and queues the caller's callback. OnFrameEnd runs that queue, so
 * callbacks do not run inside Show or Close. Panels are held by Ref and looked up again before
 * use, since other code may destroy them.
 */
#include "platform/packages/ads/LocalAdvertising.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/packages/ads/AdConsentStore.h"
#include "platform/ui/CoversPlay.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiBuilders.h"

namespace br {
namespace {

// --- building panels -----------------------------------------------------------------------------

// A line of white text across the middle of the screen, centred at `anchor`.
Text* AddLine(GameObject& panel, const std::string& objectName, const std::string& text, float fontSize,
              Vector2 anchor) {
    // The box is twice as high as the font size: a title of size 40 gets a box of 800 by 80.
    return MakeText(panel.transform(), objectName, text, UiPlace::Box(anchor, {800, fontSize * 2}), fontSize,
                    Color::white());
}

// Frees the panel's path at once (a new panel may be made in the same frame) and removes it at the
// end of the frame; a click listener may be running on it.
void Retire(GameObject* panel) {
    if (!panel) return;
    panel->name += " (closed)";
    panel->SetActive(false);
    Engine::Get().Destroy(panel);
}

// Gives null when the child is gone or carries no Text, so callers test the result before they
// write to it.
Text* TextAt(GameObject& panel, const char* child) {
    Transform* t = panel.transform().Find(child);
    return t ? t->gameObject().GetComponent<Text>() : nullptr;
}

const char* PanelName(AdKind kind) {
    return kind == AdKind::RewardedVideo ? "AdRewardedVideo" : "AdInterstitial";
}
const char* NoticeText(bool personalised) {
    return personalised ? "Personalised ad" : "Non-personalised ad";
}
// Rounds up, so 4.2 seconds shows as 5 and 0 appears only when no time is left. A negative rest
// also shows as 0.
std::string CountdownText(float seconds) {
    return std::to_string(static_cast<int>(std::ceil(std::max(0.0f, seconds))));
}

}  // namespace

LocalAdvertising::LocalAdvertising(LocalAdSettings settings)
    : settings_(std::move(settings)), self_(std::make_shared<LocalAdvertising*>(this)) {}

LocalAdvertising::~LocalAdvertising() {
    // Expires the weak pointers in the "Close" listeners before the panels are destroyed, so a
    // late click finds no service to call.
    self_.reset();
    // At engine shutdown the panels are already gone; when the service is replaced they go with it.
    if (!Engine::Current()) return;
    for (GameObject* g : {banner_.get(), fullScreen_.panel.get(), screenLogPanel_.get()})
        if (g) Engine::Current()->Destroy(g);
}

// --- consent -------------------------------------------------------------------------------------

AdConsent LocalAdvertising::consent() {
    // The file is read at most once; after that, or after SetConsent, the copy in consent_ answers
    // and a change to the file goes unnoticed.
    if (!consent_) {
        if (settings_.consentPath.empty()) settings_.consentPath = AdConsentStore::DefaultPath();
        consent_ = AdConsentStore::Load(settings_.consentPath);
    }
    return *consent_;
}

bool LocalAdvertising::SetConsent(bool granted) {
    // This may be the first consent call of the run, so the path cannot be left to consent() to
    // fill in.
    if (settings_.consentPath.empty()) settings_.consentPath = AdConsentStore::DefaultPath();
    // Set before the write, so the decision is in force even when Save fails.
    consent_ = granted ? AdConsent::Granted : AdConsent::Refused;
    // A banner already up says from now on what the decision makes it.
    if (GameObject* panel = banner_.get(); panel && !panel->destroyRequested()) {
        if (auto* info = panel->GetComponent<AdPanel>()) info->personalised = granted;
        if (Text* label = TextAt(*panel, "Label"))
            label->text = std::string("Advertisement - ") + NoticeText(granted);
    }
    FileResult r = AdConsentStore::Save(settings_.consentPath, *consent_);
    if (!r) {
        Log::Error("Advertising: the consent decision (" + std::string(ToString(*consent_)) +
                   ") could not be stored: " + r.error + "; it holds until the program ends");
        return false;
    }
    Log::Info(std::string("Advertising: consent ") + ToString(*consent_));
    return true;
}

bool LocalAdvertising::personalised() {
    return consent() == AdConsent::Granted;
}

// --- banner --------------------------------------------------------------------------------------

void LocalAdvertising::ShowBanner(BannerPosition position, BannerType type) {
    GameObject* panel = banner_.get();
    // A banner that is already up is moved and resized instead of doubled. One whose destruction
    // was requested can still be reached through the Ref, so it is tested for and counts as gone.
    if (!panel || panel->destroyRequested()) {
        panel = Engine::Get().persistentScene().CreateObject("AdBanner");
        panel->AddComponent<Canvas>()->sortingOrder = kBannerSortingOrder;
        panel->AddComponent<RectTransform>();
        panel->AddComponent<Image>()->color = {0.1f, 0.1f, 0.1f, 0.95f};
        panel->AddComponent<AdPanel>()->kind = AdKind::Banner;
        AddLine(*panel, "Label", "", 20, {0.5f, 0.5f});
        banner_ = panel;
    }
    const bool top = position == BannerPosition::Top;
    // The same value serves as pivot and anchor: 1 puts the strip's upper edge on the screen's
    // upper edge, 0 its lower edge on the lower one.
    const float y = top ? 1.0f : 0.0f;
    if (auto* rt = panel->GetComponent<RectTransform>()) {
        rt->pivot = {0.5f, y};
        rt->anchoredPosition = {};
        if (type == BannerType::SmartBanner) {
            // Full width, the height of a phone banner.
            rt->anchorMin = {0, y};
            rt->anchorMax = {1, y};
            // The anchors span the whole width, so a width of 0 here adds nothing to it. In the
            // other branch both anchors sit at 0.5 and 320 is the width itself.
            rt->sizeDelta = {0, 90};
        } else {
            rt->anchorMin = {0.5f, y};
            rt->anchorMax = {0.5f, y};
            rt->sizeDelta = {320, 50};
        }
    }
    const bool personal = personalised();
    if (auto* info = panel->GetComponent<AdPanel>()) info->personalised = personal;
    if (Text* label = TextAt(*panel, "Label"))
        label->text = std::string("Advertisement - ") + NoticeText(personal);
    Log::Info(std::string("Advertising: banner shown at the ") + (top ? "top" : "bottom") + " (" +
              NoticeText(personal) + ")");
}

void LocalAdvertising::HideBanner() {
    GameObject* panel = banner_.get();
    // Cleared first, so bannerShown() is false from here on and the next ShowBanner builds a new
    // panel.
    banner_.reset();
    if (panel && !panel->destroyRequested()) {
        Retire(panel);
        Log::Info("Advertising: banner hidden");
    }
}

bool LocalAdvertising::bannerShown() const {
    GameObject* panel = banner_.get();
    return panel && !panel->destroyRequested();
}

// --- full-screen ads -----------------------------------------------------------------------------

bool LocalAdvertising::fullScreenAdShown() const {
    return fullScreen_.open;
}

// Only builds the panel; the caller fills fullScreen_. The seconds used here set the first
// countdown text, so the caller has to take its running time from the same setting.
GameObject* LocalAdvertising::MakeFullScreenPanel(AdKind kind) {
    const bool rewarded = kind == AdKind::RewardedVideo;
    const float seconds = rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds;
    GameObject* panel = MakeCanvas(Engine::Get().persistentScene(), PanelName(kind), kFullScreenSortingOrder);
    panel->AddComponent<Image>()->color = {0, 0, 0, 0.92f};
    panel->AddComponent<CanvasGroup>();  // blocks clicks to the game beneath
    panel->AddComponent<CoversPlay>();   // and the game's input
    auto* info = panel->AddComponent<AdPanel>();
    info->kind = kind;
    info->personalised = personalised();
    info->secondsLeft = seconds;
    AddLine(*panel, "Title", rewarded ? "Rewarded video" : "Advertisement", 40, {0.5f, 0.6f});
    AddLine(*panel, "Notice", NoticeText(info->personalised), 22, {0.5f, 0.5f});
    AddLine(*panel, "Countdown", CountdownText(seconds), 28, {0.5f, 0.4f});
    Ref<GameObject> ref(panel);
    // A strong copy of self_ could outlive the service and leave the listener with a pointer to a
    // dead object. The Ref tells the listener which panel it belongs to.
    std::weak_ptr<LocalAdvertising*> weak = self_;
    auto close = [weak, ref] {
        auto self = weak.lock();
        // Only the panel that is up now closes the ad; a stale click on a retired one does nothing.
        if (self && (*self)->fullScreen_.open && (*self)->fullScreen_.panel == ref.get())
            (*self)->Close(true);
    };
    MakeButton(panel->transform(), "Close", "Close", UiPlace::Box({0.9f, 0.9f}, {180, 60}), close,
               {0.25f, 0.25f, 0.25f, 1}, 24, Color::white());
    return panel;
}

bool LocalAdvertising::ShowInterstitial(AdClosed closed, Object* owner) {
    if (fullScreen_.open) {
        Log::Info("Advertising: an ad is already on screen; interstitial not shown");
        // Queued rather than called here, so a caller waiting for `closed` goes on although
        // nothing was shown.
        if (closed) Queue(std::move(closed), owner);
        return false;
    }
    // Drops the callbacks and owner of the ad before, so nothing of it can be reported for this
    // one.
    fullScreen_ = {};
    fullScreen_.kind = AdKind::Interstitial;
    fullScreen_.panel = MakeFullScreenPanel(AdKind::Interstitial);
    fullScreen_.seconds = settings_.interstitialSeconds;
    // The start time is kept and the elapsed time worked out from it, so no rounding errors add up
    // from frame to frame.
    fullScreen_.shownAt = Engine::Get().time().unscaledTime;
    fullScreen_.open = true;
    fullScreen_.closed = std::move(closed);
    fullScreen_.owner = owner;
    // Kept beside the Ref so that OnFrameEnd can tell a request made without an owner, which is
    // delivered, from one whose owner is gone, which is dropped.
    fullScreen_.hasOwner = owner != nullptr;
    Log::Info(std::string("Advertising: interstitial shown (") + NoticeText(personalised()) + ")");
    return true;
}

bool LocalAdvertising::ShowRewardedVideo(RewardedCompletion done, Object* owner) {
    // Both refusals below end here: the callback is queued with completed = false and its own copy
    // of the advertiser's name.
    auto report = [this, owner](RewardedCompletion& d) {
        if (!d) return;
        Queue([d = std::move(d), name = settings_.advertiser] { d(false, name); }, owner);
    };
    if (fullScreen_.open) {
        Log::Warning("Advertising: an ad is already on screen; rewarded video not shown");
        report(done);
        return false;
    }
    // Tested before a panel is built, so a forced failure shows nothing. The forced outcome is not
    // used up; it stays until SetRewardedOutcome changes it.
    if (forcedOutcome_ == RewardedResult::Failed) {
        Log::Warning("Advertising: rewarded video failed to load");
        report(done);
        return false;
    }
    fullScreen_ = {};
    fullScreen_.kind = AdKind::RewardedVideo;
    fullScreen_.panel = MakeFullScreenPanel(AdKind::RewardedVideo);
    fullScreen_.seconds = settings_.rewardedSeconds;
    fullScreen_.shownAt = Engine::Get().time().unscaledTime;
    fullScreen_.open = true;
    fullScreen_.done = std::move(done);
    fullScreen_.owner = owner;
    fullScreen_.hasOwner = owner != nullptr;
    Log::Info(std::string("Advertising: rewarded video shown (") + NoticeText(personalised()) + ")");
    return true;
}

bool LocalAdvertising::CloseFullScreenAd() {
    if (!fullScreen_.open) return false;
    // Closing as the player means that a rewarded video counts as skipped, unless an outcome is
    // forced.
    Close(true);
    return true;
}

void LocalAdvertising::Close(bool byPlayer) {
    if (!fullScreen_.open) return;
    // Cleared first, so a second Close for the same ad returns at once, and a new ad may be shown
    // before this one's callback has run.
    fullScreen_.open = false;
    if (GameObject* panel = fullScreen_.panel.get(); panel && !panel->destroyRequested()) Retire(panel);
    fullScreen_.panel.reset();
    if (fullScreen_.kind == AdKind::Interstitial) {
        Log::Info("Advertising: interstitial closed");
        if (fullScreen_.closed)
            QueueFrom(std::move(fullScreen_.closed), fullScreen_.owner, fullScreen_.hasOwner);
    } else {
        // A forced outcome wins over the way the panel closed. Without one, a 5 second video
        // closed by a click after 2 seconds is Skipped, and one ended by the clock is Completed.
        // With Completed forced, the same click still earns the reward.
        const RewardedResult result = forcedOutcome_
                                          ? *forcedOutcome_
                                          : (byPlayer ? RewardedResult::Skipped : RewardedResult::Completed);
        Log::Info(std::string("Advertising: rewarded video ") + ToString(result));
        if (fullScreen_.done) {
            const bool completed = result == RewardedResult::Completed;
            // The callback takes its result and name along by value, since fullScreen_ may
            // describe another ad by the time it runs.
            QueueFrom([d = std::move(fullScreen_.done), completed,
                       name = settings_.advertiser] { d(completed, name); },
                      fullScreen_.owner, fullScreen_.hasOwner);
        }
    }
    // A moved-from std::function has an unspecified value, so both are set to empty; this also
    // frees what an unused callback captured.
    fullScreen_.closed = nullptr;
    fullScreen_.done = nullptr;
}

// --- deliveries ----------------------------------------------------------------------------------

void LocalAdvertising::Queue(std::function<void()> call, Object* owner) {
    // The raw pointer becomes a Ref at once, because the owner may be destroyed before the
    // delivery is made.
    QueueFrom(std::move(call), Ref<Object>(owner), owner != nullptr);
}

void LocalAdvertising::QueueFrom(std::function<void()> call, const Ref<Object>& owner, bool hasOwner) {
    deliveries_.push_back({std::move(call), owner, hasOwner});
}

void LocalAdvertising::OnFrameEnd(float) {
    // 1. What closed before this frame's end (a click, or a panel that timed out at the last frame's
    //    end). A completion may show another ad; that one is delivered at a later frame.
    std::vector<Delivery> due;
    // The swap empties deliveries_ before the loop, so a callback that queues another delivery
    // does not change the vector being walked.
    due.swap(deliveries_);
    for (auto& d : due) {
        if (d.hasOwner && d.owner.missing()) continue;
        if (d.call) d.call();
    }

    // 2. The full-screen panel's own clock, on unscaled time from the moment it was shown.
    if (fullScreen_.open) {
        GameObject* panel = fullScreen_.panel.get();
        if (!panel || panel->destroyRequested()) {
            Close(true);  // removed by someone else: counts as closed by the player
        } else {
            const double elapsed = Engine::Get().time().unscaledTime - fullScreen_.shownAt;
            // For a 5 second video shown at 12.0, a frame at 13.3 gives 1.3 elapsed and 3.7 left,
            // shown as 4. The lower bound of 0 covers a frame that runs past the end.
            const float left = std::max(0.0f, fullScreen_.seconds - static_cast<float>(elapsed));
            if (auto* info = panel->GetComponent<AdPanel>()) info->secondsLeft = left;
            if (Text* c = TextAt(*panel, "Countdown")) c->text = CountdownText(left);
            // The small tolerance lets an elapsed time of 4.9999999 count as the full 5 seconds
            // instead of holding the panel for one more frame. Passing false marks the ad as
            // having run its full time.
            if (elapsed >= static_cast<double>(fullScreen_.seconds) - 1e-6) Close(false);
        }
    }

    // 3. The on-screen log forgets old lines.
    const double now = Engine::Get().time().unscaledTime;
    const size_t before = screenLog_.size();
    // Each line carries its own end time: one added at 10.0 with 6 seconds to live goes at the
    // first frame end at or after 16.0. The text is rebuilt only when a line went.
    std::erase_if(screenLog_, [now](const ScreenLine& l) { return l.until <= now; });
    if (screenLog_.size() != before) RefreshScreenLog();
}

// --- on-screen log -------------------------------------------------------------------------------

void LocalAdvertising::ScreenLog(const std::string& line) {
    screenLog_.push_back(
        {line, Engine::Get().time().unscaledTime + static_cast<double>(settings_.screenLogSeconds)});
    // At least one line is kept even for a setting of 0 or less. The bound comes before the cast,
    // which would turn a negative number into a huge one.
    const size_t most = static_cast<size_t>(std::max(1, settings_.screenLogLines));
    // The test keeps end() minus `most` from pointing before the first line. With a limit of 6, a
    // seventh line pushes out the oldest.
    if (screenLog_.size() > most)
        screenLog_.erase(screenLog_.begin(), screenLog_.end() - static_cast<long>(most));
    RefreshScreenLog();
}

std::vector<std::string> LocalAdvertising::screenLogLines() const {
    std::vector<std::string> out;
    for (auto& l : screenLog_) out.push_back(l.text);
    return out;
}

void LocalAdvertising::RefreshScreenLog() {
    GameObject* panel = screenLogPanel_.get();
    if (!panel) {
        // No panel is built just to show nothing.
        if (screenLog_.empty()) return;
        panel = Engine::Get().persistentScene().CreateObject("AdScreenLog");
        panel->AddComponent<Canvas>()->sortingOrder = kScreenLogSortingOrder;
        // Along the bottom edge, 200 high.
        panel->AddComponent<RectTransform>()->pivot = {0.5f, 0};
        Place(*panel, UiPlace{{0, 0}, {1, 0}, {0, 0}, {0, 200}});
        auto* t = panel->AddComponent<Text>();
        t->fontSize = 18;
        t->alignment = Text::Align::Left;
        screenLogPanel_ = panel;
    }
    std::string text;
    for (auto& l : screenLog_) {
        if (!text.empty()) text += "\n";
        text += l.text;
    }
    if (auto* t = panel->GetComponent<Text>()) t->text = text;
    // An empty log is hidden, not destroyed, so the next line reuses the same panel.
    panel->SetActive(!screenLog_.empty());
}

}  // namespace br
