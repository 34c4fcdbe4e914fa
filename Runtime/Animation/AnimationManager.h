#pragma once

#include "Runtime/Core/LinkedList.h"

class Animation;

// The process-wide registry of Animation components to update: list 0 with the frame, list 1 in
// the fixed step (components that animate physics). Each component carries its own node.
class AnimationManager
{
public:
    // At the Animation class's initialisation: the manager, its player-loop hook and the network
    // state provider. Destroy undoes all three; the components stay alive.
    static void Create();
    static void Destroy();
    static AnimationManager* Get();

    // Links the component at the end of the list that animatePhysics selects (moving it from the
    // other one).
    void Add(Animation& animation, bool animatePhysics);
    // The step update: every component of the list for the time manager's current step, in list
    // order; one removed during the pass is not visited, one added waits for the next pass.
    void Update();
    static void UpdateHook();
    // Whether either list holds a component, so that a frame without any skips timing the step.
    static bool HasWorkHook();

    const List<Animation>& GetList(int index) const { return m_Lists[index]; }

private:
    List<Animation> m_Lists[2];
};
