/*
 * Gathers the registration functions of the binding files behind one callback and hands that
 * callback to the scripting host. RegisterBindingsModule is the way in from outside, and it only
 * passes on the address of RegisterBindingInternalCalls. When the callback runs, it calls the
 * register functions one after another, and each adds its own members to the host's table. Nothing
 * is returned or checked along the way, so a binding file takes part only if its function is both
 * declared, here or in an included header, and called in the callback.
 */
#include "Runtime/Bindings/BindingsModule.h"
#include "Runtime/Bindings/DeviceMediaBindings.h"

#include "Runtime/Bindings/AnimatorBindings.h"
#include "Runtime/Bindings/AudioBindings.h"
#include "Runtime/Bindings/BehaviourBindings.h"
#include "Runtime/Bindings/Physics2DBindings.h"
#include "Runtime/Bindings/NavMeshBindings.h"
#include "Runtime/Bindings/TerrainBindings.h"
#include "Runtime/Bindings/TerrainDataBindings.h"
#include "Runtime/Mono/InternalCalls.h"

// Thunks of the binding files, file by file in their declaration order.
void Register_VortaEngine_UnhandledExceptionHandler_HandleUnhandledException();
void Register_VortaEngine_VortaLogWriter_WriteStringToVortaLog();
// Whole binding files, each registering its members in its own order.
void RegisterObjectBindings();
// Declared by hand, without a header, so the name, the empty parameter list and the global
// namespace must agree with the definition in the other file. A mismatch passes the compiler and
// appears only as an unresolved symbol at link time. The declarations must stay outside the
// anonymous namespace below, where they would name different functions with internal linkage.
void RegisterSpriteBindings();
void RegisterComponentBindings();
void RegisterGameObjectBindings();
void RegisterTransformBindings();
void RegisterMathBindings();
void RegisterAnimationCurveBindings();
void RegisterAnimationBindings();
void RegisterAnimationBindings();
void RegisterLODGroupBindings();
void RegisterGradientBindings();
void RegisterGizmoBindings();
void RegisterLightProbeGroupBindings();
void RegisterLightBindings();
void RegisterRenderSettingsBindings();
void RegisterResourcesBindings();
void RegisterDebugBindings();
void RegisterGUIStyleBindings();
void RegisterEventBindings();
void RegisterGUISettingsBindings();
void RegisterGUIStateBindings();
void RegisterTimeBindings();
void RegisterInputBindings();
void RegisterPlayerPrefsBindings();
void RegisterRandomBindings();
void RegisterSystemInfoBindings();
void RegisterLayerMaskBindings();
void RegisterProfilerBindings();
void RegisterCursorBindings();
void RegisterScriptableObjectBindings();
void RegisterDisplayBindings();
void RegisterCachingBindings();
void RegisterAssetBundleBindings();
void RegisterComputeBindings();
void RegisterCrashReportBindings();
void RegisterUserAuthorizationBindings();
void RegisterTextAssetBindings();
void RegisterShaderBindings();
void RegisterMaterialBindings();
void RegisterProceduralMaterialBindings();
void RegisterProceduralTextureBindings();
void RegisterMeshBindings();
void RegisterSkinnedMeshRendererBindings();
void RegisterMaterialPropertyBlockBindings();
void RegisterTextureBindings();
void RegisterRenderTextureBindings();
void RegisterQualitySettingsBindings();
void RegisterCameraBindings();
void RegisterGLBindings();
void RegisterGraphicsBindings();
void RegisterScreenBindings();
void RegisterGeometryUtilityBindings();
void RegisterStaticBatchingUtilityBindings();
void RegisterLightProbesAndOcclusionBindings();
void RegisterRendererBindings();
void RegisterSkyboxBindings();
void RegisterProjectorAndLensFlareBindings();
void RegisterLineAndTrailRendererBindings();
void RegisterParticleSystemBindings();
void RegisterLegacyParticleBindings();
void RegisterHandheldBindings();
void RegisterAdBindings();
void RegisterNotificationBindings();
void RegisterIOSDeviceBindings();
void RegisterTextBindings();
void RegisterPhysicsBindings();
void RegisterNetworkBindings();

namespace
{
// The order of the calls is the order of registration, and it is not the order of the declarations
// above: RegisterSpriteBindings is declared near the top but runs after the line and trail
// renderers. To move a registration, move the call.
void RegisterBindingInternalCalls()
{
    RegisterObjectBindings();
    RegisterComponentBindings();
    RegisterGameObjectBindings();
    RegisterTransformBindings();
    // These two are called as single thunks, between the transform and the behaviour files, while
    // the other entries stand for whole binding files.
    Register_VortaEngine_UnhandledExceptionHandler_HandleUnhandledException();
    Register_VortaEngine_VortaLogWriter_WriteStringToVortaLog();
    // The four functions of BehaviourBindings.h, with the level loading part of Application
    // registered ahead of the rest of it.
    RegisterBehaviourBindings();
    RegisterAsyncOperationBindings();
    RegisterApplicationLevelBindings();
    RegisterApplicationBindings();
    RegisterMathBindings();
    RegisterAnimationCurveBindings();
    RegisterAnimationBindings();
    RegisterAnimationBindings();
    RegisterLODGroupBindings();
    RegisterGradientBindings();
    RegisterGizmoBindings();
    RegisterLightProbeGroupBindings();
    RegisterLightBindings();
    RegisterRenderSettingsBindings();
    RegisterResourcesBindings();
    RegisterDebugBindings();
    RegisterGUIStyleBindings();
    RegisterEventBindings();
    RegisterGUISettingsBindings();
    RegisterGUIStateBindings();
    RegisterTimeBindings();
    RegisterInputBindings();
    RegisterPlayerPrefsBindings();
    RegisterRandomBindings();
    RegisterSystemInfoBindings();
    RegisterLayerMaskBindings();
    RegisterProfilerBindings();
    RegisterCursorBindings();
    RegisterScriptableObjectBindings();
    RegisterDisplayBindings();
    RegisterCachingBindings();
    RegisterAssetBundleBindings();
    RegisterComputeBindings();
    RegisterCrashReportBindings();
    RegisterUserAuthorizationBindings();
    RegisterTextAssetBindings();
    RegisterShaderBindings();
    RegisterMaterialBindings();
    RegisterProceduralMaterialBindings();
    RegisterProceduralTextureBindings();
    RegisterMeshBindings();
    RegisterSkinnedMeshRendererBindings();
    RegisterMaterialPropertyBlockBindings();
    RegisterTextureBindings();
    RegisterRenderTextureBindings();
    RegisterQualitySettingsBindings();
    RegisterCameraBindings();
    RegisterGLBindings();
    RegisterGraphicsBindings();
    RegisterScreenBindings();
    RegisterGeometryUtilityBindings();
    RegisterStaticBatchingUtilityBindings();
    RegisterLightProbesAndOcclusionBindings();
    RegisterRendererBindings();
    RegisterSkyboxBindings();
    RegisterProjectorAndLensFlareBindings();
    RegisterLineAndTrailRendererBindings();
    RegisterSpriteBindings();
    RegisterParticleSystemBindings();
    RegisterHandheldBindings();
    RegisterAdBindings();
    RegisterNotificationBindings();
    RegisterIOSDeviceBindings();
    // Comes from its included header, as do the 2D physics, audio, terrain, nav mesh and animator
    // functions further down, so none of them has a declaration in the list above.
    RegisterDeviceMediaBindings();
    RegisterTextBindings();
    RegisterPhysicsBindings();
    RegisterPhysics2DBindings();
    RegisterAudioBindings();
    RegisterNetworkBindings();
    RegisterLegacyParticleBindings();
    RegisterTerrainDataBindings();
    RegisterTerrainBindings();
    RegisterNavMeshBindings();
    RegisterAnimatorBindings();
}
} // namespace

void RegisterBindingsModule()
{
    // The callback has internal linkage, so other files cannot name it and can reach it only
    // through the pointer passed here. It captures no state, so nothing has to be kept alive for
    // it.
    AddModuleInternalCallRegistration(RegisterBindingInternalCalls);
}
