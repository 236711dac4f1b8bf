// The settings asset: loading (and refusing) the resource, the built outside links per publisher
// account, the Amazon device test and the store identifiers that go into the links.
#include <fstream>

#include "SessionFixture.h"
#include "platform/io/Application.h"
#include "platform/packages/dialogs/AppStoreSettings.h"
#include "session/GDK_Settings.h"

namespace br {
namespace {

// The ids inside these expected links match the ones SetUp writes to config/app.json. The shipped
// resources must carry the same ids, since the first test compares against these constants too.
constexpr const char* kGooglePage =
    "https://play.google.com/store/apps/details?id=com.kestrelfoldstudio.backroads";
constexpr const char* kApplePage = "https://apps.apple.com/us/app/id1573920468";
constexpr const char* kAmazonPage = "amzn://apps/android?p=com.kestrelfoldstudio.backroads";

// Settings tests run on a resources folder of their own, so that each case writes its own asset.
class SettingsTest : public test::SessionTest {
protected:
    // Only folders and config/app.json are prepared here, not the settings asset. A test must
    // write its asset before it first touches `GDK_Settings::Instance()`, because the resource is
    // read once and later writes would go unnoticed.
    void SetUp() override {
        root = world.dataDir() / "resources";
        std::filesystem::create_directories(root / "TavrineDevKit");
        std::filesystem::create_directories(root / "config");
        Write("config/app.json",
              R"({"androidPackageName": "com.kestrelfoldstudio.backroads", "iosAppId": "1573920468"})");
        Resources::SetRoot(root.string());
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next line runs. It creates no folders; a new subfolder has to be made in SetUp
    // first.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream((root / rel).string()) << text;
    }
    // `members` is pasted right after the type, so a non-empty value must start with a comma. An
    // empty one gives a valid asset that holds nothing but its type.
    void WriteAsset(const std::string& members) {
        Write("TavrineDevKit/TavrineMaster.json", "{\"type\": \"GDK_Settings\"" + members + "}");
    }
    // The values are plain words, not links, so a test can tell a kept value from a built one at a
    // glance. The leading comma suits WriteAsset.
    static std::string StoredLinks() {
        return R"(, "GoogleRateusURL": "stored-google", "AmazonRateusURL": "stored-amazon",
                  "IOSRateusURL": "stored-ios", "PrivacyURL": "stored-privacy",
                  "FacebookURL": "stored-social", "MoreGamesURL": "stored-more")";
    }

    std::filesystem::path root;
};

TEST_F(SettingsTest, TheShippedAssetLoadsAndBuildsTheLinks) {
    // Drops the test's own folder and returns to the default resources, so this test checks the
    // asset that ships.
    Resources::SetRoot(std::nullopt);
    EXPECT_FLOAT_EQ(GDK_Settings::GetFadeDuration(), 0.5f);
    EXPECT_EQ(GDK_Settings::Instance().AndroidBrand, AndroidBrandNames::KestrelFoldStudio);
    // Only a positive count is required, so the shipped numbers can be tuned without touching this
    // test.
    EXPECT_GT(GDK_Settings::GetPlayAbleLevels(), 0);
    EXPECT_GT(GDK_Settings::GetMaxPlayers(), 0);
    // The links are built here, so the link checks have to follow this call.
    GDK_Settings::InitializeMaster();
    EXPECT_EQ(GDK_Settings::GetRateUsURL(), kGooglePage);
    EXPECT_EQ(GDK_Settings::Instance().IOSRateusURL, kApplePage);
    EXPECT_EQ(GDK_Settings::GetPrivacyPolicyURl(), GDK_Settings::kPrivacyPolicyURL);
    EXPECT_EQ(GDK_Settings::GetFacebookURL(), "KestrelFoldStudio");
    EXPECT_EQ(GDK_Settings::GetMoreGamesURL(), GDK_Settings::kHarrowfenDeveloperURL);
    // No warning means that the shipped values lie within their ranges and both store identifiers
    // passed their check.
    EXPECT_TRUE(world.LogLines(LogLevel::Warning).empty());
    // Every built web link is one the system opener accepts.
    for (const std::string& url : {GDK_Settings::GetRateUsURL(), GDK_Settings::Instance().IOSRateusURL,
                                   GDK_Settings::GetPrivacyPolicyURl(), GDK_Settings::GetMoreGamesURL(),
                                   GDK_Settings::Instance().AmazonRateusURL})
        EXPECT_TRUE(Application::IsOpenableUrl(url)) << url;
}

TEST_F(SettingsTest, EveryFieldAndAccessorReadsTheAsset) {
    // A brand may be given as a number or as a name: `AndroidBrand` 1 reads as NotDecidedYet,
    // while `IOSBrand` is spelled out.
    WriteAsset(R"(, "AndroidBrand": 1, "IOSBrand": "Leddingby", "fadeDuration": 1.25, "maxPlayers": 6,
                  "PlayableLevels": 12, "enablePlayerLocking": true, "enableLevelLocking": false,
                  "EnableBanner": true, "isReady": true,
                  "AdsData": {"gameName": "Dune Hopper", "storeLink": "https://example.org/dh",
                              "imageUrls": ["https://example.org/a.png", "https://example.org/b.png"]},
                  "PromotionHost": "https://promo.example.org")");
    const GDK_Settings& s = GDK_Settings::Instance();
    EXPECT_EQ(s.AndroidBrand, AndroidBrandNames::NotDecidedYet);
    EXPECT_EQ(s.IOSBrand, IOSBrandNames::Leddingby);
    EXPECT_FLOAT_EQ(GDK_Settings::GetFadeDuration(), 1.25f);
    EXPECT_EQ(GDK_Settings::GetMaxPlayers(), 6);
    EXPECT_EQ(GDK_Settings::GetPlayAbleLevels(), 12);
    EXPECT_TRUE(GDK_Settings::GetPlayerLockStatus());
    EXPECT_FALSE(GDK_Settings::GetLevelLockStatus());
    EXPECT_TRUE(GDK_Settings::IsBannerEnabled());
    // The setter changes the loaded object that the getters read, so the 6 from the asset is
    // replaced for the rest of this world.
    GDK_Settings::SetMaxPlayers(9);
    EXPECT_EQ(GDK_Settings::GetMaxPlayers(), 9);

    EXPECT_TRUE(GDK_Settings::isPromoReady());
    GDK_Settings::SetPromoReadyStatus(false);
    EXPECT_FALSE(GDK_Settings::isPromoReady());
    EXPECT_EQ(GDK_Settings::ReturnGameName(), "Dune Hopper");
    EXPECT_EQ(GDK_Settings::ReturnStoreLink(), "https://example.org/dh");
    EXPECT_EQ(GDK_Settings::ReturnUrlImagesCount(), 2);
    EXPECT_EQ(GDK_Settings::ReturnImageUrlString(1), "https://example.org/b.png");
    // With two addresses the valid indices are 0 and 1; index 2 gives an empty string instead of
    // failing.
    EXPECT_EQ(GDK_Settings::ReturnImageUrlString(2), "");
    // The address is put together on each call from the promotion host and the current Android
    // brand. NotDecidedYet maps to "unknownaccount"; changing the brand below changes the file
    // name at once, without another InitializeMaster.
    EXPECT_EQ(GDK_Settings::GetFileURL(), "https://promo.example.org/ActiveRepo/Android/unknownaccount.txt");
    GDK_Settings::Instance().AndroidBrand = AndroidBrandNames::KestrelFoldStudio;
    EXPECT_EQ(GDK_Settings::GetFileURL(),
              "https://promo.example.org/ActiveRepo/Android/kestrelfoldstudio.txt");

    EXPECT_EQ(GDK_Settings::ReturnPromoImagesCount(), 0);
    GDK_Settings::AddSpriteToInterstitialimages(Sprite{"first", nullptr});
    GDK_Settings::AddSpriteToInterstitialimages(Sprite{"second", nullptr});
    EXPECT_EQ(GDK_Settings::ReturnPromoImages(1).name, "second");
    // A negative index gives an empty sprite, the counterpart of the empty address above.
    EXPECT_EQ(GDK_Settings::ReturnPromoImages(-1).name, "");
    GDK_Settings::ClearInterstitalImages();
    EXPECT_EQ(GDK_Settings::ReturnPromoImagesCount(), 0);
    GDK_Settings::SetAdsDeta({});
    EXPECT_EQ(GDK_Settings::ReturnUrlImagesCount(), 1);  // a new record holds one empty address
}

// The default brands are real accounts, not None. That is why InitializeMaster still builds links
// from config/app.json although every other setting is zero, false or empty.
TEST_F(SettingsTest, WithoutTheAssetEverythingIsEmptyAndLinksAreBuiltForTheFirstAccounts) {
    EXPECT_EQ(GDK_Settings::GetFadeDuration(), 0.0f);
    EXPECT_EQ(GDK_Settings::GetMaxPlayers(), 0);
    EXPECT_FALSE(GDK_Settings::IsBannerEnabled());
    EXPECT_TRUE(world.LogContains("TavrineMaster.json is missing"));
    GDK_Settings::InitializeMaster();
    EXPECT_EQ(GDK_Settings::Instance().GoogleRateusURL, kGooglePage);
    EXPECT_EQ(GDK_Settings::Instance().IOSRateusURL, kApplePage);
    EXPECT_EQ(GDK_Settings::GetFacebookURL(), "KestrelFoldStudio");
    EXPECT_EQ(GDK_Settings::GetMoreGamesURL(), GDK_Settings::kHarrowfenDeveloperURL);
}

// The parameter is the complete text of the asset file, not a list of members, so that cases can
// break the JSON itself or its type.
class WronglyTypedAssetTest : public SettingsTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(WronglyTypedAssetTest, GivesTheEmptyObject) {
    Write("TavrineDevKit/TavrineMaster.json", GetParam());
    const GDK_Settings& s = GDK_Settings::Instance();
    // One bad member discards the whole asset. The "AudioClip" case, for instance, holds a valid
    // `fadeDuration` of 2 that must not come through.
    EXPECT_EQ(s.fadeDuration, 0.0f);
    EXPECT_EQ(s.maxPlayers, 0);
    EXPECT_EQ(s.AndroidBrand, AndroidBrandNames::KestrelFoldStudio);
    EXPECT_EQ(s.MoreGamesURL, "");
    // Only the first 80 characters are shown on failure, because the last case is over 200000
    // characters long.
    EXPECT_TRUE(world.LogContains("is not a settings asset")) << GetParam().substr(0, 80);
    EXPECT_EQ(&GDK_Settings::Instance(), &s);  // kept: the resource is read once
}

INSTANTIATE_TEST_SUITE_P(Resources, WronglyTypedAssetTest,
                         ::testing::Values("", "{ not json", "[1, 2]", R"({"fadeDuration": 2})",
                                           R"({"type": "AudioClip", "fadeDuration": 2})",
                                           R"({"type": "GDK_Settings", "fadeDuration": "fast"})",
                                           R"({"type": "GDK_Settings", "fadeDuration": 1e300})",
                                           R"({"type": "GDK_Settings", "AndroidBrand": "Nope"})",
                                           R"({"type": "GDK_Settings", "IOSBrand": 5})",
                                           R"({"type": "GDK_Settings", "maxPlayers": 10000000000})",
                                           R"({"type": "GDK_Settings", "maxPlayers": 2.5})",
                                           R"({"type": "GDK_Settings", "EnableBanner": 1})",
                                           R"({"type": "GDK_Settings", "AdsData": {"imageUrls": [1]}})",
                                           "{\"type\": \"GDK_Settings\", \"x\": " + std::string(100000, '[') +
                                               std::string(100000, ']') + "}"));

// None switches off link building for its platform, so InitializeMaster leaves the values from the
// asset as they were.
TEST_F(SettingsTest, BrandNoneKeepsEveryStoredLink) {
    WriteAsset(R"(, "AndroidBrand": "None", "IOSBrand": "None")" + StoredLinks());
    GDK_Settings::InitializeMaster();
    const GDK_Settings& s = GDK_Settings::Instance();
    EXPECT_EQ(s.GoogleRateusURL, "stored-google");
    EXPECT_EQ(s.AmazonRateusURL, "stored-amazon");
    EXPECT_EQ(s.IOSRateusURL, "stored-ios");
    EXPECT_EQ(GDK_Settings::GetPrivacyPolicyURl(), "stored-privacy");
    EXPECT_EQ(GDK_Settings::GetFacebookURL(), "stored-social");
    EXPECT_EQ(GDK_Settings::GetMoreGamesURL(), "stored-more");
}

// The two brands act separately: this iOS brand leaves the iOS link alone while the Android brand
// still replaces the Google, Amazon and privacy links.
TEST_F(SettingsTest, SwaleholtKeepsTheStoredIosLinkWhileAndroidLinksAreBuilt) {
    WriteAsset(R"(, "AndroidBrand": "KestrelFoldStudio", "IOSBrand": "Swaleholt")" + StoredLinks());
    GDK_Settings::InitializeMaster();
    const GDK_Settings& s = GDK_Settings::Instance();
    EXPECT_EQ(s.IOSRateusURL, "stored-ios");
    EXPECT_EQ(s.GoogleRateusURL, kGooglePage);
    EXPECT_EQ(s.AmazonRateusURL, kAmazonPage);
    EXPECT_EQ(s.PrivacyURL, GDK_Settings::kPrivacyPolicyURL);
}

// `android` and `ios` are brand names as written in the asset; the rest are expected results.
// Across the cases below, `social` and `more` change with the Android brand, and `iosLink` depends
// on the iOS brand.
struct PublisherCase {
    const char* android;
    const char* ios;
    const char* social;
    const char* more;
    const char* iosLink;
};

// One case per test: each world loads its own asset.
class LinksPerPublisherAccount : public SettingsTest, public ::testing::WithParamInterface<PublisherCase> {};

TEST_P(LinksPerPublisherAccount, AreBuiltFromTheBrandsAndTheSameTwice) {
    const PublisherCase& c = GetParam();
    WriteAsset(std::string(", \"AndroidBrand\": \"") + c.android + "\", \"IOSBrand\": \"" + c.ios + "\"" +
               StoredLinks());
    GDK_Settings::InitializeMaster();
    // This has to be a copy. A reference would point at the object that the second call rebuilds,
    // and the comparison below would check it against itself.
    const GDK_Settings first = GDK_Settings::Instance();
    GDK_Settings::InitializeMaster();  // twice gives the same links
    const GDK_Settings& s = GDK_Settings::Instance();
    EXPECT_EQ(s.GoogleRateusURL, kGooglePage);
    EXPECT_EQ(s.AmazonRateusURL, kAmazonPage);
    EXPECT_EQ(s.IOSRateusURL, c.iosLink);
    EXPECT_EQ(s.PrivacyURL, GDK_Settings::kPrivacyPolicyURL);
    EXPECT_EQ(s.FacebookURL, c.social);
    EXPECT_EQ(s.MoreGamesURL, c.more);
    // Pointers to members let one loop compare all six links; a new link field has to be added to
    // this list to be covered.
    for (auto field :
         {&GDK_Settings::GoogleRateusURL, &GDK_Settings::AmazonRateusURL, &GDK_Settings::IOSRateusURL,
          &GDK_Settings::PrivacyURL, &GDK_Settings::FacebookURL, &GDK_Settings::MoreGamesURL})
        EXPECT_EQ(s.*field, first.*field);
}

// Corrimont and Leddingby lead to the same links. In the last case None keeps "stored-ios"
// although the Android links are built.
INSTANTIATE_TEST_SUITE_P(Brands, LinksPerPublisherAccount,
                         ::testing::Values(PublisherCase{"KestrelFoldStudio", "Harrowfen",
                                                         "KestrelFoldStudio",
                                                         GDK_Settings::kHarrowfenDeveloperURL, kApplePage},
                                           PublisherCase{"NotDecidedYet", "Corrimont", "Something2",
                                                         GDK_Settings::kCorrimontDeveloperURL, kApplePage},
                                           PublisherCase{"NotDecidedYet", "Leddingby", "Something2",
                                                         GDK_Settings::kCorrimontDeveloperURL, kApplePage},
                                           PublisherCase{"KestrelFoldStudio", "None", "KestrelFoldStudio",
                                                         GDK_Settings::kHarrowfenDeveloperURL, "stored-ios"}),
                         [](const ::testing::TestParamInfo<PublisherCase>& c) {
                             // GoogleTest allows only letters, digits and underscores here and
                             // needs unique names. Both brands are used because NotDecidedYet and
                             // KestrelFoldStudio each occur twice.
                             return std::string(c.param.android) + "_" + c.param.ios;
                         });

TEST_F(SettingsTest, AmazonDevicesByExactSpelling) {
    WriteAsset(StoredLinks());
    GDK_Settings::InitializeMaster();
    // Three spellings count, anywhere in the model: "Amazon", "amazon" and "AMAZON". Other mixes
    // such as "AmAzOn" or "amazoN" do not, so this is not a case-insensitive search.
    const std::pair<const char*, bool> models[] = {
        {"Amazon KFTRWI", true},  {"amazon fire hd 8", true},
        {"AMAZON AFTMM", true},   {"Fire by Amazon", true},
        {"AmAzOn Tablet", false}, {"amazoN", false},
        {"Pixel 7", false},       {"", false},
    };
    for (auto [model, amazon] : models) {
        // The links were built once before the loop, so GetRateUsURL must look at the device model
        // on each call and pick between the Google and Amazon links.
        Application::SetDeviceModel(model);
        EXPECT_EQ(GDK_Settings::IsAmazonDevice(), amazon) << model;
        EXPECT_EQ(GDK_Settings::GetRateUsURL(), amazon ? kAmazonPage : kGooglePage) << model;
    }
}

TEST_F(SettingsTest, StoreIdentifiersThatFailTheirCheckStayEmpty) {
    // The ampersand would begin a second query parameter in the store link, and the letter makes
    // the iOS id more than digits.
    Write("config/app.json", R"({"androidPackageName": "com.x&id=evil", "iosAppId": "12a4"})");
    WriteAsset("");
    GDK_Settings::InitializeMaster();
    // A refused identifier leaves the link's fixed beginning with nothing after it.
    EXPECT_EQ(GDK_Settings::Instance().GoogleRateusURL, "https://play.google.com/store/apps/details?id=");
    EXPECT_EQ(GDK_Settings::Instance().IOSRateusURL, "https://apps.apple.com/us/app/id");
    // Two identifiers were refused, and each one is reported.
    EXPECT_EQ(world.LogLines(LogLevel::Warning).size(), 2u);

    // A name needs at least two parts separated by dots, none of them empty, each beginning with a
    // letter. So "game", "com..game" and "com.1game" fail while "a_1.b2" passes. The first entry
    // spells out `std::pair` to give the list its type; the braced ones convert to it.
    for (auto [name, ok] : {std::pair{"com.example.game", true},
                            {"a.b", true},
                            {"a_1.b2", true},
                            {"game", false},
                            {"com..game", false},
                            {".com.game", false},
                            {"com.game.", false},
                            {"com.1game", false},
                            {"com.game/x", false},
                            {"-rf.x", false}})
        EXPECT_EQ(AppStoreSettings::IsValidAndroidPackageName(name), ok) << name;
    // An id is one or more digits; the empty string and the space in "12 3" both fail.
    EXPECT_TRUE(AppStoreSettings::IsValidIosAppId("1573920468"));
    EXPECT_FALSE(AppStoreSettings::IsValidIosAppId(""));
    EXPECT_FALSE(AppStoreSettings::IsValidIosAppId("12 3"));
}

TEST_F(SettingsTest, ValuesOutsideSaneRangesAreClampedWithAWarning) {
    // 3e38 still fits a float, so it is clamped to 10, unlike the 1e300 above that rejects the
    // asset. In the third case -3 players become 0 and 2000000000 levels become 1000. The last
    // case sits exactly on the limits, which are allowed; its null `warning` means that nothing
    // may be logged.
    struct Case {
        const char* members;
        float fade;
        std::int32_t players, levels;
        const char* warning;
    } cases[] = {
        {R"(, "fadeDuration": 3e38)", 10, 0, 0, "\"fadeDuration\" is 3e+38, outside 0 to 10; using 10"},
        {R"(, "fadeDuration": -1)", 0, 0, 0, "\"fadeDuration\" is -1, outside 0 to 10; using 0"},
        {R"(, "maxPlayers": -3, "PlayableLevels": 2000000000)", 0, 0, 1000, "\"maxPlayers\" is -3"},
        {R"(, "fadeDuration": 10, "maxPlayers": 1000, "PlayableLevels": 0)", 10, 1000, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Without this, a warning from the previous case could satisfy this one or spoil the
        // silent case.
        world.ClearLog();
        // Parsing the text directly goes around the asset that is read once, so several cases fit
        // into one test.
        auto s = GDK_Settings::FromJson(std::string("{\"type\": \"GDK_Settings\"") + c.members + "}");
        // Must stop the test on failure, because `s` is dereferenced right after.
        ASSERT_TRUE(s) << c.members;
        EXPECT_EQ(s->fadeDuration, c.fade) << c.members;
        EXPECT_EQ(s->maxPlayers, c.players) << c.members;
        EXPECT_EQ(s->PlayableLevels, c.levels) << c.members;
        if (c.warning) {
            EXPECT_TRUE(world.LogContains(c.warning)) << c.members;
        } else {
            EXPECT_TRUE(world.LogLines(LogLevel::Warning).empty()) << c.members;
        }
    }
}

}  // namespace
}  // namespace br
