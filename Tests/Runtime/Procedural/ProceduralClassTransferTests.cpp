/*
 * Writes procedural materials and textures to bytes, reads them into fresh objects and compares
 * fields or bytes. MakeMaterial and MakeStoredInput fill the objects with recognisable values, and
 * the flags each test passes in decide whether reading changes them. The tests cover the stored
 * fields and the end of the material's layout, a byte-for-byte second write, the fallback for an
 * empty prototype name, and how texture format codes are read. Objects are created from code and
 * destroyed by the test that made them.
 */
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ProceduralClassTransfer
{
// Gives the fields recognisable values, so one that is lost or swapped in the transfer shows up.
// The linked identifier is set to 99 for the opposite reason: it has to come back as 0, which
// proves that it is not stored.
SubstanceInput MakeStoredInput(const char* name, int internalType, uint32_t flags)
{
    SubstanceInput input;
    input.name = name;
    input.label = std::string(name) + " label";
    input.group = "Group";
    input.type = 7;
    input.value.scalar[0] = 2.0F;
    input.value.scalar[3] = -1.5F;
    input.internalType = internalType;
    input.internalIndex = 3;
    input.internalIdentifier = 0x1234;
    input.linkedIdentifier = 99;
    input.minimum = -1.0F;
    input.maximum = 4.0F;
    input.step = 0.5F;
    input.flags = flags;
    input.alteredTexturesUID = {9, 2, 5};
    input.enumValues = {{1, "One"}, {2, "Two"}};
    return input;
}

// Both inputs get the same inputFlags, while flags belongs to the material. The identifiers 2002,
// 2004 and 2006 belong to no object made here, so the tests compare the stored identifiers and do
// not follow the references.
ProceduralMaterial* MakeMaterial(uint32_t flags, uint32_t inputFlags)
{
    ProceduralMaterial* material = CreateObjectFromCode<ProceduralMaterial>();
    material->SetName("Bricks");
    material->SetPrototypeName("Wall");
    material->SetSize(10, 11);
    material->SetTextures({PPtr<ProceduralTexture>(2002), PPtr<ProceduralTexture>(2004)});
    material->SetFlags(flags);
    material->SetLoadingBehavior(ProceduralMaterial::kCached);
    material->SetSubstancePackage(PPtr<SubstanceArchive>(2006));
    material->GetInputs() = {MakeStoredInput("Tint", 3, inputFlags), MakeStoredInput("$outputsize", 8, inputFlags)};
    material->SetAnimationUpdateRate(100);
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = uint8_t(0xA0 + i);
    material->SetHash(hash);
    return material;
}
} // namespace ProceduralClassTransfer

using namespace ProceduralClassTransfer;

class ProceduralClassTransferTest : public ObjectTest
{
};

TEST_F(ProceduralClassTransferTest, AMaterialReadKeepsEveryStoredFieldAndEndsWithItsNameRateAndHash)
{
    ProceduralMaterial* material = MakeMaterial(0x1005, SubstanceInput::kCached | SubstanceInput::kChanged);
    const std::vector<uint8_t> bytes = WriteObject(*material);
    // The expected end of the layout is the prototype name, the update rate and then the sixteen
    // hash bytes. A field written after the hash would shift the tail and fail the comparison.
    std::vector<uint8_t> tail = LayoutBytes().String("Wall").U32(100).Get();
    for (int i = 0; i < 16; ++i)
        tail.push_back(uint8_t(0xA0 + i));
    // Without this check the subtraction below could form an iterator before the start of the
    // bytes.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - std::ptrdiff_t(tail.size())));

    ProceduralMaterial* copy = CreateObjectFromCode<ProceduralMaterial>();
    ASSERT_TRUE(ReadObject(*copy, bytes));
    EXPECT_EQ(copy->GetPrototypeName(), "Wall");
    EXPECT_EQ(copy->GetWidth(), 10);
    EXPECT_EQ(copy->GetHeight(), 11);
    ASSERT_EQ(copy->GetTextures().size(), 2U);
    EXPECT_EQ(copy->GetTextures()[1].GetInstanceID(), 2004);
    EXPECT_EQ(copy->GetLoadingBehavior(), ProceduralMaterial::kCached);
    EXPECT_EQ(copy->GetSubstancePackagePPtr().GetInstanceID(), 2006);
    EXPECT_EQ(copy->GetAnimationUpdateRate(), 100);
    EXPECT_EQ(copy->GetHash().bytes[15], 0xAF);
    // Flag 0x1 does not survive reading; inputs read are no longer cached and are applied again.
    EXPECT_EQ(copy->GetFlags(), 0x1004U);
    ASSERT_EQ(copy->GetInputs().size(), 2U);
    const SubstanceInput& input = copy->GetInputs()[0];
    // The input went in as kCached and kChanged. Reading clears kCached, keeps kChanged and adds
    // kReapply.
    EXPECT_EQ(input.flags, SubstanceInput::kChanged | SubstanceInput::kReapply);
    EXPECT_EQ(input.name, "Tint");
    EXPECT_EQ(input.label, "Tint label");
    EXPECT_EQ(input.group, "Group");
    EXPECT_EQ(input.type, 7);
    EXPECT_EQ(input.value.scalar[3], -1.5F);
    EXPECT_EQ(input.internalType, 3);
    EXPECT_EQ(input.internalIndex, 3U);
    EXPECT_EQ(input.internalIdentifier, 0x1234U);
    EXPECT_EQ(input.linkedIdentifier, 0U) << "the linked identifier is not stored";
    EXPECT_EQ(input.step, 0.5F);
    // The values were given as 9, 2, 5; the set holds them in ascending order.
    EXPECT_EQ(input.alteredTexturesUID, (std::set<uint32_t>{2, 5, 9}));
    ASSERT_EQ(input.enumValues.size(), 2U);
    EXPECT_EQ(input.enumValues[1].text, "Two");
    DestroyObjectImmediateChecked(material, false);
    DestroyObjectImmediateChecked(copy, false);
}

TEST_F(ProceduralClassTransferTest, TheFormsReadingProducesAreWrittenBackByteForByte)
{
    // These flags are already in the form that reading produces: 0x1084 has bit 0 clear, and the
    // inputs carry kReapply without kCached. Flags such as 0x1005 would be changed by the read,
    // and the second write would then differ from the first.
    ProceduralMaterial* material = MakeMaterial(0x1084, SubstanceInput::kReapply | SubstanceInput::kHasRange);
    const std::vector<uint8_t> bytes = WriteObject(*material);
    ProceduralMaterial* copy = CreateObjectFromCode<ProceduralMaterial>();
    ASSERT_TRUE(ReadObject(*copy, bytes));
    EXPECT_EQ(WriteObject(*copy), bytes);

    ProceduralTexture* texture = CreateObjectFromCode<ProceduralTexture>();
    texture->SetName("Bricks_Diffuse");
    // The upper 32 bits are the output identifier, 7, and the lower 32 bits are the linked
    // identifier, 0x11.
    texture->SetSubstanceTextureUID(0x0000000700000011ULL);
    texture->SetType(5);
    texture->SetAlphaSource(2);
    texture->SetFormat(ProceduralTexture::kFormatRaw);
    texture->SetBakedData({1, 2, 3, 4, 5, 6}, TextureParameters{1, 1, 1, 4});
    texture->SetUsageMode(4);
    const std::vector<uint8_t> textureBytes = WriteObject(*texture);
    ProceduralTexture* textureCopy = CreateObjectFromCode<ProceduralTexture>();
    ASSERT_TRUE(ReadObject(*textureCopy, textureBytes));
    EXPECT_EQ(WriteObject(*textureCopy), textureBytes);
    EXPECT_EQ(textureCopy->GetOutputIdentifier(), 7U);
    EXPECT_EQ(textureCopy->GetLinkedIdentifier(), 0x11U);
    EXPECT_EQ(textureCopy->GetType(), 5);
    EXPECT_EQ(textureCopy->GetAlphaSource(), 2);
    EXPECT_EQ(textureCopy->GetOutputTextureFormat(), kTexFormatRGBA32);
    EXPECT_EQ(textureCopy->GetBakedData().size(), 6U);
    EXPECT_EQ(textureCopy->GetBakedParameters().textureFormat, 4);
    EXPECT_EQ(textureCopy->GetUsageMode(), 4);
    // The casts give the braced list one element type, which the loop needs in order to deduce it
    // from three different classes.
    for (Object* object : {static_cast<Object*>(material), static_cast<Object*>(copy), static_cast<Object*>(texture),
                           static_cast<Object*>(textureCopy)})
        DestroyObjectImmediateChecked(object, false);
}

TEST_F(ProceduralClassTransferTest, AnEmptyPrototypeNameBecomesTheObjectsName)
{
    // The object is called Bricks and its prototype Wall, so the name found after the transfer
    // shows which of the two was used as the fallback.
    ProceduralMaterial* material = MakeMaterial(0, 0);
    material->SetPrototypeName("");
    // The stored bytes carry the empty name; after the transfer, writing too, it is the object's.
    const std::vector<uint8_t> bytes = WriteObject(*material);
    EXPECT_EQ(material->GetPrototypeName(), "Bricks");
    ProceduralMaterial* copy = CreateObjectFromCode<ProceduralMaterial>();
    ASSERT_TRUE(ReadObject(*copy, bytes));
    EXPECT_EQ(copy->GetPrototypeName(), "Bricks");
    DestroyObjectImmediateChecked(material, false);
    DestroyObjectImmediateChecked(copy, false);
}

TEST_F(ProceduralClassTransferTest, AnyTextureFormatCodeButRawReadsAsCompressed)
{
    for (int stored : {0, 1, 7, -1, 2})
    {
        SCOPED_TRACE(stored);
        ProceduralTexture* texture = CreateObjectFromCode<ProceduralTexture>();
        // The two patterns mark the spot in the written bytes where the format follows. The marker
        // is type, alpha source and a format of 0, which is what a new texture writes, so the
        // format begins 8 bytes into the match.
        texture->SetType(0x11111111);
        texture->SetAlphaSource(0x22222222);
        std::vector<uint8_t> bytes = WriteObject(*texture);
        const std::vector<uint8_t> marker = LayoutBytes().U32(0x11111111).U32(0x22222222).U32(0).Get();
        auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
        // The copy below writes through this iterator, so the marker must have been found.
        ASSERT_NE(at, bytes.end());
        // The code is stored as 32 bits, so -1 becomes 0xFFFFFFFF. Of the five codes only 1 is
        // read as raw; the other four read as 0.
        const std::vector<uint8_t> format = LayoutBytes().U32(uint32_t(stored)).Get();
        std::copy(format.begin(), format.end(), at + 8);
        ProceduralTexture* copy = CreateObjectFromCode<ProceduralTexture>();
        ASSERT_TRUE(ReadObject(*copy, bytes));
        EXPECT_EQ(copy->GetFormat(), stored == 1 ? 1 : 0);
        EXPECT_EQ(copy->GetOutputTextureFormat(), stored == 1 ? kTexFormatRGBA32 : kTexFormatPVRTC_RGBA4);
        DestroyObjectImmediateChecked(texture, false);
        DestroyObjectImmediateChecked(copy, false);
    }
}
