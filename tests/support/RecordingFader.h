#pragma once
// A screen fader for tests that records each fade-and-load as "name@d" or "#index@d" (the
// duration to two decimals) and loads nothing.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/packages/fader/ScreenFader.h"

namespace br::test {

class RecordingFader final : public ScreenFader {
public:
    std::vector<std::string> loads;
    void FadeAndLoad(const std::string& name, float d) override { loads.push_back(name + At(d)); }
    void FadeAndLoad(int index, float d) override { loads.push_back("#" + std::to_string(index) + At(d)); }
    void Cover(float) override {}
    void Uncover(float) override {}
    float coverAlpha() const override { return 0; }
    bool busy() const override { return false; }

private:
    static std::string At(float d) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "@%.2f", static_cast<double>(d));
        return buf;
    }
};

}  // namespace br::test
