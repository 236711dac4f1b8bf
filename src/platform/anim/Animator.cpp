/*
 * Keeps the parameters in one vector that is searched linearly by name. Both setters go through
 * Settable, which finds or creates the entry and refuses a type mismatch. They raise changes_ only
 * when the stored value differs, while the getters go through Find and never create an entry.
 */
#include "platform/anim/Animator.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace br {
namespace {
const char* TypeName(Animator::ParameterType t) {
    return t == Animator::ParameterType::Float ? "float" : "bool";
}
}  // namespace

const Animator::Parameter* Animator::Find(std::string_view name) const {
    for (const Parameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

// The result points into parameters_, so it holds only until the next parameter is added.
Animator::Parameter* Animator::Settable(std::string_view name, ParameterType type) {
    for (Parameter& p : parameters_) {
        if (p.name != name) continue;
        if (p.type == type) return &p;
        Log::Warning("Animator: parameter '" + std::string(name) + "' on '" + (alive() ? this->name() : "?") +
                     "' is a " + TypeName(p.type) + ", not a " + TypeName(type) + "; not set");
        return nullptr;
    }
    parameters_.push_back({std::string(name), type});
    return &parameters_.back();
}

void Animator::SetFloat(std::string_view name, float value) {
    // NaN differs even from itself, so once stored it would count as a change on each later set.
    if (!std::isfinite(value)) {
        Log::Warning("Animator: float parameter '" + std::string(name) +
                     "' cannot take a non-finite value; not set");
        return;
    }
    if (Parameter* p = Settable(name, ParameterType::Float); p && p->floatValue != value) {
        p->floatValue = value;
        ++changes_;
    }
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Parameter* p = Settable(name, ParameterType::Bool); p && p->boolValue != value) {
        p->boolValue = value;
        ++changes_;
    }
}

float Animator::GetFloat(std::string_view name) const {
    const Parameter* p = Find(name);
    // A parameter of the other type reads like one never set, without a warning.
    return p && p->type == ParameterType::Float ? p->floatValue : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = Find(name);
    return p && p->type == ParameterType::Bool && p->boolValue;
}

}  // namespace br
