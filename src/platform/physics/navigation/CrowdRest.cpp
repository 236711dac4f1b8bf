#include "platform/physics/navigation/internal/CrowdRest.h"

#include <cstring>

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

template <class R, class T>
void Put(R& r, const T& v) {
    r.Put(&v, sizeof v);
}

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
        Put(w, i);
        Put(w, a.active);
        Put(w, a.state);
        Put(w, a.partial);
        Put(w, a.nneis);
        w.Put(a.neis, sizeof a.neis[0] * static_cast<std::size_t>(a.nneis));
        Put(w, a.desiredSpeed);
        Put(w, a.npos);
        Put(w, a.disp);
        Put(w, a.dvel);
        Put(w, a.nvel);
        Put(w, a.vel);
        const dtCrowdAgentParams& p = a.params;
        Put(w, p.radius);
        Put(w, p.height);
        Put(w, p.maxAcceleration);
        Put(w, p.maxSpeed);
        Put(w, p.collisionQueryRange);
        Put(w, p.pathOptimizationRange);
        Put(w, p.separationWeight);
        Put(w, p.updateFlags);
        Put(w, p.obstacleAvoidanceType);
        Put(w, p.queryFilterType);
        Put(w, p.userData);
        const auto corners = static_cast<std::size_t>(a.ncorners);
        Put(w, a.ncorners);
        w.Put(a.cornerVerts, sizeof(float) * 3 * corners);
        w.Put(a.cornerFlags, corners);
        w.Put(a.cornerPolys, sizeof(dtPolyRef) * corners);
        Put(w, a.targetState);
        Put(w, a.targetRef);
        Put(w, a.targetPos);
        Put(w, a.targetPathqRef);
        Put(w, a.targetReplan);
        const int npath = a.corridor.getPathCount();
        Put(w, npath);
        w.Put(a.corridor.getPath(), sizeof(dtPolyRef) * static_cast<std::size_t>(npath));
        w.Put(a.corridor.getPos(), sizeof(float) * 3);
        w.Put(a.corridor.getTarget(), sizeof(float) * 3);
        const int nsegs = a.boundary.getSegmentCount();
        Put(w, nsegs);
        w.Put(a.boundary.getCenter(), sizeof(float) * 3);
        for (int s = 0; s < nsegs; ++s) w.Put(a.boundary.getSegment(s), sizeof(float) * 6);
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
