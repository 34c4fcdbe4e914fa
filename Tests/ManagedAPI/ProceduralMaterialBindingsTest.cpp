// The ProceduralMaterial members, bound before their managed class and the procedural front end
// exist, called as the runtime calls them over a test front end and test materials.

#include "Runtime/Bindings/ProceduralMaterialBindings.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Textures/IProceduralModule.h"
#include "Tests/ManagedAPI/TestProceduralModule.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Calls the bound ProceduralMaterial functions directly on a managed wrapper and checks both what
// they return and what they leave in the test module. The fixture makes one material named Reef
// and installs its own module as the global front end. Tests set up inputs, flags and textures
// through State(), make the calls, then read the same state back. The module also keeps a list of
// the requests that reach it, which lets tests check their order and number, and LogCapture does
// the same for messages.
Object* NewObjectOfClass(int classID, const char* name = nullptr)
{
    Object* object = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    if (name != nullptr)
        object->SetName(name);
    return Object::AssignNewRuntimeInstanceID(object);
}

// Fills only the first of the input's values; whatever is not set here keeps the initial value
// ProceduralInput gives it.
ProceduralInput Input(const char* name, int type, float value, int internalType = 0)
{
    ProceduralInput input;
    input.name = name;
    input.type = type;
    input.value[0] = value;
    input.internalType = internalType;
    return input;
}

MonoString* S(const char* text)
{
    return NewScriptingString(text);
}

// Mono copies the field's raw bytes into value, so T must match the managed field's storage: a
// managed bool is read as uint8_t, a string or array as a pointer.
template <typename T>
T FieldOf(MonoObject* object, const char* field)
{
    T value{};
    mono_field_get_value(object, mono_class_get_field_from_name(GetScriptingObjectClass(object), field), &value);
    return value;
}

std::string StringFieldOf(MonoObject* object, const char* field)
{
    return ScriptingStringToUTF8(FieldOf<MonoString*>(object, field));
}

class ProceduralMaterialBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        material = NewObjectOfClass(IProceduralModule::kProceduralMaterialClassID, "Reef");
        ASSERT_NE(nullptr, material);
        self = GetManagedWrapperForObject(material);
        ASSERT_NE(nullptr, self);
        SetIProceduralModule(&module);
    }

    void TearDown() override
    {
        // The module is a member of the fixture and dies with it, so the global pointer must be
        // cleared here and not outlive the test.
        SetIProceduralModule(nullptr);
        DestroyObjectNow(material);
    }

    // Indexing adds a default state when the material has none, so merely calling this changes
    // module.states.
    ProceduralMaterialState& State() { return module.states[material->GetInstanceID()]; }

    Object* material = nullptr;
    MonoObject* self = nullptr;
    TestProceduralModule module;
};

TEST_F(ProceduralMaterialBindingsTest, ValuesAreReadAndWrittenByTheFirstInputOfTheNameUnderTheInputLock)
{
    // The getter returns an option's index, not its value: 7.9 becomes 7, which is the value of
    // the second option, so the answer is 1.
    ProceduralInput pattern = Input("Pattern", 4, 7.9F);
    pattern.enumValues = {{3, "Dots"}, {7, "Waves"}};
    State().inputs = {Input("Roughness", 0, 0.25F), Input("Tiled", 1, 0.5F), Input("Tint", 3, 0.0F), pattern,
                      Input("Roughness", 0, 9.0F)};

    EXPECT_FLOAT_EQ(0.25F, ProceduralMaterial_GetProceduralFloat(self, S("Roughness"))) << "the first of two";
    EXPECT_EQ(0, ProceduralMaterial_GetProceduralBoolean(self, S("Tiled"))) << "0.5 is not above 0.5";
    EXPECT_EQ(1, ProceduralMaterial_GetProceduralEnum(self, S("Pattern"))) << "7.9 truncates to the option 7";

    ProceduralMaterial_SetProceduralFloat(self, S("Roughness"), 0.8F);
    ProceduralMaterial_SetProceduralBoolean(self, S("Tiled"), 1);
    // A boolean is kept in the input's float: true is stored as 1.0, which is above the 0.5 limit
    // of the boolean getter.
    EXPECT_FLOAT_EQ(1.0F, ProceduralMaterial_GetProceduralFloat(self, S("Tiled")));
    EXPECT_EQ(1, ProceduralMaterial_GetProceduralBoolean(self, S("Tiled")));
    const ColorRGBAf tint(0.1F, 0.2F, 0.3F, 0.4F);
    ProceduralMaterial_INTERNAL_CALL_SetProceduralColor(self, S("Tint"), &tint);
    const ColorRGBAf readTint = ProceduralMaterial_GetProceduralColor(self, S("Tint"));
    EXPECT_EQ(std::vector<float>({0.1F, 0.2F, 0.3F, 0.4F}), std::vector<float>({readTint.r, readTint.g, readTint.b, readTint.a}));
    const Vector4f offset(1.0F, -2.0F, 3.0F, -4.0F);
    // The vector goes to the input that has just taken the colour. Both kinds of call use the same
    // four values, and negative components come back unclamped.
    ProceduralMaterial_INTERNAL_CALL_SetProceduralVector(self, S("Tint"), &offset);
    const Vector4f readOffset = ProceduralMaterial_GetProceduralVector(self, S("Tint"));
    EXPECT_EQ(std::vector<float>({1.0F, -2.0F, 3.0F, -4.0F}),
              std::vector<float>({readOffset.x, readOffset.y, readOffset.z, readOffset.w}));
    // The setter turns the index into the option's value, so index 0 stores 3.0, the value of
    // Dots.
    ProceduralMaterial_SetProceduralEnum(self, S("Pattern"), 0);
    EXPECT_FLOAT_EQ(3.0F, State().inputs[3].value[0]);
    EXPECT_EQ(0, ProceduralMaterial_GetProceduralEnum(self, S("Pattern")));
    // Refused enumeration indices and absent inputs change nothing and tell the front end nothing.
    ProceduralMaterial_SetProceduralEnum(self, S("Pattern"), -1);
    // With two options the valid indices are 0 and 1, so -1 and 2 are the nearest refused ones on
    // either side.
    ProceduralMaterial_SetProceduralEnum(self, S("Pattern"), 2);
    ProceduralMaterial_SetProceduralFloat(self, S("Depth"), 5.0F);
    ProceduralMaterial_SetProceduralFloat(self, nullptr, 5.0F);
    EXPECT_FLOAT_EQ(3.0F, State().inputs[3].value[0]);
    // 5 matches neither 3 nor 7, so the getter falls back to -1, the same answer it gives for an
    // absent input.
    State().inputs[3].value[0] = 5.0F;
    EXPECT_EQ(-1, ProceduralMaterial_GetProceduralEnum(self, S("Pattern"))) << "a value no option has";

    EXPECT_FLOAT_EQ(0.8F, State().inputs[0].value[0]);
    EXPECT_FLOAT_EQ(9.0F, State().inputs[4].value[0]) << "the second input of the name is not written";
    // One entry per accepted write, numbered by the input's position: Roughness 0, Tiled 1, Tint 2
    // for the colour and again for the vector, Pattern 3. The four refused writes and the reads
    // add nothing.
    EXPECT_EQ(std::vector<std::string>({"changed 0", "changed 1", "changed 2", "changed 2", "changed 3"}), module.calls);
    // One entry per notification, so each of the five has to arrive while the input lock is held.
    EXPECT_EQ(std::vector<bool>(5, true), module.changedUnderLock);

    // Absent inputs read as the defaults.
    EXPECT_EQ(0, ProceduralMaterial_HasProceduralProperty(self, S("Depth")));
    EXPECT_EQ(1, ProceduralMaterial_HasProceduralProperty(self, S("Tint")));
    EXPECT_EQ(0, ProceduralMaterial_GetProceduralBoolean(self, S("Depth")));
    EXPECT_EQ(0.0F, ProceduralMaterial_GetProceduralFloat(self, S("Depth")));
    // The last component is compared because a default such as an opaque colour or a w of 1 would
    // show up there.
    EXPECT_EQ(0.0F, ProceduralMaterial_GetProceduralVector(self, S("Depth")).w);
    EXPECT_EQ(0.0F, ProceduralMaterial_GetProceduralColor(self, nullptr).a);
    EXPECT_EQ(-1, ProceduralMaterial_GetProceduralEnum(self, S("Depth")));
}

TEST_F(ProceduralMaterialBindingsTest, ValueReadsWaitForTheWorkerWhileCacheFlagsDoNot)
{
    State().inputs = {Input("Roughness", 0, 0.25F)};
    std::atomic<bool> released{false};
    // Makes the main thread wait until the worker really holds the lock; without it the calls
    // below could finish before the worker had started, and the test would show nothing.
    std::promise<void> locked;
    std::thread worker([&] {
        std::lock_guard<std::mutex> lock(module.inputLock);
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Set while the lock is still held, so whoever takes the lock next is sure to see true.
        released = true;
    });
    locked.get_future().wait();
    ProceduralMaterial_CacheProceduralProperty(self, S("Roughness"), 1);
    // Relies on the cache call returning within the worker's sleep of 100 milliseconds; a call
    // that waited for the lock would find the flag already true.
    EXPECT_FALSE(released) << "the cache flag is written without the input lock";
    EXPECT_FLOAT_EQ(0.25F, ProceduralMaterial_GetProceduralFloat(self, S("Roughness")));
    EXPECT_TRUE(released) << "the value is read only once the worker lets go of the inputs";
    worker.join();
}

TEST_F(ProceduralMaterialBindingsTest, DescriptionsCopyEveryInputInOrder)
{
    ProceduralInput scale = Input("Scale", 0, 1.0F);
    scale.label = "Pattern scale";
    scale.group = "Shape";
    scale.minimum = 0.5F;
    scale.maximum = 4.0F;
    scale.step = 0.25F;
    // Scale has both bits and Pattern only the cache bit, so hasRange passes only if it comes from
    // its own bit and not from flags being non-zero.
    scale.flags = ProceduralInput::kHasRange | ProceduralInput::kCached;
    ProceduralInput pattern = Input("Pattern", 4, 3.0F);
    pattern.flags = ProceduralInput::kCached;
    pattern.enumValues = {{3, "Dots"}, {7, "Waves"}};
    State().inputs = {scale, pattern};

    MonoArray* descriptions = ProceduralMaterial_GetProceduralPropertyDescriptions(self);
    ASSERT_NE(nullptr, descriptions);
    ASSERT_EQ(2u, mono_array_length(descriptions));
    MonoObject* first = GetScriptingArrayElement(descriptions, 0);
    MonoObject* second = GetScriptingArrayElement(descriptions, 1);
    EXPECT_EQ("ProceduralPropertyDescription", std::string(GetScriptingClassName(GetScriptingObjectClass(first))));
    EXPECT_EQ("Scale", StringFieldOf(first, "name"));
    EXPECT_EQ("Pattern scale", StringFieldOf(first, "label"));
    EXPECT_EQ("Shape", StringFieldOf(first, "group"));
    EXPECT_EQ(0, FieldOf<int32_t>(first, "type"));
    EXPECT_EQ(1, FieldOf<uint8_t>(first, "hasRange"));
    EXPECT_EQ(std::vector<float>({0.5F, 4.0F, 0.25F}), std::vector<float>({FieldOf<float>(first, "minimum"),
                                                                           FieldOf<float>(first, "maximum"),
                                                                           FieldOf<float>(first, "step")}));
    // An input without options still gets an array, of length zero, so scripts can loop over it
    // without a null check.
    EXPECT_EQ(0u, mono_array_length(FieldOf<MonoArray*>(first, "enumOptions")));
    EXPECT_EQ("Pattern", StringFieldOf(second, "name"));
    EXPECT_EQ(4, FieldOf<int32_t>(second, "type"));
    EXPECT_EQ(0, FieldOf<uint8_t>(second, "hasRange")) << "the cache bit is not the range bit";
    MonoArray* options = FieldOf<MonoArray*>(second, "enumOptions");
    ASSERT_EQ(2u, mono_array_length(options));
    EXPECT_EQ("Waves", ScriptingStringToUTF8(reinterpret_cast<MonoString*>(GetScriptingArrayElement(options, 1))));

    // A material without inputs gives an empty array; null is the answer when there is no front
    // end.
    State().inputs.clear();
    EXPECT_EQ(0u, mono_array_length(ProceduralMaterial_GetProceduralPropertyDescriptions(self)));
}

TEST_F(ProceduralMaterialBindingsTest, TextureInputsTakeATexture2DIntoTheirSlotAndHandOnlyTexture2DsOut)
{
    Object* sand = NewObjectOfClass(28, "Sand");
    Object* generated = NewObjectOfClass(IProceduralModule::kProceduralTextureClassID, "Reef_Diffuse");
    ASSERT_NE(nullptr, sand);
    ASSERT_NE(nullptr, generated);
    MonoObject* managedSand = GetManagedWrapperForObject(sand);
    MonoObject* managedGenerated = GetManagedWrapperForObject(generated);
    // Slots count texture inputs only. Base and Overlay are inputs 0 and 2 but own slots 0 and 1,
    // because Scale between them has no slot.
    State().inputs = {Input("Base", ProceduralInput::kTypeTexture, 0.0F), Input("Scale", 0, 1.0F),
                      Input("Overlay", ProceduralInput::kTypeTexture, 0.0F)};

    ProceduralMaterial_SetProceduralTexture(self, S("Overlay"), managedSand);
    // Scale is not a texture input, so this write is dropped and leaves no entry in the call list.
    ProceduralMaterial_SetProceduralTexture(self, S("Scale"), managedSand);
    // The write itself is accepted and input 0 is reported as changed, but a ProceduralTexture is
    // stored as no texture, which leaves slot 0 at 0.
    ProceduralMaterial_SetProceduralTexture(self, S("Base"), managedGenerated);
    EXPECT_EQ(std::vector<int32_t>({0, sand->GetInstanceID()}), State().textureSlots)
        << "the second texture input's slot; a texture that is not a Texture2D counts as none";
    EXPECT_EQ(sand->GetInstanceID(), State().inputs[2].texture);
    EXPECT_EQ(0, State().inputs[1].texture) << "not a texture input";
    EXPECT_EQ(std::vector<std::string>({"changed 2", "changed 0"}), module.calls);
    // Null is a valid value to write: it empties the slot.
    ProceduralMaterial_SetProceduralTexture(self, S("Overlay"), nullptr);
    EXPECT_EQ(0, State().textureSlots[1]);

    // Reads: only an input holding an image, and only a Texture2D.
    State().inputs = {Input("Image", 0, 0.0F, ProceduralInput::kInternalTypeImage), Input("Plain", 0, 0.0F),
                      Input("Generated", 0, 0.0F, ProceduralInput::kInternalTypeImage)};
    // Each input gets the ID of a live texture, so a null result below comes from the input's
    // internal type or the texture's class, not from a missing object.
    for (ProceduralInput& input : State().inputs)
        input.texture = sand->GetInstanceID();
    State().inputs[2].texture = generated->GetInstanceID();
    EXPECT_EQ(managedSand, ProceduralMaterial_GetProceduralTexture(self, S("Image")));
    EXPECT_EQ(nullptr, ProceduralMaterial_GetProceduralTexture(self, S("Plain")));
    EXPECT_EQ(nullptr, ProceduralMaterial_GetProceduralTexture(self, S("Generated")));
    // The input still holds the ID after this, but the ID no longer leads to an object, so the
    // read gives null and not a stale wrapper.
    DestroyObjectNow(sand);
    EXPECT_EQ(nullptr, ProceduralMaterial_GetProceduralTexture(self, S("Image"))) << "a destroyed texture";
    DestroyObjectNow(generated);
}

TEST_F(ProceduralMaterialBindingsTest, CacheFlagsCacheLevelsAndMaterialFlags)
{
    State().inputs = {Input("A", 0, 0.0F), Input("B", 0, 0.0F)};
    // B starts with an unrelated bit so that the test sees whether setting and clearing the cache
    // bit leaves the other bits alone.
    State().inputs[1].flags = ProceduralInput::kHasRange;
    ProceduralMaterial_CacheProceduralProperty(self, S("B"), 1);
    EXPECT_EQ(std::vector<int>({0, 1}), std::vector<int>({ProceduralMaterial_IsProceduralPropertyCached(self, S("A")),
                                                        ProceduralMaterial_IsProceduralPropertyCached(self, S("B"))}));
    EXPECT_EQ(ProceduralInput::kHasRange | ProceduralInput::kCached, State().inputs[1].flags);
    ProceduralMaterial_CacheProceduralProperty(self, S("A"), 1);
    // Takes the cache bit off both inputs, keeps B's range bit and asks the front end once to drop
    // its cache.
    ProceduralMaterial_ClearCache(self);
    EXPECT_EQ(std::vector<uint32_t>({0, ProceduralInput::kHasRange}),
              std::vector<uint32_t>({State().inputs[0].flags, State().inputs[1].flags}));
    // Only ClearCache reached the front end; setting the cache flag on an input sends no request.
    EXPECT_EQ(std::vector<std::string>({"drop"}), module.calls);
    EXPECT_EQ(0, ProceduralMaterial_IsProceduralPropertyCached(self, S("Absent")));

    EXPECT_EQ(4, ProceduralMaterial_get_cacheSize(self)) << "no cache record yet";
    // Without a cache record the setter neither stores the level nor creates a record, so the
    // getter goes on answering 4.
    ProceduralMaterial_set_cacheSize(self, 0);
    EXPECT_EQ(4, ProceduralMaterial_get_cacheSize(self)) << "a material without a kit-handle record keeps no level";
    EXPECT_FALSE(State().cache.has_value());
    State().cache = ProceduralMaterialState::Cache{4, 0};
    // (budget set, level read back)
    const int levels[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 3}, {4, 0}, {-1, 0}};
    // The level read back is not simply the one set: 0, 1 and 2 come back one higher, 3 stays 3,
    // and both 4 and -1 give 0. The record's size keeps the number exactly as passed.
    for (const auto& level : levels)
    {
        ProceduralMaterial_set_cacheSize(self, level[0]);
        EXPECT_EQ(level[1], ProceduralMaterial_get_cacheSize(self)) << "budget " << level[0];
        EXPECT_EQ(level[0], State().cache->size);
    }

    // Two other bits are set beforehand: 0x3 with the readable bit 0x1000 gives 0x1003, and
    // clearing that bit must bring back 0x3.
    State().flags = 0x3;
    ProceduralMaterial_set_isReadable(self, 1);
    EXPECT_EQ(0x1003u, State().flags);
    EXPECT_EQ(1, ProceduralMaterial_get_isReadable(self));
    ProceduralMaterial_set_isReadable(self, 0);
    EXPECT_EQ(0x3u, State().flags);

    EXPECT_EQ(0, ProceduralMaterial_get_isLoadTimeGenerated(self));
    // The setter writes the loading behavior, 1 for true and 0 for false, and the getter is
    // derived from that value and the animated flag.
    ProceduralMaterial_set_isLoadTimeGenerated(self, 1);
    EXPECT_EQ(1, ProceduralMaterial_get_loadingBehavior(self));
    EXPECT_EQ(1, ProceduralMaterial_get_isLoadTimeGenerated(self));
    ProceduralMaterial_set_isLoadTimeGenerated(self, 0);
    EXPECT_EQ(0, ProceduralMaterial_get_loadingBehavior(self));
    // The loading behavior is 0 at this point, so the flag alone makes the answer true.
    State().flags |= ProceduralMaterialState::kAnimated;
    EXPECT_EQ(1, ProceduralMaterial_get_isLoadTimeGenerated(self)) << "an animated material counts as generated at load";
    // The animated flag is removed first, so the next answer can only come from loading behavior
    // 2.
    State().flags = 0;
    State().loadingBehavior = 2;
    EXPECT_EQ(1, ProceduralMaterial_get_isLoadTimeGenerated(self));

    ProceduralMaterial_set_animationUpdateRate(self, 42);
    EXPECT_EQ(42, ProceduralMaterial_get_animationUpdateRate(self));
}

TEST_F(ProceduralMaterialBindingsTest, RebuildsPresetsAndGeneratedTexturesGoToTheFrontEnd)
{
    ProceduralMaterial_RebuildTextures(self);
    // Sends the same rebuild request as the call before and then a process request, which is why
    // the list holds rebuild twice but process once.
    ProceduralMaterial_RebuildTexturesImmediately(self);
    ProceduralMaterial_StopRebuilds();
    EXPECT_EQ(std::vector<std::string>({"rebuild", "rebuild", "process", "stop"}), module.calls);
    EXPECT_EQ(0, ProceduralMaterial_get_isProcessing(self));
    module.processing = true;
    EXPECT_EQ(1, ProceduralMaterial_get_isProcessing(self));
    ProceduralMaterial_set_substanceProcessorUsage(3);
    EXPECT_EQ(3, ProceduralMaterial_get_substanceProcessorUsage());

    EXPECT_EQ(module.preset, ScriptingStringToUTF8(ProceduralMaterial_get_preset(self)));
    const std::string accepted = "<sbspreset formatversion=\"1.0\" label=\"Calm\"/>";
    ProceduralMaterial_set_preset(self, S(accepted.c_str()));
    EXPECT_EQ(accepted, module.preset);
    // Capture starts after the accepted preset, so the list compared below covers the two refusals
    // alone.
    LogCapture log;
    ProceduralMaterial_set_preset(self, S("<sbspreset label=\"Old\"/>"));
    // A null preset is refused like one without a format version: it logs the same message and
    // leaves the stored preset as it was.
    ProceduralMaterial_set_preset(self, nullptr);
    EXPECT_EQ(accepted, module.preset);
    EXPECT_EQ(std::vector<std::string>(2, "ProceduralMaterial.preset: the preset of 'Reef' was not accepted (it needs "
                                          "format version 1.0); the inputs are unchanged"),
              log.Texts());

    Object* diffuse = NewObjectOfClass(IProceduralModule::kProceduralTextureClassID, "Reef_Diffuse");
    Object* normal = NewObjectOfClass(IProceduralModule::kProceduralTextureClassID, "Reef_Normal");
    // The last ID is 0 and names no object. The result must still have three elements, with null
    // in that place, so indices keep matching this list.
    State().textures = {diffuse->GetInstanceID(), normal->GetInstanceID(), 0};
    MonoArray* textures = ProceduralMaterial_GetGeneratedTextures(self);
    ASSERT_EQ(3u, mono_array_length(textures));
    EXPECT_EQ(GetManagedWrapperForObject(normal), GetScriptingArrayElement(textures, 1));
    EXPECT_EQ(nullptr, GetScriptingArrayElement(textures, 2));
    EXPECT_EQ(GetManagedWrapperForObject(normal), ProceduralMaterial_GetGeneratedTexture(self, S("Reef_Normal")));
    EXPECT_EQ(nullptr, ProceduralMaterial_GetGeneratedTexture(self, S("Reef_Height")));
    EXPECT_EQ(nullptr, ProceduralMaterial_GetGeneratedTexture(self, nullptr));
    // The ID stays in the list after the texture is gone: the array keeps its length and shows
    // null there, and the search by name passes over it.
    DestroyObjectNow(normal);
    EXPECT_EQ(nullptr, GetScriptingArrayElement(ProceduralMaterial_GetGeneratedTextures(self), 1)) << "destroyed";
    EXPECT_EQ(nullptr, ProceduralMaterial_GetGeneratedTexture(self, S("Reef_Normal")));
    DestroyObjectNow(diffuse);
}

TEST_F(ProceduralMaterialBindingsTest, WithoutTheFrontEndMembersSaySoAndReadTheirDefaults)
{
    // Undoes what SetUp installed, so the calls below find no front end.
    SetIProceduralModule(nullptr);
    LogCapture log;
    EXPECT_EQ(1, ProceduralMaterial_get_isSupported()) << "always";
    EXPECT_EQ(-1, ProceduralMaterial_GetProceduralEnum(self, S("Pattern")));
    // Differs from the 4 given when a front end is present but the material has no cache record.
    EXPECT_EQ(0, ProceduralMaterial_get_cacheSize(self));
    EXPECT_EQ(nullptr, ProceduralMaterial_GetProceduralPropertyDescriptions(self));
    ProceduralMaterial_set_isReadable(self, 1);
    ProceduralMaterial_StopRebuilds();
    // Six calls give five messages, as isSupported answers without needing the front end. Setters
    // and the static StopRebuilds report it too, and properties are named without get or set.
    EXPECT_EQ(std::vector<std::string>({
                  "ProceduralMaterial.GetProceduralEnum: the procedural texture module is not part of this player",
                  "ProceduralMaterial.cacheSize: the procedural texture module is not part of this player",
                  "ProceduralMaterial.GetProceduralPropertyDescriptions: the procedural texture module is not part of "
                  "this player",
                  "ProceduralMaterial.isReadable: the procedural texture module is not part of this player",
                  "ProceduralMaterial.StopRebuilds: the procedural texture module is not part of this player",
              }),
              log.Texts());
    SetIProceduralModule(&module);
    // Looks at module.states directly, because State() would itself add the entry whose absence is
    // being checked.
    EXPECT_TRUE(module.states.empty()) << "nothing was kept for the material";
}
} // namespace
