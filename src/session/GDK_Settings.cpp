#include "session/GDK_Settings.h"

#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/io/Application.h"
#include "platform/packages/dialogs/AppStoreSettings.h"

namespace br {
namespace {
using Json = nlohmann::json;

std::unique_ptr<GDK_Settings> instance;

constexpr int kMaxDepth = 8;

const char* const kAndroidBrandNames[] = {"KestrelFoldStudio", "NotDecidedYet", "None"};
const char* const kIOSBrandNames[] = {"Harrowfen", "Corrimont", "Leddingby", "Swaleholt", "None"};

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// An enumeration member given by name or by value.
template <class E, std::size_t N>
bool ReadBrand(const Json& j, const char* key, const char* const (&names)[N], E& out, std::string* error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (it->is_string()) {
        for (std::size_t i = 0; i < N; ++i) {
            if (it->get_ref<const std::string&>() == names[i]) {
                out = static_cast<E>(i);
                return true;
            }
        }
        return Fail(error, std::string("\"") + key + "\" names no publisher account");
    }
    if (it->is_number_integer() && it->get<std::int64_t>() >= 0 &&
        it->get<std::int64_t>() < static_cast<std::int64_t>(N)) {
        out = static_cast<E>(it->get<std::int64_t>());
        return true;
    }
    return Fail(error, std::string("\"") + key + "\" is not a publisher account");
}

bool ReadInt(const Json& j, const char* key, std::int32_t& out, std::string* error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number_integer()) return Fail(error, std::string("\"") + key + "\" is not a whole number");
    auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return Fail(error, std::string("\"") + key + "\" is out of range");
    out = static_cast<std::int32_t>(v);
    return true;
}

bool ReadFloat(const Json& j, const char* key, float& out, std::string* error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number()) return Fail(error, std::string("\"") + key + "\" is not a number");
    double v = it->get<double>();
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        return Fail(error, std::string("\"") + key + "\" is out of range");
    out = static_cast<float>(v);
    return true;
}

bool ReadBool(const Json& j, const char* key, bool& out, std::string* error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_boolean()) return Fail(error, std::string("\"") + key + "\" is not true or false");
    out = it->get<bool>();
    return true;
}

bool ReadText(const Json& j, const char* key, std::string& out, std::string* error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_string()) return Fail(error, std::string("\"") + key + "\" is not a string");
    out = it->get<std::string>();
    return true;
}

bool ReadAdsData(const Json& j, GDK_Settings::AdsDataMeta& out, std::string* error) {
    auto it = j.find("AdsData");
    if (it == j.end()) return true;
    if (!it->is_object()) return Fail(error, "\"AdsData\" is not an object");
    if (!ReadText(*it, "gameName", out.gameName, error) || !ReadText(*it, "storeLink", out.storeLink, error))
        return false;
    if (auto urls = it->find("imageUrls"); urls != it->end()) {
        if (!urls->is_array()) return Fail(error, "\"AdsData.imageUrls\" is not an array");
        std::vector<std::string> list;
        for (const Json& u : *urls) {
            if (!u.is_string())
                return Fail(error, "\"AdsData.imageUrls\" holds a value that is not a string");
            list.push_back(u.get<std::string>());
        }
        out.imageUrls = std::move(list);
    }
    return true;
}

bool ContainsAmazon(const std::string& model) {
    // Three exact spellings, as the stores report them; other mixes of case do not count.
    return model.find("Amazon") != std::string::npos || model.find("amazon") != std::string::npos ||
           model.find("AMAZON") != std::string::npos;
}
}  // namespace

const char* ToString(AndroidBrandNames brand) {
    auto i = static_cast<std::size_t>(brand);
    return i < std::size(kAndroidBrandNames) ? kAndroidBrandNames[i] : "?";
}

const char* ToString(IOSBrandNames brand) {
    auto i = static_cast<std::size_t>(brand);
    return i < std::size(kIOSBrandNames) ? kIOSBrandNames[i] : "?";
}

std::optional<GDK_Settings> GDK_Settings::FromJson(std::string_view text, std::string* error) {
    bool tooDeep = false;
    Json j;
    try {
        j = Json::parse(text.begin(), text.end(), [&](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxDepth) tooDeep = true;
            return !tooDeep;
        });
    } catch (const Json::exception& e) {
        Fail(error, std::string("not valid JSON (") + e.what() + ")");
        return std::nullopt;
    }
    if (tooDeep) {
        Fail(error, "nested too deep");
        return std::nullopt;
    }
    if (!j.is_object()) {
        Fail(error, "not a JSON object");
        return std::nullopt;
    }
    auto type = j.find("type");
    if (type == j.end() || !type->is_string() || type->get_ref<const std::string&>() != "GDK_Settings") {
        Fail(error, "its \"type\" is not \"GDK_Settings\"");
        return std::nullopt;
    }
    GDK_Settings s;
    bool ok =
        ReadBrand(j, "AndroidBrand", kAndroidBrandNames, s.AndroidBrand, error) &&
        ReadBrand(j, "IOSBrand", kIOSBrandNames, s.IOSBrand, error) &&
        ReadFloat(j, "fadeDuration", s.fadeDuration, error) &&
        ReadInt(j, "maxPlayers", s.maxPlayers, error) &&
        ReadInt(j, "PlayableLevels", s.PlayableLevels, error) &&
        ReadBool(j, "enablePlayerLocking", s.enablePlayerLocking, error) &&
        ReadBool(j, "enableLevelLocking", s.enableLevelLocking, error) &&
        ReadBool(j, "EnableBanner", s.EnableBanner, error) &&
        ReadText(j, "GoogleRateusURL", s.GoogleRateusURL, error) &&
        ReadText(j, "AmazonRateusURL", s.AmazonRateusURL, error) &&
        ReadText(j, "IOSRateusURL", s.IOSRateusURL, error) &&
        ReadText(j, "PrivacyURL", s.PrivacyURL, error) && ReadText(j, "FacebookURL", s.FacebookURL, error) &&
        ReadText(j, "MoreGamesURL", s.MoreGamesURL, error) && ReadBool(j, "isReady", s.isReady, error) &&
        ReadAdsData(j, s.AdsData, error) && ReadText(j, "PromotionHost", s.PromotionHost, error);
    if (!ok) return std::nullopt;
    return s;
}

GDK_Settings& GDK_Settings::Instance() {
    if (!instance) {
        const std::string where = std::string("resources/") + ResourcePath + ".json";
        if (auto text = Resources::LoadText(ResourcePath)) {
            std::string why;
            if (auto loaded = FromJson(*text, &why)) {
                instance = std::make_unique<GDK_Settings>(std::move(*loaded));
            } else {
                Log::Warning("GDK_Settings: " + where + " is not a settings asset (" + why +
                             "); using empty settings");
            }
        } else {
            Log::Warning("GDK_Settings: " + where + " is missing; using empty settings");
        }
        if (!instance) instance = std::make_unique<GDK_Settings>();
    }
    return *instance;
}

void GDK_Settings::ResetForTests() {
    instance.reset();
}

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

std::string GDK_Settings::GetFileURL() {
    std::string host = Instance().PromotionHost;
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
int GDK_Settings::ReturnPromoImagesCount() {
    return static_cast<int>(Instance().InterstitialImage.size());
}

Sprite GDK_Settings::ReturnPromoImages(int index) {
    const auto& images = Instance().InterstitialImage;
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

void GDK_Settings::SetAdsDeta(AdsDataMeta adsDataMeta) {
    Instance().AdsData = std::move(adsDataMeta);
}

}  // namespace br
