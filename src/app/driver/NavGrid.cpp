#include "app/driver/NavGrid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "app/driver/KindCache.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"

namespace br::playdriver {
namespace {

constexpr float kCell = 1.0f;
constexpr float kSqrt2 = 1.41421356f;
// Obstacles are what stands between these heights above the ground's top.
constexpr float kBandLow = 0.15f;
constexpr float kBandHigh = 2.2f;

bool Solid(const Collider& c) {
    return !c.isTrigger() && c.enabled() && c.gameObject().activeInHierarchy();
}

}  // namespace

void NavGrid::Build(Scene& scene, Filter skip) {
    // The ground: the static solid collider with the widest top.
    struct Static {
        const Collider* collider;
        Bounds bounds;
    };
    const Collider* ground = nullptr;
    Bounds gb;
    float groundArea = 0;
    std::vector<Static> statics;
    KindCache<Collider> colliders;
    for (auto& obj : scene.objects()) {
        for (auto& component : obj->components()) {
            const Collider* c = colliders.Cast(component.get());
            if (!c || !Solid(*c) || c->attachedRigidbody()) continue;
            const Bounds b = c->bounds();
            statics.push_back({c, b});
            const float area = b.size().x * b.size().z;
            if (area > groundArea) {
                groundArea = area;
                ground = c;
                gb = b;
            }
        }
    }
    width_ = depth_ = 0;
    workAgent_ = -1;
    if (!ground) return;
    minX_ = gb.min().x;
    minZ_ = gb.min().z;
    width_ = std::max(1, static_cast<int>(std::ceil(gb.size().x / kCell)));
    depth_ = std::max(1, static_cast<int>(std::ceil(gb.size().z / kCell)));
    lowY_ = gb.max().y + kBandLow;
    highY_ = gb.max().y + kBandHigh;

    obstacles_.clear();
    for (const Static& st : statics) {
        if (st.collider == ground || (skip && skip(*st.collider))) continue;
        const Bounds& b = st.bounds;
        if (b.max().y < lowY_ || b.min().y > highY_) continue;
        obstacles_.push_back(b);
    }
    for (auto& ready : ready_) ready = false;
    preferred_.clear();
    const size_t cells = static_cast<size_t>(width_) * static_cast<size_t>(depth_);
    // The costs and parents of the search are only read for cells that the search has seen (the
    // visit stamps), so they need no clearing; the working grid is copied from an agent's grid on its first
    // search.
    g_.reset(new float[cells]);
    parent_.reset(new int[cells]);
    visit_.assign(cells, 0);
    stamp_ = 0;
}

void NavGrid::Prepare(int agent) const {
    if (ready_[agent]) return;
    ready_[agent] = true;
    const size_t cells = static_cast<size_t>(width_) * static_cast<size_t>(depth_);
    std::vector<std::uint8_t>& grid = static_[agent];
    grid.assign(cells, 0);
    const bool vehicle = agent != static_cast<int>(Agent::Walker);
    near_[agent].assign(vehicle ? cells : 0, 0);
    for (const Bounds& b : obstacles_) {
        Stamp(grid, b, kClearance[agent]);
        if (vehicle) Stamp(near_[agent], b, kClearance[agent] + kNearMargin);
    }
    // The rim of the grid is blocked, so that no path leaves it.
    for (int x = 0; x < width_; ++x) {
        grid[static_cast<size_t>(x)] = 1;
        grid[static_cast<size_t>((depth_ - 1) * width_ + x)] = 1;
    }
    for (int z = 0; z < depth_; ++z) {
        grid[static_cast<size_t>(z * width_)] = 1;
        grid[static_cast<size_t>(z * width_ + width_ - 1)] = 1;
    }
    parted_[agent] = false;
}

void NavGrid::LabelParts(int agent) const {
    if (parted_[agent]) return;
    parted_[agent] = true;
    // Runs of free cells along each row: a run joins every run of the row below that it touches
    // (the parts are those of steps along the axes; a search steps diagonally only where both
    // cells beside the step are free). Joined labels point to the smaller one; at the end each run
    // is written with the label of its part. The grids hold 0 (free) and 1 (blocked).
    const std::uint8_t* grid = static_[agent].data();
    const int width = width_, depth = depth_;
    const auto w = static_cast<size_t>(width);
    part_[agent].reset(new std::int32_t[w * static_cast<size_t>(depth)]);
    std::int32_t* part = part_[agent].get();
    struct Run {
        int z, x0, x1;  // cells x0 to x1 - 1 of row z
        std::int32_t label;
    };
    std::vector<Run> runs;
    std::vector<std::int32_t> root{0};
    auto find = [&root](std::int32_t a) {
        while (root[static_cast<size_t>(a)] != a) {
            root[static_cast<size_t>(a)] = root[static_cast<size_t>(root[static_cast<size_t>(a)])];
            a = root[static_cast<size_t>(a)];
        }
        return a;
    };
    // The next cell from x on holding `value`, or the row's end.
    auto next = [width](const std::uint8_t* row, int x, int value) {
        const void* at = std::memchr(row + x, value, static_cast<size_t>(width - x));
        return at ? static_cast<int>(static_cast<const std::uint8_t*>(at) - row) : width;
    };
    size_t belowBegin = 0, belowEnd = 0;
    for (int z = 0; z < depth; ++z) {
        const std::uint8_t* row = grid + static_cast<size_t>(z) * w;
        std::int32_t* labels = part + static_cast<size_t>(z) * w;
        const size_t begin = runs.size();
        size_t below = belowBegin;
        for (int x = 0; x < width;) {
            const int x0 = next(row, x, 0);
            std::fill(labels + x, labels + x0, 0);
            if (x0 == width) break;
            const int x1 = next(row, x0, 1);
            std::int32_t label = 0;
            while (below < belowEnd && runs[below].x1 <= x0) ++below;
            for (size_t k = below; k < belowEnd && runs[k].x0 < x1; ++k) {
                const std::int32_t r = find(runs[k].label);
                if (!label) {
                    label = r;
                } else if (r != label) {
                    root[static_cast<size_t>(std::max(r, label))] = std::min(r, label);
                    label = std::min(r, label);
                }
            }
            if (!label) {
                label = static_cast<std::int32_t>(root.size());
                root.push_back(label);
            }
            runs.push_back({z, x0, x1, label});
            x = x1;
        }
        belowBegin = begin;
        belowEnd = runs.size();
    }
    // Joins always point from a label to a smaller one, so one pass upwards flattens them all.
    for (size_t l = 1; l < root.size(); ++l) root[l] = root[static_cast<size_t>(root[l])];
    for (const Run& r : runs)
        std::fill(part + static_cast<size_t>(r.z) * w + static_cast<size_t>(r.x0),
                  part + static_cast<size_t>(r.z) * w + static_cast<size_t>(r.x1),
                  root[static_cast<size_t>(r.label)]);
}

int NavGrid::Cell(Vector3 p) const {
    const int x = static_cast<int>(std::floor((p.x - minX_) / kCell));
    const int z = static_cast<int>(std::floor((p.z - minZ_) / kCell));
    if (x < 0 || z < 0 || x >= width_ || z >= depth_) return -1;
    return z * width_ + x;
}

Vector3 NavGrid::Centre(int cell) const {
    const int x = cell % width_, z = cell / width_;
    return {minX_ + (static_cast<float>(x) + 0.5f) * kCell, 0,
            minZ_ + (static_cast<float>(z) + 0.5f) * kCell};
}

NavGrid::Rect NavGrid::Cover(const Bounds& b, float grow) const {
    // Cells whose centres lie in the grown box.
    const float x0 = b.min().x - grow, x1 = b.max().x + grow;
    const float z0 = b.min().z - grow, z1 = b.max().z + grow;
    return {std::max(0, static_cast<int>(std::ceil((x0 - minX_) / kCell - 0.5f))),
            std::min(width_ - 1, static_cast<int>(std::floor((x1 - minX_) / kCell - 0.5f))),
            std::max(0, static_cast<int>(std::ceil((z0 - minZ_) / kCell - 0.5f))),
            std::min(depth_ - 1, static_cast<int>(std::floor((z1 - minZ_) / kCell - 0.5f)))};
}

void NavGrid::Stamp(std::vector<std::uint8_t>& grid, const Bounds& b, float grow) const {
    Fill(grid, Cover(b, grow));
}

void NavGrid::Fill(std::vector<std::uint8_t>& grid, const Rect& r) const {
    if (r.empty()) return;  // also a box past the grid's end, whose first row lies beyond it
    const auto w = static_cast<size_t>(width_);
    const auto n = static_cast<size_t>(r.x1 - r.x0 + 1);
    std::uint8_t* row = grid.data() + static_cast<size_t>(r.z0) * w + static_cast<size_t>(r.x0);
    for (int z = r.z0; z <= r.z1; ++z, row += w) std::fill_n(row, n, std::uint8_t{1});
}

void NavGrid::SetPreferred(const std::vector<Bounds>& areas) {
    if (!built()) return;
    preferred_.assign(static_cast<size_t>(width_) * static_cast<size_t>(depth_), 0);
    for (const Bounds& b : areas) Stamp(preferred_, b, 0);
}

bool NavGrid::Free(Vector3 p, Agent agent) const {
    if (!built()) return false;
    Prepare(static_cast<int>(agent));
    const int c = Cell(p);
    return c >= 0 && static_[static_cast<int>(agent)][static_cast<size_t>(c)] == 0;
}

bool NavGrid::LineFree(const std::vector<std::uint8_t>& grid, Vector3 a, Vector3 b, bool keepToRoads) const {
    // Every cell that the segment crosses, in order (a grid walk from cell boundary to boundary).
    const float ax = (a.x - minX_) / kCell, az = (a.z - minZ_) / kCell;
    const float bx = (b.x - minX_) / kCell, bz = (b.z - minZ_) / kCell;
    int x = static_cast<int>(std::floor(ax)), z = static_cast<int>(std::floor(az));
    const int ex = static_cast<int>(std::floor(bx)), ez = static_cast<int>(std::floor(bz));
    auto inside = [&](int cx, int cz) { return cx >= 0 && cz >= 0 && cx < width_ && cz < depth_; };
    if (!inside(x, z) || !inside(ex, ez)) return false;
    const std::uint8_t* pref = preferred_.empty() ? nullptr : preferred_.data();
    keepToRoads = keepToRoads && pref && pref[z * width_ + x] && pref[ez * width_ + ex];
    const float dx = bx - ax, dz = bz - az;
    const int sx = dx > 0 ? 1 : -1, sz = dz > 0 ? 1 : -1;
    const float inf = 1e30f;
    const float tdx = dx != 0 ? std::fabs(1.0f / dx) : inf, tdz = dz != 0 ? std::fabs(1.0f / dz) : inf;
    float tx =
        dx != 0 ? (dx > 0 ? (static_cast<float>(x) + 1 - ax) : (ax - static_cast<float>(x))) * tdx : inf;
    float tz =
        dz != 0 ? (dz > 0 ? (static_cast<float>(z) + 1 - az) : (az - static_cast<float>(z))) * tdz : inf;
    for (int guard = 0; guard < width_ + depth_ + 2; ++guard) {
        const int c = z * width_ + x;
        if (grid[static_cast<size_t>(c)]) return false;
        if (keepToRoads && !pref[c]) return false;
        if (x == ex && z == ez) return true;
        if (tx < tz) {
            tx += tdx;
            x += sx;
        } else {
            tz += tdz;
            z += sz;
        }
        if (!inside(x, z)) return false;
    }
    return true;
}

int NavGrid::NearestFree(const std::vector<std::uint8_t>& grid, int cell) const {
    if (cell < 0) return -1;
    if (!grid[static_cast<size_t>(cell)]) return cell;
    const int cx = cell % width_, cz = cell / width_;
    // Rings of growing size; the first free cell nearest to the centre wins.
    for (int r = 1; r < 12; ++r) {
        int best = -1;
        float bestD = 1e30f;
        for (int z = cz - r; z <= cz + r; ++z)
            for (int x = cx - r; x <= cx + r; ++x) {
                if (std::max(std::abs(x - cx), std::abs(z - cz)) != r) continue;
                if (x < 0 || z < 0 || x >= width_ || z >= depth_) continue;
                const int c = z * width_ + x;
                if (grid[static_cast<size_t>(c)]) continue;
                const float d = static_cast<float>((x - cx) * (x - cx) + (z - cz) * (z - cz));
                if (d < bestD) {
                    bestD = d;
                    best = c;
                }
            }
        if (best >= 0) return best;
    }
    return -1;
}

std::vector<Vector3> NavGrid::FindPath(Vector3 from, Vector3 to, Agent agent,
                                       const std::vector<Bounds>& extra) {
    std::vector<Vector3> out;
    lastReached_ = false;
    lastExpanded_ = 0;
    if (!built()) return out;
    const int a = static_cast<int>(agent);
    Prepare(a);
    // The working grid is the agent's grid between searches: this path's obstacles are stamped in
    // and taken out again afterwards, row by row from the agent's grid.
    const std::vector<std::uint8_t>& base = static_[a];
    if (workAgent_ != a) {
        work_ = base;
        workAgent_ = a;
    }
    stamped_.clear();
    for (const Bounds& b : extra) {
        const Rect r = Cover(b, kClearance[a]);
        if (r.empty()) continue;
        Fill(work_, r);
        stamped_.push_back(r);
    }
    Route(from, to, agent, out);
    const auto w = static_cast<size_t>(width_);
    for (const Rect& r : stamped_) {
        const size_t x0 = static_cast<size_t>(r.x0), n = static_cast<size_t>(r.x1 - r.x0 + 1);
        for (int z = r.z0; z <= r.z1; ++z) {
            const size_t at = static_cast<size_t>(z) * w + x0;
            std::copy_n(base.data() + at, n, work_.data() + at);
        }
    }
    return out;
}

void NavGrid::Route(Vector3 from, Vector3 to, Agent agent, std::vector<Vector3>& out) {
    if (agent == Agent::Walker)
        RouteFor<false, false>(from, to, agent, out);
    else if (preferred_.empty())
        RouteFor<true, false>(from, to, agent, out);
    else
        RouteFor<true, true>(from, to, agent, out);
}

template <bool vehicle, bool roads>
void NavGrid::RouteFor(Vector3 from, Vector3 to, Agent agent, std::vector<Vector3>& out) {
    const int start = NearestFree(work_, Cell(from));
    const int goalCell = Cell(to);
    if (start < 0 || goalCell < 0) return;
    const int goal = NearestFree(work_, goalCell);
    // Whether the goal lies in another part than the start; asked only of a search that has gone
    // on for long, since the labelling reads the whole grid.
    auto apart = [&] {
        if (goal < 0) return true;
        LabelParts(static_cast<int>(agent));
        const std::int32_t* part = part_[static_cast<int>(agent)].get();
        return part[static_cast<size_t>(start)] != part[static_cast<size_t>(goal)];
    };

    const int width = width_;
    const int gx = (goal >= 0 ? goal : goalCell) % width, gz = (goal >= 0 ? goal : goalCell) / width;
    const float weight = vehicle ? kVehicleHeuristicWeight : kWalkerHeuristicWeight;
    auto heuristic = [&](int x, int z) {
        const float dx = static_cast<float>(std::abs(x - gx)), dz = static_cast<float>(std::abs(z - gz));
        return weight * ((dx + dz) + (kSqrt2 - 2) * std::min(dx, dz));
    };
    // Order of the open cells by one integer: the estimate, then (among equal estimates) the deeper
    // cell first, which visits far fewer cells on open ground. The heap's order is deterministic.
    auto key = [](float f, float g) {
        const auto fq = static_cast<std::uint64_t>(f * 256.0f);
        const auto gq = static_cast<std::uint64_t>(std::min(g * 16.0f, 4.0e9f));
        return (fq << 32) | (0xFFFFFFFFull - gq);
    };
    auto later = [](const Open& a, const Open& b) { return a.key > b.key; };

    // visit_ holds 2 * stamp for cells seen in this search and 2 * stamp + 1 for cells closed.
    if (++stamp_ > kMaxStamp) {
        std::fill(visit_.begin(), visit_.end(), std::uint8_t{0});
        stamp_ = 1;
    }
    const auto seen = static_cast<std::uint8_t>(stamp_ * 2),
               closed = static_cast<std::uint8_t>(stamp_ * 2 + 1);
    // Raw views: the byte stores into the visit stamps could otherwise stand for any member.
    const std::uint8_t* grid = work_.data();
    const std::uint8_t* preferred = roads ? preferred_.data() : nullptr;
    const std::uint8_t* near = vehicle ? near_[static_cast<int>(agent)].data() : nullptr;
    std::uint8_t* visit = visit_.data();
    float* g = g_.get();
    int* parent = parent_.get();
    heap_.clear();
    g[static_cast<size_t>(start)] = 0;
    parent[static_cast<size_t>(start)] = -1;
    visit[static_cast<size_t>(start)] = seen;
    const float startH = heuristic(start % width, start / width);
    heap_.push_back({key(startH, 0), start});
    int best = start;
    float bestH = startH;
    int reached = -1;
    int expanded = 0;
    // The cost of a step onto a cell by its class (bit 0: off the preferred ground, bit 1: near an
    // obstacle), straight and diagonal, multiplied in the same order as the costs are named.
    float stepCost[2][4];
    for (int diagonal = 0; diagonal < 2; ++diagonal)
        for (int cls = 0; cls < 4; ++cls) {
            float step = diagonal ? kSqrt2 : 1.0f;
            if (cls & 1) step *= kOffRoadCost;
            if (cls & 2) step *= kNearCost;
            stepCost[diagonal][cls] = step;
        }
    // The eight neighbours; the rim of every grid is blocked, so a free cell has all eight inside.
    // The four along the axes come first: whether each is blocked is kept for the diagonals, which
    // do not cut past a blocked corner.
    static constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    static constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    std::ptrdiff_t offset[8];
    for (int k = 0; k < 8; ++k) offset[k] = kDz[k] * width + kDx[k];
    const auto w = static_cast<size_t>(width);
    while (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        const Open cur = heap_.back();
        heap_.pop_back();
        const size_t ci = static_cast<size_t>(cur.cell);
        if (visit[ci] == closed) continue;
        visit[ci] = closed;
        ++expanded;
        const int x = cur.cell % width, z = cur.cell / width;
        const float h = heuristic(x, z);
        if (h < bestH) {
            bestH = h;
            best = cur.cell;
        }
        if (cur.cell == goal) {
            reached = cur.cell;
            break;
        }
        // Another part: the best place so far is as near as it gets.
        if (expanded == kUnreachableSearch && apart()) break;
        const float gc = g[ci];
        const bool blocked[4] = {grid[ci + 1] != 0, grid[ci - 1] != 0, grid[ci + w] != 0, grid[ci - w] != 0};
        // One neighbour, the step's direction known at compile time.
        auto visitNeighbour = [&](auto step) {
            constexpr int k = decltype(step)::value;
            if constexpr (k < 4) {
                if (blocked[k]) return;
            } else {
                // No cutting past a blocked corner.
                if (blocked[kDx[k] > 0 ? 0 : 1] || blocked[kDz[k] > 0 ? 2 : 3]) return;
            }
            const size_t ni = ci + static_cast<size_t>(offset[k]);
            if (k >= 4 && grid[ni]) return;
            const std::uint8_t v = visit[ni];
            if (v == closed) return;
            // Both grids hold 0 and 1.
            int cls = 0;
            if constexpr (roads) cls = preferred[ni] ^ 1;
            if constexpr (vehicle) cls |= near[ni] << 1;
            const float ng = gc + stepCost[k >= 4][cls];
            if (v == seen && ng >= g[ni]) return;
            visit[ni] = seen;
            g[ni] = ng;
            parent[ni] = cur.cell;
            heap_.push_back({key(ng + heuristic(x + kDx[k], z + kDz[k]), ng), static_cast<int>(ni)});
            std::push_heap(heap_.begin(), heap_.end(), later);
        };
        auto eachNeighbour = [&]<int... k>(std::integer_sequence<int, k...>) {
            (visitNeighbour(std::integral_constant<int, k>{}), ...);
        };
        eachNeighbour(std::make_integer_sequence<int, 8>{});
    }
    lastExpanded_ = expanded;
    const int end = reached >= 0 ? reached : best;
    lastReached_ = reached >= 0 && goal == goalCell;

    // The cells back from the end, then straightened: from each kept point, the farthest cell in
    // sight is the next.
    std::vector<int>& cells = cells_;
    cells.clear();
    for (int c = end; c >= 0; c = parent[static_cast<size_t>(c)]) cells.push_back(c);
    std::reverse(cells.begin(), cells.end());
    Vector3 anchor{from.x, 0, from.z};
    size_t i = 0;
    const size_t last = cells.size() - 1;
    while (i < last) {
        // Gallop ahead while the cells stay in sight, then halve back to the farthest one seen.
        size_t visible = i + 1, step = 1;
        while (visible < last) {
            const size_t probe = std::min(last, visible + step);
            if (!LineFree(work_, anchor, Centre(cells[probe]), roads)) break;
            visible = probe;
            step *= 2;
        }
        size_t lo = visible, hi = std::min(last, visible + step);
        while (hi > lo + 1) {
            const size_t mid = (lo + hi) / 2;
            if (LineFree(work_, anchor, Centre(cells[mid]), roads))
                lo = mid;
            else
                hi = mid;
        }
        anchor = Centre(cells[lo]);
        out.push_back(anchor);
        i = lo;
    }
    // End on the goal itself when it was reached and is in sight of the last point.
    if (lastReached_) {
        const Vector3 gp{to.x, 0, to.z};
        if (out.empty() || LineFree(work_, out.back(), gp, roads)) {
            if (!out.empty())
                out.back() = gp;
            else
                out.push_back(gp);
        } else {
            out.push_back(gp);
        }
    } else if (out.empty()) {
        out.push_back(Centre(end));
    }
}

}  // namespace br::playdriver
