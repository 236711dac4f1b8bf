#pragma once
// Native-dialog package: modal alerts with one or several buttons, the store review request and the
// share sheet.
//
// Contract (main thread only):
// - Every Show call returns at once; the dialog stays until one of its buttons is pressed.
// - One dialog is on screen at a time; further ones wait in order and appear when the one before
//   closes (so a completion that shows a new alert sees it after any that were already waiting).
// - Pressing a button closes the dialog and then calls its completion once with the button's label,
//   unless the request's owner (a component or object) is gone by then. A dialog that disappears
//   without a press (its panel destroyed from outside) calls nothing.
// - An alert with no button labels gets one "Ok" button (with a warning): it could not be closed
//   otherwise.
// - RequestReview() asks for the store's review flow; as on the phones' own stores it may show
//   nothing (no store identifier for this platform, or a review request already on screen) and
//   reports nothing.
// - Share() offers the text to the share sheet and reports whether it was shared or closed.
//
// Get() is the service of the current engine (fresh per Engine; our LocalNativeDialogs unless
// another was installed with Install()).
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace br {

class Object;

using AlertCompletion = std::function<void(const std::string& pressedLabel)>;

enum class ShareResult { Shared, Closed };
using ShareCompletion = std::function<void(ShareResult result)>;

struct AlertRequest {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;  // in order, left to right
    AlertCompletion done;              // may be empty
    Object* owner = nullptr;           // optional: no completion once it is gone
};

class NativeDialogs {
public:
    virtual ~NativeDialogs() = default;

    static NativeDialogs& Get();
    static void Install(std::unique_ptr<NativeDialogs> service);

    virtual void Alert(AlertRequest request) = 0;
    // An alert with one button and no completion.
    void ShowAlert(const std::string& title, const std::string& message, const std::string& button) {
        Alert({title, message, {button}, {}, nullptr});
    }
    // An alert with several buttons whose completion receives the pressed label.
    void ShowAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                   AlertCompletion done, Object* owner = nullptr) {
        Alert({title, message, std::move(buttons), std::move(done), owner});
    }

    virtual void RequestReview() = 0;
    virtual void Share(const std::string& text, ShareCompletion done = {}, Object* owner = nullptr) = 0;

    // A dialog is on screen.
    virtual bool dialogShown() const = 0;
    // Presses the button with this label on the dialog on screen, as a click would; false when no
    // dialog is up or it has no such button.
    virtual bool PressButton(const std::string& label) = 0;

    // Called by the engine at the end of every frame.
    virtual void OnFrameEnd(float /*unscaledDt*/) {}
};

}  // namespace br
