#pragma once
// The animator model: named float and bool parameters that game code sets and the front end
// reads to pose the object (walk, eat, idle, run, speed). A parameter comes into being the first
// time it is set; reading one that was never set gives 0 or false. Names are case-sensitive.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace br {

class Animator : public Component {
public:
    enum class ParameterType { Float, Bool };
    struct Parameter {
        std::string name;
        ParameterType type;
        float floatValue = 0;
        bool boolValue = false;
    };

    // A parameter keeps the type of its first set; setting it as the other type is logged and
    // refused. A non-finite float is logged and refused.
    void SetFloat(std::string_view name, float value);
    void SetBool(std::string_view name, bool value);
    float GetFloat(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    bool HasParameter(std::string_view name) const { return Find(name) != nullptr; }

    // Playback speed of the poses, for the front end (1 = normal).
    float speed = 1;

    // For the front end: every parameter in the order first set, and a count of changes so a
    // reader can skip an animator whose parameters did not change.
    const std::vector<Parameter>& parameters() const { return parameters_; }
    std::uint64_t changeCount() const { return changes_; }

private:
    const Parameter* Find(std::string_view name) const;
    Parameter* Settable(std::string_view name, ParameterType type);

    std::vector<Parameter> parameters_;
    std::uint64_t changes_ = 0;
};

}  // namespace br
