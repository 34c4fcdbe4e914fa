// The OcclusionArea and OcclusionPortal members, bound before their managed classes exist, called
// as the runtime calls them: managed objects in, values out.

#include "Runtime/Bindings/LightProbesAndOcclusionBindings.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Scene/SceneSettings.h"

#include <gtest/gtest.h>

namespace
{
// Calls the area and portal bindings with managed wrappers and compares the results with the
// native objects behind them. Values written through a binding are checked with a native getter;
// size and the open flag are also read back through the binding, so matching mistakes in a setter
// and its getter can't hide each other.
TEST(OcclusionBindingsTest, AreaAndPortalValuesPassThroughAsStored)
{
    OcclusionArea* area = CreateObjectFromCode<OcclusionArea>();
    area->Reset();
    OcclusionPortal* portal = CreateObjectFromCode<OcclusionPortal>();
    MonoObject* managedArea = GetManagedWrapperForObject(area);
    MonoObject* managedPortal = GetManagedWrapperForObject(portal);
    ASSERT_NE(nullptr, managedArea);
    ASSERT_NE(nullptr, managedPortal);

    // Starts at 9, which is neither expected result, so a getter that writes nothing fails.
    Vector3f value(9, 9, 9);
    OcclusionArea_INTERNAL_get_size(managedArea, &value);
    EXPECT_EQ(Vector3f(1, 1, 1), value) << "a reset area is a unit box";
    OcclusionArea_INTERNAL_get_center(managedArea, &value);
    EXPECT_EQ(Vector3f(0, 0, 0), value);
    // Six different magnitudes and one negative show a swapped axis, a lost sign or a centre
    // stored as the size.
    const Vector3f centre(1, -2, 3), size(4, 5, 6);
    OcclusionArea_INTERNAL_set_center(managedArea, &centre);
    OcclusionArea_INTERNAL_set_size(managedArea, &size);
    EXPECT_EQ(centre, area->GetCenter());
    EXPECT_EQ(size, area->GetSize());
    OcclusionArea_INTERNAL_get_size(managedArea, &value);
    EXPECT_EQ(size, value) << "read back as stored";

    EXPECT_TRUE(OcclusionPortal_get_open(managedPortal)) << "a new portal is open";
    OcclusionPortal_set_open(managedPortal, false);
    EXPECT_FALSE(portal->GetOpen());
    EXPECT_FALSE(OcclusionPortal_get_open(managedPortal));

    DestroyObjectNow(area);
    DestroyObjectNow(portal);
}
} // namespace
