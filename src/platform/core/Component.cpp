/*
 * Passes a component's requests to its owner and, through the owner's scene, to the engine and its
 * scheduler. The named operations are kept in the component itself, and a delayed call hands the
 * scheduler just the name, so an operation has to be exposed before it can be scheduled.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"

namespace br {

// Needs an attached owner, as do tag() and CompareTag.
const std::string& Component::name() const {
    return owner_->name;
}
const std::string& Component::tag() const {
    return owner_->tag();
}
bool Component::CompareTag(const std::string& t) const {
    return owner_->CompareTag(t);
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Without an owner only the flag changes; there is no engine to tell yet.
    if (!owner_) return;
    Engine& e = owner_->scene()->engine();
    e.NoteLivenessMoved();
    if (on && !started_) e.NoteMayStart();
    // Runs OnEnabled or OnDisabled inside this call, but only if the creation step has run and the
    // combined state changed: on an inactive object neither is called.
    e.ReportLiveness(*this);
}

std::uint64_t Component::StartRoutine(Routine routine) {
    if (!owner_ || !owner_->activeInHierarchy()) {
        Log::Error("StartRoutine: '" + (owner_ ? owner_->name : std::string("?")) +
                   "' is inactive; activate the object before starting a routine on it");
        return 0;
    }
    return owner_->scene()->engine().scheduler().Start(*this, std::move(routine));
}

void Component::StopRoutine(std::uint64_t id) {
    if (owner_) owner_->scene()->engine().scheduler().Stop(id);
}
void Component::StopAllRoutines() {
    if (owner_) owner_->scene()->engine().scheduler().StopAll(*this);
}

void Component::ExposeOperation(const std::string& opName, std::function<void()> op) {
    auto shared = std::make_shared<std::function<void()>>(std::move(op));
    for (auto& [n, f] : operations_) {
        if (n == opName) {
            // Rebinding swaps the pointer in place, so a name never appears twice.
            f = std::move(shared);
            return;
        }
    }
    operations_.emplace_back(opName, std::move(shared));
}

bool Component::HasOperation(const std::string& opName) const {
    for (auto& [n, f] : operations_)
        if (n == opName) return true;
    return false;
}

bool Component::CallOperation(const std::string& opName) {
    for (auto& [n, f] : operations_) {
        if (n == opName) {
            // Holds the function while it runs: it may rebind its own name or add operations,
            // which can replace or move the entry f refers to.
            std::shared_ptr<std::function<void()>> keep = f;
            // An empty function is skipped but still counts as found.
            if (*keep) (*keep)();
            return true;
        }
    }
    Log::Error("CallOperation: no operation '" + opName + "' on '" +
               (owner_ ? owner_->name : std::string("?")) + "'; expose it with ExposeOperation first");
    return false;
}

void Component::Invoke(const std::string& opName, float delay) {
    if (!owner_) return;
    if (!HasOperation(opName)) {
        Log::Error("Invoke: no operation '" + opName + "' on '" + owner_->name +
                   "'; expose it with ExposeOperation");
        return;
    }
    Engine& e = owner_->scene()->engine();
    // The due time is absolute: at time 12, a delay of 0.5 gives 12.5 and a negative delay gives
    // 12. The -1 stands where InvokeRepeating passes its positive rate.
    e.scheduler().Schedule(*this, opName, e.time().time + std::max(0.0f, delay), -1.0f);
}

void Component::InvokeRepeating(const std::string& opName, float delay, float rate) {
    if (!owner_) return;
    // Written as a negation so that a NaN rate is refused too.
    if (!(rate > 0.0f)) {
        Log::Error("InvokeRepeating: rate of '" + opName + "' on '" + owner_->name + "' must be above 0");
        return;
    }
    if (!HasOperation(opName)) {
        Log::Error("InvokeRepeating: no operation '" + opName + "' on '" + owner_->name +
                   "'; expose it with ExposeOperation");
        return;
    }
    Engine& e = owner_->scene()->engine();
    e.scheduler().Schedule(*this, opName, e.time().time + std::max(0.0f, delay), rate);
}

void Component::CancelInvoke(const std::string& opName) {
    if (owner_) owner_->scene()->engine().scheduler().Cancel(*this, opName);
}
void Component::CancelInvoke() {
    if (owner_) owner_->scene()->engine().scheduler().CancelAll(*this);
}
bool Component::IsInvoking(const std::string& opName) const {
    // An unattached component reports false.
    return owner_ && owner_->scene()->engine().scheduler().IsScheduled(*this, opName);
}
bool Component::IsInvoking() const {
    return owner_ && owner_->scene()->engine().scheduler().IsScheduled(*this);
}

}  // namespace br
