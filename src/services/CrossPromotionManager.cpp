/*
 * Fetches the promotion list and its pictures, and shows a panel once at least one picture is
 * loaded. OnCreate claims the engine's single slot and calls Initialize, which starts LoadFile. A
 * received list goes to ReadFileContent, which runs LoadImageFromUrl for one picture at a time;
 * without a list, cached files are decoded if the ready flag was set. Sprites collect in
 * GDK_Settings, where a repeating check finds them and sets the ready flag that ShowPromo and the
 * menu entry depend on. Coroutines hop to a worker for decoding and encoding, and must be back on
 * the main thread before touching settings or members.
 */
#include "services/CrossPromotionManager.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"
#include "platform/image/Picture.h"
#include "platform/image/PngWriter.h"
#include "platform/io/Application.h"
#include "platform/io/PlainFiles.h"
#include "platform/net/WebRequest.h"
#include "services/CrossPromoPrefab.h"
#include "services/PromoList.h"
#include "services/PromoServer.h"
#include "session/GDK_Settings.h"

namespace br {
namespace {

constexpr const char* kReadyCheck = "CheckPromoReadyStatusLocally";
constexpr const char* kAlreadyShown =
    "<color=green> CrossPromoDebugger: </color>  Instance of crosspromo is already present";
// Our own PNGs of at most the picture limits; anything larger in the cache is not ours.
constexpr std::size_t kMaxCacheFileBytes = 32u << 20;

// One slot per engine, holding a weak handle, so it does not keep the manager alive.
struct ManagerSlot : EngineSystem {
    Ref<CrossPromotionManager> live;
};

ManagerSlot& Slot() {
    return Engine::Get().System<ManagerSlot>();
}

Sprite MakeSprite(Picture picture, int index) {
    auto texture = std::make_shared<Texture>();
    texture->width = picture.width;
    texture->height = picture.height;
    texture->rgba = std::move(picture.rgba);
    texture->name = "PromoImage" + std::to_string(index);
    // Braced initialisers run left to right, so the name is copied before the pointer is moved
    // away.
    return Sprite{texture->name, std::move(texture)};
}

void Skipped(int index, const std::string& why) {
    Log::Warning("CrossPromotion: picture " + std::to_string(index) + " skipped: " + why);
}

}  // namespace

CrossPromotionManager* CrossPromotionManager::Instance() {
    return Slot().live.get();
}

std::string CrossPromotionManager::CachePath(int index) {
    return Application::persistentDataPath() + "/PromoImage" + std::to_string(index) + ".png";
}

void CrossPromotionManager::OnCreate() {
    ManagerSlot& slot = Slot();
    // A second manager leaves before it exposes operations or starts a download, so the slot and
    // the settings stay with the first.
    if (slot.live && slot.live.get() != this) {
        Destroy(&gameObject());
        return;
    }
    slot.live = this;
    ExposeOperation(kReadyCheck, [this] { CheckPromoReadyStatusLocally(); });
    ExposeOperation("ShowPromo", [this] { ShowPromo(); });
    ExposeOperation("HidePromo", [this] { HidePromo(); });
    PromoServer::ApplySettings();
    Initialize();
}

void CrossPromotionManager::OnDestroyed() {
    // The engine or its slot may already be gone here. The slot is cleared only by the manager it
    // holds, so destroying a duplicate does not unregister the live one.
    if (Engine* engine = Engine::Current())
        if (auto* slot = engine->FindSystem<ManagerSlot>(); slot && slot->live.get() == this)
            slot->live.reset();
}

void CrossPromotionManager::OnFrame() {
    // A second manager lives on until the end of its first frame: it leaves the entry alone.
    if (!FeaturedEntry || Instance() != this) return;
    // The flag alone is not enough: it can come from an earlier run whose cached pictures no
    // longer load.
    const bool ready = isCrossPromoLoaded && GDK_Settings::ReturnPromoImagesCount() > 0;
    if (FeaturedEntry->activeSelf() != ready) FeaturedEntry->SetActive(ready);
}

// The routine is checked as well as the tasks because between two pictures the last picture task
// is done while the routine has yet to start the next.
bool CrossPromotionManager::downloading() const {
    return !listTask_.done() || !pictureTask_.done() ||
           (readRoutine_ != 0 && Engine::Get().scheduler().IsRunning(readRoutine_));
}

void CrossPromotionManager::Initialize() {
    _promoStates = PromoStates::NotDisplaying;
    isCrossPromoLoaded = GDK_Settings::isPromoReady();
    // Another attempt while one is under way would only fetch the same things twice over.
    if (downloading()) return;
    listTask_ = BackgroundTasks::Start(LoadFile(), this);
}

BackgroundTask CrossPromotionManager::LoadFile() {
    co_await ToMainThread{};
    auto request = WebRequest::Get(GDK_Settings::GetFileURL(), PromoServer::ListOptions());
    // The request is a local of the coroutine, so it stays alive through the wait and the raw
    // pointer captured by the lambda stays valid.
    WebRequest* r = request.get();
    co_await WaitUntil([r] { return r->done(); });
    if (r->result() == WebResult::Success) {
        // A new list withdraws the ready state until one of its pictures is loaded. The old
        // repeating check is cancelled first, so that a second download does not leave two of them
        // running.
        GDK_Settings::SetPromoReadyStatus(false);
        isCrossPromoLoaded = false;
        CancelInvoke(kReadyCheck);
        InvokeRepeating(kReadyCheck, 2.0f, 2.0f);
        // The id is kept so that downloading() still reports true after this task ends.
        readRoutine_ = StartRoutine(ReadFileContent(r->body()));
    } else if (isCrossPromoLoaded) {
        Log::Write(r->refused() ? LogLevel::Warning : LogLevel::Info,
                   "CrossPromotion: no promotion list (" + r->error() + "); the cached pictures are shown");
        // The files are read here, decoded on a worker, and the sprites added back here.
        GDK_Settings::ClearInterstitalImages();
        const int count = std::min(GDK_Settings::ReturnUrlImagesCount(), PromoList::kMaxPictures);
        std::vector<std::pair<int, std::string>> files;
        for (int i = 0; i < count; ++i) {
            const std::string path = CachePath(i);
            const PathKind kind = PlainFiles::KindOf(path);
            // A missing file is passed over silently, while one that cannot be read is warned
            // about. The index travels with the bytes: if only files 0 and 2 exist, the sprites
            // are still named PromoImage0 and PromoImage2.
            if (kind == PathKind::Missing) continue;
            std::string error;
            std::optional<std::string> bytes = PlainFiles::Read(path, kMaxCacheFileBytes, &error);
            if (!bytes) {
                Skipped(i, error);
                continue;
            }
            files.emplace_back(i, std::move(*bytes));
        }
        co_await ToWorkerThread{};
        std::vector<std::pair<int, Picture>> pictures;
        // Failures are gathered on the worker and logged after the return to the main thread.
        std::vector<std::pair<int, std::string>> failures;
        for (auto& [i, bytes] : files) {
            std::string error;
            if (std::optional<Picture> p = DecodePicture(bytes, {}, &error))
                pictures.emplace_back(i, std::move(*p));
            else
                failures.emplace_back(i, "cached " + error);
        }
        co_await ToMainThread{};
        for (auto& [i, why] : failures) Skipped(i, why);
        for (auto& [i, picture] : pictures)
            GDK_Settings::AddSpriteToInterstitialimages(MakeSprite(std::move(picture), i));
    } else {
        Log::Write(r->refused() ? LogLevel::Warning : LogLevel::Info,
                   "CrossPromotion: no promotion list (" + r->error() + "); no promotion for now");
    }
    co_await ToWorkerThread{};
}

// Stores the new record, or keeps the earlier one if the text is refused, then fetches the
// pictures of whichever record is in place. The old sprites are cleared first, so pictures from
// two lists do not mix.
Routine CrossPromotionManager::ReadFileContent(std::string text) {
    std::string error;
    if (std::optional<GDK_Settings::AdsDataMeta> record = PromoList::Read(text, &error))
        GDK_Settings::SetAdsDeta(std::move(*record));
    else
        Log::Warning("CrossPromotion: the promotion list was refused (" + error + "); the earlier one stays");
    GDK_Settings::ClearInterstitalImages();
    for (int i = 0; i < GDK_Settings::ReturnUrlImagesCount() && i < PromoList::kMaxPictures; ++i) {
        pictureTask_ =
            BackgroundTasks::Start(LoadImageFromUrl(GDK_Settings::ReturnImageUrlString(i), i), this);
        // Waiting here keeps the downloads in list order and lets one handle, pictureTask_, stand
        // for them all.
        co_await WaitUntil([this] { return pictureTask_.done(); });
    }
}

// Takes one picture from its address through the cache file to a sprite. Each failure ends this
// picture alone: the task finishes, and ReadFileContent goes on to the next.
BackgroundTask CrossPromotionManager::LoadImageFromUrl(std::string UrlText, int index) {
    co_await ToMainThread{};
    // The new record's one empty address is no picture at all.
    if (UrlText.empty()) co_return;
    auto request = WebRequest::Get(UrlText, PromoServer::PictureOptions());
    WebRequest* r = request.get();
    co_await WaitUntil([r] { return r->done(); });
    if (r->result() != WebResult::Success) {
        Skipped(index, r->error());
        co_return;
    }
    std::string body = r->body();

    // Worker: only this routine's own locals.
    co_await ToWorkerThread{};
    std::string error;
    std::optional<Picture> picture = DecodePicture(body, {}, &error);
    std::optional<std::string> png;
    // If decoding fails, png stays empty too, so the single check below covers both steps and
    // error holds the reason.
    if (picture) png = EncodePng(picture->width, picture->height, picture->rgba, &error);

    co_await ToMainThread{};
    if (!png) {
        Skipped(index, error);
        co_return;
    }
    const std::string path = CachePath(index);
    if (FileResult written = PlainFiles::Write(path, *png); !written) {
        Skipped(index, written.error);
        co_return;
    }
    // The file is read back and decoded again, so the sprite comes from the same bytes a later
    // offline start would load. A cache file that cannot be used shows up now, and no sprite is
    // added for it.
    std::optional<std::string> stored = PlainFiles::Read(path, kMaxCacheFileBytes, &error);
    if (!stored) {
        Skipped(index, error);
        co_return;
    }

    co_await ToWorkerThread{};
    std::optional<Picture> cached = DecodePicture(*stored, {}, &error);

    co_await ToMainThread{};
    if (!cached) {
        Skipped(index, "cached " + error);
        co_return;
    }
    GDK_Settings::AddSpriteToInterstitialimages(MakeSprite(std::move(*cached), index));
    co_await ToWorkerThread{};
}

// One loaded picture is enough, even while others are still downloading. Until then the call
// returns early and keeps repeating; on success it cancels itself.
void CrossPromotionManager::CheckPromoReadyStatusLocally() {
    if (GDK_Settings::ReturnPromoImagesCount() < 1) return;
    GDK_Settings::SetPromoReadyStatus(true);
    isCrossPromoLoaded = true;
    CancelInvoke(kReadyCheck);
}

void CrossPromotionManager::ShowPromo() {
    if (!isCrossPromoLoaded) {
        // Not ready yet: this click only starts another attempt, and a later one can open the
        // panel.
        Initialize();
        return;
    }
    if (_promoStates == PromoStates::Displaying) {
        Log::Info(kAlreadyShown);
        return;
    }
    // Ready from an earlier run's flag, but no cached picture could be read: nothing to show.
    if (GDK_Settings::ReturnPromoImagesCount() < 1) {
        Log::Info("CrossPromotion: no promotion picture is loaded; no panel is shown");
        return;
    }
    if (!PromoPrefab) {
        Log::Warning("CrossPromotionManager: PromoPrefab is not set; no panel is shown");
        return;
    }
    GameObject* panel = gameObject().scene()->Instantiate(*PromoPrefab, &transform());
    if (!panel) return;
    // Set only once a copy exists, so a failed Instantiate does not block the next try.
    _promoStates = PromoStates::Displaying;
    panel->SetActive(true);
    PromoReferenceObject = panel;
    // LoadPromo writes through the child handles that the copy's OnCreate looks up, so it has to
    // come after that.
    if (auto* promo = panel->GetComponent<CrossPromoPrefab>()) promo->LoadPromo();
}

void CrossPromotionManager::HidePromo() {
    _promoStates = PromoStates::NotDisplaying;
    // The handle may be empty because the panel's own Close button has already destroyed it.
    if (PromoReferenceObject) Destroy(PromoReferenceObject.get());
}

}  // namespace br
