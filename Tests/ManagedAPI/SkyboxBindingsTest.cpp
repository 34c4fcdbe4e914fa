// The Skybox members, bound before their managed class exists, called as the runtime calls them:
// managed objects in, managed objects out.

#include "Runtime/Bindings/SkyboxBindings.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Shading/Material.h"

#include <gtest/gtest.h>

namespace
{
// Each read looks the material up again from the stored instance ID, so the getter can answer null
// once the material is gone even though the skybox still holds its ID.
TEST(SkyboxBindingsTest, TheMaterialIsStoredByReferenceAndReadsBackWhileItLives)
{
    Skybox* skybox = CreateObjectFromCode<Skybox>();
    Material* material = CreateObjectFromCode<Material>();
    Skybox* other = CreateObjectFromCode<Skybox>();
    MonoObject* managedSkybox = GetManagedWrapperForObject(skybox);
    MonoObject* managedMaterial = GetManagedWrapperForObject(material);
    ASSERT_NE(nullptr, managedSkybox);
    ASSERT_NE(nullptr, managedMaterial);

    EXPECT_EQ(nullptr, Skybox_get_material(managedSkybox)) << "no material at first";
    Skybox_set_material(managedSkybox, managedMaterial);
    EXPECT_EQ(material->GetInstanceID(), skybox->GetMaterialInstanceID());
    EXPECT_EQ(managedMaterial, Skybox_get_material(managedSkybox)) << "the material's own managed object";

    // The first skybox has its material by now, so a value kept in shared state would show up here
    // as a non-null answer.
    EXPECT_EQ(nullptr, Skybox_get_material(GetManagedWrapperForObject(other))) << "each skybox its own material";
    Skybox_set_material(managedSkybox, nullptr);
    EXPECT_EQ(0, skybox->GetMaterialInstanceID()) << "null stores none";

    // The null set above cleared the ID. It is stored again so that the null read after the
    // destroy comes from the dead material and not from an empty slot.
    skybox->SetMaterialInstanceID(material->GetInstanceID());
    DestroyObjectNow(material);
    EXPECT_EQ(nullptr, Skybox_get_material(managedSkybox)) << "a destroyed material reads as none";
    DestroyObjectNow(other);
    DestroyObjectNow(skybox);
}
} // namespace
