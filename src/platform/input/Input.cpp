/*
 * Keeps keys, buttons and axes in short lists searched by name, and once a frame turns what the
 * sources report into held, pressed and released flags. BeginFrame ends the taps of the last
 * frame, lets the sources write, then compares each control with its state in the frame before.
 * The setters and taps leave the pressed and released flags alone, so those hold still between two
 * calls of BeginFrame. Entries are not removed from the lists, which is why an index found once
 * can be kept as a hint.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/core/Engine.h"

namespace br {
namespace {

template <class Word>
Word Load(const char* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Names are compared on every read and write, and a call to memcmp costs more than the
// comparison itself for the short names of controls: up to 16 characters, two overlapping loads
// from each end cover the name without reading past it.
inline bool SameName(std::string_view stored, std::string_view name) {
    const std::size_t n = name.size();
    if (stored.size() != n) return false;
    const char* a = stored.data();
    const char* b = name.data();
    if (n > 16) return std::memcmp(a, b, n) == 0;
    // For 10 characters the loads cover bytes 0 to 7 and 2 to 9; the overlap is harmless.
    if (n >= 8)
        return Load<std::uint64_t>(a) == Load<std::uint64_t>(b) &&
               Load<std::uint64_t>(a + n - 8) == Load<std::uint64_t>(b + n - 8);
    if (n >= 4)
        return Load<std::uint32_t>(a) == Load<std::uint32_t>(b) &&
               Load<std::uint32_t>(a + n - 4) == Load<std::uint32_t>(b + n - 4);
    // For 1 to 3 characters the first, middle and last positions are all there is: length 3 reads
    // 0, 1 and 2, length 2 reads 0, 1 and 1.
    return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

// The entry of a key or button, or null.
template <class Controls>
inline auto Find(Controls& set, std::string_view name) -> decltype(&set.front().second) {
    for (auto& [n, c] : set)
        if (SameName(n, name)) return &c;
    return nullptr;
}

template <class Controls>
auto& Add(Controls& set, std::string_view name) {
    return set.emplace_back(std::string(name), typename Controls::value_type::second_type{}).second;
}

// The entry of a key or button, made the first time its name is seen.
template <class Controls>
auto& Entry(Controls& set, std::string_view name) {
    if (auto* c = Find(set, name)) return *c;
    return Add(set, name);
}

// One search; releasing a name never seen changes nothing and adds no entry.
template <class Controls>
void Set(Controls& set, std::string_view name, bool held) {
    if (auto* c = Find(set, name))
        c->held = held;
    else if (held)
        Add(set, name).held = true;
}

}  // namespace

Input& Input::Get() {
    return Engine::Get().input();
}

bool Input::GetKey(std::string_view key) const {
    const Control* c = Find(keys_, key);
    return c && c->held;
}
bool Input::GetKeyDown(std::string_view key) const {
    const Control* c = Find(keys_, key);
    return c && c->down;
}
bool Input::GetKeyUp(std::string_view key) const {
    const Control* c = Find(keys_, key);
    return c && c->up;
}
bool Input::GetButton(std::string_view b) const {
    const Control* c = Find(buttons_, b);
    return c && c->held;
}
bool Input::GetButtonDown(std::string_view b) const {
    const Control* c = Find(buttons_, b);
    return c && c->down;
}
bool Input::GetButtonUp(std::string_view b) const {
    const Control* c = Find(buttons_, b);
    return c && c->up;
}

float Input::GetAxisRaw(std::string_view axis) const {
    for (const Axis& a : axes_)
        if (SameName(a.name, axis)) return a.value;
    return 0.0f;
}

void Input::SetKey(std::string_view key, bool held) {
    Set(keys_, key, held);
}

void Input::SetButton(std::string_view b, bool held) {
    Set(buttons_, b, held);
}

void Input::SetAxis(std::string_view axis, float value) {
    for (Axis& a : axes_)
        if (SameName(a.name, axis)) {
            a.value = value;
            return;
        }
    // An axis gets its entry the first time it is set; until then GetAxisRaw finds nothing and
    // gives 0.
    axes_.push_back({std::string(axis), value});
}

void Input::SetNoted(Controls& set, std::string_view name, bool held, int& hint) {
    for (size_t i = 0; i < set.size(); ++i)
        if (SameName(set[i].first, name)) {
            hint = static_cast<int>(i);
            set[i].second.held = held;
            return;
        }
    if (!held) {
        // The hint encodes the length of the list: with 5 entries it is -7. When a sixth is added
        // the expected value becomes -8, so the old hint no longer matches and the name is
        // searched for again.
        hint = MissingHint(set);
        return;
    }
    // Taken before the entry is added, when the size is still the index the new entry will get.
    hint = static_cast<int>(set.size());
    Add(set, name).held = true;
}

void Input::SetKeySearched(std::string_view key, bool held, int& hint) {
    SetNoted(keys_, key, held, hint);
}

void Input::SetButtonSearched(std::string_view b, bool held, int& hint) {
    SetNoted(buttons_, b, held, hint);
}

void Input::SetAxisSearched(std::string_view axis, float value, int& hint) {
    for (size_t i = 0; i < axes_.size(); ++i)
        if (SameName(axes_[i].name, axis)) {
            hint = static_cast<int>(i);
            axes_[i].value = value;
            return;
        }
    hint = static_cast<int>(axes_.size());
    axes_.push_back({std::string(axis), value});
}

void Input::TapButton(std::string_view b) {
    Entry(buttons_, b).tap = true;
}
void Input::TapKey(std::string_view key) {
    Entry(keys_, key).tap = true;
}

void Input::ClearAll() {
    // Keeping `last` lets the next Settle report a release for a control that was held. A pending
    // tap is dropped with the rest.
    for (Controls* set : {&keys_, &buttons_})
        for (auto& [name, c] : *set) c = Control{.held = false, .last = c.last};
    for (Axis& a : axes_) a.value = 0;
}

void Input::RemoveSource(const InputSource* source) {
    std::erase_if(sources_, [&](auto& s) { return s.get() == source; });
}

void Input::Begin(Controls& set) {
    // Taps of the last frame end now, unless a source holds them on.
    for (auto& [name, c] : set) {
        // Only `held` is cleared here, not `last`, so Settle can still see that the control was
        // down and report the release.
        if (c.release) {
            c.held = false;
            c.release = false;
        }
    }
}

void Input::Settle(Controls& set) {
    for (auto& [name, c] : set) {
        if (c.tap) {
            // Tapping a control that is already held gives no new press and no forced release.
            // Otherwise the tap reads as down in this frame, and the next Begin clears it so that
            // it reads as up.
            if (!c.held) {
                c.held = true;
                c.release = true;
            }
            c.tap = false;
        }
        // Both flags compare with the frame before, so `last` may be overwritten only after they
        // are worked out.
        c.down = c.held && !c.last;
        c.up = !c.held && c.last;
        c.last = c.held;
    }
}

std::string Input::physicalKeyDown() const {
    if (!physicalKey_.empty()) return physicalKey_;
    // The first by name, whatever order the keys were first seen in.
    const std::string* first = nullptr;
    // Reads the `down` flags, so the answer for a frame is ready only once Settle has run.
    for (const auto& [name, c] : keys_)
        if (c.down && (!first || name < *first)) first = &name;
    return first ? *first : std::string{};
}

void Input::BeginFrame(const TimeState& time) {
    physicalKey_.clear();
    Begin(keys_);
    Begin(buttons_);
    // The size is read again on each pass, so a source added while another feeds is fed in this
    // same frame, and growth of the list cannot break the loop.
    for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->Feed(*this, time);
    Settle(keys_);
    Settle(buttons_);
}

}  // namespace br
