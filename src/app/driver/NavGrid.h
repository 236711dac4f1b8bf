#pragma once
// A walkability grid over the ground of a scene, for finding a way around obstacles: 1-unit cells
// in x and z, marked blocked where a solid collider stands within the height band of a walker or
// a vehicle, grown by the clearance of the one that moves. Paths come from A* over the eight
// neighbours (no corner cutting), straightened by line of sight.
//
// The static colliders (no rigid body) are read once, when the grid is built; colliders on rigid
// bodies (the vehicles) are stamped afresh for every path, since they move. Everything here is
// deterministic: ties are broken by cell index.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Bounds.h"

namespace br {
class Collider;
class Scene;
}  // namespace br

namespace br::playdriver {

class NavGrid {
public:
    // Who moves: the clearance (half width plus a margin) that keeps it off obstacles.
    enum class Agent : int { Walker = 0, Car = 1, Truck = 2 };
    static constexpr int kAgentCount = 3;
    static constexpr float kClearance[kAgentCount] = {0.55f, 2.3f, 2.8f};
    // Vehicles pay this much more for a cell off the preferred ground (the roads), and for a cell
    // within kNearMargin of the clearance around an obstacle, so that they keep to the middle.
    static constexpr float kOffRoadCost = 4.0f;
    static constexpr float kNearCost = 2.5f;
    static constexpr float kNearMargin = 3.0f;
    // The searches weigh their distance estimate: far fewer cells visited for a way at most that
    // much longer (before it is straightened).
    static constexpr float kWalkerHeuristicWeight = 1.2f;
    static constexpr float kVehicleHeuristicWeight = 1.5f;
    // Cells searched at most for a goal that lies in another connected part of the grid.
    static constexpr int kUnreachableSearch = 2500;

    // Colliders that are left out of the static grid (and may be stamped per path instead).
    using Filter = bool (*)(const Collider&);

    // Reads the scene's solid static colliders. `skip` leaves some out (null: none).
    void Build(Scene& scene, Filter skip = nullptr);
    bool built() const { return width_ > 0; }
    // Marks the ground that vehicles keep to where they can (world boxes; y ignored).
    void SetPreferred(const std::vector<Bounds>& areas);

    // A path for `agent` from `from` to `to` (y ignored; points at ground level), first point
    // excluded, last point the goal or, when the goal cannot be reached, the reachable place
    // nearest to it. `extra` are obstacles for this path only (world boxes, grown by the agent's
    // clearance like the static ones). Empty when there is no grid or no free start.
    std::vector<Vector3> FindPath(Vector3 from, Vector3 to, Agent agent,
                                  const std::vector<Bounds>& extra = {});
    // Whether the goal of the last FindPath was reached (false: the path ends short of it).
    bool lastReachedGoal() const { return lastReached_; }

    // Whether a point is free for the agent in the static grid.
    bool Free(Vector3 p, Agent agent) const;

    // Cells visited by the last search (for measurements).
    int lastExpanded() const { return lastExpanded_; }

private:
    // Cells x0..x1 by z0..z1, both ends included; empty when x1 < x0 or z1 < z0.
    struct Rect {
        int x0, x1, z0, z1;
        bool empty() const { return x1 < x0 || z1 < z0; }
    };
    int Cell(Vector3 p) const;
    Vector3 Centre(int cell) const;
    // The cells whose centres lie in the box grown by `grow`, clipped to the grid.
    Rect Cover(const Bounds& b, float grow) const;
    void Fill(std::vector<std::uint8_t>& grid, const Rect& r) const;
    void Stamp(std::vector<std::uint8_t>& grid, const Bounds& b, float grow) const;
    // The search and the straightening over the working grid, appended to `out`.
    void Route(Vector3 from, Vector3 to, Agent agent, std::vector<Vector3>& out);
    // The same for a walker or a vehicle, with or without preferred ground: each its own loop.
    template <bool vehicle, bool roads>
    void RouteFor(Vector3 from, Vector3 to, Agent agent, std::vector<Vector3>& out);
    // Whether the straight way from a to b is free; `keepToRoads` also refuses leaving the
    // preferred ground when both ends are on it.
    bool LineFree(const std::vector<std::uint8_t>& grid, Vector3 a, Vector3 b, bool keepToRoads) const;
    bool Preferred(int cell) const { return !preferred_.empty() && preferred_[static_cast<size_t>(cell)]; }
    int NearestFree(const std::vector<std::uint8_t>& grid, int cell) const;
    void Prepare(int agent) const;
    void LabelParts(int agent) const;

    float minX_ = 0, minZ_ = 0;
    int width_ = 0, depth_ = 0;
    float lowY_ = 0, highY_ = 0;  // height band of obstacles, from the ground's top
    // The static obstacles' boxes, and each agent's grids made from them on its first use.
    std::vector<Bounds> obstacles_;
    mutable bool ready_[kAgentCount] = {};
    mutable std::vector<std::uint8_t> static_[kAgentCount];
    mutable std::vector<std::uint8_t> near_[kAgentCount];
    // Connected parts of each static grid (0: blocked), so that a goal in another part is not
    // searched for over the whole of the start's part; labelled on the first search that needs
    // them.
    mutable bool parted_[kAgentCount] = {};
    mutable std::unique_ptr<std::int32_t[]> part_[kAgentCount];
    std::vector<std::uint8_t> preferred_;
    // Search scratch, kept between searches. The working grid is a copy of one agent's grid
    // (workAgent_, -1: none yet) into which a search stamps its path's obstacles and from which it
    // takes them out again (stamped_) when it is done.
    std::vector<std::uint8_t> work_;
    int workAgent_ = -1;
    std::vector<Rect> stamped_;
    std::unique_ptr<float[]> g_;
    std::unique_ptr<int[]> parent_;
    // Visit stamps of one byte; cleared when the stamps run out.
    static constexpr unsigned kMaxStamp = 127;
    std::vector<std::uint8_t> visit_;
    unsigned stamp_ = 0;
    std::vector<int> cells_;
    struct Open {
        std::uint64_t key;
        int cell;
    };
    std::vector<Open> heap_;
    bool lastReached_ = false;
    int lastExpanded_ = 0;
};

}  // namespace br::playdriver
