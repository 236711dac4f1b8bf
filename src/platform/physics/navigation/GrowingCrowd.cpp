#include "platform/physics/navigation/internal/GrowingCrowd.h"

#include <DetourPathQueue.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace br {

namespace {
// The polygons a crowd's corridor holds (Detour's own choice); it takes fewer when set.
constexpr int kCorridorPolys = 256;
// Each slot brings this many cells to the proximity grid's pool.
constexpr int kCellsPerSlot = 4;

template <class T, std::size_t N>
void CopyArray(T (&to)[N], const T (&from)[N]) {
    std::copy(std::begin(from), std::end(from), std::begin(to));
}

// Gives the agent in slot `idx` of `crowd`, just added there, all of `from` that can be set. Its
// walls are left to be gathered afresh; a path search under way goes back to wait for its turn.
void Carry(const dtCrowdAgent& from, dtCrowd& crowd, int idx) {
    dtCrowdAgent& to = *crowd.getEditableAgent(idx);
    to.active = from.active;
    to.state = from.state;
    to.partial = from.partial;
    const int polys = from.corridor.getPathCount();
    to.corridor.reset(from.corridor.getFirstPoly(), from.corridor.getPos());
    if (polys > 0 && polys < kCorridorPolys)
        to.corridor.setCorridor(from.corridor.getTarget(), from.corridor.getPath(), polys);
    to.topologyOptTime = from.topologyOptTime;
    CopyArray(to.neis, from.neis);
    to.nneis = from.nneis;
    to.desiredSpeed = from.desiredSpeed;
    CopyArray(to.npos, from.npos);
    CopyArray(to.disp, from.disp);
    CopyArray(to.dvel, from.dvel);
    CopyArray(to.nvel, from.nvel);
    CopyArray(to.vel, from.vel);
    to.params = from.params;
    CopyArray(to.cornerVerts, from.cornerVerts);
    CopyArray(to.cornerFlags, from.cornerFlags);
    CopyArray(to.cornerPolys, from.cornerPolys);
    to.ncorners = from.ncorners;
    to.targetState = from.targetState;
    to.targetRef = from.targetRef;
    CopyArray(to.targetPos, from.targetPos);
    to.targetPathqRef = from.targetPathqRef;
    to.targetReplan = from.targetReplan;
    to.targetReplanTime = from.targetReplanTime;
    if (to.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) {
        to.targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE;
        to.targetPathqRef = DT_PATHQ_INVALID;
    }
    // A path as long as a corridor holds is too long for Detour to set: the agent plans it again.
    const bool moving = to.targetState != DT_CROWDAGENT_TARGET_NONE &&
                        to.targetState != DT_CROWDAGENT_TARGET_FAILED &&
                        to.targetState != DT_CROWDAGENT_TARGET_VELOCITY;
    if (to.active && polys >= kCorridorPolys && moving)
        crowd.requestMoveTarget(idx, to.targetRef, to.targetPos);
}
}  // namespace

bool GrowingCrowd::Make(int agents, int maxSlots, float maxAgentRadius, dtNavMesh* mesh) {
    Reset();
    maxSlots_ = std::max(1, maxSlots);
    maxAgentRadius_ = maxAgentRadius;
    mesh_ = mesh;
    const int slots = SlotsFor(std::max(agents, 1), 0, false);
    CrowdPtr c(dtAllocCrowd(), dtFreeCrowd);
    if (!c || !c->init(slots, maxAgentRadius, mesh)) return false;
    crowd_ = std::move(c);
    slots_ = slots;
    return true;
}

void GrowingCrowd::Reset() {
    crowd_.reset();
    slots_ = 0;
}

int GrowingCrowd::SlotsFor(int agents, long long cells, bool stepped) const {
    long long need = std::max<long long>(agents, (cells + kCellsPerSlot - 1) / kCellsPerSlot);
    if (stepped) need = (need + kStep - 1) / kStep * kStep;
    return static_cast<int>(std::min<long long>(need, maxSlots_));
}

long long GrowingCrowd::CellsOf(float radius) const {
    // The grid takes the cells an agent's square overlaps; the margin covers rounding at the edges.
    const double span = 2.0 * std::max(0.0f, radius) / crowd_->getGrid()->getCellSize() + 0.01;
    if (!(span < 1e4)) return 1LL << 40;
    const auto across = static_cast<long long>(std::floor(span)) + 2;
    return across * across;
}

void GrowingCrowd::MakeRoom(int idx, float radius) {
    int agents = 1;
    long long cells = CellsOf(radius);
    for (int i = 0; i < slots_; ++i) {
        const dtCrowdAgent& a = *crowd_->getAgent(i);
        if (!a.active || i == idx) continue;
        ++agents;
        cells += CellsOf(a.params.radius);
    }
    if (SlotsFor(agents, cells, false) > slots_) Grow(SlotsFor(agents, cells, true));
}

int GrowingCrowd::AddAgent(const float* pos, const dtCrowdAgentParams& params) {
    MakeRoom(-1, params.radius);
    return crowd_->addAgent(pos, &params);
}

void GrowingCrowd::UpdateAgentParameters(int idx, const dtCrowdAgentParams& params) {
    const dtCrowdAgent* a = crowd_->getAgent(idx);
    if (a && a->active && CellsOf(params.radius) > CellsOf(a->params.radius)) MakeRoom(idx, params.radius);
    crowd_->updateAgentParameters(idx, &params);
}

bool GrowingCrowd::Grow(int slots) {
    CrowdPtr next(dtAllocCrowd(), dtFreeCrowd);
    if (!next || !next->init(slots, maxAgentRadius_, mesh_)) return false;
    dtCrowd& from = *crowd_;
    for (int f = 0; f < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++f) *next->getEditableFilter(f) = *from.getFilter(f);
    for (int k = 0; k < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++k)
        next->setObstacleAvoidanceParams(k, from.getObstacleAvoidanceParams(k));
    // Every slot is taken first, in order, so that each lands in its own; then each is given what
    // it held, free ones as free.
    for (int i = 0; i < slots_; ++i) next->addAgent(from.getAgent(i)->npos, &from.getAgent(i)->params);
    for (int i = 0; i < slots_; ++i) Carry(*from.getAgent(i), *next, i);
    crowd_ = std::move(next);
    slots_ = slots;
    return true;
}

}  // namespace br
