#pragma once

#include <cstddef>
#include <vector>

class Animator;

// Keeps the animators in two lists (frame-rate and physics-rate) and runs their two update passes
// from the player loop's four animator hooks. The heavy steps run as one job per animator on the
// job scheduler; every other step runs on the main thread between job groups, which never touches
// an animator's run-time set while its group runs. One instance, made by the Animator class's
// initialisation and freed by its clean-up.
class AnimatorManager
{
public:
    static void Create();
    static void Destroy();
    // Null outside Create .. Destroy.
    static AnimatorManager* Get();

    void AddAnimator(Animator& animator);
    void RemoveAnimator(Animator& animator);
    const std::vector<Animator*>& GetFrameList() const { return m_FrameList; }
    const std::vector<Animator*>& GetFixedStepList() const { return m_FixedStepList; }

    void FixedUpdateFirstPass();
    void FixedUpdateSecondPass();
    void UpdateFirstPass();
    void UpdateSecondPass();

    // The passes over the given animators with the time step. A change an animator's callbacks make
    // to its controller, avatar or activity waits for the call's end; until then the animator is
    // skipped.
    static void UpdateAnimatorList(Animator* const* animators, size_t count, float deltaTime, bool firstPass,
                                   bool secondPass);
    // Inside UpdateAnimatorList: changes of the run-time sets wait.
    static bool IsInPass();
    // The animator (any, listed or not) applies its waiting change once the outermost pass ends.
    static void AddPendingRuntimeChange(int instanceID);

private:
    std::vector<Animator*> m_FrameList;
    std::vector<Animator*> m_FixedStepList;
};
