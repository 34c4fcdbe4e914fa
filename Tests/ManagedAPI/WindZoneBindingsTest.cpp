// The WindZone members, bound before their managed class exists, called as the runtime calls
// them on a zone's managed object.

#include "Runtime/Bindings/WindZoneBindings.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Scene/WindZone.h"

#include <gtest/gtest.h>

namespace
{
// The zone's managed object goes through the bindings while the native getters look at the same
// zone directly, so a getter and setter that agreed on the wrong field would still be caught.
TEST(WindZoneBindingsTest, EachPropertyStoresAndAnswersItsOwnField)
{
    WindZone* zone = CreateObjectFromCode<WindZone>();
    MonoObject* managed = GetManagedWrapperForObject(zone);
    ASSERT_NE(nullptr, managed);

    EXPECT_EQ(WindZone_get_mode(managed), WindZone::kDirectional) << "a new zone is directional";
    WindZone_set_mode(managed, WindZone::kSpherical);
    EXPECT_EQ(zone->GetMode(), WindZone::kSpherical);
    EXPECT_EQ(WindZone_get_mode(managed), WindZone::kSpherical);

    struct Property
    {
        const char* name;
        float (*get)(MonoObject*);
        void (*set)(MonoObject*, float);
        float (WindZone::*field)() const;
        float initial;
    };
    const Property properties[] = {
        {"radius", WindZone_get_radius, WindZone_set_radius, &WindZone::GetRadius, 20.0F},
        {"windMain", WindZone_get_windMain, WindZone_set_windMain, &WindZone::GetWindMain, 1.0F},
        {"windTurbulence", WindZone_get_windTurbulence, WindZone_set_windTurbulence, &WindZone::GetWindTurbulence, 1.0F},
        {"windPulseMagnitude", WindZone_get_windPulseMagnitude, WindZone_set_windPulseMagnitude, &WindZone::GetWindPulseMagnitude, 0.5F},
        {"windPulseFrequency", WindZone_get_windPulseFrequency, WindZone_set_windPulseFrequency, &WindZone::GetWindPulseFrequency, 0.01F},
    };
    // The five properties receive 3.25, 4.75, 6.25, 7.75 and 9.25. All differ from each other and
    // from the initial values, so neither a setter that does nothing nor one that writes to a
    // neighbour can pass.
    float value = 3.25F;
    for (const Property& p : properties)
    {
        // Read just before its own first write, so this also fails if an earlier setter in the
        // table changed it.
        EXPECT_FLOAT_EQ(p.get(managed), p.initial) << p.name;
        p.set(managed, value);
        EXPECT_FLOAT_EQ((zone->*p.field)(), value) << p.name << " is stored in its own field";
        value += 1.5F;
    }
    // Every setter reached only its field: each still reads what was written to it.
    value = 3.25F;
    // The same order and step rebuild the same values: windMain, second in the table, must still
    // read 4.75.
    for (const Property& p : properties)
    {
        EXPECT_FLOAT_EQ(p.get(managed), value) << p.name;
        value += 1.5F;
    }
    DestroyObjectNow(zone);
}
} // namespace
