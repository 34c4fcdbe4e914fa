// Internal calls through which the managed tests drive the host's input: keys into the input
// manager, touches played back into the touch table, sensor samples, and frames of the host's
// input step.

#include "Classes/HostInput.h"
#include "Platform/Host/TouchReplay.h"
#include "Platform/Host/TouchTable.h"
#include "Platform/Sensors/MotionSensors.h"
#include "Runtime/Loading/InputManager.h"
#include "Runtime/Loading/PlatformInput.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include <string>

namespace
{
constexpr float kScreenWidth = 480.0F;
constexpr float kScreenHeight = 320.0F;

TouchReplay s_Replay;
int s_Frame = 0;

// The host's input in place of the no-input answers, on a 480 x 320 screen seen in a view of
// half that size; no touches, no samples, the sensors as at program start.
void InputProbe_Install()
{
    SetPlatformInput(&GetHostInput());
    GetHostInput().InitTouches();
    GetTouchTable().SetMainViewSize(kScreenWidth / 2.0F, kScreenHeight / 2.0F);
    GetTouchTable().SetScreenSize(kScreenWidth, kScreenHeight);
    GetMotionSensors().Reset();
    GetMotionSensors().SetDevice(MotionSensors::Device());
    if (InputManager* input = GetInputManagerPtr())
    {
        input->ResetInput();
        input->NextFrame();
    }
    s_Replay = TouchReplay();
    s_Frame = 0;
}

void InputProbe_Uninstall()
{
    SetPlatformInput(nullptr);
}

void InputProbe_SetKey(int key, MonoBoolean down)
{
    GetInputManager().SetKeyState(key, down != 0 ? 1 : 0);
}

// The touch-replay text; the empty string when it was accepted, else what was wrong.
MonoString* InputProbe_PlayTouches(MonoString* text)
{
    std::string error;
    s_Frame = 0;
    if (!s_Replay.Parse(ScriptingStringToUTF8(text), "replay", error))
        return NewScriptingString(error.c_str());
    return NewScriptingString("");
}

// One displayed frame: the input manager's frame ends, the frame's replayed touches arrive, and
// the host's input step runs.
void InputProbe_Frame()
{
    GetInputManager().NextFrame();
    std::vector<PlatformTouch> changed;
    std::vector<uintptr_t> all;
    s_Replay.EventsForFrame(s_Frame++, changed, all);
    if (!changed.empty())
        GetTouchTable().ProcessTouches(changed.data(), changed.size(), all.data(), all.size());
    GetHostInput().UpdateBeforeFrame(GetInputManagerPtr(), kScreenHeight);
}

// The pointer where the host writes it (pixels, origin at the bottom left); the buttons are keys.
void InputProbe_SetMousePosition(float x, float y)
{
    InputManager& input = GetInputManager();
    input.m_MouseDelta[0] = x - input.m_MousePos[0];
    input.m_MouseDelta[1] = y - input.m_MousePos[1];
    input.m_MousePos[0] = x;
    input.m_MousePos[1] = y;
}

// The scroll wheel's movement of this frame.
void InputProbe_SetScrollWheel(float delta)
{
    GetInputManager().m_MouseDelta[2] = delta;
}

// Text typed in this frame, appended to the typed-text string as the host's text events append it.
void InputProbe_TypeText(MonoString* text)
{
    const std::string typed = ScriptingStringToUTF8(text);
    GetInputManager().GetInputString().append(typed.data(), typed.size());
}

void InputProbe_StartMotion(float accelerometerFrequency)
{
    GetHostInput().StartMotionUpdates(accelerometerFrequency);
}

void InputProbe_PushAcceleration(float x, float y, float z, double timestamp)
{
    GetMotionSensors().SimulateAccelerometerSample(x, y, z, timestamp);
}

void InputProbe_SetInterfaceOrientation(int orientation)
{
    GetMotionSensors().SetInterfaceOrientation(orientation);
}

void InputProbe_SimulateLocation(double timestamp, float latitude, float longitude)
{
    MotionSensors::Location location;
    location.timestamp = timestamp;
    location.latitude = latitude;
    location.longitude = longitude;
    GetMotionSensors().SimulateLocationUpdate(location);
}

void Add(const char* name, const void* function)
{
    mono_add_internal_call(name, function);
}
} // namespace

void RegisterInputProbeInternalCalls()
{
    Add("VortaEngineTests.InputProbe::Install", reinterpret_cast<const void*>(&InputProbe_Install));
    Add("VortaEngineTests.InputProbe::Uninstall", reinterpret_cast<const void*>(&InputProbe_Uninstall));
    Add("VortaEngineTests.InputProbe::SetKey", reinterpret_cast<const void*>(&InputProbe_SetKey));
    Add("VortaEngineTests.InputProbe::PlayTouches", reinterpret_cast<const void*>(&InputProbe_PlayTouches));
    Add("VortaEngineTests.InputProbe::Frame", reinterpret_cast<const void*>(&InputProbe_Frame));
    Add("VortaEngineTests.InputProbe::SetMousePosition", reinterpret_cast<const void*>(&InputProbe_SetMousePosition));
    Add("VortaEngineTests.InputProbe::SetScrollWheel", reinterpret_cast<const void*>(&InputProbe_SetScrollWheel));
    Add("VortaEngineTests.InputProbe::TypeText", reinterpret_cast<const void*>(&InputProbe_TypeText));
    Add("VortaEngineTests.InputProbe::StartMotion", reinterpret_cast<const void*>(&InputProbe_StartMotion));
    Add("VortaEngineTests.InputProbe::PushAcceleration", reinterpret_cast<const void*>(&InputProbe_PushAcceleration));
    Add("VortaEngineTests.InputProbe::SetInterfaceOrientation", reinterpret_cast<const void*>(&InputProbe_SetInterfaceOrientation));
    Add("VortaEngineTests.InputProbe::SimulateLocation", reinterpret_cast<const void*>(&InputProbe_SimulateLocation));
}
