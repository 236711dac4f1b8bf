/*
 * Draws modal dialogs as UI panels and runs them one at a time from a queue. Alert(),
 * RequestReview() and Share() each build a Dialog and hand it to Enqueue(); ShowNext() moves the
 * front one into shown_ and builds its panel. A button's listener leads to Pressed(), which closes
 * the dialog, runs the completion and shows the next. OnFrameEnd() covers a panel that vanished
 * without a press. Button listeners and the share completion reach the service through a weak
 * pointer, so they can outlive it.
 */
#include "platform/packages/dialogs/LocalNativeDialogs.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/EngineSlot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/io/Application.h"
#include "platform/ui/CoversPlay.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiBuilders.h"

namespace br {
namespace {

constexpr Color kButtonFace{0.25f, 0.25f, 0.25f, 1};

// Object names are path segments: no '/'.
std::string ObjectNameFor(std::string label) {
    std::replace(label.begin(), label.end(), '/', '_');
    // PressButton() maps labels through this function too, so a button with an empty label is
    // still found, under "_".
    return label.empty() ? std::string("_") : label;
}

}  // namespace

NativeDialogs& NativeDialogs::Get() {
    return EngineSlot<NativeDialogs>::Get<LocalNativeDialogs>();
}

void NativeDialogs::Install(std::unique_ptr<NativeDialogs> service) {
    EngineSlot<NativeDialogs>::Install(std::move(service));
}

LocalNativeDialogs::LocalNativeDialogs() : self_(std::make_shared<LocalNativeDialogs*>(this)) {}

LocalNativeDialogs::~LocalNativeDialogs() {
    // Expires the weak pointers first, so a listener that fires from here on no longer reaches
    // this object. Waiting dialogs have no panel yet; only the shown one has something to destroy,
    // and that takes a current engine.
    self_.reset();
    if (!Engine::Current() || !shown_) return;
    if (GameObject* g = shown_->panel.get()) Engine::Current()->Destroy(g);
}

// --- requests ------------------------------------------------------------------------------------

void LocalNativeDialogs::Alert(AlertRequest request) {
    Dialog d;
    d.title = std::move(request.title);
    d.message = std::move(request.message);
    d.buttons = std::move(request.buttons);
    if (d.buttons.empty()) {
        Log::Warning("NativeDialogs: the alert '" + d.title + "' has no buttons; it gets an \"Ok\" button");
        d.buttons.push_back("Ok");
    }
    d.done = std::move(request.done);
    d.owner = request.owner;
    // Kept apart from the reference so that Pressed() can tell "no owner given", where the
    // completion runs, from "owner gone", where it is dropped.
    d.hasOwner = request.owner != nullptr;
    Enqueue(std::move(d));
}

void LocalNativeDialogs::RequestReview() {
    auto isReview = [](const Dialog& d) { return d.kind == Kind::Review; };
    // A review request counts as pending both on screen and in the queue, so repeated calls do not
    // stack up.
    if ((shown_ && isReview(*shown_)) || std::any_of(waiting_.begin(), waiting_.end(), isReview)) return;
    // The link is fixed here and captured by the completion; identifiers set while the dialog
    // waits do not change it.
    const std::string url = ReviewUrl();
    if (url.empty()) {
        Log::Warning("NativeDialogs: no store identifier is configured for this platform; no review request");
        return;
    }
    Dialog d;
    d.kind = Kind::Review;
    d.title = kReviewTitle;
    d.message = "If you enjoy the game, please take a moment to rate it.";
    d.buttons = {kReviewRate, kReviewLater};
    d.done = [url](const std::string& label) {
        if (label == kReviewRate) Application::OpenURL(url);
    };
    Enqueue(std::move(d));
}

void LocalNativeDialogs::Share(const std::string& text, ShareCompletion done, Object* owner) {
    Dialog d;
    d.kind = Kind::Share;
    d.title = kShareTitle;
    d.message = text;
    d.buttons = {kShareCopy, kShareCancel};
    std::weak_ptr<LocalNativeDialogs*> weak = self_;
    d.done = [weak, text, done = std::move(done)](const std::string& label) {
        const bool copy = label == kShareCopy;
        if (copy) {
            if (auto self = weak.lock()) {
                (*self)->clipboardText_ = text;
                if ((*self)->clipboardSink_) (*self)->clipboardSink_(text);
            }
        }
        if (done) done(copy ? ShareResult::Shared : ShareResult::Closed);
    };
    d.owner = owner;
    d.hasOwner = owner != nullptr;
    Enqueue(std::move(d));
}

void LocalNativeDialogs::Enqueue(Dialog d) {
    waiting_.push_back(std::move(d));
    // While a completion runs, shown_ is already empty, so delivering_ is what holds the next
    // panel back until the completion has returned.
    if (!shown_ && !delivering_) ShowNext();
}

// --- on screen -----------------------------------------------------------------------------------

bool LocalNativeDialogs::dialogShown() const {
    return shown_.has_value();
}

void LocalNativeDialogs::ShowNext() {
    if (shown_ || waiting_.empty()) return;
    shown_ = std::move(waiting_.front());
    waiting_.pop_front();
    shown_->panel = MakePanel(*shown_);
}

// Everything hangs under one canvas root, so destroying that root removes the whole dialog. This
// member hides the UI helper of the same name, hence the br:: on the helper's calls.
GameObject* LocalNativeDialogs::MakePanel(const Dialog& d) {
    GameObject* root = MakeCanvas(Engine::Get().persistentScene(), "NativeAlert", kSortingOrder);
    root->AddComponent<Image>()->color = {0, 0, 0, 0.6f};  // dims and blocks what lies beneath
    root->AddComponent<CanvasGroup>();
    root->AddComponent<CoversPlay>();
    Transform& t = root->transform();
    // A framed box behind the texts and buttons, so the dialog reads over any screen.
    br::MakePanel(t, "Border", UiPlace::Box({0.5f, 0.51f}, {764, 284}), {0.85f, 0.88f, 0.95f, 0.55f});
    // The border is 4 units wider and higher than the frame and has the same centre, which leaves
    // a rim of 2 on each side.
    br::MakePanel(t, "Frame", UiPlace::Box({0.5f, 0.51f}, {760, 280}), palette::kPanel);
    MakeText(t, "Title", d.title, UiPlace::Box({0.5f, 0.62f}, {700, 60}), 32, Color::white());
    MakeText(t, "Message", d.message, UiPlace::Box({0.5f, 0.52f}, {700, 120}), 24, Color::white());

    GameObject* row = Engine::Get().persistentScene().CreateObject("Buttons", &t);
    Place(*row, UiPlace::Box({0.5f, 0.4f}, {700, 70}));
    const float width = 200, gap = 20;
    // Centres the row: two buttons take 2 * 220 - 20 = 420 units and sit at -110 and 110; three
    // take 640 and sit at -220, 0 and 220.
    const float total = static_cast<float>(d.buttons.size()) * (width + gap) - gap;
    Ref<GameObject> ref(root);
    std::weak_ptr<LocalNativeDialogs*> weak = self_;
    for (size_t i = 0; i < d.buttons.size(); ++i) {
        const std::string& label = d.buttons[i];
        const Vector2 at{-total / 2 + width / 2 + static_cast<float>(i) * (width + gap), 0};
        // Captures the label by value, because the Dialog it comes from is moved out of shown_ and
        // ends with Pressed(), while the listener lives on with its button.
        auto pressed = [weak, ref, label] {
            auto self = weak.lock();
            // Only the dialog on screen takes presses; a stale click on a closed one does nothing.
            if (self && (*self)->shown_ && (*self)->shown_->panel == ref.get()) (*self)->Pressed(label);
        };
        MakeButton(row->transform(), ObjectNameFor(label), label, UiPlace::Box({0.5f, 0.5f}, {width, 60}, at),
                   pressed, kButtonFace, 24, Color::white());
    }
    return root;
}

// Goes through the button's own Click(), so a scripted press takes the same path as a real one,
// including the check in the listener.
bool LocalNativeDialogs::PressButton(const std::string& label) {
    GameObject* panel = dialogPanel();
    if (!panel) return false;
    Transform* b = panel->transform().Find("Buttons/" + ObjectNameFor(label));
    Button* button = b ? b->gameObject().GetComponent<Button>() : nullptr;
    return button && button->Click();
}

void LocalNativeDialogs::Pressed(const std::string& label) {
    // Needs a dialog in shown_, which the listener has checked. Taking it out before the
    // completion runs means that dialogShown() is already false there, and the local copy keeps
    // the completion alive while it executes.
    Dialog d = std::move(*shown_);
    shown_.reset();
    if (GameObject* panel = d.panel.get()) {
        // Frees the path at once for the next dialog; the object goes at the end of the frame (its
        // button's listener is running now).
        panel->name += " (closed)";
        panel->SetActive(false);
        Engine::Get().Destroy(panel);
    }
    // The owner is tested at the moment of the press, so one that went away while the dialog was
    // waiting or on screen also silences the completion.
    if (d.done && !(d.hasOwner && d.owner.missing())) {
        delivering_ = true;
        d.done(label);
        delivering_ = false;
    }
    // Shows the oldest waiting dialog, which may be one that the completion has just added.
    ShowNext();
}

void LocalNativeDialogs::OnFrameEnd(float) {
    // A panel removed from outside closes its dialog without a completion.
    if (shown_ && shown_->panel.missing()) {
        Log::Warning("NativeDialogs: the dialog '" + shown_->title + "' was removed without a button press");
        // Drops the completion along with the dialog. A normal press does not end up here, since
        // Pressed() empties shown_ before it destroys the panel.
        shown_.reset();
        ShowNext();
    }
}

// --- store page ----------------------------------------------------------------------------------

StoreIdentifiers LocalNativeDialogs::storeIdentifiers() const {
    // Identifiers that were set replace the configured ones as a pair: if only the iOS id is
    // filled in, the Android name stays empty.
    return storeIds_ ? *storeIds_ : StoreLinks::Configured();
}

std::string LocalNativeDialogs::ReviewUrl() const {
    return StoreLinks::ReviewPage(Application::platform(), storeIdentifiers());
}

}  // namespace br
