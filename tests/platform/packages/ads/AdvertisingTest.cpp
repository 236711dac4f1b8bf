/*
 * Tests the local advertising service: stored consent, rewarded videos, interstitials, the banner,
 * the on-screen log and the choice of the current service. A HeadlessWorld supplies the engine,
 * the data folder and the frames, and Ads() asks for the service of that world. Closing an ad and
 * reporting it are separate steps: the panel goes first and the callback comes with a later frame,
 * so many tests check that nothing was reported, run a frame and check again. Consent is read from
 * a file, and anything unusable there counts as not asked.
 */
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/io/Files.h"
#include "platform/packages/ads/AdConsentStore.h"
#include "platform/packages/ads/LocalAdvertising.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessWorld.h"
#include "support/TestHelpers.h"

using namespace br;

namespace {

using br::test::Need;

// Looks the service up on every call, so a test that relaunches or installs another one reaches
// the new one. The cast to a reference throws std::bad_cast if the current service is of another
// type.
LocalAdvertising& Ads() {
    return dynamic_cast<LocalAdvertising&>(Advertising::Get());
}

std::string ConsentPath(const test::HeadlessWorld& w) {
    return (w.dataDir() / AdConsentStore::kFileName).string();
}

// Records the rewarded completions it receives.
struct RewardRecorder {
    int calls = 0;
    bool completed = false;
    std::string advertiser;
    // The handler holds a pointer to this recorder, so the recorder must stay in place for as long
    // as a completion can still arrive.
    RewardedCompletion Handler() {
        return [this](bool c, const std::string& a) {
            ++calls;
            completed = c;
            advertiser = a;
        };
    }
};

// Has no behaviour of its own; it is a component whose lifetime can be tied to a request.
struct Owner : Component {};

}  // namespace

// --- consent -----------------------------------------------------------------------------------

struct ConsentCase {
    const char* name;
    std::optional<std::string> file;  // nothing: no file
    AdConsent expected;
    // Whether the fallback must leave a line in the log. A missing file is the normal first launch
    // and stays silent.
    bool warns;
};

class ConsentFile : public ::testing::TestWithParam<ConsentCase> {};

TEST_P(ConsentFile, ReadsTheStoredDecisionOrFallsBackToNotAsked) {
    const ConsentCase& c = GetParam();
    test::HeadlessWorld world;
    if (c.file) {
        // Written before the service is first asked, so that its first reading of the consent
        // meets this file.
        ASSERT_TRUE(Files::WriteAtomic(ConsentPath(world), *c.file));
    }
    EXPECT_EQ(Ads().consent(), c.expected);
    // An unreadable file counts as no decision at all, not as a refusal.
    EXPECT_EQ(Ads().consentDecisionStored(), c.expected != AdConsent::NotAsked);
    EXPECT_EQ(world.LogContains("consent counts as not asked"), c.warns);
}

// In the Oversized case the JSON is valid and says "granted", but 5000 spaces stand before it, so
// only its length can turn it down. The lambda at the end supplies the test names, which
// GoogleTest limits to letters, digits and underscores, hence names such as NotJson.
INSTANTIATE_TEST_SUITE_P(
    Advertising, ConsentFile,
    ::testing::Values(ConsentCase{"Missing", std::nullopt, AdConsent::NotAsked, false},
                      ConsentCase{"Granted", R"({"consent": "granted"})", AdConsent::Granted, false},
                      ConsentCase{"Refused", R"({"consent": "refused"})", AdConsent::Refused, false},
                      ConsentCase{"NotJson", "granted", AdConsent::NotAsked, true},
                      ConsentCase{"Truncated", R"({"consent": "gra)", AdConsent::NotAsked, true},
                      ConsentCase{"WrongType", R"({"consent": true})", AdConsent::NotAsked, true},
                      ConsentCase{"UnknownValue", R"({"consent": "maybe"})", AdConsent::NotAsked, true},
                      ConsentCase{"NotAnObject", R"(["granted"])", AdConsent::NotAsked, true},
                      ConsentCase{"Oversized", std::string(5000, ' ') + R"({"consent": "granted"})",
                                  AdConsent::NotAsked, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AdvertisingConsent, AFolderInPlaceOfTheFileCountsAsNotAsked) {
    test::HeadlessWorld world;
    // create_directories makes a folder at the very path where the file belongs, so the path
    // exists but cannot be read as a file.
    std::filesystem::create_directories(ConsentPath(world));
    EXPECT_EQ(Ads().consent(), AdConsent::NotAsked);
    EXPECT_TRUE(world.LogContains("consent counts as not asked"));
}

TEST(AdvertisingConsent, AFifoInPlaceOfTheFileNeitherBlocksTheMenuNorIsReplaced) {
    test::HeadlessWorld world;
    ASSERT_EQ(::mkfifo(ConsentPath(world).c_str(), 0644), 0);
    EXPECT_EQ(Ads().consent(), AdConsent::NotAsked);  // opening it for reading used to wait for a writer
    EXPECT_TRUE(world.LogContains("is not a regular file"));
    // The decision cannot be stored without replacing the fifo, so the call reports failure and
    // leaves the fifo where it is.
    EXPECT_FALSE(Ads().SetConsent(true));
    EXPECT_TRUE(std::filesystem::is_fifo(ConsentPath(world)));
}

TEST(AdvertisingConsent, StoredDecisionsHoldForALaterLaunchAndRefusalIsKeptApart) {
    test::HeadlessWorld world;
    EXPECT_TRUE(Ads().SetConsent(false));
    // A later launch: a fresh service reads the same folder.
    EXPECT_EQ(LocalAdvertising().consent(), AdConsent::Refused);
    // Tells a stored refusal from a question never put: both withhold consent, but only the first
    // is a decision.
    EXPECT_TRUE(LocalAdvertising().consentDecisionStored());

    EXPECT_TRUE(Ads().SetConsent(true));
    EXPECT_EQ(Ads().consent(), AdConsent::Granted);
    // A new object has nothing in memory, so its answer shows that the second decision overwrote
    // the first on disk.
    EXPECT_EQ(LocalAdvertising().consent(), AdConsent::Granted);
}

TEST(AdvertisingConsent, AFailedWriteIsReportedAndHoldsOnlyForThisRun) {
    test::HeadlessWorld world;
    // The fault makes the final rename fail, so the new content never takes the place of the
    // stored file.
    Files::InjectFaultForTests(FileFault::RenameFails);
    EXPECT_FALSE(Ads().SetConsent(true));
    // The fault is shared state outside the world and has to be cleared, or it could reach later
    // writes.
    Files::InjectFaultForTests(FileFault::None);
    // The running service keeps the answer in memory although storing it failed; the fresh service
    // below finds no file and is back at NotAsked.
    EXPECT_EQ(Ads().consent(), AdConsent::Granted);
    EXPECT_TRUE(world.LogContains("could not be stored"));
    EXPECT_EQ(LocalAdvertising().consent(), AdConsent::NotAsked);
}

// --- rewarded videos ---------------------------------------------------------------------------

struct RewardedCase {
    const char* name;
    // With no value the way the ad closes decides the outcome; a value overrides it.
    std::optional<RewardedResult> forced;
    bool closeByClick;  // else: let it run its time
    // False where the request is turned down and no panel appears. The handler is still called in
    // that case.
    bool shows;
    bool expectCompleted;
};

class RewardedVideo : public ::testing::TestWithParam<RewardedCase> {};

TEST_P(RewardedVideo, ReportsItsOutcomeOnceAtTheFrameAfterItCloses) {
    const RewardedCase& c = GetParam();
    test::HeadlessWorld world;
    // Set before the request, because a forced failure already changes what ShowRewardedVideo
    // returns.
    Ads().SetRewardedOutcome(c.forced);
    RewardRecorder rec;
    EXPECT_EQ(Ads().ShowRewardedVideo(rec.Handler()), c.shows);
    EXPECT_EQ(rec.calls, 0) << "never inside the request";
    EXPECT_EQ(world.engine().FindByPath("AdRewardedVideo") != nullptr, c.shows);

    if (c.shows) {
        if (c.closeByClick) {
            // One second is short of the full running time, so the click counts as closing early.
            world.Seconds(1);
            ASSERT_TRUE(world.Click("AdRewardedVideo/Close"));
            EXPECT_EQ(rec.calls, 0);
        } else {
            // Runs its full time; it closes at the end of the frame in which the time is up.
            world.RunUntil([] { return !Ads().fullScreenAdShown(); }, 10);
            EXPECT_EQ(rec.calls, 0);
        }
        EXPECT_FALSE(Ads().fullScreenAdShown());
    }
    // This frame delivers the report, both for a panel that has closed and for a request that
    // never showed one.
    world.Frame();
    EXPECT_EQ(rec.calls, 1);
    EXPECT_EQ(rec.completed, c.expectCompleted);
    EXPECT_EQ(rec.advertiser, Ads().settings().advertiser);
    // Further frames must not repeat the report.
    world.Frames(5);
    EXPECT_EQ(rec.calls, 1);
    EXPECT_EQ(world.engine().FindByPath("AdRewardedVideo"), nullptr);
}

// Two forced cases close in the way that contradicts their result: ForcedCompleted is clicked away
// early and still completes, and ForcedSkipped runs its full time and still does not. That shows
// the forced value wins over the closing.
INSTANTIATE_TEST_SUITE_P(
    Advertising, RewardedVideo,
    ::testing::Values(RewardedCase{"WatchedToTheEnd", std::nullopt, false, true, true},
                      RewardedCase{"ClosedEarly", std::nullopt, true, true, false},
                      RewardedCase{"ForcedCompleted", RewardedResult::Completed, true, true, true},
                      RewardedCase{"ForcedSkipped", RewardedResult::Skipped, false, true, false},
                      RewardedCase{"ForcedFailed", RewardedResult::Failed, false, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AdvertisingRewarded, RunsItsFullTimeOfUnscaledSeconds) {
    test::HeadlessWorld world(50);
    RewardRecorder rec;
    Ads().ShowRewardedVideo(rec.Handler());
    const float seconds = Ads().settings().rewardedSeconds;
    // At 50 frames a second one frame lasts 0.02 seconds, so this stops one frame short of the end
    // and the next frame must close the ad.
    world.Seconds(seconds - 0.02f);
    EXPECT_TRUE(Ads().fullScreenAdShown());
    world.Frame();
    EXPECT_FALSE(Ads().fullScreenAdShown());
}

TEST(AdvertisingRewarded, NoCompletionWhenTheOwnerIsGone) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene& s) { s.CreateObject("Manager")->AddComponent<Owner>(); });
    auto* owner = world.engine().FindObjectOfType<Owner>();
    RewardRecorder rec;
    // Passing the owner ties the report to that component's life.
    Ads().ShowRewardedVideo(rec.Handler(), owner);
    ASSERT_TRUE(world.Click("AdRewardedVideo/Close"));
    // The scene changes before the report is due.
    world.LoadWith([](Scene&) {}, "Next");
    // One frame would be enough for a report that was still due; three leave room for a late one.
    world.Frames(3);
    EXPECT_EQ(rec.calls, 0);
}

TEST(AdvertisingRewarded, ARequestWhileAnAdIsUpReportsNotCompleted) {
    test::HeadlessWorld world;
    ASSERT_TRUE(Ads().ShowInterstitial());
    RewardRecorder rec;
    EXPECT_FALSE(Ads().ShowRewardedVideo(rec.Handler()));
    // Even a refusal is not reported from inside the call, so the handler never runs before the
    // caller has its return value.
    EXPECT_EQ(rec.calls, 0);
    world.Frame();
    EXPECT_EQ(rec.calls, 1);
    EXPECT_FALSE(rec.completed);
    EXPECT_TRUE(Ads().fullScreenAdShown()) << "the interstitial stays";
}

// --- interstitials, time scale, consent on panels ----------------------------------------------

TEST(AdvertisingInterstitial, ClosesOnUnscaledTimeWhilePlayIsFrozen) {
    test::HeadlessWorld world;
    // With a time scale of 0 game time stands still, so a panel that counted scaled seconds would
    // never close.
    Time::SetTimeScale(0);
    int closed = 0;
    ASSERT_TRUE(Ads().ShowInterstitial([&] { ++closed; }));
    GameObject& panel = Need(world.engine().FindByPath("AdInterstitial"));
    // The panel lives in the persistent scene, which a change of scene does not unload.
    EXPECT_EQ(panel.scene(), &world.engine().persistentScene());
    // A canvas with a higher sorting order is drawn over those with a lower one, so the ad covers
    // canvases up to order 1000.
    EXPECT_GT(Need(panel.GetComponent<Canvas>()).sortingOrder, 1000);

    world.Seconds(Ads().settings().interstitialSeconds - 0.1f);
    EXPECT_TRUE(Ads().fullScreenAdShown());
    // About 0.1 seconds remain and the label reads "1", so the countdown rounds up and does not
    // show 0 while the ad is still open.
    EXPECT_EQ(Need(Ui::FirstText(Need(panel.transform().Find("Countdown")).gameObject())).text, "1");
    // Carries the time about 0.1 seconds past the end.
    world.Seconds(0.2f);
    EXPECT_FALSE(Ads().fullScreenAdShown());
    EXPECT_EQ(world.engine().FindByPath("AdInterstitial"), nullptr);
    world.Frame();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(world.engine().time().time, 0.0) << "game time stayed frozen";
}

TEST(AdvertisingInterstitial, ASecondOneWhileTheFirstIsUpIsNotShown) {
    test::HeadlessWorld world;
    int closed = 0;
    ASSERT_TRUE(Ads().ShowInterstitial());
    EXPECT_FALSE(Ads().ShowInterstitial([&] { ++closed; }));
    world.Frame();
    EXPECT_EQ(closed, 1) << "the refused request still reports, so nobody waits for ever";
    ASSERT_TRUE(world.Click("AdInterstitial/Close"));
    EXPECT_TRUE(Ads().ShowInterstitial()) << "a new panel can follow in the same frame";
    // The panel just closed must not hide the new one, although both used the same name within
    // this frame.
    EXPECT_NE(world.engine().FindByPath("AdInterstitial"), nullptr);
}

TEST(AdvertisingPanels, AreNonPersonalisedUnlessConsentWasGranted) {
    // The three passes stand for no decision, a refusal and a grant; only the last may give a
    // personalised ad.
    for (std::optional<bool> decision :
         {std::optional<bool>{}, std::optional<bool>{false}, std::optional<bool>{true}}) {
        // A new world each time keeps the decision stored in one pass out of the next.
        test::HeadlessWorld world;
        if (decision) Ads().SetConsent(*decision);
        const bool personal = decision.value_or(false);
        // Forces completion, so the click on Close below can come at once without making the video
        // count as skipped.
        Ads().SetRewardedOutcome(RewardedResult::Completed);
        RewardRecorder rec;
        ASSERT_TRUE(Ads().ShowRewardedVideo(rec.Handler()));
        GameObject& panel = Need(Ads().fullScreenPanel());
        // The flag on the panel and the notice the player reads are checked separately, since they
        // could disagree.
        EXPECT_EQ(Need(panel.GetComponent<AdPanel>()).personalised, personal);
        EXPECT_EQ(Need(Ui::FirstText(Need(panel.transform().Find("Notice")).gameObject())).text,
                  personal ? "Personalised ad" : "Non-personalised ad");
        ASSERT_TRUE(world.Click("AdRewardedVideo/Close"));
        world.Frame();
        EXPECT_EQ(rec.calls, 1);
        EXPECT_TRUE(rec.completed) << "the rewarded video works without consent";
    }
}

// --- banner and on-screen log ------------------------------------------------------------------

TEST(AdvertisingBanner, StaysAcrossScenesUntilHidden) {
    test::HeadlessWorld world;
    Ads().ShowBanner(BannerPosition::Top, BannerType::SmartBanner);
    ASSERT_TRUE(Ads().bannerShown());
    auto& rt = Need(Need(world.engine().FindByPath("AdBanner")).GetComponent<RectTransform>());
    // Anchors from (0, 1) to (1, 1) stretch the banner across the full width along the top edge.
    EXPECT_EQ(rt.anchorMin, (Vector2{0, 1}));
    EXPECT_EQ(rt.anchorMax, (Vector2{1, 1}));
    world.LoadWith([](Scene&) {}, "Other");
    // Unlike the full-screen ads, the banner has no running time after which it closes.
    world.Seconds(30);
    EXPECT_TRUE(Ads().bannerShown());
    EXPECT_NE(world.engine().FindByPath("AdBanner"), nullptr);
    Ads().HideBanner();
    // The service reports the banner gone at once, while its object is only looked for after the
    // next frame.
    EXPECT_FALSE(Ads().bannerShown());
    world.Frame();
    EXPECT_EQ(world.engine().FindByPath("AdBanner"), nullptr);
    Ads().HideBanner();  // hiding twice is harmless
}

TEST(AdvertisingBanner, ItsLabelFollowsAConsentGivenWhileItIsUp) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    Ads().ShowBanner(BannerPosition::Bottom, BannerType::SmartBanner);
    GameObject& banner = Need(world.engine().FindByPath("AdBanner"));
    // Reads the text afresh on each call from the same banner object, so the checks below show
    // that the label changes in place and no new banner is needed.
    auto label = [&] { return Need(Ui::FirstText(banner)).text; };
    EXPECT_EQ(label(), "Advertisement - Non-personalised ad");
    ASSERT_TRUE(Ads().SetConsent(true));
    EXPECT_EQ(label(), "Advertisement - Personalised ad");
    EXPECT_TRUE(Need(banner.GetComponent<AdPanel>()).personalised);
    ASSERT_TRUE(Ads().SetConsent(false));
    EXPECT_EQ(label(), "Advertisement - Non-personalised ad");
}

TEST(AdvertisingScreenLog, ShowsRecentLinesAndForgetsOldOnes) {
    test::HeadlessWorld world;
    Ads().ScreenLog("Closed rewarded from: HouseAds -> Completed True");
    EXPECT_EQ(world.CountLog("Closed rewarded from: HouseAds -> Completed True"), 0) << "not the engine log";
    GameObject& panel = Need(world.engine().FindByPath("AdScreenLog"));
    EXPECT_EQ(Need(panel.GetComponent<Text>()).text, "Closed rewarded from: HouseAds -> Completed True");
    // Together with the first line this makes eleven, more than the panel keeps. The oldest drop
    // out and the newest stays at the back.
    for (int i = 0; i < 10; ++i) Ads().ScreenLog("line " + std::to_string(i));
    auto lines = Ads().screenLogLines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(Ads().settings().screenLogLines));
    EXPECT_EQ(lines.back(), "line 9");
    // Lets even the newest line pass its lifetime.
    world.Seconds(Ads().settings().screenLogSeconds + 0.1f);
    EXPECT_TRUE(Ads().screenLogLines().empty());
    // The emptied panel is switched off and not destroyed, so the reference taken above is still
    // valid here.
    EXPECT_FALSE(panel.activeSelf());
}

// Get() keeps the service it found: a later engine (often at the same address) and an installed
// service must each be the one asked.
TEST(AdvertisingService, IsTheCurrentEnginesOrTheInstalledOne) {
    test::HeadlessWorld world;
    Ads().ScreenLog("from the first launch");
    // Leaves an ad open and a line on screen at the relaunch, so a service carried over from the
    // old engine would give itself away.
    ASSERT_TRUE(Ads().ShowInterstitial());
    world.Relaunch();
    EXPECT_TRUE(Ads().screenLogLines().empty());
    EXPECT_FALSE(Advertising::Get().fullScreenAdShown());

    auto installed = std::make_unique<LocalAdvertising>();
    // The address is noted before the move, because the unique_ptr is empty afterwards.
    const Advertising* expected = installed.get();
    Advertising::Install(std::move(installed));
    EXPECT_EQ(&Advertising::Get(), expected);
    // An ad opened on the installed service lets the last check tell it from the fresh one, which
    // has none up.
    ASSERT_TRUE(Ads().ShowInterstitial());
    Advertising::Install(nullptr);  // the next call makes a fresh one
    EXPECT_FALSE(Advertising::Get().fullScreenAdShown());
}
