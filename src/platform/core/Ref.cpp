#include "platform/core/Ref.h"

#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

namespace br::detail {
namespace {
std::uint32_t gSlots = 0;     // slots handed out so far
std::uint32_t gCapacity = 0;  // slots the table has room for
// Slots whose object has gone, for the next lives; never freed, like the table.
std::vector<std::uint32_t>& FreeSlots() {
    static auto* slots = new std::vector<std::uint32_t>();
    return *slots;
}
}  // namespace

std::uint32_t Lives::Begin(std::uint32_t& generation) {
    std::vector<std::uint32_t>& free = FreeSlots();
    std::uint32_t slot;
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        if (gSlots == gCapacity) {
            const std::uint32_t grown = gCapacity ? gCapacity * 2 : 4096;
            void* table = std::realloc(generations_, grown * sizeof(std::uint32_t));
            if (!table) throw std::bad_alloc();
            generations_ = static_cast<std::uint32_t*>(table);
            for (std::uint32_t i = gCapacity; i < grown; ++i) generations_[i] = 0;
            gCapacity = grown;
        }
        slot = gSlots++;
    }
    generation = generations_[slot];
    return slot;
}

void Lives::End(std::uint32_t slot) {
    // A slot whose generations are used up is not handed out again, so that an old handle can
    // never meet its generation a second time.
    if (++generations_[slot] != std::numeric_limits<std::uint32_t>::max()) FreeSlots().push_back(slot);
}

}  // namespace br::detail
