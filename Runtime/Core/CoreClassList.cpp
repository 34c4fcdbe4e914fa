/*
 * Enrols the core classes with the class registry: the real ones with their own callbacks, and
 * placeholders for those whose code lives elsewhere. Each macro row generates a registration
 * function for one placeholder, and the table below lists these functions beside those of the real
 * classes. RegisterAllCoreClasses walks the table and only enrols callbacks; the types themselves
 * are registered when the callbacks run. Since that happens in class-ID order, a derived class can
 * come before its base, so each generated function first has EnsureRegistered register the base,
 * which may recurse up the hierarchy.
 */
#include "Runtime/Core/CoreClassList.h"

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/ClassStandIns.h"
#include "Runtime/Core/DelayedCallManager.h"
#include "Runtime/Core/EditorExtension.h"
#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Core/Transform.h"

namespace
{
// A core class whose own code lives outside this library: the registry knows its name, base
// and size, and its factory makes a bare instance of the nearest base built here that answers
// the class's ID. The owning subsystem replaces the stand-in with the class itself, and the
// layer owning a base larger than the core's stand-in of it replaces the stand-ins of the
// classes under it with ones of that base's size (ClassStandIns.h).
template <int ClassID, typename Base>
class StandIn final : public Base
{
public:
    static constexpr int kClassID = ClassID;
    // Adds no data members, so an instance carries only the state of its base.
    StandIn(MemLabelId label, int mode) : Base(label, mode) {}
    // Must agree with the ID the type is registered under, since callers holding a base pointer
    // learn the class from this.
    int GetClassID() const override { return ClassID; }

protected:
    ~StandIn() override = default;
};

// Declared ahead to break a circle: the generated functions call it, its definition reads the
// class table, and the table holds the generated functions.
void EnsureRegistered(int classID);

// BASE_ID is the parent in the registry, while CPP_BASE is the C++ class actually derived from.
// They can differ because StandIn is final: Cubemap has Texture2D (28) as its registered parent
// but is built on NamedObject. An abstract class gets no factory, so the registry cannot make
// instances of it. Registering ProceduralMaterial (185) first asks for Material (21), which in
// turn asks for NamedObject (130). ID must be a plain number, as it becomes part of the function's
// name.
#define VORTA_STAND_IN(ID, NAME, BASE_ID, ABSTRACT, CPP_BASE)                                                \
    void RegisterStandIn_##ID()                                                                             \
    {                                                                                                       \
        EnsureRegistered(BASE_ID);                                                                          \
        using Type = StandIn<ID, CPP_BASE>;                                                                 \
        Object::RegisterClassType(ID, BASE_ID, NAME, sizeof(Type), (ABSTRACT) ? nullptr : ProduceObject<Type>, \
                                  ABSTRACT);                                                                \
    }

using Vorta::Component;
VORTA_STAND_IN(5, "TimeManager", 6, false, GlobalGameManager)
VORTA_STAND_IN(12, "ParticleAnimator", 2, false, Component)
VORTA_STAND_IN(13, "InputManager", 6, false, GlobalGameManager)
VORTA_STAND_IN(15, "EllipsoidParticleEmitter", 88, false, Component)
VORTA_STAND_IN(17, "Pipeline", 2, false, Component)
VORTA_STAND_IN(20, "Camera", 8, false, Behaviour)
VORTA_STAND_IN(21, "Material", 130, false, NamedObject)
VORTA_STAND_IN(23, "MeshRenderer", 25, false, Component)
VORTA_STAND_IN(25, "Renderer", 2, true, Component)
VORTA_STAND_IN(26, "ParticleRenderer", 25, false, Component)
VORTA_STAND_IN(27, "Texture", 130, true, NamedObject)
VORTA_STAND_IN(28, "Texture2D", 27, false, NamedObject)
VORTA_STAND_IN(29, "SceneSettings", 3, false, LevelGameManager)
VORTA_STAND_IN(30, "GraphicsSettings", 6, false, GlobalGameManager)
VORTA_STAND_IN(33, "MeshFilter", 2, false, Component)
VORTA_STAND_IN(41, "OcclusionPortal", 2, false, Component)
VORTA_STAND_IN(43, "Mesh", 130, false, NamedObject)
VORTA_STAND_IN(45, "Skybox", 8, false, Behaviour)
VORTA_STAND_IN(47, "QualitySettings", 6, false, GlobalGameManager)
VORTA_STAND_IN(48, "Shader", 49, false, NamedObject)
VORTA_STAND_IN(49, "TextAsset", 130, false, NamedObject)
VORTA_STAND_IN(72, "ComputeShader", 130, false, NamedObject)
VORTA_STAND_IN(76, "WorldParticleCollider", 2, false, Component)
VORTA_STAND_IN(84, "RenderTexture", 27, false, NamedObject)
VORTA_STAND_IN(87, "MeshParticleEmitter", 88, false, Component)
VORTA_STAND_IN(88, "ParticleEmitter", 2, true, Component)
VORTA_STAND_IN(89, "Cubemap", 28, false, NamedObject)
VORTA_STAND_IN(92, "GUILayer", 8, false, Behaviour)
VORTA_STAND_IN(94, "ScriptMapper", 6, false, GlobalGameManager)
VORTA_STAND_IN(96, "TrailRenderer", 25, false, Component)
VORTA_STAND_IN(102, "TextMesh", 2, false, Component)
VORTA_STAND_IN(104, "RenderSettings", 3, false, LevelGameManager)
VORTA_STAND_IN(108, "Light", 8, false, Behaviour)
VORTA_STAND_IN(109, "CGProgram", 49, false, NamedObject)
VORTA_STAND_IN(114, "MonoBehaviour", 8, false, Behaviour)
VORTA_STAND_IN(115, "MonoScript", 49, false, NamedObject)
VORTA_STAND_IN(116, "MonoManager", 6, false, GlobalGameManager)
VORTA_STAND_IN(117, "Texture3D", 27, false, NamedObject)
VORTA_STAND_IN(119, "Projector", 8, false, Behaviour)
VORTA_STAND_IN(120, "LineRenderer", 25, false, Component)
VORTA_STAND_IN(121, "Flare", 130, false, NamedObject)
VORTA_STAND_IN(122, "Halo", 8, false, Behaviour)
VORTA_STAND_IN(123, "LensFlare", 8, false, Behaviour)
VORTA_STAND_IN(124, "FlareLayer", 8, false, Behaviour)
VORTA_STAND_IN(125, "HaloLayer", 8, false, Behaviour)
VORTA_STAND_IN(127, "HaloManager", 3, false, LevelGameManager)
VORTA_STAND_IN(128, "Font", 130, false, NamedObject)
VORTA_STAND_IN(129, "PlayerSettings", 6, false, GlobalGameManager)
VORTA_STAND_IN(131, "GUITexture", 133, false, Behaviour)
VORTA_STAND_IN(132, "GUIText", 133, false, Behaviour)
VORTA_STAND_IN(133, "GUIElement", 8, true, Behaviour)
VORTA_STAND_IN(137, "SkinnedMeshRenderer", 25, false, Component)
VORTA_STAND_IN(141, "BuildSettings", 6, false, GlobalGameManager)
VORTA_STAND_IN(142, "AssetBundle", 130, false, NamedObject)
VORTA_STAND_IN(147, "ResourceManager", 6, false, GlobalGameManager)
VORTA_STAND_IN(148, "NetworkView", 8, false, Behaviour)
VORTA_STAND_IN(149, "NetworkManager", 6, false, GlobalGameManager)
VORTA_STAND_IN(150, "PreloadData", 130, false, NamedObject)
VORTA_STAND_IN(155, "MasterServerInterface", 6, false, GlobalGameManager)
VORTA_STAND_IN(157, "LightmapSettings", 3, false, LevelGameManager)
VORTA_STAND_IN(182, "WindZone", 8, false, Behaviour)
VORTA_STAND_IN(184, "SubstanceArchive", 130, false, NamedObject)
VORTA_STAND_IN(185, "ProceduralMaterial", 21, false, NamedObject)
VORTA_STAND_IN(186, "ProceduralTexture", 27, false, NamedObject)
VORTA_STAND_IN(192, "OcclusionArea", 2, false, Component)
VORTA_STAND_IN(197, "LightProbes", 130, false, NamedObject)
VORTA_STAND_IN(198, "ParticleSystem", 2, false, Component)
VORTA_STAND_IN(199, "ParticleSystemRenderer", 25, false, Component)
VORTA_STAND_IN(205, "LODGroup", 2, false, Component)
VORTA_STAND_IN(212, "SpriteRenderer", 25, false, Component)
VORTA_STAND_IN(213, "Sprite", 130, false, NamedObject)
VORTA_STAND_IN(220, "LightProbeGroup", 8, false, Behaviour)
#undef VORTA_STAND_IN

struct CoreClass
{
    // Must be the ID that registerType registers, because EnsureRegistered searches the table by
    // it.
    int classID;
    // Registers the type itself. Besides being enrolled, it can be called directly by
    // EnsureRegistered when a derived class needs its base early.
    ClassCallback registerType;
    // Null where a class has no such step; in this table only GameObject and Behaviour supply it,
    // each paired with a cleanup.
    ClassCallback initialize;
    ClassCallback postInitialize;
    ClassCallback cleanup;
    bool standIn = false;
};

// In enrolment order; the registry runs the callbacks in class-ID order regardless.
const CoreClass kCoreClasses[] = {
    {1, Vorta::GameObject::RegisterClass, Vorta::GameObject::InitializeClass, nullptr, Vorta::GameObject::CleanupClass},
    {2, Vorta::Component::RegisterClass, nullptr, nullptr, nullptr},
    {3, LevelGameManager::RegisterClass, nullptr, nullptr, nullptr},
    {4, Transform::RegisterClass, nullptr, nullptr, nullptr},
    {5, RegisterStandIn_5, nullptr, nullptr, nullptr, true},
    {6, GlobalGameManager::RegisterClass, nullptr, nullptr, nullptr},
    {8, Behaviour::RegisterClass, Behaviour::InitializeClass, nullptr, Behaviour::CleanupClass},
    {9, GameManager::RegisterClass, nullptr, nullptr, nullptr},
    {12, RegisterStandIn_12, nullptr, nullptr, nullptr, true},
    {13, RegisterStandIn_13, nullptr, nullptr, nullptr, true},
    {15, RegisterStandIn_15, nullptr, nullptr, nullptr, true},
    {17, RegisterStandIn_17, nullptr, nullptr, nullptr, true},
    {18, EditorExtension::RegisterClass, nullptr, nullptr, nullptr},
    {20, RegisterStandIn_20, nullptr, nullptr, nullptr, true},
    {21, RegisterStandIn_21, nullptr, nullptr, nullptr, true},
    {43, RegisterStandIn_43, nullptr, nullptr, nullptr, true},
    {23, RegisterStandIn_23, nullptr, nullptr, nullptr, true},
    {33, RegisterStandIn_33, nullptr, nullptr, nullptr, true},
    {25, RegisterStandIn_25, nullptr, nullptr, nullptr, true},
    {26, RegisterStandIn_26, nullptr, nullptr, nullptr, true},
    {27, RegisterStandIn_27, nullptr, nullptr, nullptr, true},
    {28, RegisterStandIn_28, nullptr, nullptr, nullptr, true},
    {29, RegisterStandIn_29, nullptr, nullptr, nullptr, true},
    {41, RegisterStandIn_41, nullptr, nullptr, nullptr, true},
    {45, RegisterStandIn_45, nullptr, nullptr, nullptr, true},
    {47, RegisterStandIn_47, nullptr, nullptr, nullptr, true},
    {48, RegisterStandIn_48, nullptr, nullptr, nullptr, true},
    {49, RegisterStandIn_49, nullptr, nullptr, nullptr, true},
    {72, RegisterStandIn_72, nullptr, nullptr, nullptr, true},
    {76, RegisterStandIn_76, nullptr, nullptr, nullptr, true},
    {78, TagManager::RegisterClass, nullptr, nullptr, nullptr},
    {84, RegisterStandIn_84, nullptr, nullptr, nullptr, true},
    {87, RegisterStandIn_87, nullptr, nullptr, nullptr, true},
    {88, RegisterStandIn_88, nullptr, nullptr, nullptr, true},
    {89, RegisterStandIn_89, nullptr, nullptr, nullptr, true},
    {92, RegisterStandIn_92, nullptr, nullptr, nullptr, true},
    {94, RegisterStandIn_94, nullptr, nullptr, nullptr, true},
    {96, RegisterStandIn_96, nullptr, nullptr, nullptr, true},
    {98, DelayedCallManager::RegisterClass, nullptr, nullptr, nullptr},
    {102, RegisterStandIn_102, nullptr, nullptr, nullptr, true},
    {108, RegisterStandIn_108, nullptr, nullptr, nullptr, true},
    {109, RegisterStandIn_109, nullptr, nullptr, nullptr, true},
    {197, RegisterStandIn_197, nullptr, nullptr, nullptr, true},
    {147, RegisterStandIn_147, nullptr, nullptr, nullptr, true},
    {117, RegisterStandIn_117, nullptr, nullptr, nullptr, true},
    {119, RegisterStandIn_119, nullptr, nullptr, nullptr, true},
    {120, RegisterStandIn_120, nullptr, nullptr, nullptr, true},
    {121, RegisterStandIn_121, nullptr, nullptr, nullptr, true},
    {122, RegisterStandIn_122, nullptr, nullptr, nullptr, true},
    {123, RegisterStandIn_123, nullptr, nullptr, nullptr, true},
    {124, RegisterStandIn_124, nullptr, nullptr, nullptr, true},
    {125, RegisterStandIn_125, nullptr, nullptr, nullptr, true},
    {127, RegisterStandIn_127, nullptr, nullptr, nullptr, true},
    {150, RegisterStandIn_150, nullptr, nullptr, nullptr, true},
    {157, RegisterStandIn_157, nullptr, nullptr, nullptr, true},
    {104, RegisterStandIn_104, nullptr, nullptr, nullptr, true},
    {130, NamedObject::RegisterClass, nullptr, nullptr, nullptr},
    {132, RegisterStandIn_132, nullptr, nullptr, nullptr, true},
    {131, RegisterStandIn_131, nullptr, nullptr, nullptr, true},
    {128, RegisterStandIn_128, nullptr, nullptr, nullptr, true},
    {133, RegisterStandIn_133, nullptr, nullptr, nullptr, true},
    {137, RegisterStandIn_137, nullptr, nullptr, nullptr, true},
    {141, RegisterStandIn_141, nullptr, nullptr, nullptr, true},
    {142, RegisterStandIn_142, nullptr, nullptr, nullptr, true},
    {192, RegisterStandIn_192, nullptr, nullptr, nullptr, true},
    {198, RegisterStandIn_198, nullptr, nullptr, nullptr, true},
    {199, RegisterStandIn_199, nullptr, nullptr, nullptr, true},
    {30, RegisterStandIn_30, nullptr, nullptr, nullptr, true},
    {129, RegisterStandIn_129, nullptr, nullptr, nullptr, true},
    {184, RegisterStandIn_184, nullptr, nullptr, nullptr, true},
    {185, RegisterStandIn_185, nullptr, nullptr, nullptr, true},
    {186, RegisterStandIn_186, nullptr, nullptr, nullptr, true},
    {205, RegisterStandIn_205, nullptr, nullptr, nullptr, true},
    {220, RegisterStandIn_220, nullptr, nullptr, nullptr, true},
    {182, RegisterStandIn_182, nullptr, nullptr, nullptr, true},
    {115, RegisterStandIn_115, nullptr, nullptr, nullptr, true},
    {116, RegisterStandIn_116, nullptr, nullptr, nullptr, true},
    {114, RegisterStandIn_114, nullptr, nullptr, nullptr, true},
    {148, RegisterStandIn_148, nullptr, nullptr, nullptr, true},
    {149, RegisterStandIn_149, nullptr, nullptr, nullptr, true},
    {155, RegisterStandIn_155, nullptr, nullptr, nullptr, true},
    {212, RegisterStandIn_212, nullptr, nullptr, nullptr, true},
    {213, RegisterStandIn_213, nullptr, nullptr, nullptr, true},
};

// A base is registered through what is enrolled for it now: a module's own class, or a
// module's stand-in, takes the place of the core's.
void EnsureRegistered(int classID)
{
    // Tried before the table below, so that a replacement enrolled by a module wins. Going
    // straight to the table would register the core's smaller placeholder under a class that
    // expects the module's larger base.
    EnsureClassTypeRegistered(classID);
    // Covers both a type that was registered before the call and one that the call has just
    // registered.
    if (Object::FindClassInfo(classID) != nullptr)
        return;
    // Object is the root of the hierarchy and has no row in the table, so it is registered
    // directly. This is also where the climb from base to base ends.
    if (classID == Object::kClassID)
    {
        Object::RegisterType();
        return;
    }
    // Reached when no enrolled callback has registered the ID, and falls back on the core's own
    // row. An ID without a row leaves the loop with nothing registered and no report.
    for (const CoreClass& coreClass : kCoreClasses)
    {
        if (coreClass.classID == classID)
        {
            coreClass.registerType();
            return;
        }
    }
}
} // namespace

// Registers no type by itself, so class lookups do not find these classes until the registry has
// run the callbacks or a derived class has asked for its base.
void RegisterAllCoreClasses()
{
    for (const CoreClass& coreClass : kCoreClasses)
    {
        if (coreClass.standIn)
            RegisterStandInClassCallbacks(coreClass.classID, coreClass.registerType);
        else
            Object::RegisterClassCallbacks(coreClass.classID, coreClass.registerType, coreClass.initialize,
                                           coreClass.postInitialize, coreClass.cleanup);
    }
}
