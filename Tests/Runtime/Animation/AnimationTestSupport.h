#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <initializer_list>
#include <utility>

// Clips made for a test are destroyed with it.
class AnimationClipTest : public ObjectTest
{
protected:
    void TearDown() override;
    AnimationClip* NewClip(const char* name = "Clip");

    std::vector<int> m_Clips;
};

// The controller base with a test handler of "OnDidModifyAnimatorController" on HandlerComponent
// (Tests/Runtime/Animator/RuntimeAnimatorControllerTests.cpp).
void EnrolAnimatorControllerTestClasses();

// A float curve through the (time, value) keys with zero slopes.
AnimationCurve MakeCurve(std::initializer_list<std::pair<float, float>> keys);
