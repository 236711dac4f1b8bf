#pragma once
// Cross-promotion: downloads the promotion list for the publisher account of the settings asset
// (PromoServer says where from), then its pictures one after another, keeps them as sprites in the
// settings asset and caches each as "PromoImage<i>.png" in the data folder. Offline, the cached
// pictures serve when the settings say a promotion was ready. The panel is a template object
// (PromoPrefab, carrying a CrossPromoPrefab) copied on ShowPromo.
//
// One live manager per engine: a later one destroys its own object and does nothing else. The
// downloads run as background tasks; every request, file, sprite and settings change happens on
// the main thread, the decoding and encoding of pictures on a worker. A list or picture that is not
// what a promotion needs (see PromoList.h, platform/net/WebRequest.h, platform/image/Picture.h) is
// refused with one warning and skipped; no network at all gives one info line.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/packages/tasks/BackgroundTasks.h"

namespace br {

enum class PromoStates { Displaying = 0, NotDisplaying = 1 };

class CrossPromotionManager : public Component {
public:
    // The live manager (null when there is none).
    static CrossPromotionManager* Instance();

    PromoStates _promoStates = PromoStates::NotDisplaying;
    bool isCrossPromoLoaded = false;
    // The panel template (scene); kept inactive, copied under the manager's object.
    Ref<GameObject> PromoPrefab;
    // The panel now shown through ShowPromo, if any.
    Ref<GameObject> PromoReferenceObject;
    // The menu's entry that opens the panel: shown exactly while a promotion with a picture is ready.
    Ref<GameObject> FeaturedEntry;

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroyed() override;

    // Resets the panel state, takes the ready flag from the settings and starts LoadFile (unless a
    // download of this manager is still running: that is the attempt).
    void Initialize();
    BackgroundTask LoadFile();
    Routine ReadFileContent(std::string text);
    BackgroundTask LoadImageFromUrl(std::string UrlText, int index);
    // Run every 2 s by the repeating call "CheckPromoReadyStatusLocally" after a fresh list.
    void CheckPromoReadyStatusLocally();

    // --- bound to buttons ---------------------------------------------------------------------------
    void ShowPromo();
    void HidePromo();

    // "<data folder>/PromoImage<index>.png"
    static std::string CachePath(int index);
    // A download (list or pictures) of this manager is running.
    bool downloading() const;

private:
    TaskHandle listTask_;
    TaskHandle pictureTask_;
    std::uint64_t readRoutine_ = 0;
};

}  // namespace br
