#pragma once

#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/SerializeTraits.h"

#include <string>

class AnimationState;
namespace Vorta
{
class Component;
}

// One point of a clip's time at which a script method is called on the animated object.
struct AnimationEvent
{
    float time = 0.0f;
    std::string functionName;
    // The string argument.
    std::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;
    // Stored and copied; firing does not consult it.
    int messageOptions = 0;
    // The state firing the event, set only while its method runs.
    AnimationState* stateSender = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(data, "data");
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};

// Calls the event's method on every script of the component's game object that has it, in
// component order, with the argument its one parameter asks for. False, and nothing called, when
// the game object is not active. The component is the one playing the clip (an Animation, whose
// state is given, or an Animator, with no state).
bool FireAnimationEvent(AnimationEvent& event, AnimationState* state, Vorta::Component& component);
