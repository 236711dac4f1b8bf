#include "platform/input/Input.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace br {

Input& Input::Get() {
    return Engine::Get().input();
}

Input::Control& Input::Entry(Controls& set, std::string_view name) {
    for (auto& [n, c] : set)
        if (n == name) return c;
    return set.emplace_back(std::string(name), Control{}).second;
}

const Input::Control* Input::Find(const Controls& set, std::string_view name) {
    for (const auto& [n, c] : set)
        if (n == name) return &c;
    return nullptr;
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
        if (a.name == axis) return a.value;
    return 0.0f;
}

void Input::SetKey(std::string_view key, bool held) {
    if (!held && !Find(keys_, key)) return;
    Entry(keys_, key).held = held;
}

void Input::SetButton(std::string_view b, bool held) {
    if (!held && !Find(buttons_, b)) return;
    Entry(buttons_, b).held = held;
}

void Input::SetAxis(std::string_view axis, float value) {
    for (Axis& a : axes_)
        if (a.name == axis) {
            a.value = value;
            return;
        }
    axes_.push_back({std::string(axis), value});
}

void Input::TapButton(std::string_view b) {
    Entry(buttons_, b).tap = true;
}
void Input::TapKey(std::string_view key) {
    Entry(keys_, key).tap = true;
}

void Input::ClearAll() {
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
        if (c.release) {
            c.held = false;
            c.release = false;
        }
    }
}

void Input::Settle(Controls& set) {
    for (auto& [name, c] : set) {
        if (c.tap) {
            if (!c.held) {
                c.held = true;
                c.release = true;
            }
            c.tap = false;
        }
        c.down = c.held && !c.last;
        c.up = !c.held && c.last;
        c.last = c.held;
    }
}

std::string Input::physicalKeyDown() const {
    if (!physicalKey_.empty()) return physicalKey_;
    // The first by name, whatever order the keys were first seen in.
    const std::string* first = nullptr;
    for (const auto& [name, c] : keys_)
        if (c.down && (!first || name < *first)) first = &name;
    return first ? *first : std::string{};
}

void Input::BeginFrame(const TimeState& time) {
    physicalKey_.clear();
    Begin(keys_);
    Begin(buttons_);
    for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->Feed(*this, time);
    Settle(keys_);
    Settle(buttons_);
}

}  // namespace br
