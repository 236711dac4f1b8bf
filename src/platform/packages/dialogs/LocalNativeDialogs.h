#pragma once
// Our native-dialog service: dialogs drawn as panels of the UI model in the engine's persistent
// scene, above everything else (see NativeDialogs.h for the contract).
//
// The dialog on screen is the object "NativeAlert" with the texts "NativeAlert/Title" and
// "NativeAlert/Message" and one button per label at "NativeAlert/Buttons/<label>" ('/' in a label
// becomes '_' in the object's name). Tests and input scripts press a button by its path or with
// PressButton(label).
//
// The review request is a dialog "Rate this game" with "Rate now" (opens the store's page for the
// application) and "Not now". The share sheet is a dialog "Share" with the text and the buttons
// "Copy" (hands the text to the clipboard sink: shared) and "Cancel" (closed).
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Ref.h"
#include "platform/packages/dialogs/NativeDialogs.h"
#include "platform/packages/dialogs/StoreLinks.h"

namespace br {

class GameObject;

class LocalNativeDialogs final : public NativeDialogs {
public:
    static constexpr int kSortingOrder = 32000;
    static constexpr const char* kReviewTitle = "Rate this game";
    static constexpr const char* kReviewRate = "Rate now";
    static constexpr const char* kReviewLater = "Not now";
    static constexpr const char* kShareTitle = "Share";
    static constexpr const char* kShareCopy = "Copy";
    static constexpr const char* kShareCancel = "Cancel";

    LocalNativeDialogs();
    ~LocalNativeDialogs() override;

    void Alert(AlertRequest request) override;
    void RequestReview() override;
    void Share(const std::string& text, ShareCompletion done = {}, Object* owner = nullptr) override;
    bool dialogShown() const override;
    bool PressButton(const std::string& label) override;
    void OnFrameEnd(float unscaledDt) override;

    // Where shared text goes (the front end puts it on the desktop's clipboard); without a sink the
    // text is only kept in clipboardText().
    void SetClipboardSink(std::function<void(const std::string&)> sink) { clipboardSink_ = std::move(sink); }
    const std::string& clipboardText() const { return clipboardText_; }

    // The dialog on screen, or null; and how many wait behind it.
    GameObject* dialogPanel() const { return shown_ ? shown_->panel.get() : nullptr; }
    std::size_t waitingCount() const { return waiting_.size(); }
    // The application's store identifiers: those set here (tests), else the configured ones
    // (AppStoreSettings).
    void SetStoreIdentifiers(std::optional<StoreIdentifiers> ids) { storeIds_ = std::move(ids); }
    StoreIdentifiers storeIdentifiers() const;
    // The store page that "Rate now" opens; empty when no identifier is configured for the platform.
    std::string ReviewUrl() const;

private:
    enum class Kind { Alert, Review, Share };
    struct Dialog {
        Kind kind = Kind::Alert;
        std::string title, message;
        std::vector<std::string> buttons;
        AlertCompletion done;
        Ref<Object> owner;
        bool hasOwner = false;
        Ref<GameObject> panel;
    };

    void Enqueue(Dialog d);
    void ShowNext();
    void Pressed(const std::string& label);
    GameObject* MakePanel(const Dialog& d);

    std::optional<Dialog> shown_;
    std::deque<Dialog> waiting_;
    bool delivering_ = false;  // a completion runs: new dialogs wait their turn
    std::function<void(const std::string&)> clipboardSink_;
    std::string clipboardText_;
    std::optional<StoreIdentifiers> storeIds_;
    std::shared_ptr<LocalNativeDialogs*> self_;  // held weakly by button listeners
};

}  // namespace br
