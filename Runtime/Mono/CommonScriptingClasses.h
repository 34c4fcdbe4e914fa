/*
 * Gathers in one table the Mono classes and methods that engine code needs, so that callers read a
 * pointer instead of searching by name. Class and method entries share one flat run of pointers,
 * and two assertions pin its length and the position of its last entry. One function clears a
 * table and another fills it from a MonoManager. The coroutine code then reads the filled table
 * through that manager.
 */
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstddef>

class MonoManager;

// The managed classes and methods the engine uses by name, looked up once after the script
// assemblies load; a null entry means "not available". 127 entries in a fixed order.
struct CommonScriptingClasses
{
    MonoClass* monoBehaviour;
    MonoClass* component;
    MonoClass* scriptableObject;
    MonoClass* vector2;
    MonoClass* vector3;
    MonoClass* vector4;
    MonoClass* rect;
    MonoClass* rectOffset;
    MonoClass* quaternion;
    MonoClass* matrix4x4;
    MonoClass* bounds;
    MonoClass* resolution;
    MonoClass* particle;
    MonoClass* color;
    MonoClass* color32;
    MonoClass* raycastHit;
    MonoClass* raycastHit2D;
    MonoClass* animationState;
    MonoClass* collider;
    MonoClass* camera;
    MonoClass* renderTexture;
    MonoClass* layerMask;
    MonoClass* serializeField;
    MonoClass* enumClass;
    // The coroutine code compares this for identity with a method's return class, so a method
    // declared to return a type derived from it does not start a coroutine.
    MonoClass* iEnumerator;
    MonoClass* systemObject;
    MonoClass* intPtr;
    MonoClass* uInt16;
    MonoClass* uInt32;
    MonoClass* int16;
    MonoClass* multicastDelegate;
    MonoClass* byteClass;
    MonoClass* int32;
    MonoClass* string;
    MonoClass* floatSingle;
    MonoClass* floatDouble;
    MonoClass* waitForSeconds;
    MonoClass* waitForFixedUpdate;
    MonoClass* waitForEndOfFrame;
    MonoClass* characterInfo;
    // A method among classes: the slots follow one fixed order, not a grouping by kind, so this
    // one stays at index 40.
    ScriptingMethod* fontInvokeFontTextureRebuildCallback;
    MonoClass* assetBundleCreateRequest;
    MonoClass* www;
    // The number in a placeholder's name is its zero-based index: 43 entries stand before this
    // one. Removing it would shift the later entries down and fail both assertions.
    MonoClass* unused43;
    MonoClass* mesh;
    MonoClass* coroutine;
    MonoClass* collision;
    MonoClass* contactPoint;
    MonoClass* controllerColliderHit;
    MonoClass* collision2D;
    MonoClass* contactPoint2D;
    MonoClass* event;
    MonoClass* engineObject;
    MonoClass* hideInInspector;
    MonoClass* serializePrivateVariables;
    MonoClass* rpc;
    MonoClass* hostData;
    MonoClass* bitStream;
    MonoClass* networkPlayer;
    MonoClass* networkViewID;
    MonoClass* networkMessageInfo;
    MonoClass* guiStyle;
    MonoClass* animationCurve;
    MonoClass* keyframe;
    MonoClass* boneWeight;
    ScriptingMethod* invokeMember;
    ScriptingMethod* invokeStatic;
    ScriptingMethod* checkIsEditorScript;
    ScriptingMethod* extractStackTrace;
    ScriptingMethod* extractStringFromExceptionInternal;
    ScriptingMethod* postprocessStacktrace;
    // An interface method: coroutine creation resolves it, like iEnumeratorCurrent, against the
    // enumerator object to find the implementation to call.
    ScriptingMethod* iEnumeratorMoveNext;
    ScriptingMethod* callLogCallback;
    ScriptingMethod* iEnumeratorCurrent;
    ScriptingMethod* iDisposableDispose;
    ScriptingMethod* getRequiredComponents;
    ScriptingMethod* beginGUI;
    ScriptingMethod* endGUI;
    ScriptingMethod* callWindowDelegate;
    MonoClass* terrain;
    MonoClass* detailPrototype;
    MonoClass* treePrototype;
    MonoClass* treeInstance;
    MonoClass* splatPrototype;
    MonoClass* animationEvent;
    MonoClass* assetBundleRequest;
    MonoClass* asyncOperation;
    MonoClass* cacheIndex;
    MonoClass* cachedFile;
    MonoClass* event2;
    MonoClass* imageEffectOpaque;
    MonoClass* unused91;
    MonoClass* unused92;
    MonoClass* unused93;
    MonoClass* imageEffectTransformsToLDR;
    ScriptingMethod* makeMasterEventCurrent;
    ScriptingMethod* doSendMouseEvents;
    ScriptingMethod* setProjectFolder;
    MonoClass* gradient;
    MonoClass* gradientColorKey;
    MonoClass* gradientAlphaKey;
    MonoClass* unused101;
    MonoClass* unused102;
    MonoClass* unused103;
    MonoClass* unused104;
    MonoClass* unused105;
    MonoClass* proceduralPropertyDescription;
    MonoClass* animatorStateInfo;
    MonoClass* animatorTransitionInfo;
    MonoClass* animationInfo;
    MonoClass* floatSingleArray;
    MonoClass* skeletonBone;
    MonoClass* humanBone;
    MonoClass* gameCenterPlatform;
    MonoClass* gcScoreData;
    MonoClass* gcAchievementData;
    MonoClass* gcAchievementDescriptionData;
    MonoClass* gcUserProfileData;
    MonoClass* webCamDevice;
    MonoClass* display;
    ScriptingMethod* recreateDisplayList;
    ScriptingMethod* fireDisplaysUpdated;
    MonoClass* adBannerView;
    MonoClass* adInterstitialAd;
    ScriptingMethod* fireBannerWasClicked;
    ScriptingMethod* fireBannerWasLoaded;
    ScriptingMethod* fireInterstitialWasLoaded;
};

// With 8-byte pointers this is 127 * 8 = 1016 bytes. Adding or removing an entry stops the build
// here until the count is changed too.
static_assert(sizeof(CommonScriptingClasses) == 127 * sizeof(void*), "the entry table has 127 entries");
// The last entry has index 126, so its offset is 1008 bytes with 8-byte pointers. Two entries
// swapped in the middle pass both assertions, so their order has to be kept by hand.
static_assert(offsetof(CommonScriptingClasses, fireInterstitialWasLoaded) == 126 * sizeof(void*), "entry order");

void ClearCommonScriptingClasses(CommonScriptingClasses& table);
// Fills the table through the manager's registries; missing required entries are logged.
void LookUpEngineManagedClasses(CommonScriptingClasses& table, MonoManager& manager);
