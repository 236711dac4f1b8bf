/*
 * Draws integers from one lazily seeded generator, unless a scoped source is set and answers
 * instead.
 */
#include "platform/core/Random.h"

#include <algorithm>
#include <random>
#include <utility>

namespace br {
namespace {
std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}
Random::IntSource& Source() {
    static Random::IntSource source;
    return source;
}
}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    // Range(3, 3) stops here; below, its bounds would be 3 and 2, which neither the clamp nor the
    // distribution allows.
    if (maxExclusive <= minInclusive) return minInclusive;
    if (const IntSource& source = Source())
        return std::clamp(source(minInclusive, maxExclusive), minInclusive, maxExclusive - 1);
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Generator());
}

void Random::InitState(std::uint32_t seed) {
    Generator().seed(seed);
}

Random::ScopedIntSource::ScopedIntSource(IntSource source)
    : previous_(std::exchange(Source(), std::move(source))) {}

// Nested scopes must end newest first, since each puts back the source it replaced.
Random::ScopedIntSource::~ScopedIntSource() {
    Source() = std::move(previous_);
}

}  // namespace br
