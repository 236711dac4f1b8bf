#pragma once
// Small helpers shared by test files.
#include <deque>
#include <stdexcept>

#include "platform/core/Random.h"

namespace br::test {

// A pointer the test needs: a null one fails the test (an exception gtest reports) instead of
// crashing it.
template <class T>
T& Need(T* p) {
    if (!p) throw std::runtime_error("expected object is missing");
    return *p;
}

// Random draws come from a queue the test fills; an empty queue draws the lowest value.
struct ScriptedDraws {
    std::deque<int> next;
    int calls = 0;
    Random::ScopedIntSource source{[this](int lo, int) {
        ++calls;
        if (next.empty()) return lo;
        int v = next.front();
        next.pop_front();
        return v;
    }};
};

}  // namespace br::test
