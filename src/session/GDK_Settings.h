#pragma once
// The kit's configuration asset, loaded on first use from the resource
// "TavrineDevKit/TavrineMaster" (resources/TavrineDevKit/TavrineMaster.json) and kept as long as
// the engine, so for the whole run. Main thread only.
//
// The resource is one JSON object whose "type" is "GDK_Settings"; every other member is optional
// and named like the field it fills (brands by member name, or by their numeric value):
//   { "type": "GDK_Settings", "AndroidBrand": "KestrelFoldStudio", "IOSBrand": "Harrowfen",
//     "fadeDuration": 0.5, "maxPlayers": 3, ..., "AdsData": { "gameName": "", ... },
//     "PromotionHost": "https://..." }
// A missing resource, or one that is not such an object (bad JSON, another type, a member of the
// wrong type), gives an empty settings object (every field zero, false or empty, both brands the
// members of value 0) and a warning naming the problem.
//
// At start-up InitializeMaster() builds the outside links from the brands and the application's
// store identifiers (platform/packages/dialogs/AppStoreSettings.h); they replace the stored values
// in memory only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Ui.h"

namespace br {

enum class AndroidBrandNames { KestrelFoldStudio = 0, NotDecidedYet = 1, None = 2 };
enum class IOSBrandNames { Harrowfen = 0, Corrimont = 1, Leddingby = 2, Swaleholt = 3, None = 4 };

const char* ToString(AndroidBrandNames brand);
const char* ToString(IOSBrandNames brand);

class GDK_Settings {
public:
    // One promotion entry; also the shape of the downloaded promotion list.
    struct AdsDataMeta {
        std::string gameName;
        std::string storeLink;
        std::vector<std::string> imageUrls{std::string()};
    };

    AndroidBrandNames AndroidBrand = AndroidBrandNames::KestrelFoldStudio;
    IOSBrandNames IOSBrand = IOSBrandNames::Harrowfen;
    float fadeDuration = 0;
    std::int32_t maxPlayers = 0;
    std::int32_t PlayableLevels = 0;
    bool enablePlayerLocking = false;
    bool enableLevelLocking = false;
    bool EnableBanner = false;
    std::string GoogleRateusURL;
    std::string AmazonRateusURL;
    std::string IOSRateusURL;
    std::string PrivacyURL;
    std::string FacebookURL;
    std::string MoreGamesURL;
    // Cross-promotion state.
    bool isReady = false;
    std::vector<Sprite> InterstitialImage;
    AdsDataMeta AdsData;
    // Server part of the promotion list's address ("https://host/"); a setting of the asset.
    std::string PromotionHost;

    // Where the makers keep the asset, and the resource path it is loaded from at run time.
    static constexpr const char* AssetPath = "Resources/TavrineDevKit/";
    static constexpr const char* AssetName = "TavrineMaster";
    static constexpr const char* AssetExtension = ".asset";
    static constexpr const char* ResourcePath = "TavrineDevKit/TavrineMaster";

    // Fixed outside addresses of the publisher accounts.
    static constexpr const char* kPrivacyPolicyURL = "https://www.kestrelfoldstudio.com/privacy-policy/";
    static constexpr const char* kHarrowfenDeveloperURL =
        "https://apps.apple.com/us/developer/harrowfen/id1441823307";
    static constexpr const char* kCorrimontDeveloperURL =
        "https://apps.apple.com/us/developer/corrimont/id1462913580";
    static constexpr const char* kGooglePlayDetailsURL = "https://play.google.com/store/apps/details?id=";
    static constexpr const char* kAppStoreAppURL = "https://apps.apple.com/us/app/id";
    static constexpr const char* kAmazonAppstoreURL = "amzn://apps/android?p=";

    // The loaded asset (never null: an empty one when the resource is missing or wrongly typed).
    static GDK_Settings& Instance();

    // Builds the outside links: rating links, privacy link, social link, more-games link.
    static void InitializeMaster();
    // The same, as a command for the makers.
    static void Apply();

    static float GetFadeDuration();
    static std::int32_t GetPlayAbleLevels();
    static bool GetLevelLockStatus();
    static bool GetPlayerLockStatus();
    static std::int32_t GetMaxPlayers();
    static void SetMaxPlayers(int strength);
    static bool IsBannerEnabled();
    static std::string GetPrivacyPolicyURl();
    static std::string GetFacebookURL();
    // Rebuilds MoreGamesURL from AndroidBrand and returns it.
    static std::string GetMoreGamesURL();
    // AmazonRateusURL on an Amazon device, else GoogleRateusURL.
    static std::string GetRateUsURL();
    // The device model contains "Amazon", "amazon" or "AMAZON".
    static bool IsAmazonDevice();

    // --- cross-promotion -------------------------------------------------------------------------
    // The promotion list's address for AndroidBrand.
    static std::string GetFileURL();
    static bool isPromoReady();
    static void SetPromoReadyStatus(bool value);
    static int ReturnPromoImagesCount();
    // The sprite at `index`; an empty sprite (with a warning) when there is none there.
    static Sprite ReturnPromoImages(int index);
    static void ClearInterstitalImages();
    static void AddSpriteToInterstitialimages(Sprite Temp);
    static std::string ReturnGameName();
    static std::string ReturnStoreLink();
    static int ReturnUrlImagesCount();
    // The URL at `index`; empty (with a warning) when there is none there.
    static std::string ReturnImageUrlString(int index);
    static void SetAdsDeta(AdsDataMeta adsDataMeta);

    // Reads an asset from the resource's text; nothing (with the reason) when it is not one.
    static std::optional<GDK_Settings> FromJson(std::string_view text, std::string* error = nullptr);
};

}  // namespace br
