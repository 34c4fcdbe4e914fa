#include "Runtime/Modules/RegisterModules.h"

#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animator/AnimatorModule.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Bindings/BindingsModule.h"
#include "Runtime/GraphicsDevice/GraphicsDeviceModule.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Loading/DownloadModule.h"
#include "Runtime/Mono/MonoModule.h"
#include "Runtime/Navigation/NavigationModule.h"
#include "Runtime/Networking/NetworkingModule.h"
#include "Runtime/Particles/ParticlesModule.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Procedural/ProceduralModule.h"
#include "Runtime/Rendering/RenderingModule.h"
#include "Runtime/Scene/SceneModule.h"
#include "Runtime/Shading/ShadingModule.h"
#include "Runtime/Terrain/TerrainModule.h"
#include "Runtime/Textures/TexturesModule.h"

namespace
{
using ModuleRegistration = void (*)();

// Lowest layer first; a module comes after every module it uses, and the bindings after all
// of them. A new module adds its line here (and its header above).
constexpr ModuleRegistration kModuleRegistrations[] = {
    RegisterMonoModule,
    RegisterGraphicsDeviceModule,
    RegisterTexturesModule,
    RegisterShadingModule,
    RegisterProceduralModule,
    RegisterRenderingModule,
    RegisterSceneModule,
    RegisterPhysicsModule,
    RegisterPhysics2DModule,
    RegisterAudioModule,
    RegisterParticlesModule,
    RegisterIMGUIModule,
    RegisterAnimationModule,
    RegisterAnimatorModule,
    RegisterNetworkingModule,
    RegisterTerrainModule,
    RegisterNavigationModule,
    RegisterDownloadModule,
    RegisterBindingsModule,
};
} // namespace

void RegisterModules()
{
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    for (ModuleRegistration registration : kModuleRegistrations)
        registration();
}
