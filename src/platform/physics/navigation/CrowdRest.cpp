#include "platform/physics/navigation/internal/CrowdRest.h"

#include <cstring>
#include <utility>

namespace br {

namespace {
// A finished path search keeps its place in Detour's queue for three more updates: after as many
// updates that changed nothing, the queue is empty, as leaving updates out would keep it.
constexpr int kQuietUpdates = 3;
// Detour tidies the path of an agent with a target every half second of its updates.
constexpr float kTidyEvery = 0.5f;

bool Tidied(const dtCrowdAgent& a) {
    return a.targetState != DT_CROWDAGENT_TARGET_NONE && a.targetState != DT_CROWDAGENT_TARGET_VELOCITY &&
           (a.params.updateFlags & DT_CROWD_OPTIMIZE_TOPO) != 0;
}

// Writes a record.
class RecordWriter {
public:
    explicit RecordWriter(std::vector<std::uint8_t>& out) : out_(out) { out_.clear(); }
    void Put(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }

private:
    std::vector<std::uint8_t>& out_;
};

// Reads a record back against one written before, up to the first difference.
class RecordCheck {
public:
    explicit RecordCheck(const std::vector<std::uint8_t>& kept) : kept_(kept) {}
    void Put(const void* p, std::size_t n) {
        if (!same_) return;
        same_ = at_ + n <= kept_.size() && std::memcmp(kept_.data() + at_, p, n) == 0;
        at_ += n;
    }
    bool same() const { return same_ && at_ == kept_.size(); }

private:
    const std::vector<std::uint8_t>& kept_;
    std::size_t at_ = 0;
    bool same_ = true;
};

}  // namespace

void CrowdRest::Reset() {
    haveRecord_ = false;
    unchangedBefore_ = false;
    quietUpdates_ = 0;
}

bool CrowdRest::Settled(dtCrowd& crowd, const std::vector<int>& agents) {
    for (int i : agents) {
        const dtCrowdAgent& a = *crowd.getAgent(i);
        if (a.vel[0] != 0 || a.vel[1] != 0 || a.vel[2] != 0 || a.state == DT_CROWDAGENT_STATE_OFFMESH)
            return false;
        if (a.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
            a.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
            a.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
            return false;
    }
    return true;
}

template <class R>
void CrowdRest::Write(dtCrowd& crowd, const std::vector<int>& agents, R& w) {
    for (int i : agents) {
        const dtCrowdAgent& a = *crowd.getAgent(i);
        // The agent's own bytes, whatever fields its version has (Detour value-initialises its
        // agents, so even the padding is settled), but for the two clocks; then the path that its
        // corridor points to.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&a);
        const auto* clock1 = reinterpret_cast<const std::uint8_t*>(&a.topologyOptTime);
        const auto* clock2 = reinterpret_cast<const std::uint8_t*>(&a.targetReplanTime);
        if (clock2 < clock1) std::swap(clock1, clock2);
        constexpr std::size_t kClock = sizeof(float);
        static_assert(sizeof a.targetReplanTime == kClock && sizeof a.topologyOptTime == kClock);
        w.Put(&i, sizeof i);
        w.Put(bytes, static_cast<std::size_t>(clock1 - bytes));
        w.Put(clock1 + kClock, static_cast<std::size_t>(clock2 - clock1) - kClock);
        w.Put(clock2 + kClock, static_cast<std::size_t>(bytes + sizeof a - clock2) - kClock);
        w.Put(a.corridor.getPath(), sizeof(dtPolyRef) * static_cast<std::size_t>(a.corridor.getPathCount()));
    }
}

bool CrowdRest::Unchanged(dtCrowd& crowd, const std::vector<int>& agents) const {
    RecordCheck check(recorded_);
    Write(crowd, agents, check);
    return check.same();
}

bool CrowdRest::Skip(dtCrowd& crowd, const std::vector<int>& agents, float dt) {
    unchangedBefore_ = haveRecord_ && Unchanged(crowd, agents);
    if (!unchangedBefore_ || quietUpdates_ < kQuietUpdates || dt != dt_) return false;
    for (int i : agents) {
        const dtCrowdAgent& a = *crowd.getAgent(i);
        if (a.state != DT_CROWDAGENT_STATE_WALKING) continue;
        if (Tidied(a) && a.topologyOptTime + dt >= kTidyEvery) return false;
        // A path that stops short of its target is planned again once a second.
        if (a.targetState == DT_CROWDAGENT_TARGET_VALID && a.corridor.getLastPoly() != a.targetRef)
            return false;
    }
    // The clocks, as the update advances them: the replanning clock of every walking agent, the
    // tidying clock of those with a target.
    for (int i : agents) {
        dtCrowdAgent& a = *crowd.getEditableAgent(i);
        if (a.state != DT_CROWDAGENT_STATE_WALKING) continue;
        a.targetReplanTime += dt;
        if (Tidied(a)) a.topologyOptTime += dt;
    }
    return true;
}

void CrowdRest::AfterUpdate(dtCrowd& crowd, const std::vector<int>& agents, float dt) {
    if (!Settled(crowd, agents)) {
        haveRecord_ = false;
        quietUpdates_ = 0;
        return;
    }
    if (unchangedBefore_ && Unchanged(crowd, agents)) {
        if (quietUpdates_ < kQuietUpdates) ++quietUpdates_;
        dt_ = dt;
        return;
    }
    RecordWriter record(recorded_);
    Write(crowd, agents, record);
    haveRecord_ = true;
    quietUpdates_ = 0;
}

}  // namespace br
