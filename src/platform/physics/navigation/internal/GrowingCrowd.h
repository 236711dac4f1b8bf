#pragma once
// Internal: a Detour crowd with the slots its agents need, grown when they need more.
//
// Detour walks every slot of its crowd a few times in each update, a few hundred bytes apart,
// whether the slot holds an agent or not. Agents take the lowest free slots, and the one other
// thing sized by the slot count, the proximity grid, finds neighbours in the same order whatever
// its size as long as its pool (four cells a slot) holds every agent's cells. So a crowd with
// room for its agents in both moves them exactly as a crowd of all the slots there may be.
//
// A growth makes a larger crowd and carries every slot over in place, with all that Detour lets
// be set of an agent: position, velocity, steering, path, corners, neighbours, target, settings
// and clocks. Two things stay behind with the old crowd: the walls near each agent, gathered
// afresh where it stands in the next update, and path searches under way, which start again (the
// queue they wait in is the crowd's own). Off-mesh links, whose crossings the crowd also keeps to
// itself, are never built into the meshes here.
#include <DetourCrowd.h>

#include <memory>

namespace br {

class GrowingCrowd {
public:
    // A growth adds slots up to a multiple of this, so that agents joining one by one seldom
    // make one.
    static constexpr int kStep = 8;

    // A crowd over `mesh` in place of any before, with just room for `agents` and never more
    // than `maxSlots` slots; false (and no crowd) when Detour could not make it.
    bool Make(int agents, int maxSlots, float maxAgentRadius, dtNavMesh* mesh);
    void Reset();
    // As dtCrowd::addAgent, making room first: the slot taken, or -1 when all `maxSlots` are.
    int AddAgent(const float* pos, const dtCrowdAgentParams& params);
    // As dtCrowd::updateAgentParameters, making room first for a wider agent.
    void UpdateAgentParameters(int idx, const dtCrowdAgentParams& params);
    int slots() const { return slots_; }

    explicit operator bool() const { return crowd_ != nullptr; }
    dtCrowd* operator->() const { return crowd_.get(); }
    dtCrowd& operator*() const { return *crowd_; }

private:
    using CrowdPtr = std::unique_ptr<dtCrowd, void (*)(dtCrowd*)>;

    // The slots for `agents` agents covering `cells` grid cells, at most `maxSlots_`; in steps
    // when `stepped`.
    int SlotsFor(int agents, long long cells, bool stepped) const;
    // The most grid cells an agent of `radius` can cover.
    long long CellsOf(float radius) const;
    // Grows the crowd when its agents but `idx` (-1: all) and one more of `radius` need more room.
    void MakeRoom(int idx, float radius);
    // Carries the crowd over into a new one of `slots` slots; false (the old kept) on failure.
    bool Grow(int slots);

    CrowdPtr crowd_{nullptr, dtFreeCrowd};
    int slots_ = 0;
    int maxSlots_ = 0;
    float maxAgentRadius_ = 0;
    dtNavMesh* mesh_ = nullptr;
};

}  // namespace br
