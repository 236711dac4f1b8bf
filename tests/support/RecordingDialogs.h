#pragma once
// A native-dialog service for tests that keeps every alert asked for, in order, and answers the
// oldest open one on request with one of its labels.
#include <memory>
#include <string>
#include <vector>

#include "platform/packages/dialogs/NativeDialogs.h"

namespace br::test {

class RecordingDialogs final : public NativeDialogs {
public:
    struct Shown {
        std::string title, message;
        std::vector<std::string> buttons;
        AlertCompletion done;
        bool open = true;
    };
    std::vector<Shown> alerts;

    // Installs a fresh one in the running engine and returns it.
    static RecordingDialogs& Install() {
        auto d = std::make_unique<RecordingDialogs>();
        RecordingDialogs& ref = *d;
        NativeDialogs::Install(std::move(d));
        return ref;
    }

    void Alert(AlertRequest r) override {
        alerts.push_back({std::move(r.title), std::move(r.message), std::move(r.buttons), std::move(r.done)});
    }
    void RequestReview() override {}
    void Share(const std::string&, ShareCompletion, Object*) override {}
    bool dialogShown() const override {
        for (const Shown& a : alerts)
            if (a.open) return true;
        return false;
    }
    // Answers the oldest open alert.
    bool PressButton(const std::string& label) override {
        for (Shown& a : alerts) {
            if (!a.open) continue;
            a.open = false;
            AlertCompletion done = a.done;
            if (done) done(label);
            return true;
        }
        return false;
    }
    const Shown* last() const { return alerts.empty() ? nullptr : &alerts.back(); }
    std::string lastTitle() const { return alerts.empty() ? "" : alerts.back().title; }
    std::string lastMessage() const { return alerts.empty() ? "" : alerts.back().message; }
};

}  // namespace br::test
