#pragma once
// Random numbers for game code: one process-wide generator, seeded from the system when first
// used, or by InitState for a run that repeats itself (benchmarks, recorded plays).
#include <cstdint>
#include <functional>

namespace br {

class Random {
public:
    // An integer in [minInclusive, maxExclusive) (the upper bound is never drawn); an empty range
    // gives minInclusive.
    static int Range(int minInclusive, int maxExclusive);
    // Restarts the generator's sequence from `seed`.
    static void InitState(std::uint32_t seed);

    // Tests that need chosen draws: while a source is set, Range(int, int) asks it (with the same
    // arguments) instead of the generator, and its answer is clamped into the range.
    using IntSource = std::function<int(int minInclusive, int maxExclusive)>;
    class ScopedIntSource {
    public:
        explicit ScopedIntSource(IntSource source);
        ScopedIntSource(const ScopedIntSource&) = delete;
        ScopedIntSource& operator=(const ScopedIntSource&) = delete;
        ~ScopedIntSource();

    private:
        IntSource previous_;
    };
};

}  // namespace br
