/*
 * Loads one settings object from a JSON resource, falls back to defaults when that fails, and
 * answers the game's questions from it. Instance reads the resource through FromJson on first use,
 * and the static getters and setters work on that shared object. InitializeMaster then overwrites
 * link fields according to the two brands, so it has to run before the link getters return built
 * addresses; GetMoreGamesURL works its own link out on each call. Changes stay in memory, as
 * nothing here writes the resource.
 */
#include "session/GDK_Settings.h"

#include <algorithm>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "platform/io/Application.h"
#include "platform/io/Json.h"
#include "platform/packages/dialogs/AppStoreSettings.h"

namespace br {
namespace {
constexpr int kMaxDepth = 8;

// Each name's position is its enumerator's value: ReadBrand casts the index it finds and ToString
// indexes by the value, so both lists must stay in step with the enumerations.
const char* const kAndroidBrandNames[] = {"KestrelFoldStudio", "NotDecidedYet", "None"};
const char* const kIOSBrandNames[] = {"Harrowfen", "Corrimont", "Leddingby", "Swaleholt", "None"};

// An enumeration member given by name or by value.
template <class E, std::size_t N>
void ReadBrand(JsonFields& f, const JsonValue& j, const char* key, const char* const (&names)[N], E& out) {
    JsonValue v = j[key];
    // An earlier failure keeps its own message, and an absent member leaves the default in `out`.
    if (!f || v.IsMissing()) return;
    if (std::optional<std::string> name = v.AsString()) {
        for (std::size_t i = 0; i < N; ++i) {
            if (*name == names[i]) {
                out = static_cast<E>(i);
                return;
            }
        }
        f.Fail(key, "names no publisher account");
        return;
    }
    // Not a text, so try a number. With the three Android names, 2 gives None, while 3 or -1
    // fails.
    std::optional<std::int64_t> index = v.AsInt64();
    if (index && *index >= 0 && *index < static_cast<std::int64_t>(N)) {
        out = static_cast<E>(*index);
        return;
    }
    f.Fail(key, "is not a publisher account");
}

// The reason when "AdsData" is there but wrong, else empty.
std::string ReadAdsData(const JsonValue& ads, GDK_Settings::AdsDataMeta& out) {
    // Absent is fine: `out` keeps its defaults, and the empty string returned means no error.
    if (ads.IsMissing()) return {};
    if (!ads.IsObject()) return "\"AdsData\" is not an object";
    JsonFields f(ads, "AdsData.");
    f.Text("gameName", out.gameName).Text("storeLink", out.storeLink).TextArray("imageUrls", out.imageUrls);
    return f.error();
}

// Values the type allows but the game cannot use (a fade of 3e38 s would hold the splash for ever).
constexpr float kMaxFadeSeconds = 10;
constexpr std::int32_t kMaxCount = 1000;

// Corrects a value in place rather than refusing the asset: a maxPlayers of 5000 becomes 1000 and
// a fadeDuration of -1 becomes 0, each with a warning.
template <class T>
void KeepWithin(T& value, T low, T high, const char* key) {
    if (value >= low && value <= high) return;
    const T kept = std::clamp(value, low, high);
    std::ostringstream text;
    text << "GDK_Settings: \"" << key << "\" is " << value << ", outside " << low << " to " << high
         << "; using " << kept;
    Log::Warning(text.str());
    value = kept;
}

bool ContainsAmazon(const std::string& model) {
    // Three exact spellings, as the stores report them; other mixes of case do not count.
    return model.find("Amazon") != std::string::npos || model.find("amazon") != std::string::npos ||
           model.find("AMAZON") != std::string::npos;
}
}  // namespace

// A value outside the list gives "?"; a negative one turns into a huge std::size_t, so one
// comparison covers both ends.
const char* ToString(AndroidBrandNames brand) {
    auto i = static_cast<std::size_t>(brand);
    return i < std::size(kAndroidBrandNames) ? kAndroidBrandNames[i] : "?";
}

const char* ToString(IOSBrandNames brand) {
    auto i = static_cast<std::size_t>(brand);
    return i < std::size(kIOSBrandNames) ? kIOSBrandNames[i] : "?";
}

// Fills a local object and returns it only once the reads have passed, so a failure never hands
// out half-read settings.
std::optional<GDK_Settings> GDK_Settings::FromJson(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<GDK_Settings> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    JsonParseResult doc = ParseJson(text, {.maxBytes = 4u << 20, .maxDepth = kMaxDepth});
    if (!doc) return fail(doc.error);
    const JsonValue& j = doc.value;
    if (!j.IsObject()) return fail("not a JSON object");
    // A missing "type", or one that is no text, yields an empty optional, which also compares
    // unequal and is refused.
    if (j["type"].AsString() != "GDK_Settings") return fail("its \"type\" is not \"GDK_Settings\"");
    GDK_Settings s;
    JsonFields f(j);
    ReadBrand(f, j, "AndroidBrand", kAndroidBrandNames, s.AndroidBrand);
    ReadBrand(f, j, "IOSBrand", kIOSBrandNames, s.IOSBrand);
    f.Float("fadeDuration", s.fadeDuration)
        .Int32("maxPlayers", s.maxPlayers)
        .Int32("PlayableLevels", s.PlayableLevels)
        .Bool("enablePlayerLocking", s.enablePlayerLocking)
        .Bool("enableLevelLocking", s.enableLevelLocking)
        .Bool("EnableBanner", s.EnableBanner)
        .Text("GoogleRateusURL", s.GoogleRateusURL)
        .Text("AmazonRateusURL", s.AmazonRateusURL)
        .Text("IOSRateusURL", s.IOSRateusURL)
        .Text("PrivacyURL", s.PrivacyURL)
        .Text("FacebookURL", s.FacebookURL)
        .Text("MoreGamesURL", s.MoreGamesURL)
        .Bool("isReady", s.isReady);
    if (!f) return fail(f.error());
    if (std::string why = ReadAdsData(j["AdsData"], s.AdsData); !why.empty()) return fail(why);
    f.Text("PromotionHost", s.PromotionHost);
    if (!f) return fail(f.error());
    KeepWithin(s.fadeDuration, 0.0f, kMaxFadeSeconds, "fadeDuration");
    KeepWithin(s.maxPlayers, 0, kMaxCount, "maxPlayers");
    KeepWithin(s.PlayableLevels, 0, kMaxCount, "PlayableLevels");
    return s;
}

GDK_Settings& GDK_Settings::Instance() {
    // The lambda makes the initial value; its failure paths return a default object, so callers
    // get a reference they can use either way.
    return PerEngine<GDK_Settings>([] {
        const std::string where = std::string("resources/") + ResourcePath + ".json";
        auto text = Resources::LoadText(ResourcePath);
        if (!text) {
            Log::Warning("GDK_Settings: " + where + " is missing; using empty settings");
            return GDK_Settings();
        }
        std::string why;
        if (auto loaded = FromJson(*text, &why)) return std::move(*loaded);
        Log::Warning("GDK_Settings: " + where + " is not a settings asset (" + why +
                     "); using empty settings");
        return GDK_Settings();
    });
}

// Rewrites links in the shared object. A brand case that only breaks leaves the address read from
// the asset. With the same brands and identifiers a second run gives the same result, since each
// link is assigned anew rather than appended to.
void GDK_Settings::InitializeMaster() {
    GDK_Settings& s = Instance();
    const AppStoreSettings& ids = AppStoreSettings::Get();

    // Rating links.
    switch (s.AndroidBrand) {
        case AndroidBrandNames::KestrelFoldStudio:
        case AndroidBrandNames::NotDecidedYet:
            s.GoogleRateusURL = kGooglePlayDetailsURL + ids.androidPackageName;
            s.AmazonRateusURL = kAmazonAppstoreURL + ids.androidPackageName;
            break;
        case AndroidBrandNames::None:
            break;
    }
    switch (s.IOSBrand) {
        case IOSBrandNames::Harrowfen:
        case IOSBrandNames::Corrimont:
        case IOSBrandNames::Leddingby:
            s.IOSRateusURL = kAppStoreAppURL + ids.iosAppId;
            break;
        case IOSBrandNames::Swaleholt:
        case IOSBrandNames::None:
            break;
    }
    // Privacy link.
    if (s.AndroidBrand != AndroidBrandNames::None) s.PrivacyURL = kPrivacyPolicyURL;
    // Social link: the account's name, not an address.
    switch (s.AndroidBrand) {
        case AndroidBrandNames::KestrelFoldStudio:
            s.FacebookURL = "KestrelFoldStudio";
            break;
        case AndroidBrandNames::NotDecidedYet:
            s.FacebookURL = "Something2";
            break;
        case AndroidBrandNames::None:
            break;
    }
    // Called for its side effect of storing MoreGamesURL; the returned copy is not needed.
    GetMoreGamesURL();
}

void GDK_Settings::Apply() {
    InitializeMaster();
}

float GDK_Settings::GetFadeDuration() {
    return Instance().fadeDuration;
}
std::int32_t GDK_Settings::GetPlayAbleLevels() {
    return Instance().PlayableLevels;
}
bool GDK_Settings::GetLevelLockStatus() {
    return Instance().enableLevelLocking;
}
bool GDK_Settings::GetPlayerLockStatus() {
    return Instance().enablePlayerLocking;
}
std::int32_t GDK_Settings::GetMaxPlayers() {
    return Instance().maxPlayers;
}
void GDK_Settings::SetMaxPlayers(int strength) {
    Instance().maxPlayers = strength;
}
bool GDK_Settings::IsBannerEnabled() {
    return Instance().EnableBanner;
}
std::string GDK_Settings::GetPrivacyPolicyURl() {
    return Instance().PrivacyURL;
}
std::string GDK_Settings::GetFacebookURL() {
    return Instance().FacebookURL;
}

// Depends on AndroidBrand alone; under None the stored address is returned as it is.
std::string GDK_Settings::GetMoreGamesURL() {
    GDK_Settings& s = Instance();
    switch (s.AndroidBrand) {
        case AndroidBrandNames::KestrelFoldStudio:
            s.MoreGamesURL = kHarrowfenDeveloperURL;
            break;
        case AndroidBrandNames::NotDecidedYet:
            s.MoreGamesURL = kCorrimontDeveloperURL;
            break;
        case AndroidBrandNames::None:
            break;
    }
    return s.MoreGamesURL;
}

bool GDK_Settings::IsAmazonDevice() {
    return ContainsAmazon(Application::deviceModel());
}

std::string GDK_Settings::GetRateUsURL() {
    return IsAmazonDevice() ? Instance().AmazonRateusURL : Instance().GoogleRateusURL;
}

// Joins the host, a fixed folder and a file chosen by brand. NotDecidedYet and None share the
// second file.
std::string GDK_Settings::GetFileURL() {
    std::string host = Instance().PromotionHost;
    // back() on an empty string is undefined, hence the order of the tests. A host without its
    // closing slash gains one; an empty host stays empty, and the result then starts at
    // "ActiveRepo".
    if (!host.empty() && host.back() != '/') host += '/';
    const char* file = Instance().AndroidBrand == AndroidBrandNames::KestrelFoldStudio
                           ? "kestrelfoldstudio.txt"
                           : "unknownaccount.txt";
    return host + "ActiveRepo/Android/" + file;
}

bool GDK_Settings::isPromoReady() {
    return Instance().isReady;
}
void GDK_Settings::SetPromoReadyStatus(bool value) {
    Instance().isReady = value;
}
// These pictures exist only in memory: FromJson never reads InterstitialImage, so the count is 0
// until AddSpriteToInterstitialimages is called.
int GDK_Settings::ReturnPromoImagesCount() {
    return static_cast<int>(Instance().InterstitialImage.size());
}

Sprite GDK_Settings::ReturnPromoImages(int index) {
    const auto& images = Instance().InterstitialImage;
    // Valid indexes run from 0 to size - 1: with two pictures, 2 is refused. The sign is tested
    // before the cast to an unsigned type.
    if (index < 0 || static_cast<std::size_t>(index) >= images.size()) {
        Log::Warning("GDK_Settings: no promotion picture at index " + std::to_string(index));
        return {};
    }
    return images[static_cast<std::size_t>(index)];
}

void GDK_Settings::ClearInterstitalImages() {
    Instance().InterstitialImage.clear();
}
void GDK_Settings::AddSpriteToInterstitialimages(Sprite Temp) {
    Instance().InterstitialImage.push_back(std::move(Temp));
}
std::string GDK_Settings::ReturnGameName() {
    return Instance().AdsData.gameName;
}
std::string GDK_Settings::ReturnStoreLink() {
    return Instance().AdsData.storeLink;
}
// A default AdsDataMeta holds one empty address, so the count is then 1, not 0, and index 0
// returns an empty text without a warning.
int GDK_Settings::ReturnUrlImagesCount() {
    return static_cast<int>(Instance().AdsData.imageUrls.size());
}

std::string GDK_Settings::ReturnImageUrlString(int index) {
    const auto& urls = Instance().AdsData.imageUrls;
    if (index < 0 || static_cast<std::size_t>(index) >= urls.size()) {
        Log::Warning("GDK_Settings: no promotion picture address at index " + std::to_string(index));
        return {};
    }
    return urls[static_cast<std::size_t>(index)];
}

// Replaces the whole entry, so a member the caller left unset takes its default instead of the
// earlier value.
void GDK_Settings::SetAdsDeta(AdsDataMeta adsDataMeta) {
    Instance().AdsData = std::move(adsDataMeta);
}

}  // namespace br
