#include "Runtime/Mono/CommonScriptingClasses.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"

#include "Runtime/Core/LogAssert.h"

#include <cstring>

namespace
{
enum EntryKind
{
    kRequiredClass,
    kOptionalClass,
    kEngineClass,
    kRequiredMethod,
    kOptionalMethod,
    kEnumClass,
    kSingleArrayClass,
    kGameCenterClass,
    kUnused,
};

struct EntryDescription
{
    EntryKind kind;
    const char* ns;
    const char* klass;
    const char* method;
};

constexpr EntryDescription kEntries[] = {
    {kRequiredClass, "VortaEngine", "MonoBehaviour", nullptr}, // 0 monoBehaviour
    {kRequiredClass, "VortaEngine", "Component", nullptr}, // 1 component
    {kRequiredClass, "VortaEngine", "ScriptableObject", nullptr}, // 2 scriptableObject
    {kRequiredClass, "VortaEngine", "Vector2", nullptr}, // 3 vector2
    {kRequiredClass, "VortaEngine", "Vector3", nullptr}, // 4 vector3
    {kRequiredClass, "VortaEngine", "Vector4", nullptr}, // 5 vector4
    {kRequiredClass, "VortaEngine", "Rect", nullptr}, // 6 rect
    {kRequiredClass, "VortaEngine", "RectOffset", nullptr}, // 7 rectOffset
    {kRequiredClass, "VortaEngine", "Quaternion", nullptr}, // 8 quaternion
    {kRequiredClass, "VortaEngine", "Matrix4x4", nullptr}, // 9 matrix4x4
    {kRequiredClass, "VortaEngine", "Bounds", nullptr}, // 10 bounds
    {kRequiredClass, "VortaEngine", "Resolution", nullptr}, // 11 resolution
    {kRequiredClass, "VortaEngine", "Particle", nullptr}, // 12 particle
    {kRequiredClass, "VortaEngine", "Color", nullptr}, // 13 color
    {kRequiredClass, "VortaEngine", "Color32", nullptr}, // 14 color32
    {kOptionalClass, "VortaEngine", "RaycastHit", nullptr}, // 15 raycastHit
    {kOptionalClass, "VortaEngine", "RaycastHit2D", nullptr}, // 16 raycastHit2D
    {kOptionalClass, "VortaEngine", "AnimationState", nullptr}, // 17 animationState
    {kOptionalClass, "VortaEngine", "Collider", nullptr}, // 18 collider
    {kRequiredClass, "VortaEngine", "Camera", nullptr}, // 19 camera
    {kRequiredClass, "VortaEngine", "RenderTexture", nullptr}, // 20 renderTexture
    {kRequiredClass, "VortaEngine", "LayerMask", nullptr}, // 21 layerMask
    {kRequiredClass, "VortaEngine", "SerializeField", nullptr}, // 22 serializeField
    {kEnumClass, "System", "Enum", nullptr}, // 23 enumClass
    {kOptionalClass, "System.Collections", "IEnumerator", nullptr}, // 24 iEnumerator
    {kOptionalClass, "System", "Object", nullptr}, // 25 systemObject
    {kOptionalClass, "System", "IntPtr", nullptr}, // 26 intPtr
    {kOptionalClass, "System", "UInt16", nullptr}, // 27 uInt16
    {kOptionalClass, "System", "UInt32", nullptr}, // 28 uInt32
    {kOptionalClass, "System", "Int16", nullptr}, // 29 int16
    {kOptionalClass, "System", "MulticastDelegate", nullptr}, // 30 multicastDelegate
    {kOptionalClass, "System", "Byte", nullptr}, // 31 byteClass
    {kOptionalClass, "System", "Int32", nullptr}, // 32 int32
    {kOptionalClass, "System", "String", nullptr}, // 33 string
    {kOptionalClass, "System", "Single", nullptr}, // 34 floatSingle
    {kOptionalClass, "System", "Double", nullptr}, // 35 floatDouble
    {kRequiredClass, "VortaEngine", "WaitForSeconds", nullptr}, // 36 waitForSeconds
    {kRequiredClass, "VortaEngine", "WaitForFixedUpdate", nullptr}, // 37 waitForFixedUpdate
    {kRequiredClass, "VortaEngine", "WaitForEndOfFrame", nullptr}, // 38 waitForEndOfFrame
    {kRequiredClass, "VortaEngine", "CharacterInfo", nullptr}, // 39 characterInfo
    {kRequiredMethod, "VortaEngine", "Font", "InvokeFontTextureRebuildCallback_Internal"}, // 40 fontInvokeFontTextureRebuildCallback
    {kRequiredClass, "VortaEngine", "AssetBundleCreateRequest", nullptr}, // 41 assetBundleCreateRequest
    {kOptionalClass, "VortaEngine", "WWW", nullptr}, // 42 www
    {kUnused, nullptr, nullptr, nullptr}, // 43 unused43
    {kOptionalClass, "VortaEngine", "Mesh", nullptr}, // 44 mesh
    {kRequiredClass, "VortaEngine", "Coroutine", nullptr}, // 45 coroutine
    {kOptionalClass, "VortaEngine", "Collision", nullptr}, // 46 collision
    {kOptionalClass, "VortaEngine", "ContactPoint", nullptr}, // 47 contactPoint
    {kOptionalClass, "VortaEngine", "ControllerColliderHit", nullptr}, // 48 controllerColliderHit
    {kOptionalClass, "VortaEngine", "Collision2D", nullptr}, // 49 collision2D
    {kOptionalClass, "VortaEngine", "ContactPoint2D", nullptr}, // 50 contactPoint2D
    {kRequiredClass, "VortaEngine", "Event", nullptr}, // 51 event
    {kRequiredClass, "VortaEngine", "Object", nullptr}, // 52 engineObject
    {kEngineClass, "VortaEngine", "HideInInspector", nullptr}, // 53 hideInInspector
    {kEngineClass, "VortaEngine", "SerializePrivateVariables", nullptr}, // 54 serializePrivateVariables
    {kOptionalClass, "VortaEngine", "RPC", nullptr}, // 55 rpc
    {kOptionalClass, "VortaEngine", "HostData", nullptr}, // 56 hostData
    {kOptionalClass, "VortaEngine", "BitStream", nullptr}, // 57 bitStream
    {kOptionalClass, "VortaEngine", "NetworkPlayer", nullptr}, // 58 networkPlayer
    {kOptionalClass, "VortaEngine", "NetworkViewID", nullptr}, // 59 networkViewID
    {kOptionalClass, "VortaEngine", "NetworkMessageInfo", nullptr}, // 60 networkMessageInfo
    {kRequiredClass, "VortaEngine", "GUIStyle", nullptr}, // 61 guiStyle
    {kRequiredClass, "VortaEngine", "AnimationCurve", nullptr}, // 62 animationCurve
    {kRequiredClass, "VortaEngine", "Keyframe", nullptr}, // 63 keyframe
    {kRequiredClass, "VortaEngine", "BoneWeight", nullptr}, // 64 boneWeight
    {kRequiredMethod, "VortaEngine", "SetupCoroutine", "InvokeMember"}, // 65 invokeMember
    {kRequiredMethod, "VortaEngine", "SetupCoroutine", "InvokeStatic"}, // 66 invokeStatic
    {kRequiredMethod, "VortaEngine", "AttributeHelperEngine", "CheckIsEditorScript"}, // 67 checkIsEditorScript
    {kRequiredMethod, "VortaEngine", "StackTraceUtility", "ExtractStackTrace"}, // 68 extractStackTrace
    {kRequiredMethod, "VortaEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal"}, // 69 extractStringFromExceptionInternal
    {kRequiredMethod, "VortaEngine", "StackTraceUtility", "PostprocessStacktrace"}, // 70 postprocessStacktrace
    {kRequiredMethod, "System.Collections", "IEnumerator", "MoveNext"}, // 71 iEnumeratorMoveNext
    {kRequiredMethod, "VortaEngine", "Application", "CallLogCallback"}, // 72 callLogCallback
    {kOptionalMethod, "System.Collections", "IEnumerator", "get_Current"}, // 73 iEnumeratorCurrent
    {kOptionalMethod, "System", "IDisposable", "Dispose"}, // 74 iDisposableDispose
    {kRequiredMethod, "VortaEngine", "AttributeHelperEngine", "GetRequiredComponents"}, // 75 getRequiredComponents
    {kRequiredMethod, "VortaEngine", "GUIUtility", "BeginGUI"}, // 76 beginGUI
    {kRequiredMethod, "VortaEngine", "GUIUtility", "EndGUI"}, // 77 endGUI
    {kRequiredMethod, "VortaEngine", "GUI", "CallWindowDelegate"}, // 78 callWindowDelegate
    {kOptionalClass, "VortaEngine", "Terrain", nullptr}, // 79 terrain
    {kOptionalClass, "VortaEngine", "DetailPrototype", nullptr}, // 80 detailPrototype
    {kOptionalClass, "VortaEngine", "TreePrototype", nullptr}, // 81 treePrototype
    {kOptionalClass, "VortaEngine", "TreeInstance", nullptr}, // 82 treeInstance
    {kOptionalClass, "VortaEngine", "SplatPrototype", nullptr}, // 83 splatPrototype
    {kRequiredClass, "VortaEngine", "AnimationEvent", nullptr}, // 84 animationEvent
    {kRequiredClass, "VortaEngine", "AssetBundleRequest", nullptr}, // 85 assetBundleRequest
    {kRequiredClass, "VortaEngine", "AsyncOperation", nullptr}, // 86 asyncOperation
    {kRequiredClass, "VortaEngine", "CacheIndex", nullptr}, // 87 cacheIndex
    {kOptionalClass, "VortaEngine", "CachedFile", nullptr}, // 88 cachedFile
    {kRequiredClass, "VortaEngine", "Event", nullptr}, // 89 event2
    {kOptionalClass, "VortaEngine", "ImageEffectOpaque", nullptr}, // 90 imageEffectOpaque
    {kUnused, nullptr, nullptr, nullptr}, // 91 unused91
    {kUnused, nullptr, nullptr, nullptr}, // 92 unused92
    {kUnused, nullptr, nullptr, nullptr}, // 93 unused93
    {kOptionalClass, "VortaEngine", "ImageEffectTransformsToLDR", nullptr}, // 94 imageEffectTransformsToLDR
    {kRequiredMethod, "VortaEngine", "Event", "Internal_MakeMasterEventCurrent"}, // 95 makeMasterEventCurrent
    {kRequiredMethod, "VortaEngine", "SendMouseEvents", "DoSendMouseEvents"}, // 96 doSendMouseEvents
    {kRequiredMethod, "VortaEngine", "StackTraceUtility", "SetProjectFolder"}, // 97 setProjectFolder
    {kRequiredClass, "VortaEngine", "Gradient", nullptr}, // 98 gradient
    {kRequiredClass, "VortaEngine", "GradientColorKey", nullptr}, // 99 gradientColorKey
    {kRequiredClass, "VortaEngine", "GradientAlphaKey", nullptr}, // 100 gradientAlphaKey
    {kUnused, nullptr, nullptr, nullptr}, // 101 unused101
    {kUnused, nullptr, nullptr, nullptr}, // 102 unused102
    {kUnused, nullptr, nullptr, nullptr}, // 103 unused103
    {kUnused, nullptr, nullptr, nullptr}, // 104 unused104
    {kUnused, nullptr, nullptr, nullptr}, // 105 unused105
    {kOptionalClass, "VortaEngine", "ProceduralPropertyDescription", nullptr}, // 106 proceduralPropertyDescription
    {kRequiredClass, "VortaEngine", "AnimatorStateInfo", nullptr}, // 107 animatorStateInfo
    {kRequiredClass, "VortaEngine", "AnimatorTransitionInfo", nullptr}, // 108 animatorTransitionInfo
    {kRequiredClass, "VortaEngine", "AnimationInfo", nullptr}, // 109 animationInfo
    {kSingleArrayClass, "System", "Single", nullptr}, // 110 floatSingleArray
    {kRequiredClass, "VortaEngine", "SkeletonBone", nullptr}, // 111 skeletonBone
    {kRequiredClass, "VortaEngine", "HumanBone", nullptr}, // 112 humanBone
    {kGameCenterClass, "VortaEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", nullptr}, // 113 gameCenterPlatform
    {kGameCenterClass, "VortaEngine.SocialPlatforms.GameCenter", "GcScoreData", nullptr}, // 114 gcScoreData
    {kGameCenterClass, "VortaEngine.SocialPlatforms.GameCenter", "GcAchievementData", nullptr}, // 115 gcAchievementData
    {kGameCenterClass, "VortaEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", nullptr}, // 116 gcAchievementDescriptionData
    {kGameCenterClass, "VortaEngine.SocialPlatforms.GameCenter", "GcUserProfileData", nullptr}, // 117 gcUserProfileData
    {kOptionalClass, "VortaEngine", "WebCamDevice", nullptr}, // 118 webCamDevice
    {kRequiredClass, "VortaEngine", "Display", nullptr}, // 119 display
    {kRequiredMethod, "VortaEngine", "Display", "RecreateDisplayList"}, // 120 recreateDisplayList
    {kRequiredMethod, "VortaEngine", "Display", "FireDisplaysUpdated"}, // 121 fireDisplaysUpdated
    {kOptionalClass, "VortaEngine", "ADBannerView", nullptr}, // 122 adBannerView
    {kOptionalClass, "VortaEngine", "ADInterstitialAd", nullptr}, // 123 adInterstitialAd
    {kOptionalMethod, "VortaEngine", "ADBannerView", "FireBannerWasClicked"}, // 124 fireBannerWasClicked
    {kOptionalMethod, "VortaEngine", "ADBannerView", "FireBannerWasLoaded"}, // 125 fireBannerWasLoaded
    {kOptionalMethod, "VortaEngine", "ADInterstitialAd", "FireInterstitialWasLoaded"}, // 126 fireInterstitialWasLoaded
};
static_assert(sizeof(kEntries) / sizeof(kEntries[0]) == 127, "one description per entry");

void** EntrySlots(CommonScriptingClasses& table)
{
    return reinterpret_cast<void**>(&table);
}
}

void ClearCommonScriptingClasses(CommonScriptingClasses& table)
{
    std::memset(&table, 0, sizeof(table));
}

void LookUpEngineManagedClasses(CommonScriptingClasses& table, MonoManager& manager)
{
    ScriptingTypeRegistry& types = manager.GetScriptingTypeRegistry();
    ScriptingMethodRegistry& methods = manager.GetScriptingMethodRegistry();
    void** slots = EntrySlots(table);
    for (size_t index = 0; index < sizeof(kEntries) / sizeof(kEntries[0]); ++index)
    {
        const EntryDescription& entry = kEntries[index];
        void* value = nullptr;
        switch (entry.kind)
        {
        case kRequiredClass:
            value = types.GetTypeByName(entry.ns, entry.klass);
            if (value == nullptr)
                VORTA_ERROR("Unable to find type %s.%s", entry.ns, entry.klass);
            break;
        case kOptionalClass:
            value = types.GetTypeByName(entry.ns, entry.klass);
            break;
        case kEngineClass:
            value = manager.GetEngineClass(entry.klass, false);
            break;
        case kRequiredMethod:
            value = methods.GetMethod(entry.ns, entry.klass, entry.method, kScriptingMethodAny);
            if (value == nullptr)
                VORTA_ERROR("Unable to find method %s in %s", entry.method, entry.klass);
            break;
        case kOptionalMethod:
            value = methods.GetMethod(entry.ns, entry.klass, entry.method, kScriptingMethodAny);
            break;
        case kEnumClass:
            value = mono_get_enum_class();
            break;
        case kSingleArrayClass:
            value = mono_array_class_get(mono_get_single_class(), 1);
            break;
        case kGameCenterClass:
            value = manager.FindClass(entry.ns, entry.klass);
            break;
        case kUnused:
            break;
        }
        slots[index] = value;
    }
}
