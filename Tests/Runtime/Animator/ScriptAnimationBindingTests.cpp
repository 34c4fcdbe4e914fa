// Script fields and a script's enabled flag driven through the generic binding cache, in the real
// managed runtime; the script tables go with an assembly reload.

#include "Runtime/Animator/AnimatorModule.h"
#include "Runtime/Animator/GenericAnimationBindingCache.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/BehaviourTestSupport.h"

#include <gtest/gtest.h>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

namespace
{
// Starts the animator runtime before each test and cleans it up afterwards, once the host object
// and its behaviours are gone.
class ScriptAnimationBindingTest : public ScriptingRuntimeStarted, public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestManager();
        InitializeAnimatorRuntime();
        // The script module registers its binding with its class; this program's host may not.
        if (GetRegisteredAnimationBinding(kMonoBehaviourEnabledBinding) == nullptr)
            RegisterMonoBehaviourPropertyBinding();
    }
    void TearDown() override
    {
        // The lookup goes by instance ID because the test may have destroyed the host itself; a
        // kept pointer would then dangle. When nothing is found, nothing is destroyed.
        if (auto* gameObject = ObjectCast<Vorta::GameObject>(Object::FindLoaded(m_Host)))
            DestroyObjectImmediateChecked(gameObject, true);
        CleanupAnimatorRuntime();
    }

    // The attribute is the CRC32 of the whole field path, so "tuning.gain" is hashed as one
    // string. The script's ID tells this behaviour's class from other scripts that share the
    // MonoBehaviour class ID.
    GenericBinding FieldBinding(MonoBehaviour& behaviour, const char* field)
    {
        GenericBinding binding;
        binding.path = 1;
        binding.classID = MonoBehaviour::kClassID;
        binding.script.SetInstanceID(behaviour.GetScript().GetInstanceID());
        binding.attribute = ComputeCRC32(field);
        return binding;
    }

    // Reads the managed object through Mono, independent of the cache under test. Mono copies the
    // raw field into value, so T must match the field's type in size, and the named field must
    // exist.
    template <typename T>
    T ManagedField(MonoBehaviour& behaviour, const char* name)
    {
        T value{};
        mono_field_get_value(behaviour.GetInstance(), mono_class_get_field_from_name(behaviour.GetClass(), name), &value);
        return value;
    }

    int m_Host = 0;
};
} // namespace

TEST_F(ScriptAnimationBindingTest, FloatBoolAndEnabledCurvesWriteTheBehaviour)
{
    Vorta::GameObject* host = NewTestGameObject("Animated");
    m_Host = host->GetInstanceID();
    MonoBehaviour* behaviour = AddTestScript(*host, "AnimatedFields");
    ASSERT_NE(behaviour, nullptr);
    ASSERT_NE(behaviour->GetInstance(), nullptr);
    GenericAnimationBindingCache& cache = *GetGenericAnimationBindingCache();
    Transform& transform = *host->GetComponent<Transform>();

    animator::BoundCurve speed, glowing, count;
    cache.BindFloatCurve(FieldBinding(*behaviour, "speed"), transform, speed);
    cache.BindFloatCurve(FieldBinding(*behaviour, "glowing"), transform, glowing);
    cache.BindFloatCurve(FieldBinding(*behaviour, "count"), transform, count);
    EXPECT_EQ(speed.targetType, kBindFloat);
    EXPECT_EQ(glowing.targetType, kBindFloatToBool);
    // The curve stays unbound instead of failing, so a clip may name a field that cannot be
    // driven.
    EXPECT_EQ(count.targetType, kUnboundCurve) << "an int is not animatable";
    // A field of another managed object is not the behaviour's to write through an offset.
    animator::BoundCurve gain;
    cache.BindFloatCurve(FieldBinding(*behaviour, "tuning.gain"), transform, gain);
    EXPECT_EQ(gain.targetType, kUnboundCurve) << "a field outside the managed instance is skipped";
    EXPECT_EQ(speed.targetObject, behaviour);
    // Four fields have been looked up by now, one of each outcome or more, and they share the
    // table.
    EXPECT_EQ(cache.GetScriptTableCount(), 1u) << "one table for the script class";

    SetBoundCurveFloatValue(speed, 2.5f);
    SetBoundCurveFloatValue(glowing, 1.0f);
    EXPECT_EQ(ManagedField<float>(*behaviour, "speed"), 2.5f);
    EXPECT_TRUE(ManagedField<bool>(*behaviour, "glowing"));
    EXPECT_EQ(GetBoundCurveFloatValue(speed), 2.5f);
    // A bool field does not take every nonzero value as true: 0.0005 must write false.
    SetBoundCurveFloatValue(glowing, 0.0005f);
    EXPECT_FALSE(ManagedField<bool>(*behaviour, "glowing"));

    // Another script's binding on the same game object finds nothing.
    GenericBinding elsewhere = FieldBinding(*behaviour, "speed");
    // Path, class and attribute stay equal, so only the script's ID can make this lookup fail.
    elsewhere.script.SetInstanceID(elsewhere.script.GetInstanceID() + 1000);
    animator::BoundCurve none;
    cache.BindFloatCurve(elsewhere, transform, none);
    EXPECT_EQ(none.targetType, kUnboundCurve);

    GenericBinding enabled;
    enabled.path = 1;
    enabled.classID = MonoBehaviour::kClassID;
    enabled.script.SetInstanceID(behaviour->GetScript().GetInstanceID());
    enabled.customType = kMonoBehaviourEnabledBinding;
    // The registered binding fills in the rest from the property name, and the cache can bind the
    // result only if that succeeds.
    ASSERT_TRUE(GetRegisteredAnimationBinding(kMonoBehaviourEnabledBinding)->GenerateBinding("m_Enabled", false, enabled));
    animator::BoundCurve flag;
    cache.BindFloatCurve(enabled, transform, flag);
    // A custom binding's curve carries the binding's own ID as target type, unlike the plain float
    // and bool kinds above.
    ASSERT_EQ(flag.targetType, static_cast<uint32_t>(kMonoBehaviourEnabledBinding));
    SetBoundCurveFloatValue(flag, 0.0f);
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_EQ(GetBoundCurveFloatValue(flag), 0.0f);
    SetBoundCurveFloatValue(flag, 1.0f);
    EXPECT_TRUE(behaviour->GetEnabled());

    // A reload replaces the script classes: their tables go first.
    DestroyObjectImmediateChecked(host, true);
    // Zero tells TearDown that there is no host left to destroy.
    m_Host = 0;
    DestroyTestScripts();
    MonoManager& manager = TestManager();
    EXPECT_EQ(MonoManager::kReloadSucceeded, manager.ReloadAssemblies(manager.GetAvailableAssemblyMask()));
    // The cache reference taken at the start is still used here: a reload empties the cache's
    // script tables but must keep the cache itself.
    EXPECT_EQ(cache.GetScriptTableCount(), 0u);
}
