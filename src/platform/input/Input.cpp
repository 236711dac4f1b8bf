#include "platform/input/Input.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace br {

Input& Input::Get() { return Engine::Get().input(); }

bool Input::GetKey(std::string_view key) const { return keys_.contains(key); }
bool Input::GetKeyDown(std::string_view key) const { return keysDown_.contains(key); }
bool Input::GetButton(std::string_view b) const { return buttons_.contains(b); }
bool Input::GetButtonDown(std::string_view b) const { return buttonsDown_.contains(b); }

float Input::GetAxisRaw(std::string_view axis) const {
    auto it = axes_.find(axis);
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::SetKey(std::string_view key, bool held) {
    if (held) keys_.emplace(key);
    else if (auto it = keys_.find(key); it != keys_.end()) keys_.erase(it);
}

void Input::SetButton(std::string_view b, bool held) {
    if (held) buttons_.emplace(b);
    else if (auto it = buttons_.find(b); it != buttons_.end()) buttons_.erase(it);
}

void Input::SetAxis(std::string_view axis, float value) {
    auto it = axes_.find(axis);
    if (it == axes_.end()) axes_.emplace(std::string(axis), value);
    else it->second = value;
}

void Input::TapButton(std::string_view b) { tapButtons_.emplace(b); }
void Input::TapKey(std::string_view key) { tapKeys_.emplace(key); }

void Input::ClearAll() {
    keys_.clear();
    buttons_.clear();
    axes_.clear();
    tapKeys_.clear();
    tapButtons_.clear();
    releaseKeys_.clear();
    releaseButtons_.clear();
}

void Input::RemoveSource(const InputSource* source) {
    std::erase_if(sources_, [&](auto& s) { return s.get() == source; });
}

void Input::BeginFrame(const TimeState& time) {
    // Taps of the last frame end now, unless a source holds them on.
    for (auto& k : releaseKeys_) keys_.erase(k);
    for (auto& b : releaseButtons_) buttons_.erase(b);
    releaseKeys_.clear();
    releaseButtons_.clear();

    for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->Feed(*this, time);

    for (auto& k : tapKeys_)
        if (keys_.insert(k).second) releaseKeys_.insert(k);
    for (auto& b : tapButtons_)
        if (buttons_.insert(b).second) releaseButtons_.insert(b);
    tapKeys_.clear();
    tapButtons_.clear();

    keysDown_.clear();
    buttonsDown_.clear();
    for (auto& k : keys_)
        if (!prevKeys_.contains(k)) keysDown_.insert(k);
    for (auto& b : buttons_)
        if (!prevButtons_.contains(b)) buttonsDown_.insert(b);
    prevKeys_ = keys_;
    prevButtons_ = buttons_;
}

}  // namespace br
