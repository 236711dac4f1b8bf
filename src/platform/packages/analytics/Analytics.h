#pragma once
// Analytics package: start-up of the analytics service. The game only initialises it; it sends no
// events of its own.
//
// Contract: Analytics::Get() is the engine's service (one per Engine, so every test starts fresh);
// it is our LogAnalytics unless another service was installed. Initialize() may be called any number
// of times; only the first call has an effect. Main thread only.
#include <memory>

namespace br {

class Analytics {
public:
    virtual ~Analytics() = default;

    // The service of the current engine, made on first use.
    static Analytics& Get();
    // Replaces the service of the current engine (a real analytics service, or a test double).
    static void Install(std::unique_ptr<Analytics> service);

    // Starts the service. Takes no arguments; later calls do nothing.
    virtual void Initialize() = 0;
    virtual bool initialized() const = 0;
};

// Our implementation: no network, no events; initialising writes one log line.
class LogAnalytics final : public Analytics {
public:
    void Initialize() override;
    bool initialized() const override { return initialized_; }

private:
    bool initialized_ = false;
};

}  // namespace br
