#pragma once
// Internal: tells when the crowd is at rest, so that its update can be left out.
//
// Detour's crowd update is a function of the agents' state, the frame time and what was asked of
// the crowd since the last update. When updates have left every agent exactly as they found it,
// apart from the two clocks Detour keeps for each agent (time since its path was last planned,
// time since its path was last tidied), the next update with the same frame time and nothing
// asked in between does the same again: leaving it out and advancing the clocks as Detour does
// gives the same crowd. An update in which a clock would reach the point where Detour acts on it
// (tidying a path every half second, replanning towards a target the path does not reach) is run.
// Only agents standing still with no path search under way count as at rest.
#include <DetourCrowd.h>

#include <cstdint>
#include <vector>

namespace br {

class CrowdRest {
public:
    // Asked before each update of `crowd` by `dt`: whether it would change nothing but the clocks;
    // if so, the clocks are advanced as the update would have, and it is left out. `agents` are the
    // indices of the crowd's active agents.
    bool Skip(dtCrowd& crowd, const std::vector<int>& agents, float dt);
    // After each update that was run.
    void AfterUpdate(dtCrowd& crowd, const std::vector<int>& agents, float dt);
    // The crowd was made anew.
    void Reset();

private:
    // Puts all there is of the agents but the clocks into `record`.
    template <class R>
    static void Write(dtCrowd& crowd, const std::vector<int>& agents, R& record);
    bool Unchanged(dtCrowd& crowd, const std::vector<int>& agents) const;
    static bool Settled(dtCrowd& crowd, const std::vector<int>& agents);

    std::vector<std::uint8_t> recorded_;  // the agents after the last update that changed them
    bool haveRecord_ = false;
    bool unchangedBefore_ = false;  // nothing had changed since the record when this update began
    int quietUpdates_ = 0;          // updates in a row that changed nothing (counted up to a few)
    float dt_ = 0;                  // the frame time of the last of them
};

}  // namespace br
