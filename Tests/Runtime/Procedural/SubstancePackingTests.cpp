// Linking procedural materials in batches with the real kit (behind the recording double, which
// counts the linker's calls and makes chosen ones fail).
#include "Platform/SubstanceKit/SubstanceFormat.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Procedural/ProceduralTestSupport.h"
#include "Tests/Runtime/Procedural/RecordingSubstanceKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace SubstancePacking
{
using namespace SubstanceFormat;
using ProceduralTestSupport::MakeKitInput;
using ProceduralTestSupport::MakeKitOutput;

// "Bricks": Tint (1, colour), $outputsize (2), $randomseed (4); outputs 3 (fill with Tint) and
// 5 (noise). "Tiles": Tint (6); output 7 (fill).
std::vector<uint8_t> MakePackageBytes()
{
    // These ids and input positions are repeated in MakeBricks and MakeTiles, so a change here
    // must be made there too.
    Graph bricks;
    bricks.prototype = "Bricks";
    // Sizes are powers of two: 2 gives 2^2 = 4, so Bricks is 4 x 4 and Tiles, with 1, is 2 x 2.
    bricks.log2Width = 2;
    bricks.log2Height = 2;
    bricks.inputs = {MakeKitInput(1, "Tint", 3), MakeKitInput(2, "$outputsize", 8), MakeKitInput(4, "$randomseed", 4)};
    bricks.outputs = {MakeKitOutput(3, kOperationFill, {1}), MakeKitOutput(5, kOperationNoise, {})};
    Graph tiles;
    tiles.prototype = "Tiles";
    tiles.log2Width = 1;
    tiles.log2Height = 1;
    tiles.inputs = {MakeKitInput(6, "Tint", 3)};
    tiles.outputs = {MakeKitOutput(7, kOperationFill, {6})};
    Package package;
    package.graphs = {bricks, tiles};
    return WritePackage(package);
}

// `identifier` is the input's id in the package and `index` its position there. An identifier of 0
// marks an input stored without one, which packing then has to learn.
SubstanceInput MakeInput(const char* name, int internalType, uint32_t identifier, uint32_t index)
{
    SubstanceInput input;
    input.name = name;
    input.internalType = internalType;
    input.internalIdentifier = identifier;
    input.internalIndex = index;
    return input;
}

// The linked binary a record holds (it states its own length).
LinkedBinary ReadBinary(const SubstanceHandleRecord& record)
{
    LinkedBinary binary;
    std::string error;
    // An ASSERT cannot be used in a function that returns a value, so after a failed read the
    // caller goes on with whatever `binary` holds, and the error text shows in the test output.
    EXPECT_TRUE(ReadLinkedBinary(static_cast<const uint8_t*>(record.linkedData), 0, binary, error)) << error;
    return binary;
}

// Searches by the id of the formatted output, which a texture gives as its linked identifier, not
// by the id of the graph output. The result points into `binary`, so the binary must outlive it;
// nullptr means no output has the id.
const FormattedOutput* FindFormatted(const LinkedBinary& binary, uint32_t id)
{
    for (const FormattedOutput& output : binary.formatted)
    {
        if (output.id == id)
            return &output;
    }
    return nullptr;
}
} // namespace SubstancePacking

using namespace SubstancePacking;

// Makes materials that share one package and links them on the test's own thread through Pack.
// PackSubstances takes nothing but the batch, so it is the system made in SetUp that brings it to
// the recording kit, whose call counts the tests then read.
class SubstancePackingTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        // The package class's start-up callback made a system with the host's kit (none here).
        SubstanceSystem::DestroyInstance();
        // The system is given the address of m_Kit, so it must be destroyed before the fixture's
        // members are, which TearDown does.
        SubstanceSystem::CreateInstance(&m_Kit, PackSubstances);
        m_Package = CreateObjectFromCode<SubstanceArchive>();
        m_Package->SetPackageData(MakePackageBytes());
    }
    void TearDown() override
    {
        // Materials go while the system still exists, since they may still hold handle records
        // made with its kit. A test that destroys a material itself must also take it out of
        // m_Materials, or it would be destroyed twice here.
        for (ProceduralMaterial* material : m_Materials)
            DestroyObjectImmediateChecked(material, false);
        SubstanceSystem::DestroyInstance();
        ObjectTest::TearDown();
    }

    ProceduralTexture* MakeTexture(uint32_t outputId, int usage = 0, int type = 0, int alphaSource = 0)
    {
        ProceduralTexture* texture = CreateObjectFromCode<ProceduralTexture>(kMemTexture);
        // The graph output's id is the upper half of the UID: output 3 gives 0x300000000, and
        // GetOutputIdentifier gives 3 back. The cast must come before the shift, because shifting
        // a 32-bit value by 32 is undefined.
        texture->SetSubstanceTextureUID(uint64_t(outputId) << 32);
        texture->SetFormat(ProceduralTexture::kFormatRaw);
        texture->SetUsageMode(usage);
        texture->SetType(type);
        texture->SetAlphaSource(alphaSource);
        return texture;
    }
    ProceduralMaterial* MakeMaterial(const char* prototype, std::vector<ProceduralTexture*> textures,
                                     std::vector<SubstanceInput> inputs, uint32_t flags = 0)
    {
        ProceduralMaterial* material = CreateObjectFromCode<ProceduralMaterial>();
        material->SetName(prototype);
        material->SetPrototypeName(prototype);
        material->SetSubstancePackage(PPtr<SubstanceArchive>(m_Package->GetInstanceID()));
        std::vector<PPtr<ProceduralTexture>> pointers;
        for (ProceduralTexture* texture : textures)
            pointers.emplace_back(texture->GetInstanceID());
        material->SetTextures(pointers);
        material->GetInputs() = std::move(inputs);
        material->SetFlags(flags);
        // Set-up comes last, once the package, textures, inputs and flags are in place. A test
        // that changes the package afterwards has to run it again.
        material->SetupSubstance(false);
        m_Materials.push_back(material);
        return material;
    }
    ProceduralMaterial* MakeBricks(uint32_t flags = 0)
    {
        // Tests rely on this order: texture 0 is the fill and texture 1 the noise; input 0 is the
        // tint, 1 the size and 2 the seed.
        return MakeMaterial("Bricks", {MakeTexture(3), MakeTexture(5)},
                            {MakeInput("Tint", 3, 1, 0), MakeInput("$outputsize", 8, 2, 1), MakeInput("$randomseed", 4, 4, 2)},
                            flags);
    }
    ProceduralMaterial* MakeTiles(uint32_t flags = 0)
    {
        return MakeMaterial("Tiles", {MakeTexture(7)}, {MakeInput("Tint", 3, 6, 0)}, flags);
    }
    // Clears the recorded calls first, so counts read afterwards belong to this batch alone.
    // Failures set with FailCall stay, as ClearCalls leaves them. Linking adds the package for the
    // time of the batch, and the checks after it hold for failed batches as well: neither the
    // added mark nor the added names may remain. They look at the shared package, so a test with
    // another package checks that one itself.
    void Pack(std::vector<ProceduralMaterial*> batch)
    {
        m_Kit.ClearCalls();
        PackSubstances(batch);
        EXPECT_FALSE(m_Package->IsAdded());
        EXPECT_TRUE(m_Package->GetAddedNames().empty());
    }

    RecordingSubstanceKit m_Kit;
    SubstanceArchive* m_Package = nullptr;
    // What MakeMaterial made, and what a test added by hand, for TearDown to destroy; the pointers
    // must still be valid then.
    std::vector<ProceduralMaterial*> m_Materials;
};

TEST_F(SubstancePackingTest, ABatchSharesOneHandleAndAddsAPackageOnceForEachUseOfAPrototype)
{
    ProceduralMaterial* bricks = MakeBricks();
    ProceduralMaterial* tiles = MakeTiles();
    Pack({bricks, tiles});
    // Bricks and Tiles are different prototypes of the same package, so one copy of it serves
    // both.
    EXPECT_EQ(m_Kit.Count("PushAssemblyMemory"), 1);
    ASSERT_NE(bricks->GetHandleRecord(), nullptr);
    EXPECT_EQ(bricks->GetHandleRecord(), tiles->GetHandleRecord());
    // One reference for each material of the batch.
    EXPECT_EQ(bricks->GetHandleRecord()->referenceCount, 2);
    EXPECT_TRUE(bricks->GetHandleRecord()->ownsLinkedData);
    // Inputs in the handle's order: Bricks' three, then Tiles' Tint.
    EXPECT_EQ(bricks->GetInputs()[2].internalIndex, 2U);
    EXPECT_EQ(tiles->GetInputs()[0].internalIndex, 3U);
    // Each texture computes a formatted output of its graph output.
    const LinkedBinary binary = ReadBinary(*bricks->GetHandleRecord());
    // Two formatted outputs for Bricks (3 and 5) and one for Tiles (7).
    ASSERT_EQ(binary.formatted.size(), 3U);
    ProceduralTexture* wall = bricks->GetLoadedTextures()[0];
    EXPECT_EQ(wall->GetUnlinkedIdentifier(), 3U);
    // Two ids are in play: the unlinked one names the graph output (3), the linked one names the
    // formatted output made from it. The formatted output leads back to the graph output through
    // its channels' source.
    const FormattedOutput* formatted = FindFormatted(binary, wall->GetLinkedIdentifier());
    ASSERT_NE(formatted, nullptr);
    EXPECT_EQ(formatted->channels[0].source, 3U);
    EXPECT_EQ(formatted->format, 0);

    // Two materials of one prototype: the package goes in twice and the second copy's inputs and
    // outputs are renumbered for the second material only.
    ProceduralMaterial* first = MakeBricks();
    ProceduralMaterial* second = MakeBricks();
    Pack({first, second});
    EXPECT_EQ(m_Kit.Count("PushAssemblyMemory"), 2);
    ASSERT_NE(second->GetHandleRecord(), nullptr);
    // The first copy keeps the package's ids, so Tint is still 1 there. In the second copy it gets
    // another linked id, while internalIdentifier stays 1: renumbering does not overwrite the
    // stored id.
    EXPECT_EQ(first->GetInputs()[0].linkedIdentifier, 1U);
    EXPECT_NE(second->GetInputs()[0].linkedIdentifier, 1U);
    EXPECT_EQ(second->GetInputs()[0].internalIdentifier, 1U);
    EXPECT_EQ(first->GetInputs()[0].internalIndex, 0U);
    // The first copy's three inputs take indices 0 to 2, so the second copy's Tint comes at 3.
    EXPECT_EQ(second->GetInputs()[0].internalIndex, 3U);
    EXPECT_EQ(first->GetLoadedTextures()[0]->GetUnlinkedIdentifier(), 3U);
    EXPECT_NE(second->GetLoadedTextures()[0]->GetUnlinkedIdentifier(), 3U);
    // The output id comes from the texture's UID and stays 3, although the graph output it is
    // linked to was renumbered.
    EXPECT_EQ(second->GetLoadedTextures()[0]->GetOutputIdentifier(), 3U);
}

TEST_F(SubstancePackingTest, InputsStoredWithoutIdentifiersLearnThemFromThePackageLinkedAlone)
{
    ProceduralMaterial* known = MakeTiles();
    Pack({known});
    // The baseline: a batch whose inputs have their identifiers links once.
    EXPECT_EQ(m_Kit.Count("Link"), 1);

    // Both identifiers are 0, but the indices 0 and 2 are the inputs' places in the package, where
    // ids 1 and 4 stand. $outputsize is left out, so the seed is second in the material and third
    // in the package.
    ProceduralMaterial* unknown = MakeMaterial("Bricks", {MakeTexture(3)}, {MakeInput("Tint", 3, 0, 0), MakeInput("$randomseed", 4, 0, 2)});
    Pack({unknown});
    // One link of the package alone to learn the ids, then one for the batch.
    EXPECT_EQ(m_Kit.Count("Link"), 2);
    EXPECT_EQ(unknown->GetInputs()[0].internalIdentifier, 1U);
    EXPECT_EQ(unknown->GetInputs()[1].internalIdentifier, 4U);
    EXPECT_NE(unknown->GetHandleRecord(), nullptr);
}

TEST_F(SubstancePackingTest, AKeptBinaryIsSavedOnceAndUsedWithoutLinkingWhileClonesInOneBatchOwnTheirCopy)
{
    ProceduralMaterial* first = MakeBricks(ProceduralMaterial::kFlagKeepLinkedData);
    Pack({first});
    ASSERT_TRUE(m_Package->HasLinkedData("Bricks"));
    ASSERT_NE(first->GetHandleRecord(), nullptr);
    // The record borrows the package's copy instead of holding its own, so it must not free it.
    EXPECT_EQ(first->GetHandleRecord()->linkedData, m_Package->GetLinkedData("Bricks"));
    EXPECT_FALSE(first->GetHandleRecord()->ownsLinkedData);

    ProceduralMaterial* again = MakeBricks(ProceduralMaterial::kFlagKeepLinkedData);
    Pack({again});
    // The binary saved by the first batch is found under the prototype's name, so the linker is
    // not run at all.
    EXPECT_EQ(m_Kit.Count("Link"), 0);
    ASSERT_NE(again->GetHandleRecord(), nullptr);
    EXPECT_EQ(again->GetHandleRecord()->linkedData, m_Package->GetLinkedData("Bricks"));

    // Packed together, materials with the flag get a private copy, which the record frees.
    ProceduralMaterial* clone = MakeBricks(ProceduralMaterial::kFlagKeepLinkedData);
    // The package already has a binary for Bricks, but it describes a single copy of the graph,
    // while this batch needs a handle with two.
    ProceduralMaterial* other = MakeBricks(ProceduralMaterial::kFlagKeepLinkedData);
    Pack({clone, other});
    ASSERT_NE(clone->GetHandleRecord(), nullptr);
    EXPECT_TRUE(clone->GetHandleRecord()->ownsLinkedData);
    EXPECT_NE(clone->GetHandleRecord()->linkedData, m_Package->GetLinkedData("Bricks"));
    // The two materials share the record, so the private copy can go only when the second one lets
    // go. Releasing here runs that path inside the test, not first in TearDown.
    clone->ReleaseSubstanceHandle();
    other->ReleaseSubstanceHandle();
    EXPECT_EQ(other->GetHandleRecord(), nullptr);
}

TEST_F(SubstancePackingTest, FixedSizeAndSeedAreConstantsOfTheBinaryAndNoInputsOfTheHandle)
{
    ProceduralMaterial* bricks = MakeBricks(ProceduralMaterial::kFlagFixedSizeAndSeed);
    // The fractions show that values are cut and not rounded: 1.9 becomes 1 and 77.6 becomes 77,
    // where rounding would give 2 and 78.
    bricks->GetInputs()[1].value.scalar[0] = 1.9F;
    bricks->GetInputs()[2].value.scalar[0] = 77.6F;
    Pack({bricks});
    ASSERT_NE(bricks->GetHandleRecord(), nullptr);
    EXPECT_EQ(bricks->GetInputs()[0].internalIndex, 0U);
    // UINT32_MAX marks an input that has no place in the handle. Tint, which stays a real input,
    // keeps index 0.
    EXPECT_EQ(bricks->GetInputs()[1].internalIndex, UINT32_MAX);
    EXPECT_EQ(bricks->GetInputs()[2].internalIndex, UINT32_MAX);
    const LinkedBinary binary = ReadBinary(*bricks->GetHandleRecord());
    ASSERT_EQ(binary.constants.size(), 2U);
    // Constants follow the order of the material's inputs: $outputsize (id 2) first, then the
    // seed.
    EXPECT_EQ(binary.constants[0].inputId, 2U);
    EXPECT_EQ(binary.constants[0].values[0], 1);
    EXPECT_EQ(binary.constants[1].values[0], 77);
}

TEST_F(SubstancePackingTest, EachTexturesChannelsFollowItsUsageAndAlphaSource)
{
    // Usage 3 and 4 invert some channels through the levels; type 5 takes no alpha of its own; an
    // alpha source takes channel 0 of the first texture of that type.
    ProceduralTexture* usage3 = MakeTexture(3, 3);
    ProceduralTexture* usage4 = MakeTexture(3, 4);
    ProceduralTexture* typeFive = MakeTexture(3, 0, 5);
    ProceduralTexture* alphaFromNoise = MakeTexture(3, 0, 1, 9);
    // Type 9 is what alphaFromNoise names as its alpha source, and this is the one texture here of
    // that type.
    ProceduralTexture* noise = MakeTexture(5, 0, 9);
    SubstanceInput seed = MakeInput("$randomseed", 4, 4, 2);
    // Before linking, the seed is known to alter just output 5, the noise. Packing has to extend
    // this set.
    seed.alteredTexturesUID = {5};
    ProceduralMaterial* material =
        MakeMaterial("Bricks", {noise, usage3, usage4, typeFive, alphaFromNoise}, {MakeInput("Tint", 3, 1, 0), seed});
    Pack({material});
    ASSERT_NE(material->GetHandleRecord(), nullptr);
    const LinkedBinary binary = ReadBinary(*material->GetHandleRecord());

    struct Channel
    {
        int channel;
        float low, high;
    };
    // A missing output ends the lambda but not the test, so the other textures are still checked.
    auto expectChannels = [&](ProceduralTexture* texture, std::vector<Channel> channels, bool levels) {
        const FormattedOutput* output = FindFormatted(binary, texture->GetLinkedIdentifier());
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->levelsApply, levels);
        for (int c = 0; c < 4; ++c)
        {
            SCOPED_TRACE(c);
            // Entry c tells which channel of the source fills channel c of the texture. Levels of
            // 0 and 1 leave a value as it is; 1 and 0 turn it round, so 0.25 becomes 0.75.
            EXPECT_EQ(output->channels[c].channel, channels[c].channel);
            EXPECT_FLOAT_EQ(output->channels[c].levels[0], channels[c].low);
            EXPECT_FLOAT_EQ(output->channels[c].levels[1], channels[c].high);
        }
    };
    // Usage 3 fills the first three channels with channel 1 inverted and puts channel 0,
    // unchanged, into alpha.
    expectChannels(usage3, {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {0, 0, 1}}, true);
    // Usage 4 keeps every channel in its place and inverts channel 1 alone.
    expectChannels(usage4, {{0, 0, 1}, {1, 1, 0}, {2, 0, 1}, {3, 0, 1}}, true);
    // Alpha reads channel 0 where a plain texture would read 3. No level differs from 0 and 1, so
    // the levels are not applied.
    expectChannels(typeFive, {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {0, 0, 1}}, false);
    expectChannels(alphaFromNoise, {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {0, 0, 1}}, false);
    const FormattedOutput* mixed = FindFormatted(binary, alphaFromNoise->GetLinkedIdentifier());
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->channels[0].source, 3U);
    // The alpha's source is the noise texture's formatted output, not graph output 5 itself, so
    // one formatted output feeds another.
    EXPECT_EQ(mixed->channels[3].source, noise->GetLinkedIdentifier());
    // The seed alters the noise, and so the texture whose alpha comes from it.
    EXPECT_NE(noise->GetFlags() & ProceduralTexture::kFlagAlteredByInput, 0U);
    EXPECT_NE(alphaFromNoise->GetFlags() & ProceduralTexture::kFlagAlteredByInput, 0U);
    // usage3 is built from the same output 3 as alphaFromNoise, yet takes nothing from the noise.
    // The flag therefore belongs to the texture, not to the graph output.
    EXPECT_EQ(usage3->GetFlags() & ProceduralTexture::kFlagAlteredByInput, 0U);
    // The set holds output ids, so 3 is added on account of alphaFromNoise, though other textures
    // of output 3 do not depend on the seed.
    EXPECT_EQ(material->GetInputs()[1].alteredTexturesUID, (std::set<uint32_t>{3, 5}));
}

// An output texture destroyed before its material leaves a gap the linker passes over.
TEST_F(SubstancePackingTest, AMaterialLinksWithTheTexturesItStillHas)
{
    ProceduralMaterial* bricks = MakeBricks();
    // Fetched before the other texture is destroyed, and still at index 1 afterwards: the
    // destroyed one leaves a null entry at 0 and the list does not close up.
    ProceduralTexture* noise = bricks->GetLoadedTextures().at(1);
    DestroyObjectImmediateChecked(bricks->GetLoadedTextures().at(0), false);
    ASSERT_EQ(bricks->GetLoadedTextures().at(0), nullptr);
    Pack({bricks});
    ASSERT_TRUE(bricks->HasSubstanceHandle()) << "linked";
    EXPECT_FALSE(bricks->IsInvalid());
    // Before formatting there is just the output id, 5 here; a different linked id shows that the
    // linker made a formatted output for it.
    EXPECT_NE(noise->GetLinkedIdentifier(), noise->GetOutputIdentifier()) << "the kept output is formatted";
    DestroyObjectImmediateChecked(noise, false);
}

TEST_F(SubstancePackingTest, APackageWhoseBytesTheLinkerRefusesFailsOnlyItsMaterialAndIsNotLeftAdded)
{
    const std::vector<uint8_t> good = MakePackageBytes();
    Package huge;
    Graph graph;
    graph.prototype = "Bricks";
    // 2^20 x 2^20 is 2^40 pixels. The package is otherwise well formed, so here it is the size
    // that gets refused, unlike the cut-off bytes of the case before.
    graph.log2Width = 20;
    graph.log2Height = 20;
    graph.inputs = {MakeKitInput(1, "Tint", 3)};
    graph.outputs = {MakeKitOutput(3, kOperationFill, {1})};
    huge.graphs = {graph};
    // what the package holds | its bytes
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"nothing", {}},
        {"half of a package", std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2))},
        {"a graph of 2^20 x 2^20", WritePackage(huge)},
    };
    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE(name);
        SubstanceArchive* broken = CreateObjectFromCode<SubstanceArchive>();
        broken->SetPackageData(bytes);
        ProceduralMaterial* bricks = MakeBricks();
        // MakeBricks has already set the material up with the shared package, so set-up runs again
        // after the switch.
        bricks->SetSubstancePackage(PPtr<SubstanceArchive>(broken->GetInstanceID()));
        bricks->SetupSubstance(false);
        ProceduralMaterial* tiles = MakeTiles();
        ObjectLog log;
        Pack({bricks, tiles});
        EXPECT_TRUE(log.Contains("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)")) << log.Console();
        EXPECT_TRUE(bricks->IsInvalid());
        EXPECT_EQ(bricks->GetHandleRecord(), nullptr);
        EXPECT_FALSE(tiles->IsInvalid()) << "the other package's material is linked";
        EXPECT_NE(tiles->GetHandleRecord(), nullptr);
        // Pack checks the shared package alone, so the broken one needs its own checks that
        // nothing stays added after the refusal.
        EXPECT_FALSE(broken->IsAdded());
        EXPECT_TRUE(broken->GetAddedNames().empty());
        DestroyObjectImmediateChecked(bricks, false);
        // The material is already destroyed; the search compares pointers without reading the
        // object. Without the erase TearDown would destroy it again.
        m_Materials.erase(std::find(m_Materials.begin(), m_Materials.end(), bricks));
        DestroyObjectImmediateChecked(broken, false);
    }
}

TEST_F(SubstancePackingTest, AFailureMarksOnlyTheMaterialsItConcernsInvalidAndSaysWhy)
{
    struct Case
    {
        const char* call;
        int nth;
        const char* message;
        // Which of (bricks, tiles) end invalid.
        bool bricksInvalid, tilesInvalid;
    };
    // nth picks the material that is hit. Bricks formats two textures and Tiles one, so the third
    // SetOutputFormat belongs to Tiles. The first SelectOutputs serves the whole batch, so its
    // failure takes both materials, as do failures of the linker, the link and the handle, which
    // they share. When the first PushAssemblyMemory fails, Bricks drops out; the package was not
    // added, so Tiles pushes it again, and that second call succeeds.
    const Case cases[] = {
        {"CreateLinkerContext", 1, "Failed to initialize substance linker", true, true},
        {"CreateLinker", 1, "Failed to initialize substance linker", true, true},
        {"PushAssemblyMemory", 1, "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", true, false},
        {"SetOutputFormat", 3, "Failed to pack substance (ShuffleOutputs)", false, true},
        {"SelectOutputs", 1, "Failed to pack substances (substanceLinkerHandleSelectOutputs)", true, true},
        // Selection runs from the last material to the first: Tiles' output is the second call.
        {"SelectOutputs", 2, "Failed to pack substance (Substance_Linker_Select_Select)", false, true},
        {"Link", 1, "Failed to pack substances (substanceLinkerHandleLink)", true, true},
        {"CreateHandle", 1, "Failed to pack substances (substanceHandleInit)", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.nth));
        ProceduralMaterial* bricks = MakeBricks();
        ProceduralMaterial* tiles = MakeTiles();
        // The count starts here, and Pack does not reset it, so nth counts calls within this
        // batch.
        m_Kit.FailCall(c.call, c.nth);
        ObjectLog log;
        Pack({bricks, tiles});
        // Cleared at once, so that a countdown not yet used up cannot reach the next case or the
        // release of the handles.
        m_Kit.ClearFailures();
        EXPECT_TRUE(log.Contains(c.message)) << log.Console();
        EXPECT_EQ(bricks->IsInvalid(), c.bricksInvalid);
        EXPECT_EQ(tiles->IsInvalid(), c.tilesInvalid);
        // A material is either valid with a record or invalid without one; there is no state
        // between.
        EXPECT_EQ(bricks->GetHandleRecord() != nullptr, !c.bricksInvalid);
        EXPECT_EQ(tiles->GetHandleRecord() != nullptr, !c.tilesInvalid);
    }

    // An input the handle does not have: only its material fails.
    ProceduralMaterial* bricks = MakeBricks();
    // The package has no input with id 99. As the id is not 0, it is taken as known and no
    // learning link is made, so the mismatch shows when the batch's handle is read.
    ProceduralMaterial* stray = MakeMaterial("Tiles", {MakeTexture(7)}, {MakeInput("Gone", 3, 99, 0)});
    ObjectLog log;
    Pack({bricks, stray});
    EXPECT_TRUE(log.Contains("Failed to pack substances (SubstanceInputDesc)"));
    EXPECT_TRUE(stray->IsInvalid());
    EXPECT_NE(bricks->GetHandleRecord(), nullptr);
    // Both materials were linked into one handle, but the failed one must not keep a reference to
    // it.
    EXPECT_EQ(bricks->GetHandleRecord()->referenceCount, 1);

    // Inputs stored without kit identifiers are learnt from a handle of the package alone; when
    // that handle cannot be made, the material fails with the linker's message, not later as an
    // input the handle lacks.
    {
        ProceduralMaterial* unknown = MakeMaterial("Bricks", {MakeTexture(3)}, {MakeInput("Tint", 3, 0, 0)});
        // With unknown ids the first handle made is the one for learning. In the table above the
        // ids were known, so the same failure hit the batch's handle and gave another message.
        m_Kit.FailCall("CreateHandle", 1);
        ObjectLog learning;
        Pack({unknown});
        m_Kit.ClearFailures();
        EXPECT_TRUE(learning.Contains("Failed to initialize substance linker")) << learning.Console();
        EXPECT_FALSE(learning.Contains("SubstanceInputDesc")) << learning.Console();
        EXPECT_TRUE(unknown->IsInvalid());
        EXPECT_EQ(unknown->GetHandleRecord(), nullptr);
    }

    // Invalid materials are skipped; one without a package (a baked one) is marked invalid
    // without a message.
    ProceduralMaterial* orphan = CreateObjectFromCode<ProceduralMaterial>();
    // Not made by MakeMaterial, so it has to be listed by hand for TearDown to destroy it.
    m_Materials.push_back(orphan);
    orphan->SetTextures({PPtr<ProceduralTexture>(MakeTexture(7)->GetInstanceID())});
    orphan->SetLoadingBehavior(ProceduralMaterial::kBaked);
    orphan->SetupSubstance(false);
    // Set-up accepts a baked material without a package, so the invalid mark checked below can
    // come only from packing.
    ASSERT_FALSE(orphan->IsInvalid());
    ObjectLog quiet;
    Pack({stray, orphan});
    EXPECT_TRUE(orphan->IsInvalid());
    EXPECT_TRUE(quiet.Messages().empty());
    // With one material skipped and the other rejected, nothing is left to link, and the package
    // is never pushed.
    EXPECT_EQ(m_Kit.Count("PushAssemblyMemory"), 0);
}
