/*
 * Runs the promotion manager frame by frame in a headless world against HTTPS servers on this
 * machine, then checks the settings, cache files, log lines and panel that result. A test first
 * puts a list and its pictures on the server, then loads the scene, since the manager reads its
 * server settings when it starts. Frames then run until the downloads and the ready check are
 * over. Name, link and pictures are kept in GDK_Settings, which outlasts a scene load, so loading
 * the scene a second time plays a later start of the game.
 */
#include "services/CrossPromotionManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/GameObject.h"
#include "platform/io/Application.h"
#include "services/CrossPromoPrefab.h"
#include "services/PromoServer.h"
#include "session/GDK_Settings.h"
#include "support/HeadlessWorld.h"
#include "support/LocalHttpsServer.h"
#include "support/SamplePictures.h"
#include "support/TestHelpers.h"

using namespace br;
using namespace br::test;
namespace fs = std::filesystem;

namespace {

// The path under the promotion host at which the tests serve the list.
constexpr const char* kListPath = "ActiveRepo/Android/kestrelfoldstudio.txt";
// Counted in the log as it stands, so the colour tags and the double space must stay equal to what
// the manager writes.
constexpr const char* kAlreadyShown =
    "<color=green> CrossPromoDebugger: </color>  Instance of crosspromo is already present";

// The promotion part of a scene: the manager, its panel template and the menu's entry.
void BuildPromoScene(Scene& scene) {
    GameObject* root = scene.CreateObject("CrossPromo");
    GameObject* featured = scene.CreateObject("Featured");
    GameObject* prefab = scene.CreateObject("PromoPanel");
    // The template stays hidden at the top of the scene. A shown panel is looked up below
    // CrossPromo instead, so the two cannot be mistaken for each other.
    prefab->SetActive(false);
    prefab->AddComponent<CrossPromoPrefab>();
    scene.CreateObject("BackGround", &prefab->transform())->AddComponent<Image>();
    scene.CreateObject("GameName", &prefab->transform())->AddComponent<Text>();
    // The tests click this child and Close by path, so renaming either here breaks those clicks.
    scene.CreateObject("OpenLink", &prefab->transform())->AddComponent<Button>();
    scene.CreateObject("Close", &prefab->transform())->AddComponent<Button>();
    // Fields are set before the creation steps run, as a scene file would have them.
    auto* manager = root->AddComponent<CrossPromotionManager>();
    manager->PromoPrefab = prefab;
    manager->FeaturedEntry = featured;
}

// Joins the JSON text by hand without escaping, so names, links and addresses must not contain
// quotes or backslashes. The unknown nested "extra" object is in each list built here, which means
// the accepted lists also show that it does no harm.
std::string List(const std::vector<std::string>& urls, const std::string& name = "Dune Hopper",
                 const std::string& link = "https://play.example.org/dunehopper") {
    std::string text = R"({"gameName": ")" + name + R"(", "storeLink": ")" + link + R"(", "imageUrls": [)";
    // The first address gets only its opening quote and later ones a comma before it, so an empty
    // vector gives an empty array.
    for (size_t i = 0; i < urls.size(); ++i) text += (i ? ", \"" : "\"") + urls[i] + "\"";
    return text + "], \"extra\": {\"ignored\": true}}";
}

class CrossPromotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(server.caFile().empty()) << "openssl could not make the test certificates";
        // Nothing is fetched from anywhere but the local server (see StartScene), and nothing is
        // opened for real.
        Application::SetUrlOpenerForTests([this](const std::string& url) { opened.push_back(url); });
    }
    // Environment variables belong to the whole process, so a host or CA left behind would reach
    // the next test.
    void TearDown() override {
        ::unsetenv("BACKROADS_PROMO_HOST");
        ::unsetenv("BACKROADS_PROMO_CA");
    }

    // Changes only the environment. A manager that is already running does not take the new
    // address from this alone.
    void PointAt(const LocalHttpsServer& s) {
        ::setenv("BACKROADS_PROMO_HOST", s.Url().c_str(), 1);
        ::setenv("BACKROADS_PROMO_CA", s.caFile().c_str(), 1);
    }
    // A host where nothing answers.
    void Offline() {
        // Keeps StartScene from replacing the dead address with that of the local server.
        offline_ = true;
        ::setenv("BACKROADS_PROMO_HOST",
                 ("https://127.0.0.1:" + std::to_string(LocalHttpsServer::FreePort()) + "/").c_str(), 1);
    }

    // The manager reads the server settings when it starts; by default they name the local server.
    CrossPromotionManager& StartScene(bool pointAtServer = true) {
        // The environment is left as it is when the caller has prepared it, after Offline(), or
        // while the server has no port.
        if (pointAtServer && !offline_ && server.port() > 0) PointAt(server);
        world.LoadWith(BuildPromoScene);
        return Need(CrossPromotionManager::Instance());
    }

    bool Until(const std::function<bool()>& cond) { return FramesUntil(world, cond); }
    bool Settled(CrossPromotionManager& m) {
        // Downloads over, and the ready check done with whatever pictures arrived.
        return Until([&] {
            // A ready check that is still scheduled is waited for only if there is a picture to be
            // ready with. An attempt that brought none therefore counts as settled as soon as its
            // downloads end.
            return !m.downloading() && !(m.IsInvoking("CheckPromoReadyStatusLocally") &&
                                         GDK_Settings::ReturnPromoImagesCount() > 0);
        });
    }

    std::string Url(const std::string& path) const { return server.Url(path); }
    bool CacheFile(int i) const {
        // symlink_status looks at the entry itself, so a symbolic link counts as present whatever
        // it points to.
        return fs::exists(fs::symlink_status(CrossPromotionManager::CachePath(i)));
    }
    std::vector<std::string> SpriteNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < GDK_Settings::ReturnPromoImagesCount(); ++i)
            names.push_back(GDK_Settings::ReturnPromoImages(i).name);
        return names;
    }
    int Warnings() const { return static_cast<int>(world.LogLines(LogLevel::Warning).size()); }
    // Null while no panel is shown, which the tests use as their check for that.
    GameObject* Panel() { return world.engine().FindByPath("CrossPromo/PromoPanel"); }

    HeadlessWorld world;
    LocalHttpsServer server;
    std::vector<std::string> opened;
    bool offline_ = false;
};

}  // namespace

TEST_F(CrossPromotionTest, ThreePicturesOfWhichTheSecondFailsGiveTwoSpritesAndTwoCacheFiles) {
    ASSERT_TRUE(server.ServeFolder());
    // Nothing is put under missing.png, so the second download fails while its neighbours succeed.
    server.Put(kListPath, List({Url("p0.png"), Url("missing.png"), Url("p2.png")}));
    server.Put("p0.png", SamplePng(4, 2));
    server.Put("p2.png", SamplePng(3, 3, {250, 0, 0, 255}));
    CrossPromotionManager& manager = StartScene();
    ASSERT_TRUE(Settled(manager));

    // A sprite's number is its place in the list, not its place among the loaded pictures, so the
    // failed picture leaves a gap in the names.
    EXPECT_EQ(SpriteNames(), (std::vector<std::string>{"PromoImage0", "PromoImage2"}));
    EXPECT_TRUE(CacheFile(0));
    EXPECT_FALSE(CacheFile(1));
    EXPECT_TRUE(CacheFile(2));
    EXPECT_EQ(GDK_Settings::ReturnGameName(), "Dune Hopper");
    // Counts the addresses in the list, including the one that failed, whereas the sprites number
    // two.
    EXPECT_EQ(GDK_Settings::ReturnUrlImagesCount(), 3);
    EXPECT_TRUE(manager.isCrossPromoLoaded);
    EXPECT_TRUE(GDK_Settings::isPromoReady());
    // The cache holds the picture itself, re-encoded as PNG.
    Sprite third = GDK_Settings::ReturnPromoImages(1);
    // Index 1 holds picture 2 of the list, since the skipped picture takes no slot among the
    // sprites.
    ASSERT_TRUE(third.texture);
    EXPECT_EQ(third.texture->width, 3);
    EXPECT_EQ(third.texture->rgba[0], 250);
    // Equal sizes are expected because the same 3 x 3 pixels are encoded both times. A change of
    // encoder settings on either side would break this line.
    EXPECT_EQ(SamplePng(3, 3, {250, 0, 0, 255}).size(), fs::file_size(CrossPromotionManager::CachePath(2)));
    EXPECT_EQ(Warnings(), 1) << "the one skipped picture";
}

TEST_F(CrossPromotionTest, ReadyWithinTwoSecondsOfTheFirstPictureWhileLaterOnesStillLoad) {
    ASSERT_TRUE(server.ServeFolder());
    LocalHttpsServer stalling;
    ASSERT_TRUE(stalling.ServeScript());
    // An answer that never comes: the second picture is still loading all through the test.
    ASSERT_TRUE(stalling.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n"));
    // The stalled picture stands between two good ones, so the list as a whole cannot finish while
    // the test runs.
    server.Put(kListPath, List({Url("p0.png"), stalling.Url("slow.png"), Url("p0.png")}));
    server.Put("p0.png", SamplePng(2, 2));
    CrossPromotionManager& manager = StartScene();
    GameObject& featured = Need(world.engine().FindByPath("Featured"));
    world.Frame();
    EXPECT_FALSE(featured.activeSelf()) << "not ready before any picture";

    ASSERT_TRUE(Until([] { return GDK_Settings::ReturnPromoImagesCount() >= 1; }));
    // Taken after the frame in which the picture was first seen, so the two seconds are measured
    // in the engine's time and not by the wall clock.
    const double firstPicture = world.engine().time().time;
    EXPECT_FALSE(manager.isCrossPromoLoaded);
    ASSERT_TRUE(Until([&] { return manager.isCrossPromoLoaded; }));
    // Until looks at the condition between frames, so the change may be noticed up to one frame
    // late.
    EXPECT_LE(world.engine().time().time - firstPicture, 2.0 + world.frameTime());
    EXPECT_TRUE(GDK_Settings::isPromoReady());
    EXPECT_TRUE(manager.downloading()) << "the second picture is still on its way";
    // Once the promotion is ready the check must no longer be scheduled, even with a download
    // still open.
    EXPECT_FALSE(manager.IsInvoking("CheckPromoReadyStatusLocally"));
    // The entry is given one more frame to follow the manager's state.
    world.Frame();
    EXPECT_TRUE(featured.activeSelf());
}

TEST_F(CrossPromotionTest, OfflineAfterAnEarlierSuccessShowsACachedPictureWithTheKeptNameAndLink) {
    ASSERT_TRUE(server.ServeFolder());
    server.Put(kListPath,
               List({Url("p0.png"), Url("p1.png")}, "Barn Rally", "market://details?id=barn.rally"));
    server.Put("p0.png", SamplePng(2, 2));
    server.Put("p1.png", SamplePng(2, 2));
    // The first start fills both the settings and the cache that the second start has to live on.
    ASSERT_TRUE(Settled(StartScene()));
    ASSERT_TRUE(GDK_Settings::isPromoReady());

    // From here the pictures can come only from the cache, as the host no longer answers.
    server.Stop();
    world.ClearLog();
    CrossPromotionManager& manager = StartScene();
    EXPECT_TRUE(manager.isCrossPromoLoaded) << "copied from the settings at start";
    ASSERT_TRUE(Until([] { return GDK_Settings::ReturnPromoImagesCount() == 2; }));
    ASSERT_TRUE(Settled(manager));
    EXPECT_EQ(Warnings(), 0);
    // An attempt without a connection leaves one info line and no warning.
    EXPECT_EQ(world.LogLines(LogLevel::Info).size(), 1u);

    manager.ShowPromo();
    auto& promo = Need(Need(Panel()).GetComponent<CrossPromoPrefab>());
    ASSERT_TRUE(promo.BackGround);
    ASSERT_TRUE(promo.BackGround->sprite.texture);
    // Both cached pictures are 2 wide, so the check holds whichever of them the panel picks.
    EXPECT_EQ(promo.BackGround->sprite.texture->width, 2);
    EXPECT_EQ(promo.GameName->text, "Barn Rally");
    EXPECT_EQ(promo.storeUrl, "market://details?id=barn.rally");
    EXPECT_TRUE(world.Click("CrossPromo/PromoPanel/OpenLink"));
    // SetUp replaced the opener, so the click leaves its address in this vector.
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=barn.rally"}));
}

TEST_F(CrossPromotionTest, OfflineAndNotReadyShowsNothingAndEachShowPromoTriesAgain) {
    Offline();
    CrossPromotionManager& manager = StartScene();
    ASSERT_TRUE(Settled(manager));
    const auto infos = world.LogLines(LogLevel::Info);
    // The start of the manager is itself the first attempt, and it writes one line.
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_NE(infos[0].find("no promotion for now"), std::string::npos) << infos[0];
    EXPECT_EQ(Warnings(), 0);
    EXPECT_FALSE(Need(world.engine().FindByPath("Featured")).activeSelf());

    // Counting begins at 2 because the start already made attempt 1. The log is never cleared
    // here, so after attempt n it must hold n info lines.
    for (int attempt = 2; attempt <= 3; ++attempt) {
        manager.ShowPromo();
        EXPECT_EQ(Panel(), nullptr);
        ASSERT_TRUE(Settled(manager));
        EXPECT_EQ(world.LogLines(LogLevel::Info).size(), static_cast<size_t>(attempt));
    }
    // The server comes up: the next attempt succeeds.
    ASSERT_TRUE(server.ServeFolder());
    server.Put(kListPath, List({Url("p0.png")}));
    server.Put("p0.png", SamplePng(2, 2));
    PointAt(server);
    // The running manager read its settings at start, so the new host has to be handed to the
    // settings directly.
    GDK_Settings::Instance().PromotionHost = server.Url();
    manager.ShowPromo();
    ASSERT_TRUE(Until([&] { return manager.isCrossPromoLoaded; }));
    EXPECT_EQ(Panel(), nullptr) << "the attempt itself shows nothing";
}

TEST_F(CrossPromotionTest, OnePanelAtATimeAndItsOwnCloseButtonAllowsANewOne) {
    ASSERT_TRUE(server.ServeFolder());
    server.Put(kListPath, List({Url("p0.png")}));
    server.Put("p0.png", SamplePng(2, 2));
    CrossPromotionManager& manager = StartScene();
    ASSERT_TRUE(Settled(manager));

    manager.ShowPromo();
    GameObject* first = Panel();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_EQ(manager._promoStates, PromoStates::Displaying);
    // A second call while the panel is open must only log. The checks after the next frame confirm
    // that the same object is still there.
    manager.ShowPromo();
    EXPECT_EQ(world.CountLog(LogLevel::Info, kAlreadyShown), 1);
    world.Frame();
    EXPECT_EQ(Panel(), first);
    EXPECT_EQ(manager.PromoReferenceObject.get(), first);

    ASSERT_TRUE(world.Click("CrossPromo/PromoPanel/Close"));
    // The state is checked right after the click, but the panel's absence only once a frame has
    // run.
    EXPECT_EQ(manager._promoStates, PromoStates::NotDisplaying);
    world.Frame();
    EXPECT_EQ(Panel(), nullptr);
    manager.ShowPromo();
    ASSERT_NE(Panel(), nullptr);
    // HidePromo must end the same way as the panel's own button.
    manager.HidePromo();
    world.Frame();
    EXPECT_EQ(Panel(), nullptr);
    // Still the single line from the repeated call: opening a panel after a close does not count
    // as a repeat.
    EXPECT_EQ(world.CountLog(LogLevel::Info, kAlreadyShown), 1);
}

TEST_F(CrossPromotionTest, ASecondManagerRemovesItselfAndTheFirstKeepsItsState) {
    Offline();
    CrossPromotionManager& first = StartScene();
    // These values are set by hand so that a second manager which reset shared state would be
    // noticed. The offline attempt brings no picture, so a sprite without a texture stands in for
    // one.
    first._promoStates = PromoStates::Displaying;
    first.isCrossPromoLoaded = true;
    GDK_Settings::AddSpriteToInterstitialimages({"Picture", nullptr});
    world.Frame();
    GameObject& featured = Need(world.engine().FindByPath("Featured"));
    ASSERT_TRUE(featured.activeSelf());
    // A copy of the same scene part, sharing the entry.
    GameObject* other = world.scene().CreateObject("SecondPromo");
    // The entry is assigned before the next frame, so the second manager holds the shared entry by
    // the time that frame runs.
    other->AddComponent<CrossPromotionManager>()->FeaturedEntry = &featured;
    world.Frame();
    EXPECT_EQ(world.engine().FindByPath("SecondPromo"), nullptr);
    EXPECT_TRUE(featured.activeSelf()) << "the second manager left the entry alone";
    EXPECT_EQ(CrossPromotionManager::Instance(), &first);
    EXPECT_EQ(first._promoStates, PromoStates::Displaying);
    ASSERT_TRUE(Settled(first));
    // A second manager that had started a download of its own would have added another offline
    // line.
    EXPECT_EQ(world.LogLines(LogLevel::Info).size(), 1u) << "one attempt, the first manager's";
}

TEST_F(CrossPromotionTest, PicturesThatAreNotWhatAPromotionNeedsAreSkippedWithOneWarningEach) {
    ASSERT_TRUE(server.ServeFolder());
    const std::string png = SamplePng(8, 8);
    server.Put("declares-huge.png", PngDeclaring(30000, 30000));
    // Half the bytes of a good PNG: the file starts correctly but its picture data breaks off.
    server.Put("truncated.png", png.substr(0, png.size() / 2));
    server.Put("jpeg-named.png", SampleJpeg());
    server.Put("ok.png", png);
    // 5 << 20 is 5,242,880 bytes, which is over the size allowed for a picture.
    server.Put("big.png", std::string(5 << 20, 'x'));
    // The order fixes the numbers used below: 0 plain http, 1 huge, 2 truncated, 3 JPEG, 4 and 5
    // the good PNG, 6 too big, 7 a file address. Only 3 and 5 can succeed, because the cache place
    // of 4 is taken.
    server.Put(kListPath, List({"http://127.0.0.1:" + std::to_string(server.port()) + "/ok.png",
                                Url("declares-huge.png"), Url("truncated.png"), Url("jpeg-named.png"),
                                Url("ok.png"), Url("ok.png"), Url("big.png"), "file:///etc/passwd"}));
    // Something else already sits where picture 4 would be cached.
    std::ofstream(world.dataDir() / "elsewhere") << "not to be touched";
    // The link must exist before the scene starts. Its target is read back later to show that
    // nothing was written through it.
    fs::create_symlink(world.dataDir() / "elsewhere", CrossPromotionManager::CachePath(4));

    CrossPromotionManager& manager = StartScene();
    ASSERT_TRUE(Settled(manager));
    EXPECT_EQ(SpriteNames(), (std::vector<std::string>{"PromoImage3", "PromoImage5"}));
    // Sprite 0 is picture 3. The PNG is 8 wide, so a width of 16 can only come from the JPEG.
    EXPECT_EQ(GDK_Settings::ReturnPromoImages(0).texture->width, 16) << "the JPEG, read by its content";
    // Picture 4 is left out because the link at its cache path still counts as an entry.
    for (int i : {0, 1, 2, 6, 7}) EXPECT_FALSE(CacheFile(i)) << i;
    EXPECT_TRUE(fs::is_symlink(CrossPromotionManager::CachePath(4)));
    std::ifstream kept(world.dataDir() / "elsewhere");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not to be touched");
    const auto warnings = world.LogLines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 6u);
    const std::vector<std::pair<int, std::string>> reasons = {
        {0, "only https"},         {1, "30000 x 30000"}, {2, "not a readable PNG"},
        {4, "not a regular file"}, {6, "larger than"},   {7, "only https"}};
    // Warnings are compared by position, so they must appear in list order. Each has to name the
    // picture's number as well as the reason.
    for (size_t k = 0; k < reasons.size(); ++k) {
        EXPECT_NE(warnings[k].find("picture " + std::to_string(reasons[k].first) + " skipped"),
                  std::string::npos)
            << warnings[k];
        EXPECT_NE(warnings[k].find(reasons[k].second), std::string::npos) << warnings[k];
    }
}

TEST_F(CrossPromotionTest, ListsThatAreRefusedKeepTheEarlierRecordAndLoadItsPicturesAgain) {
    // Seventeen addresses, one more than the limit of 16 named in the expected warning.
    std::string tooMany;
    for (int i = 0; i < 17; ++i)
        tooMany += std::string(i ? "," : "") + "\"https://h/" + std::to_string(i) + "\"";
    struct Case {
        const char* what;
        std::string list;
        const char* reason;
    };
    // Each list is paired with a piece of the warning it must cause. The two link cases are
    // otherwise valid, so a bad link alone refuses the whole list. In the last case the name alone
    // has 70 * 1024 = 71680 characters, above the limit of 65536 bytes.
    const std::vector<Case> cases = {
        {"not JSON", "Error opening 'x' mode='r'", "not valid JSON"},
        {"a number for the name", R"({"gameName": 5})", "\"gameName\""},
        {"a text for the pictures", R"({"imageUrls": "https://h/p.png"})", "\"imageUrls\""},
        {"a picture address that is no text", R"({"imageUrls": [1]})", "\"imageUrls\""},
        {"an array", R"([{"gameName": "x"}])", "not a JSON object"},
        {"too deep", R"({"gameName": "x", "imageUrls": [["https://h/p.png"]]})", "nested"},
        {"seventeen pictures", "{\"imageUrls\": [" + tooMany + "]}", "more than 16"},
        {"a link the opener refuses", List({}, "x", "file:///etc/passwd"), "storeLink"},
        {"a script link", List({}, "x", "javascript:alert(1)"), "storeLink"},
        {"over 64 KiB", List({}, std::string(70 * 1024, 'n')), "larger than 65536"},
    };
    server.Put("p0.png", SamplePng(2, 2));
    // Built before the server runs, so its picture address is only provisional and is replaced in
    // each round.
    GDK_Settings::AdsDataMeta earlier{"Earlier", "https://play.example.org/earlier", {Url("p0.png")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.ClearLog();
        // The server is restarted for each list, so the environment and the earlier record's
        // picture address are both renewed after it is up.
        server.Stop();
        server.Put(kListPath, c.list);
        ASSERT_TRUE(server.ServeFolder());
        PointAt(server);
        earlier.imageUrls = {Url("p0.png")};
        GDK_Settings::SetAdsDeta(earlier);
        // With the sprites cleared, a picture found at the end must have been loaded in this
        // round.
        GDK_Settings::ClearInterstitalImages();
        CrossPromotionManager& manager = StartScene();
        ASSERT_TRUE(Settled(manager));
        const auto warnings = world.LogLines(LogLevel::Warning);
        // One warning for the refused list and none for the earlier record's picture, which loads
        // without trouble.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.reason), std::string::npos) << warnings[0];
        // Over 64 KiB no list arrives at all, and the earlier picture comes from the cache.
        EXPECT_EQ(GDK_Settings::ReturnGameName(), "Earlier");
        EXPECT_EQ(SpriteNames(), (std::vector<std::string>{"PromoImage0"}));
    }
}

TEST_F(CrossPromotionTest, ServerSettingsThatWouldWeakenTheChecksAreNotFollowed) {
    ASSERT_TRUE(server.ServeFolder());
    server.Put(kListPath, List({Url("p0.png")}));
    server.Put("p0.png", SamplePng(2, 2));
    // A CA that did not sign the server: no promotion.
    PointAt(server);
    ::setenv("BACKROADS_PROMO_CA", server.otherCaFile().c_str(), 1);
    // Passing false keeps StartScene from putting the matching CA back into the environment.
    ASSERT_TRUE(Settled(StartScene(false)));
    EXPECT_EQ(GDK_Settings::ReturnPromoImagesCount(), 0);
    // A server that fails verification brings no picture and no warning.
    EXPECT_EQ(Warnings(), 0);

    // A plain http host is ignored with a warning, and so is a CA file that is not there; the
    // asset's own host stays.
    world.ClearLog();
    const std::string assetHost = GDK_Settings::Instance().PromotionHost;
    ::setenv("BACKROADS_PROMO_HOST", ("http://127.0.0.1:" + std::to_string(server.port()) + "/").c_str(), 1);
    ::setenv("BACKROADS_PROMO_CA", "/nonexistent/ca.pem", 1);
    // Called directly, so the new environment is applied without loading another scene.
    PromoServer::ApplySettings();
    EXPECT_EQ(GDK_Settings::Instance().PromotionHost, assetHost);
    // One warning for the host and one for the missing CA file.
    EXPECT_EQ(Warnings(), 2);
    EXPECT_TRUE(PromoServer::ListOptions().caFile.empty()) << "the system's certificates, still verified";
}

TEST_F(CrossPromotionTest, ShowPromoWhileAnAttemptIsUnderWayStartsNoSecondOne) {
    ASSERT_TRUE(server.ServeScript());
    // The list is the first thing requested, so here the list itself hangs and no picture is ever
    // asked for.
    ASSERT_TRUE(server.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n"));  // and then nothing
    CrossPromotionManager& manager = StartScene();
    // Three calls come while the list is pending. If any of them began an attempt of its own, the
    // count of info lines at the end would be higher than one.
    for (int i = 0; i < 3; ++i) {
        world.Frame();
        manager.ShowPromo();
        EXPECT_TRUE(manager.downloading());
    }
    server.Stop();  // the list breaks off
    ASSERT_TRUE(Settled(manager));
    EXPECT_EQ(world.LogLines(LogLevel::Info).size(), 1u) << "one attempt, one line";
    EXPECT_EQ(Panel(), nullptr);
}
