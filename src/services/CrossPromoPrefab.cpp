/*
 * Runs one copy of the promotion panel. OnCreate looks up the copy's children and binds its two
 * buttons, LoadPromo fills them from the settings, and closing destroys the panel's object.
 */
#include "services/CrossPromoPrefab.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/io/Application.h"
#include "services/CrossPromotionManager.h"
#include "session/GDK_Settings.h"

namespace br {
namespace {

template <class T>
T* ChildOf(GameObject& root, const char* name) {
    Transform* t = root.transform().Find(name);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

// Drops the listeners the button already has, so a click runs this action alone. A missing child
// or button is passed over.
void Bind(GameObject& root, const char* name, std::function<void()> action) {
    if (auto* button = ChildOf<Button>(root, name)) {
        button->RemoveAllListeners();
        button->AddListener(std::move(action));
    }
}

}  // namespace

void CrossPromoPrefab::OnCreate() {
    GameName = ChildOf<Text>(gameObject(), "GameName");
    BackGround = ChildOf<Image>(gameObject(), "BackGround");
    // The listeners hold a weak handle and do nothing once this component is gone.
    Ref<CrossPromoPrefab> self(this);
    Bind(gameObject(), "OpenLink", [self] {
        if (self) self->OpenLink();
    });
    Bind(gameObject(), "Close", [self] {
        if (self) self->HideCrossPromo();
    });
}

void CrossPromoPrefab::LoadPromo() {
    const int n = GDK_Settings::ReturnPromoImagesCount();
    if (n > 0 && BackGround) BackGround->sprite = GDK_Settings::ReturnPromoImages(Random::Range(0, n));
    if (GameName) GameName->text = GDK_Settings::ReturnGameName();
    storeUrl = GDK_Settings::ReturnStoreLink();
}

void CrossPromoPrefab::OpenLink() {
    Application::OpenURL(storeUrl);
}

void CrossPromoPrefab::HideCrossPromo() {
    // Without this reset the manager would go on refusing ShowPromo as already displaying.
    if (CrossPromotionManager* manager = CrossPromotionManager::Instance())
        manager->_promoStates = PromoStates::NotDisplaying;
    Destroy(&gameObject());
}

}  // namespace br
