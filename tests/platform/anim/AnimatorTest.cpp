// Animator parameters as game code sets them and the front end reads them.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "support/HeadlessWorld.h"

using namespace br;

TEST(Animator, ParametersComeIntoBeingWhenFirstSet) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    auto* a = CreateObject("chicken")->AddComponent<Animator>();
    // Reading an unset parameter gives false or zero and must not create it: otherwise Walk would
    // come first in the list checked below, not Idle.
    EXPECT_FALSE(a->GetBool("Walk"));
    EXPECT_EQ(a->GetFloat("Speed_f"), 0.0f);
    a->SetBool("Idle", true);
    // Setting false still creates the parameter, although a read would give the same value without
    // it.
    a->SetBool("Eat", false);
    a->SetBool("Walk", false);
    a->SetFloat("Speed_f", 0.3f);
    EXPECT_TRUE(a->GetBool("Idle"));
    EXPECT_FALSE(a->GetBool("idle"));  // case-sensitive
    EXPECT_FLOAT_EQ(a->GetFloat("Speed_f"), 0.3f);
    ASSERT_EQ(a->parameters().size(), 4u);
    EXPECT_EQ(a->parameters()[0].name, "Idle");
    EXPECT_EQ(a->parameters()[3].type, Animator::ParameterType::Float);
}

TEST(Animator, ChangeCountMovesOnlyOnRealChanges) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    auto* a = CreateObject("watcher")->AddComponent<Animator>();
    a->SetBool("Runing", true);
    a->SetFloat("Speed_f", 0.55f);
    // Taken once both parameters exist, so that only the repeated and changed sets below are
    // measured.
    const auto n = a->changeCount();
    a->SetBool("Runing", true);
    a->SetFloat("Speed_f", 0.55f);
    EXPECT_EQ(a->changeCount(), n);
    a->SetFloat("Speed_f", 0);
    EXPECT_EQ(a->changeCount(), n + 1);
}

TEST(Animator, WrongTypesAndNonFiniteValuesAreLoggedAndRefused) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    auto* a = CreateObject("a")->AddComponent<Animator>();
    a->SetBool("Walk", true);
    // The first set made Walk a bool, so this is refused with a warning; the NAN and the bool for
    // Speed_f bring the other two.
    a->SetFloat("Walk", 1);
    a->SetFloat("Speed_f", 0.3f);
    a->SetFloat("Speed_f", NAN);
    a->SetBool("Speed_f", true);
    EXPECT_TRUE(a->GetBool("Walk"));
    EXPECT_EQ(a->GetFloat("Walk"), 0.0f);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed_f"), 0.3f);
    // Counted after the reads, so GetFloat on the bool Walk must give zero without a warning of
    // its own.
    EXPECT_EQ(world.LogLines(LogLevel::Warning).size(), 3u);
}
