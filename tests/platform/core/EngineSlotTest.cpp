// One object per engine: made on first use, replaced by Install, given the end of every frame.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/EngineSlot.h"
#include "support/HeadlessWorld.h"

namespace br {
namespace {

struct Service {
    virtual ~Service() = default;
    virtual const char* kind() const { return "default"; }
    virtual void OnFrameEnd(float unscaledDt) { frameEnds.push_back(unscaledDt); }
    std::vector<float> frameEnds;
};
struct Replacement : Service {
    const char* kind() const override { return "replacement"; }
};
// Has no frame end: the slot only holds it.
struct Plain {
    int value = 7;
};

TEST(EngineSlot, OneObjectPerEngineMadeOnFirstUseAndReplacedByInstall) {
    Service* first = nullptr;
    {
        test::HeadlessWorld world(50);
        first = &EngineSlot<Service>::Get();
        EXPECT_EQ(&EngineSlot<Service>::Get(), first);
        world.Frame();
        EXPECT_EQ(first->frameEnds, std::vector<float>{0.02f});

        EngineSlot<Service>::Install(std::make_unique<Replacement>());
        EXPECT_STREQ(EngineSlot<Service>::Get().kind(), "replacement");
        world.Frames(2);
        EXPECT_EQ(EngineSlot<Service>::Get().frameEnds.size(), 2u);

        EngineSlot<Service>::Install(nullptr);
        EXPECT_STREQ(EngineSlot<Service>::Get<Replacement>().kind(), "replacement");  // made anew as asked
        EXPECT_TRUE(EngineSlot<Service>::Get().frameEnds.empty());

        EngineSlot<Plain>::Get().value = 9;
        world.Frame();
        EXPECT_EQ(EngineSlot<Plain>::Get().value, 9);
    }
    test::HeadlessWorld fresh;
    EXPECT_STREQ(EngineSlot<Service>::Get().kind(), "default");
    EXPECT_TRUE(EngineSlot<Service>::Get().frameEnds.empty());
    EXPECT_EQ(EngineSlot<Plain>::Get().value, 7);
}

}  // namespace
}  // namespace br
