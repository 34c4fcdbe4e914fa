// The Projector and LensFlare members, bound before their managed classes and their modules
// exist, called as the runtime calls them over test modules and test components.

#include "Runtime/Bindings/ProjectorAndLensFlareBindings.h"
#include "Runtime/Core/Component.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Scene/IProjectorAndFlareModules.h"
#include "Runtime/Shading/Material.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
// Settings sit in a map keyed by the component's instance ID. operator[] makes a default entry the
// first time a projector is asked for, and std::map keeps its entries in place, so a reference
// handed out earlier stays valid when other projectors are added.
class TestProjectorModule final : public IProjectorModule
{
public:
    std::map<int32_t, ProjectorSettings> settings;
    ProjectorSettings& GetSettings(Vorta::Component& projector) override { return settings[projector.GetInstanceID()]; }
};

// Keeps each flare's values and notes every setter call.
class TestLensFlareModule final : public ILensFlareModule
{
public:
    // An entry is made with these defaults on first use, by a getter as well as by a setter, so a
    // flare that was never set reads as flare 0, brightness 1, fade speed 3 and opaque white.
    struct Values
    {
        int32_t flare = 0;
        float brightness = 1.0F, fadeSpeed = 3.0F;
        ColorRGBAf color{1.0F, 1.0F, 1.0F, 1.0F};
    };
    std::map<int32_t, Values> values;
    // One line per setter call in the order they arrive. Getters add nothing, so a test may read
    // values back freely without changing the text it compares at the end.
    std::string calls;

    int32_t GetFlare(Vorta::Component& c) override { return values[c.GetInstanceID()].flare; }
    void SetFlare(Vorta::Component& c, int32_t flare) override { Note("SetFlare"); values[c.GetInstanceID()].flare = flare; }
    float GetBrightness(Vorta::Component& c) override { return values[c.GetInstanceID()].brightness; }
    void SetBrightness(Vorta::Component& c, float v) override { Note("SetBrightness"); values[c.GetInstanceID()].brightness = v; }
    float GetFadeSpeed(Vorta::Component& c) override { return values[c.GetInstanceID()].fadeSpeed; }
    void SetFadeSpeed(Vorta::Component& c, float v) override { Note("SetFadeSpeed"); values[c.GetInstanceID()].fadeSpeed = v; }
    ColorRGBAf GetColor(Vorta::Component& c) override { return values[c.GetInstanceID()].color; }
    void SetColor(Vorta::Component& c, const ColorRGBAf& v) override { Note("SetColor"); values[c.GetInstanceID()].color = v; }

private:
    void Note(const char* call) { calls += std::string(call) + "\n"; }
};

// Builds the object from its class ID alone, so the tests need no C++ type for the projector or
// the flares. The fresh instance ID matters because the test modules use it as their map key. A
// class ID that yields no object gives null.
Object* NewObjectOfClass(int classID)
{
    Object* object = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
    return object != nullptr ? Object::AssignNewRuntimeInstanceID(object) : nullptr;
}

TEST(ProjectorBindingsTest, SettingsAreStoredAsGivenAndTheMaterialReadsBackWhileItLives)
{
    // The scene's own module comes back at the end, for the tests that run after this one.
    IProjectorModule* published = GetIProjectorModule();
    TestProjectorModule module;
    SetIProjectorModule(&module);
    Object* projector = NewObjectOfClass(IProjectorModule::kProjectorClassID);
    Material* material = CreateObjectFromCode<Material>();
    MonoObject* managed = GetManagedWrapperForObject(projector);
    ASSERT_NE(nullptr, managed);

    // (setter, getter, value): stored without a check, negative values included.
    struct FloatCase
    {
        void (*set)(MonoObject*, float);
        float (*get)(MonoObject*);
        float value;
    };
    // Each value comes back through the getter right after it is set. Nothing is computed on the
    // way, so exact float comparison holds; a clamp would show, for instance, in the near plane of
    // -1.
    const FloatCase cases[] = {{Projector_set_nearClipPlane, Projector_get_nearClipPlane, -1.0F},
                               {Projector_set_farClipPlane, Projector_get_farClipPlane, 500.0F},
                               {Projector_set_fieldOfView, Projector_get_fieldOfView, 170.0F},
                               {Projector_set_aspectRatio, Projector_get_aspectRatio, 0.5F},
                               {Projector_set_orthographicSize, Projector_get_orthographicSize, 7.0F}};
    for (const FloatCase& c : cases)
    {
        c.set(managed, c.value);
        EXPECT_EQ(c.value, c.get(managed));
    }
    Projector_set_orthographic(managed, 1);
    EXPECT_EQ(1, Projector_get_orthographic(managed));
    // The mask has its lowest and highest bits set, so a conversion that drops or saturates the
    // top bit on the way would change the value.
    Projector_set_ignoreLayers(managed, 0x80000001u);
    EXPECT_EQ(0x80000001u, Projector_get_ignoreLayers(managed));
    // Looks into the module's map directly. A setter and getter that shared the same wrong field
    // would still agree with each other in the loop above, but would not leave 7 in
    // orthographicSize.
    EXPECT_EQ(7.0F, module.settings[projector->GetInstanceID()].orthographicSize) << "the stored field itself";

    Projector_set_material(managed, GetManagedWrapperForObject(material));
    EXPECT_EQ(GetManagedWrapperForObject(material), Projector_get_material(managed));
    // The projector's settings are not touched here; only the material goes away, so the getter
    // has to notice by itself that the stored reference leads nowhere.
    DestroyObjectNow(material);
    EXPECT_EQ(nullptr, Projector_get_material(managed)) << "a destroyed material reads as none";

    SetIProjectorModule(nullptr);
    LogCapture log;
    // 170 was stored for this projector earlier, so reading 0 shows that the getter falls back to
    // a fixed answer when the module slot is empty. The getter and the setter each log one line,
    // hence the same text twice.
    EXPECT_EQ(0.0F, Projector_get_fieldOfView(managed));
    Projector_set_fieldOfView(managed, 10.0F);
    EXPECT_EQ(std::vector<std::string>({"Projector.fieldOfView: the projector module is not part of this player",
                                        "Projector.fieldOfView: the projector module is not part of this player"}),
              log.Texts());
    DestroyObjectNow(projector);
    SetIProjectorModule(published);
}

TEST(LensFlareBindingsTest, EverySetterGoesThroughTheModuleAndTheFlareMustBeAFlare)
{
    ILensFlareModule* published = GetILensFlareModule();
    TestLensFlareModule module;
    SetILensFlareModule(&module);
    Object* lensFlare = NewObjectOfClass(ILensFlareModule::kLensFlareClassID);
    Object* flare = NewObjectOfClass(ILensFlareModule::kFlareClassID);
    // A live object with a wrapper of its own, so that it can only be turned down for its class
    // and not for being null.
    Material* notAFlare = CreateObjectFromCode<Material>();
    MonoObject* managed = GetManagedWrapperForObject(lensFlare);
    ASSERT_NE(nullptr, managed);

    LensFlare_set_flare(managed, GetManagedWrapperForObject(flare));
    EXPECT_EQ(GetManagedWrapperForObject(flare), LensFlare_get_flare(managed));
    // The refused object still leads to a module call, which overwrites the flare stored just
    // before with none. That is why SetFlare stands twice in the expected calls below.
    LensFlare_set_flare(managed, GetManagedWrapperForObject(notAFlare));
    EXPECT_EQ(nullptr, LensFlare_get_flare(managed)) << "an object that is no flare stores none";
    LensFlare_set_brightness(managed, 0.25F);
    EXPECT_EQ(0.25F, LensFlare_get_brightness(managed));
    LensFlare_set_fadeSpeed(managed, 9.0F);
    EXPECT_EQ(9.0F, LensFlare_get_fadeSpeed(managed));
    // Green 0 and alpha 0.5 differ from the default of 1 in every channel, so a write that got
    // lost would show in the two checks.
    const ColorRGBAf red(1.0F, 0.0F, 0.0F, 0.5F);
    LensFlare_INTERNAL_set_color(managed, &red);
    ColorRGBAf read;
    LensFlare_INTERNAL_get_color(managed, &read);
    EXPECT_EQ(0.0F, read.g);
    EXPECT_EQ(0.5F, read.a);
    EXPECT_EQ("SetFlare\nSetFlare\nSetBrightness\nSetFadeSpeed\nSetColor\n", module.calls);

    SetILensFlareModule(nullptr);
    LogCapture log;
    // The flare stored last was already none, so the null result alone would not prove that the
    // module is gone; the logged line does.
    EXPECT_EQ(nullptr, LensFlare_get_flare(managed));
    EXPECT_EQ(std::vector<std::string>({"LensFlare.flare: the lens-flare module is not part of this player"}), log.Texts());
    DestroyObjectNow(notAFlare);
    DestroyObjectNow(flare);
    DestroyObjectNow(lensFlare);
    SetILensFlareModule(published);
}
} // namespace
