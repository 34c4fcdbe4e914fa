#pragma once

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/FrameDevice.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/Renderer.h"

// For the life of a test, the real player loop runs the steps the scene and graphics-device
// modules give it in the player: the renderer refresh queue, the render of every camera and the
// device's begin, end and present of each frame. Puts back the entries it found.
class ScopedPlayerFrameSteps
{
public:
    ScopedPlayerFrameSteps() : m_Saved(GetPlayerLoopSubsystemCalls())
    {
        PlayerLoopSubsystemCalls& calls = GetPlayerLoopSubsystemCalls();
        calls.endParticleUpdateAndFlushRenderers = FlushRendererUpdates;
        calls.renderCameras = RenderAllCameras;
        SetFrameDeviceSource([]() -> FrameDevice* { return GetGfxDevicePtr(); });
        ResetPlayerLoopState();
    }
    ~ScopedPlayerFrameSteps()
    {
        GetPlayerLoopSubsystemCalls() = m_Saved;
        SetFrameDeviceSource(nullptr);
        ResetPlayerLoopState();
    }
    ScopedPlayerFrameSteps(const ScopedPlayerFrameSteps&) = delete;
    ScopedPlayerFrameSteps& operator=(const ScopedPlayerFrameSteps&) = delete;

private:
    PlayerLoopSubsystemCalls m_Saved;
};
