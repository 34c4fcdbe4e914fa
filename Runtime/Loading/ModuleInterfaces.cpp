#include "Runtime/Loading/ModuleInterfaces.h"

namespace
{
IPhysics* s_Physics = nullptr;
IRaycast* s_Raycast = nullptr;
ITerrainManager* s_TerrainManager = nullptr;
IAudio* s_Audio = nullptr;
IAnimation* s_Animation = nullptr;
IAnimationStateNetworkProvider* s_AnimationStateNetworkProvider = nullptr;
} // namespace

IPhysics2D* gIPhysics2D = nullptr;

IPhysics* GetIPhysics()
{
    return s_Physics;
}

IRaycast* GetIRaycast()
{
    return s_Raycast;
}

ITerrainManager* GetITerrainManager()
{
    return s_TerrainManager;
}

IAudio* GetIAudio()
{
    return s_Audio;
}

IAnimation* GetIAnimation()
{
    return s_Animation;
}

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider()
{
    return s_AnimationStateNetworkProvider;
}

void SetIPhysics(IPhysics* physics)
{
    s_Physics = physics;
}

void SetIRaycast(IRaycast* raycast)
{
    s_Raycast = raycast;
}

void SetITerrainManager(ITerrainManager* terrain)
{
    s_TerrainManager = terrain;
}

void SetIAudio(IAudio* audio)
{
    s_Audio = audio;
}

void SetIPhysics2D(IPhysics2D* physics2D)
{
    gIPhysics2D = physics2D;
}

void SetIAnimation(IAnimation* animation)
{
    s_Animation = animation;
}

void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider)
{
    s_AnimationStateNetworkProvider = provider;
}
