/*
 * Checks the wind that directional and spherical zones give to a box, the global list that active
 * zones stand on, and the byte order in which a zone is stored. MakeZone puts a WindZone component
 * on a new game object; disabling the component or deactivating the object takes the zone off the
 * list that ComputeTotalWind adds up. The tests work out the expected forces again from the pulse
 * formula, with the direction scaled by the main wind in x, y and z and the turbulence in w.
 */
#include "Runtime/Scene/WindZone.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using Vorta::GameObject;

namespace
{
class WindZoneTest : public ObjectTest
{
protected:
    WindZone* MakeZone(const Vector3f& position, int mode)
    {
        GameObject* gameObject = MakeGameObject("Zone");
        gameObject->GetTransform()->SetPosition(position);
        auto* zone = static_cast<WindZone*>(AddComponentByClassName(*gameObject, "WindZone", nullptr));
        zone->SetMode(mode);
        return zone;
    }

    // The list is global, so the test compares its length with a count taken beforehand.
    static int ListLength()
    {
        int n = 0;
        const WindZoneList& zones = GetWindZoneList();
        for (const ListNode<WindZone>* node = zones.Begin(); node != zones.End(); node = node->GetNext())
            ++n;
        return n;
    }
};

// Bounds far from the origin would shift the pulse; at the origin and time 0 all three
// cosines are 1.
const AABB kOrigin(Vector3f(0, 0, 0), Vector3f(0.5F, 0.5F, 0.5F));

// Other tests leave some of these values unset and build their expected results on them, above all
// radius 20, pulse magnitude 0.5 and pulse frequency 0.01.
TEST_F(WindZoneTest, DefaultsAreSetOnConstruction)
{
    WindZone* zone = MakeZone(Vector3f::zero, WindZone::kDirectional);
    EXPECT_EQ(zone->GetRadius(), 20.0F);
    EXPECT_EQ(zone->GetWindMain(), 1.0F);
    EXPECT_EQ(zone->GetWindTurbulence(), 1.0F);
    EXPECT_EQ(zone->GetWindPulseMagnitude(), 0.5F);
    EXPECT_EQ(zone->GetWindPulseFrequency(), 0.01F);
}

TEST_F(WindZoneTest, DirectionalWindBlowsAlongTheForwardAxisWithThePulse)
{
    WindZone* zone = MakeZone(Vector3f(5, 5, 5), WindZone::kDirectional);
    zone->SetWindMain(2.0F);
    zone->SetWindTurbulence(3.0F);
    // A quarter turn about y takes the forward axis from +z to +x, so the force should appear in x
    // alone.
    zone->GetGameObject()->GetTransform()->SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, 3.14159265F / 2.0F));
    // The three cosines add up to 3, which makes the pulse 1.4995, so x is 2.999 and w 4.4985.
    const float pulse = 1.0F + 0.333F * 0.5F * 3.0F;
    Vector4f wind = zone->ComputeWindForce(kOrigin, 0.0F);
    EXPECT_NEAR(wind.x, 2.0F * pulse, 1e-5F);
    EXPECT_NEAR(wind.y, 0.0F, 1e-5F);
    EXPECT_NEAR(wind.z, 0.0F, 1e-5F);
    EXPECT_NEAR(wind.w, 3.0F * pulse, 1e-5F);

    // The pulse moves with time and with the box's x and z.
    const float a = 2.0F * 3.14159265F * 0.01F + 0.1F * 4.0F + 0.1F * -2.0F;
    // The first 2.0 in a is the time passed below, times pi and the frequency; the rest is a tenth
    // of the box's x and z. The box's y of 100 has no part in it.
    const float later = 1.0F + 0.333F * 0.5F * (std::cos(a) + std::cos(0.05F * a) + std::cos(0.375F * a));
    wind = zone->ComputeWindForce(AABB(Vector3f(4, 100, -2), Vector3f(1, 1, 1)), 2.0F);
    EXPECT_NEAR(wind.w, 3.0F * later, 1e-5F);
}

TEST_F(WindZoneTest, SphericalWindFadesToNothingAtTheRadius)
{
    WindZone* zone = MakeZone(Vector3f(0, 0, 0), WindZone::kSpherical);
    struct Case
    {
        Vector3f boxCenter;
        float falloff; // 1 - squared distance to the box / radius^2
    };
    const Case cases[] = {
        {Vector3f(0.25F, 0, 0), 1.0F},              // the box holds the zone: the full pulse
        {Vector3f(10.5F, 0, 0), 1.0F - 100.0F / 400.0F}, // nearest point 10 away
        {Vector3f(20.5F, 0, 0), 0.0F},              // nearest point exactly 20 away
        {Vector3f(0, 0, 30.0F), 0.0F},              // beyond
    };
    for (const Case& c : cases)
    {
        AABB box(c.boxCenter, Vector3f(0.5F, 0.5F, 0.5F));
        Vector4f wind = zone->ComputeWindForce(box, 0.0F);
        if (c.falloff == 0.0F)
        {
            EXPECT_EQ(wind, Vector4f()) << c.boxCenter.x << " " << c.boxCenter.z;
            continue;
        }
        const float a = 0.1F * c.boxCenter.x + 0.1F * c.boxCenter.z;
        // Main wind and turbulence stay at 1 and the time is 0, so the pulse depends on the box's
        // position alone.
        const float boxPulse = 1.0F + 0.333F * 0.5F * (std::cos(a) + std::cos(0.05F * a) + std::cos(0.375F * a));
        EXPECT_NEAR(wind.w, boxPulse * c.falloff, 1e-5F) << c.boxCenter.x;
        // Outward, towards the box's centre raised by half its height.
        Vector3f toward = NormalizeSafe(Vector3f(c.boxCenter.x, c.boxCenter.y + 0.25F, c.boxCenter.z));
        EXPECT_NEAR(wind.x, toward.x * boxPulse * c.falloff, 1e-5F);
        EXPECT_NEAR(wind.y, toward.y * boxPulse * c.falloff, 1e-5F);
    }
}

TEST_F(WindZoneTest, ZonesOnTheListAddAndLeaveWhenDisabled)
{
    const int before = ListLength();
    WindZone* first = MakeZone(Vector3f::zero, WindZone::kDirectional);
    WindZone* second = MakeZone(Vector3f(3, 0, 0), WindZone::kDirectional);
    ASSERT_EQ(ListLength(), before + 2);
    // Both zones have the same settings and rotation, and a directional zone's position does not
    // matter, so the sum is one zone's force doubled. This needs a list with no other wind on it.
    const Vector4f one = first->ComputeWindForce(kOrigin, 0.0F);
    const Vector4f sum = ComputeTotalWind(GetWindZoneList(), kOrigin, 0.0F);
    EXPECT_NEAR(sum.z, 2.0F * one.z, 1e-5F);
    EXPECT_NEAR(sum.w, 2.0F * one.w, 1e-5F);
    // No time manager in this program: the current time counts as 0.
    EXPECT_EQ(ComputeTotalWind(GetWindZoneList(), kOrigin), sum);

    second->SetEnabled(false);
    EXPECT_EQ(ListLength(), before + 1);
    first->GetGameObject()->SetActive(false);
    EXPECT_EQ(ListLength(), before);
    EXPECT_EQ(ComputeTotalWind(GetWindZoneList(), kOrigin, 0.0F), Vector4f());
    second->SetEnabled(true);
    EXPECT_EQ(ListLength(), before + 1);
}

TEST_F(WindZoneTest, FieldsTransferInTheirOrder)
{
    WindZone* zone = MakeZone(Vector3f::zero, WindZone::kSpherical);
    // Five different values, so two fields in swapped places would be noticed; floats hold them
    // exactly, which allows plain equality.
    zone->SetRadius(7.0F);
    zone->SetWindMain(0.25F);
    zone->SetWindTurbulence(0.5F);
    zone->SetWindPulseMagnitude(2.0F);
    zone->SetWindPulseFrequency(4.0F);
    const std::vector<uint8_t> bytes = WriteWith([&](BinaryWriteTransfer& transfer) { zone->Transfer(transfer); });
    // After the behaviour's part: mode, then the five floats.
    ASSERT_GE(bytes.size(), 24U);
    // Counted from the end, so the size of the behaviour's part does not matter: 4 bytes of mode
    // and 5 * 4 of floats.
    const uint8_t* tail = bytes.data() + bytes.size() - 24;
    int32_t mode;
    float floats[5];
    std::memcpy(&mode, tail, 4);
    std::memcpy(floats, tail + 4, 20);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(floats[0], 7.0F);
    EXPECT_EQ(floats[1], 0.25F);
    EXPECT_EQ(floats[2], 0.5F);
    EXPECT_EQ(floats[3], 2.0F);
    EXPECT_EQ(floats[4], 4.0F);

    // Starts as a directional zone with default values, so the checks pass only if reading
    // replaces them.
    WindZone* copy = MakeZone(Vector3f::zero, WindZone::kDirectional);
    ASSERT_TRUE(ReadWith(bytes, [&](BinaryReadTransfer& transfer) { copy->Transfer(transfer); }));
    EXPECT_EQ(copy->GetMode(), 1);
    EXPECT_EQ(copy->GetRadius(), 7.0F);
    EXPECT_EQ(copy->GetWindPulseFrequency(), 4.0F);
}
}
