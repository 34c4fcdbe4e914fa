// What the managed 2-D physics tests ask of the engine beyond the API: fresh 2-D settings in
// their slot and fixed steps of the 2-D world on demand.

#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

#include <mono/metadata/loader.h>

namespace
{
void Physics2DProbe_Start()
{
    Physics2DSettings* settings = GetPhysics2DSettings();
    if (settings == nullptr)
    {
        settings = CreateObjectFromCode<Physics2DSettings>();
        ManagerTable::SetManager(kPhysics2DSettingsSlot, settings);
    }
    settings->Reset();
    settings->AwakeAfterLoad(kAwakeDefault);
}

void Physics2DProbe_Step(int count)
{
    for (int i = 0; i < count; ++i)
        if (Physics2DManager* manager = GetPhysics2DManager())
            manager->FixedUpdate();
}
} // namespace

void RegisterPhysics2DProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.Physics2DProbe::Start", reinterpret_cast<const void*>(&Physics2DProbe_Start));
    mono_add_internal_call("VortaEngineTests.Physics2DProbe::Step", reinterpret_cast<const void*>(&Physics2DProbe_Step));
}
