/*
 * Checks how animation curves find the value they drive and how values travel through the bound
 * curve. A GenericBinding names its target by class id and a hashed or packed attribute; the cache
 * turns it into a BoundCurve for one transform, and the SetBoundCurve and GetBoundCurve functions
 * then write and read through that. Plain fields are bound directly, while material, sprite and
 * blend shape curves first go through a registered custom binding that encodes their path. The
 * cache exists only between the animator runtime's start-up and clean-up, so the fixture brackets
 * the whole suite with these.
 */
#include "Runtime/Animator/AnimatorModule.h"
#include "Runtime/Animator/GenericAnimationBindingCache.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/LabeledString.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/FastPropertyName.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/SerializationRenames.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/BlendshapePropertyBinding.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/RendererAnimationBinding.h"
#include "Runtime/Scene/SkinnedMeshRenderer.h"
#include "Runtime/Scene/SpriteRenderer.h"
#include "Runtime/Scene/SpriteRendererAnimationBinding.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/Sprite.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Scene/AnimatableFields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
class AnimationBindingTest : public ::testing::Test
{
protected:
    // The cache as the animator module's start-up makes it, gone again after the suite.
    static void SetUpTestSuite() { InitializeAnimatorRuntime(); }
    static void TearDownTestSuite() { CleanupAnimatorRuntime(); }

    // The cache belongs to the animator runtime; the fixture only borrows the pointer and does not
    // free it.
    void SetUp() override { m_Cache = GetGenericAnimationBindingCache(); }
    void TearDown() override
    {
        // Game objects go before the assets, so no renderer is left holding a mesh, material or
        // sprite that has already been destroyed.
        for (Vorta::GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(*gameObject);
        for (Object* object : m_Assets)
            DestroyObjectNow(object);
    }

    Vorta::GameObject* Make(const char* name, std::initializer_list<const char*> components)
    {
        Vorta::GameObject* gameObject = CreateGameObjectWithComponents(name, components);
        // Listing the object here is what gets it destroyed in TearDown, so tests must not destroy
        // it themselves.
        m_GameObjects.push_back(gameObject);
        return gameObject;
    }

    // A clip's binding for an attribute path, made by the custom binding of the type.
    GenericBinding Custom(int type, uint16_t classID, const std::string& attribute, bool pptr, bool* generated = nullptr)
    {
        GenericBinding binding;
        // The bind calls receive the target transform directly, so the path need not lead
        // anywhere. It is non-zero because path 0 stands for the animator's own object, which the
        // first test shows is treated differently.
        binding.path = 1;
        binding.classID = classID;
        binding.customType = static_cast<uint8_t>(type);
        binding.isPPtrCurve = pptr ? 1 : 0;
        // GenerateBinding writes the encoded attribute into the binding. The binding is returned
        // even when this refuses the path, so a caller that expects refusals has to look at the
        // generated flag before binding it.
        const bool made = GetRegisteredAnimationBinding(type)->GenerateBinding(attribute, pptr, binding);
        if (generated != nullptr)
            *generated = made;
        return binding;
    }

    GenericAnimationBindingCache* m_Cache = nullptr;
    std::vector<Vorta::GameObject*> m_GameObjects;
    std::vector<Object*> m_Assets;
};
} // namespace

TEST_F(AnimationBindingTest, ActiveFlagsAnimatorCurvesAndNativeFields)
{
    Vorta::GameObject* gameObject = Make("Lamp", {"Transform", "Light"});
    Transform& transform = *gameObject->GetComponent<Transform>();
    GenericBinding active;
    active.classID = 1;
    // Attributes of direct fields are stored as the CRC32 of their path and not as text, so a
    // single wrong letter gives an unrelated hash and no binding.
    active.attribute = ComputeCRC32("m_IsActive");

    animator::BoundCurve own;
    m_Cache->BindFloatCurve(active, transform, own);
    EXPECT_EQ(own.targetType, kUnboundCurve) << "the animator's own game object is never switched off";
    // Only the path changes from the attempt above; being non-zero, it now names an object below
    // the animator, whose active flag may be driven.
    active.path = 7;
    animator::BoundCurve flag;
    m_Cache->BindFloatCurve(active, transform, flag);
    ASSERT_EQ(flag.targetType, kBindGameObjectActive);
    struct Case
    {
        float value;
        bool active;
    };
    // The size of the value counts and not its sign: 0.0005 and -0.0005 switch the object off,
    // while 0.002 and -0.5 switch it on. The cut therefore lies between 0.0005 and 0.002.
    for (const Case& row : {Case{0.0005f, false}, Case{0.002f, true}, Case{-0.0005f, false}, Case{-0.5f, true}})
    {
        SetBoundCurveFloatValue(flag, row.value);
        EXPECT_EQ(gameObject->IsSelfActive(), row.active) << row.value;
        // Reading gives the state of the flag as 1 or 0, not the number last written: after 0.002
        // it is 1.
        EXPECT_EQ(GetBoundCurveFloatValue(flag), row.active ? 1.0f : 0.0f);
    }

    GenericBinding parameter;
    parameter.classID = 95;
    parameter.attribute = ComputeCRC32("Speed");
    // This curve stays unbound on purpose and serves again at the end of the test, where writes
    // and reads on an unbound curve are checked.
    animator::BoundCurve none;
    m_Cache->BindFloatCurve(parameter, transform, none);
    EXPECT_EQ(none.targetType, kUnboundCurve) << "an animator curve drives a parameter";

    Light& light = *gameObject->GetComponent<Light>();
    struct FieldCase
    {
        const char* attribute;
        bool binds;
    };
    // A colour binds one component at a time. The path m_Color names the whole record, which has
    // no single float behind it, so it is refused just like a name that does not exist.
    for (const FieldCase& row : {FieldCase{"m_Intensity", true}, FieldCase{"m_Color.g", true},
                                 FieldCase{"m_Color", false}, FieldCase{"m_NoSuchField", false}})
    {
        GenericBinding field;
        field.path = 3;
        // The class id selects the component on the transform's game object whose fields are
        // searched.
        field.classID = Light::kClassID;
        field.attribute = ComputeCRC32(row.attribute);
        animator::BoundCurve bound;
        m_Cache->BindFloatCurve(field, transform, bound);
        EXPECT_EQ(bound.targetType == kBindFloat, row.binds) << row.attribute;
        EXPECT_EQ(IsDirectFieldBinding(bound), row.binds);
        if (!row.binds)
            continue;
        // 0.625 is 5 / 8 and exact in binary, so the exact comparisons here and below hold.
        SetBoundCurveFloatValue(bound, 0.625f);
        EXPECT_EQ(GetBoundCurveFloatValue(bound), 0.625f);
    }
    // Reading through the component's own getters shows that the curve wrote into the light itself
    // and not into a copy.
    EXPECT_EQ(light.GetIntensity(), 0.625f);
    EXPECT_EQ(light.GetColor().g, 0.625f);

    // Unbound curves are skipped by writes and read as 0.
    SetBoundCurveFloatValue(none, 3.0f);
    EXPECT_EQ(GetBoundCurveFloatValue(none), 0.0f);
    SetBoundCurvePPtrValue(none, 5);
    EXPECT_EQ(GetBoundCurvePPtrValue(none), 0);
}

TEST_F(AnimationBindingTest, FieldsFlaggedNotAnimatableAndPlainBytesAreSkipped)
{
    Vorta::GameObject* gameObject = Make("Fields", {"Transform"});
    auto* fields = static_cast<AnimatableFields*>(AddComponentByClassName(*gameObject, "AnimatableFields", nullptr));
    // Adding by class name can fail, and the checks at the end read through this pointer, so the
    // test stops on null.
    ASSERT_NE(fields, nullptr);
    struct Case
    {
        const char* attribute;
        uint32_t type;
    };
    // Type trees hand a record's metaflags down to its fields, so the fields of a record flagged not
    // animatable carry the flag too.
    for (const Case& row : {Case{"plain", kBindFloat}, Case{"hidden.inner", kUnboundCurve}, Case{"hidden", kUnboundCurve},
                            Case{"hiddenFloat", kUnboundCurve}, Case{"flag", kBindFloatToBool},
                            Case{"byte", kUnboundCurve}})
    {
        GenericBinding binding;
        binding.path = 2;
        binding.classID = AnimatableFields::kClassID;
        binding.attribute = ComputeCRC32(row.attribute);
        animator::BoundCurve bound;
        m_Cache->BindFloatCurve(binding, *gameObject->GetComponent<Transform>(), bound);
        EXPECT_EQ(bound.targetType, row.type) << row.attribute;
        // Only bound rows are written, so the zeros checked below for inner and byte show that no
        // other row's write reached them.
        if (bound.targetType != kUnboundCurve)
            SetBoundCurveFloatValue(bound, 0.75f);
    }
    EXPECT_EQ(fields->plain, 0.75f);
    EXPECT_EQ(fields->hidden.inner, 0.0f);
    // The byte flagged as a boolean turns 0.75 into 1 and does not cut it down to 0, as a plain
    // conversion to an integer would.
    EXPECT_EQ(fields->flag, 1);
    EXPECT_EQ(fields->byte, 0);
}

TEST_F(AnimationBindingTest, MaterialPropertyPathsBindByKindAndComponent)
{
    const IAnimationBinding* binding = GetRegisteredAnimationBinding(kRendererMaterialPropertyBinding);
    ASSERT_NE(binding, nullptr);
    struct Case
    {
        const char* path;
        bool pptr;
        bool binds;
        uint32_t component, kind;
        const char* name;
    };
    // A single-letter suffix picks the component: a is 3 and z is 2. No suffix means a plain float
    // with component 0. Several letters, an unknown letter, an object-reference curve or a prefix
    // other than "material." are refused.
    const Case cases[] = {
        {"material._Color.a", false, true, 3, kMaterialPropertyColor, "_Color"},
        {"material._MainTex_ST.z", false, true, 2, kMaterialPropertyVector, "_MainTex_ST"},
        {"material._Cutoff", false, true, 0, kMaterialPropertyFloat, "_Cutoff"},
        {"material._Color.rgb", false, false, 0, 0, ""},
        {"material._Color.q", false, false, 0, 0, ""},
        {"material._Color.a", true, false, 0, 0, ""},
        {"materials._Color.a", false, false, 0, 0, ""},
    };
    for (const Case& row : cases)
    {
        GenericBinding generic;
        EXPECT_EQ(binding->GenerateBinding(row.path, row.pptr, generic), row.binds) << row.path;
        // A refused row stops here, since its binding carries no attribute worth decoding.
        if (!row.binds)
            continue;
        // The attribute packs three things into 32 bits: the low 28 bits of the name hash, the
        // component in bits 28 and 29, and the kind in bits 30 and 31. For _Color.a bits 28 and 29
        // are both set, which gives component 3.
        EXPECT_EQ(generic.attribute & 0x0FFFFFFFu, GetPropertyNameHash(row.name)) << row.path;
        EXPECT_EQ((generic.attribute >> 28) & 3u, row.component) << row.path;
        EXPECT_EQ(generic.attribute >> 30, row.kind) << row.path;
    }

    const IAnimationBinding* slots = GetRegisteredAnimationBinding(kRendererMaterialSlotBinding);
    GenericBinding slot;
    EXPECT_TRUE(slots->GenerateBinding("m_Materials.Array.data[2]", true, slot));
    // A slot curve needs no hash; its attribute is simply the index between the brackets.
    EXPECT_EQ(slot.attribute, 2u);
    // Slots hold object references, so the same path is refused for a float curve. A negative
    // index and a missing bracket are refused as well.
    EXPECT_FALSE(slots->GenerateBinding("m_Materials.Array.data[2]", false, slot));
    EXPECT_FALSE(slots->GenerateBinding("m_Materials.Array.data[-1]", true, slot));
    EXPECT_FALSE(slots->GenerateBinding("m_Materials.Array.data2", true, slot));
}

TEST_F(AnimationBindingTest, MaterialPropertiesGoToTheRendererAloneAndSlotsBeyondTheCountAreIgnored)
{
    Shader* shader = CreateObjectFromCode<Shader>(kMemShader);
    shader->Reset();
    ASSERT_TRUE(shader->SetScript(LabeledString(
        "Shader \"Tint\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) } SubShader { Pass { } } }")));
    m_Assets.push_back(shader);
    Material* material = Material::CreateMaterial(shader, 0);
    Material* other = Material::CreateMaterial(shader, 0);
    m_Assets.insert(m_Assets.end(), {material, other});
    // The shared material starts at 0.5. Any later change of this value would show that a curve
    // had written to the material and so to both renderers.
    material->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    Vorta::GameObject* first = Make("First", {"Transform", "MeshRenderer"});
    Vorta::GameObject* second = Make("Second", {"Transform", "MeshRenderer"});
    for (Vorta::GameObject* gameObject : {first, second})
    {
        auto* renderer = gameObject->GetComponent<MeshRenderer>();
        renderer->SetMaterialCount(2);
        // Both renderers use the same two materials, so only the property block can make them look
        // different.
        renderer->SetMaterial(material->GetInstanceID(), 0);
        renderer->SetMaterial(other->GetInstanceID(), 1);
    }
    auto* animated = first->GetComponent<MeshRenderer>();
    auto* still = second->GetComponent<MeshRenderer>();

    animator::BoundCurve red;
    // 25 is the class id that all renderer curves in these tests carry, although the component
    // found on the object is a MeshRenderer.
    m_Cache->BindFloatCurve(Custom(kRendererMaterialPropertyBinding, 25, "material._Color.r", false),
                            *first->GetComponent<Transform>(), red);
    ASSERT_EQ(red.targetType, static_cast<uint32_t>(kRendererMaterialPropertyBinding));
    EXPECT_NEAR(GetBoundCurveFloatValue(red), 0.5f, 1e-6f) << "read from the shared material";
    SetBoundCurveFloatValue(red, 0.25f);
    // The first write is what creates the block. It is checked before the dereference because the
    // renderer had none until then.
    ASSERT_NE(animated->GetPropertyBlock(), nullptr);
    const MaterialPropertyBlockData& block = *animated->GetPropertyBlock();
    ASSERT_EQ(block.entries.size(), 1u);
    // A colour is stored as one entry of four columns, even though the curve drives only red.
    EXPECT_EQ(block.entries[0].columns, 4);
    // The other three components start at 0 and are not filled from the material's 0.5, so a clip
    // that drives red alone also decides the other channels.
    EXPECT_EQ(block.values, (std::vector<float>{0.25f, 0.0f, 0.0f, 0.0f}));
    EXPECT_NE(animated->GetPropertyBlockHash(), 0u);
    EXPECT_EQ(GetBoundCurveFloatValue(red), 0.25f);
    EXPECT_EQ(still->GetPropertyBlock(), nullptr) << "the other renderer keeps the shared values";
    EXPECT_NEAR(material->GetColor(FastPropertyName("_Color")).r, 0.5f, 1e-6f);

    // A float under the same name is another shape: refused with its message.
    animator::BoundCurve asFloat;
    // Without a suffix the path encodes a plain float, one column, while the block already holds
    // _Color with four. Binding still works; the clash is found only on writing.
    m_Cache->BindFloatCurve(Custom(kRendererMaterialPropertyBinding, 25, "material._Color", false),
                            *first->GetComponent<Transform>(), asFloat);
    ObjectLog log;
    SetBoundCurveFloatValue(asFloat, 1.0f);
    EXPECT_TRUE(log.Contains("The material property is different from already stored property."));
    // The refused write left the block as it was, still with the four values of the colour.
    EXPECT_EQ(block.values.size(), 4u);

    // Slot 2 of a renderer with two materials binds, but writes wait for a third slot.
    animator::BoundCurve third;
    m_Cache->BindPPtrCurve(Custom(kRendererMaterialSlotBinding, 25, "m_Materials.Array.data[2]", true),
                           *first->GetComponent<Transform>(), third);
    ASSERT_EQ(third.targetType, static_cast<uint32_t>(kRendererMaterialSlotBinding));
    // The slot count is checked on each access and not when the curve is bound. With two materials
    // slot 2 takes no write and reads as 0; once the count is 3 the same bound curve works without
    // being bound again.
    SetBoundCurvePPtrValue(third, other->GetInstanceID());
    EXPECT_EQ(GetBoundCurvePPtrValue(third), 0);
    animated->SetMaterialCount(3);
    SetBoundCurvePPtrValue(third, other->GetInstanceID());
    EXPECT_EQ(GetBoundCurvePPtrValue(third), other->GetInstanceID());
}

TEST_F(AnimationBindingTest, ColourChannelsConvertBetweenGammaAndALinearProject)
{
    auto* settings = CreateObjectFromCode<PlayerSettings>();
    settings->m_ActiveColorSpace = 1;
    ManagerTable::SetManager(kPlayerSettingsSlot, settings);
    PlayerSettingsGraphicsQueries queries;
    // The colour space setting needs the device's agreement as well, so the query is made to say
    // yes. The assertion below then makes sure that the linear setting is really in force, since
    // the conversion checks would mean little without it.
    queries.hasColorSpaceCapability = [] { return true; };
    SetPlayerSettingsGraphicsQueries(queries);
    ASSERT_EQ(GetActiveColorSpace(), 1);

    // The names the curves bind to are shader property names the engine knows.
    FastPropertyName("_Color");
    FastPropertyName("_Offset");
    Vorta::GameObject* gameObject = Make("Linear", {"Transform", "MeshRenderer"});
    auto* renderer = gameObject->GetComponent<MeshRenderer>();
    struct Case
    {
        const char* path;
        float value, stored;
    };
    // Gamma 0.5 is linear 0.214; alpha and vector components are stored as they come.
    for (const Case& row : {Case{"material._Color.r", 0.5f, 0.21404114f}, Case{"material._Color.a", 0.5f, 0.5f},
                            Case{"material._Offset.x", 0.5f, 0.5f}})
    {
        animator::BoundCurve bound;
        m_Cache->BindFloatCurve(Custom(kRendererMaterialPropertyBinding, 25, row.path, false),
                                *gameObject->GetComponent<Transform>(), bound);
        // No material is assigned to this renderer, so the binding succeeds on the known property
        // name alone.
        ASSERT_NE(bound.targetType, kUnboundCurve) << row.path;
        SetBoundCurveFloatValue(bound, row.value);
        const MaterialPropertyBlockData& block = *renderer->GetPropertyBlock();
        // The last entry is the one just written: the first two rows share the entry of _Color,
        // and the third row adds _Offset behind it.
        const MaterialPropertyBlockData::Entry& entry = block.entries.back();
        // The final letter gives the component. Only a, r and x occur in the rows, so everything
        // but a is component 0.
        const int component = row.path[std::strlen(row.path) - 1] == 'a' ? 3 : 0;
        // The block keeps all its values in one array; the entry's offset plus the component finds
        // the float.
        EXPECT_NEAR(block.values[size_t(entry.offset + component)], row.stored, 1e-5f) << row.path;
        EXPECT_NEAR(GetBoundCurveFloatValue(bound), row.value, 1e-5f) << row.path << " reads back in gamma";
    }

    SetPlayerSettingsGraphicsQueries(PlayerSettingsGraphicsQueries());
    // The colour space is global state, so the queries and the manager slot are reset for later
    // tests. The slot is emptied before the settings object is destroyed, so it never points to a
    // dead object.
    ManagerTable::SetManager(kPlayerSettingsSlot, nullptr);
    DestroyObjectNow(settings);
}

TEST_F(AnimationBindingTest, SpriteCurvesBindOnlyTheExactObjectReferenceName)
{
    const IAnimationBinding* binding = GetRegisteredAnimationBinding(kSpriteRendererBinding);
    ASSERT_NE(binding, nullptr);
    GenericBinding generic;
    EXPECT_TRUE(binding->GenerateBinding("m_Sprite", true, generic));
    // A trailing space or a change of case is enough for a refusal, so the name is compared whole
    // and exactly.
    for (const char* refused : {"m_Sprite ", "m_sprite"})
        EXPECT_FALSE(binding->GenerateBinding(refused, true, generic)) << refused;
    EXPECT_FALSE(binding->GenerateBinding("m_Sprite", false, generic)) << "a float curve";

    Vorta::GameObject* gameObject = Make("Fish", {"Transform", "SpriteRenderer"});
    Sprite* sprite = CreateObjectFromCode<Sprite>(kMemSprites);
    m_Assets.push_back(sprite);
    animator::BoundCurve bound;
    m_Cache->BindPPtrCurve(Custom(kSpriteRendererBinding, 212, "m_Sprite", true), *gameObject->GetComponent<Transform>(),
                           bound);
    ASSERT_EQ(bound.targetType, static_cast<uint32_t>(kSpriteRendererBinding));
    SetBoundCurvePPtrValue(bound, sprite->GetInstanceID());
    // The renderer itself is asked first; reading the curve back alone would not show that the
    // sprite had reached the component.
    EXPECT_EQ(gameObject->GetComponent<SpriteRenderer>()->GetSprite().GetInstanceID(), sprite->GetInstanceID());
    EXPECT_EQ(GetBoundCurvePPtrValue(bound), sprite->GetInstanceID());
}

TEST_F(AnimationBindingTest, BlendShapeCurvesBindToTheChannelOfTheirName)
{
    Mesh* mesh = CreateObjectFromCode<Mesh>(kMemGeometry);
    m_Assets.push_back(mesh);
    // The unnamed channel in the middle puts Blink at index 2 and gives the empty name a channel
    // of its own, which the "blendShape." row below looks for.
    for (const char* name : {"Smile", "", "Blink"})
    {
        MeshBlendShapeChannel channel;
        channel.name = name;
        // The channels are filled in by hand here, so the hash has to be set along with the name
        // for a curve to find them by it.
        channel.nameHash = ComputeCRC32(name);
        mesh->GetBlendShapeData().channels.push_back(channel);
    }
    Vorta::GameObject* gameObject = Make("Face", {"Transform", "SkinnedMeshRenderer"});
    auto* renderer = gameObject->GetComponent<SkinnedMeshRenderer>();
    renderer->SetMesh(mesh->GetInstanceID());
    struct Case
    {
        const char* attribute;
        bool pptr;
        int channel; // -1: not bound
    };
    // The text after the prefix is the channel name: Blink leads to 2 and the empty rest to 1. The
    // prefix is case-sensitive, Frown matches no channel, and weights are floats, so the
    // object-reference row is refused.
    for (const Case& row : {Case{"blendShape.Blink", false, 2}, Case{"blendShape.", false, 1},
                            Case{"BlendShape.Blink", false, -1}, Case{"blendShape.Frown", false, -1},
                            Case{"blendShape.Blink", true, -1}})
    {
        bool generated = false;
        const GenericBinding generic = Custom(kBlendShapeBinding, 137, row.attribute, row.pptr, &generated);
        animator::BoundCurve bound;
        // A row can fail at two points: its path may be refused here, or its name may match no
        // channel when it is bound. In both cases the curve has to end up without the blend shape
        // type.
        if (generated)
            m_Cache->BindFloatCurve(generic, *gameObject->GetComponent<Transform>(), bound);
        EXPECT_EQ(bound.targetType == static_cast<uint32_t>(kBlendShapeBinding), row.channel >= 0) << row.attribute;
        if (row.channel < 0)
            continue;
        SetBoundCurveFloatValue(bound, 40.0f);
        EXPECT_EQ(renderer->GetBlendShapeWeight(row.channel), 40.0f) << row.attribute;
        EXPECT_EQ(GetBoundCurveFloatValue(bound), 40.0f);
        // The serialised path names a channel by its index, while the curve attribute names it by
        // its text. This check goes from curve to index, and the one after the loop goes back from
        // index 0 to Smile.
        EXPECT_EQ(bound.customBinding->CurveAttributeToSerializedPath(bound),
                  "m_BlendShapeWeights.Array.data[" + std::to_string(row.channel) + "]");
    }
    EXPECT_EQ(GetRegisteredAnimationBinding(kBlendShapeBinding)
                  ->SerializedPropertyPathToCurveAttribute(*renderer, "m_BlendShapeWeights.Array.data[0]"),
              "blendShape.Smile");

    // A channel bound before the renderer took a mesh with fewer channels: writes are refused with
    // their message and reads give 0.
    animator::BoundCurve blink;
    // The curve is bound while the mesh still has three channels, so it keeps index 2.
    m_Cache->BindFloatCurve(Custom(kBlendShapeBinding, 137, "blendShape.Blink", false),
                            *gameObject->GetComponent<Transform>(), blink);
    Mesh* smaller = CreateObjectFromCode<Mesh>(kMemGeometry);
    m_Assets.push_back(smaller);
    MeshBlendShapeChannel only;
    only.name = "Smile";
    only.nameHash = ComputeCRC32("Smile");
    smaller->GetBlendShapeData().channels.push_back(only);
    // The new mesh has a single channel, so index 2 now lies past its end. The curve is not bound
    // again, which leaves the range check to each write and read.
    renderer->SetMesh(smaller->GetInstanceID());
    ObjectLog log;
    SetBoundCurveFloatValue(blink, 10.0f);
    EXPECT_TRUE(log.Contains("Array index (2) is out of bounds")) << log.AllMessages();
    EXPECT_EQ(GetBoundCurveFloatValue(blink), 0.0f);
}

TEST_F(AnimationBindingTest, StatesStoredWithTheirOldPathFieldNameLoadIntoTheNewOne)
{
    // The rename table is global and may already exist. The test creates it only when it is absent
    // and destroys only what it created, so a table made elsewhere survives.
    const bool created = SerializationRenames::Get() == nullptr;
    if (created)
        SerializationRenames::Create();
    RegisterStateConstantRename();
    // The lookup runs from the new name to the old ones: asked for m_PathID, it gives the set of
    // stored names that load into it, here just m_ID.
    EXPECT_EQ(FindFieldNameConversions("StateConstant", "m_PathID"), (std::set<std::string>{"m_ID"}));
    if (created)
        SerializationRenames::Destroy();
}

TEST_F(AnimationBindingTest, ScriptTablesGoWhenScriptClassesAre)
{
    // The tables are cleared by hand first, so the count of 0 does not depend on what earlier
    // tests left in the shared cache.
    ClearScriptBindingTables();
    EXPECT_EQ(m_Cache->GetScriptTableCount(), 0u);
    // Clearing by hand is not enough at run time: the same function also has to be registered with
    // this global callback while the animator runtime is up.
    EXPECT_TRUE(GlobalCallbacks::Get().terrainRegistration.IsRegistered(ClearScriptBindingTables));
}
