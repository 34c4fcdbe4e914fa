// A material's preset through the procedural texture system: the real kit and worker, the real
// device over the headless surface.
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Procedural/ProceduralTestSupport.h"
#include "Tests/Runtime/Procedural/RecordingSubstanceKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ProceduralTestSupport;

// Fixture whose tests share one kit, one host and one fill package. MakeMaterial adds to
// m_Materials, and TearDown destroys what was collected there, so a test can make as many
// materials as it needs without cleaning up.
class ProceduralMaterialPresetTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        // The host creates the device and the substance system, so it starts before the package
        // and the materials that are linked through that system.
        m_Host.Start(m_Kit);
        m_Package = CreateObjectFromCode<SubstanceArchive>();
        m_Package->SetPackageData(FillPackageBytes(true));
    }
    void TearDown() override
    {
        // Materials go while the system still exists, because Stop destroys it.
        for (ProceduralMaterial* material : m_Materials)
            DestroyObjectImmediateChecked(material, false);
        m_Host.Stop();
        ObjectTest::TearDown();
    }

    // A readable, linked material of the fill graph with Tint (r, g, b, 1) and $outputsize (1, 1).
    ProceduralMaterial* MakeMaterial(float r, float g, float b)
    {
        ProceduralMaterial* material = CreateObjectFromCode<ProceduralMaterial>();
        m_Materials.push_back(material);
        material->SetPrototypeName("Fill");
        material->SetFlags(ProceduralMaterial::kFlagReadable);
        material->SetSubstancePackage(PPtr<SubstanceArchive>(m_Package->GetInstanceID()));
        ProceduralTexture* texture = CreateObjectFromCode<ProceduralTexture>(kMemTexture);
        // The upper 32 bits hold 3, the output id in FillPackageBytes; both inputs below name the
        // same 3 as the texture they alter. The cast comes before the shift because a 32-bit value
        // cannot be shifted by 32.
        texture->SetSubstanceTextureUID(uint64_t(3) << 32);
        texture->SetFormat(ProceduralTexture::kFormatRaw);
        material->SetTextures({PPtr<ProceduralTexture>(texture->GetInstanceID())});
        SubstanceInput tint;
        tint.name = "Tint";
        tint.internalType = 3;
        // Ids 1 and 2 and types 3 and 8 repeat what FillPackageBytes gives its two kit inputs.
        tint.internalIdentifier = 1;
        tint.alteredTexturesUID = {3};
        tint.value.scalar[0] = r;
        tint.value.scalar[1] = g;
        tint.value.scalar[2] = b;
        tint.value.scalar[3] = 1.0F;
        SubstanceInput size;
        size.name = "$outputsize";
        size.internalType = 8;
        size.internalIdentifier = 2;
        size.internalIndex = 1;
        size.alteredTexturesUID = {3};
        // Equal to the graph's log2Width and log2Height of 1, which stand for 2 x 2 pixels.
        size.value.scalar[0] = size.value.scalar[1] = 1.0F;
        material->GetInputs() = {tint, size};
        material->SetupSubstance(false);
        std::vector<ProceduralMaterial*> batch{material};
        PackSubstances(batch);
        EXPECT_NE(material->GetHandleRecord(), nullptr);
        return material;
    }
    static std::vector<uint8_t> FirstPixel(ProceduralMaterial* material)
    {
        // With fewer than four bytes kept, the result is empty, so a comparison fails instead of
        // reading past the end.
        const std::vector<uint8_t>& kept = material->GetLoadedTextures().at(0)->GetBakedData();
        return kept.size() < 4 ? std::vector<uint8_t>() : std::vector<uint8_t>(kept.begin(), kept.begin() + 4);
    }

    // The system is given a pointer to this kit, so the kit has to outlive it; TearDown stops the
    // host before the members are destroyed.
    RecordingSubstanceKit m_Kit;
    GenerationHost m_Host;
    SubstanceArchive* m_Package = nullptr;
    std::vector<ProceduralMaterial*> m_Materials;
};

TEST_F(ProceduralMaterialPresetTest, APresetReadBackSetsTheValuesItNamesAndRebuilds)
{
    ProceduralMaterial* green = MakeMaterial(0, 1, 0);
    ProceduralMaterial* red = MakeMaterial(1, 0, 0);
    // The size is never taken from a preset.
    green->GetInputs()[1].value.scalar[0] = 3.0F;
    // Green now holds size 3 and red 1, so the check of red's size below can tell a skipped value
    // from a copied one.
    const std::string preset = green->GetPreset();
    EXPECT_NE(preset.find("identifier=\"Tint\""), std::string::npos);

    ASSERT_TRUE(red->SetPreset(preset));
    EXPECT_TRUE(SubstanceSystem::Get()->IsMaterialBusy(red)) << "setting a preset requests a rebuild";
    // The pixels may be compared only after the rebuild has finished. Tint (0, 1, 0, 1) then gives
    // the bytes 0, 255, 0, 255.
    SubstanceSystem::Get()->WaitForMaterial(red);
    EXPECT_EQ(FirstPixel(red), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_FLOAT_EQ(red->GetInputs()[0].value.scalar[0], 0.0F);
    EXPECT_FLOAT_EQ(red->GetInputs()[0].value.scalar[1], 1.0F);
    EXPECT_FLOAT_EQ(red->GetInputs()[1].value.scalar[0], 1.0F);
    // Green cannot serve for this comparison because its size was changed to 3; a new material has
    // the same tint and the size 1.
    EXPECT_EQ(red->GetPreset(), MakeMaterial(0, 1, 0)->GetPreset());
}

TEST_F(ProceduralMaterialPresetTest, ATextOfAnotherFormatVersionChangesNothingAndRequestsNoRebuild)
{
    ProceduralMaterial* red = MakeMaterial(1, 0, 0);
    const std::string before = red->GetPreset();
    std::string other = MakeMaterial(0, 0, 1)->GetPreset();
    // The first "1.0" is the version in the opening tag, not the start of the blue value 1.000000
    // further on. The rest stays a valid blue preset, so a value wrongly applied to red would
    // show.
    other.replace(other.find("1.0"), 3, "2.0");
    EXPECT_FALSE(red->SetPreset(other));
    EXPECT_FALSE(SubstanceSystem::Get()->IsMaterialBusy(red));
    EXPECT_EQ(red->GetPreset(), before);
    // A preset that is only its first line still rebuilds.
    EXPECT_TRUE(red->SetPreset("<sbspresets formatversion=\"1.0\" count=\"1\">"));
    EXPECT_TRUE(SubstanceSystem::Get()->IsMaterialBusy(red));
    SubstanceSystem::Get()->WaitForMaterial(red);
    // No input line was read, so the rebuild ran with the old values.
    EXPECT_EQ(red->GetPreset(), before);
}
