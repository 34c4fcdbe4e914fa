#pragma once

#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/UsageList.h"

#include <cstdint>
#include <string>
#include <vector>

class AnimationClip;
struct AnimationSetBindings;
namespace kinetra::controller
{
struct ControllerConstant;
}

// What an Animator plays: a controller constant with its clips, its bindings and the names of its
// identifiers. The base of the controller asset and of the override controller; it keeps the
// animators that play it (users, told of every change) and links itself to the clips it uses,
// which tell it when they change. Main thread.
class RuntimeAnimatorController : public NamedObject
{
public:
    static constexpr int kClassID = 93;

    RuntimeAnimatorController(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
    }

    // Null when there is nothing to evaluate. Owned by the controller.
    virtual const kinetra::controller::ControllerConstant* GetControllerConstant() const = 0;
    // Null until built. Owned by the controller.
    virtual const AnimationSetBindings* GetAnimationSetBindings() const = 0;
    // One reference per clip entry of the animation set, layer by layer.
    virtual std::vector<PPtr<AnimationClip>> GetAnimationClips() const = 0;
    // Entry `index` of GetAnimationClips resolved, null outside the list or for a missing clip.
    virtual AnimationClip* GetAnimationClip(std::int32_t index) const;
    // The name of a name identifier (a layer's), empty when unknown.
    virtual std::string StringFromID(std::uint32_t id) const = 0;
    // Links this controller to the clips of GetClipsToRegister, each once; references to missing
    // clips are skipped.
    virtual void CollectAnimationClips();
    virtual std::vector<PPtr<AnimationClip>> GetClipsToRegister() const = 0;

    // Last user first; a user may leave the list while it is told.
    void NotifyUsers(const MessageDescriptor& message);
    // The animators bound to this controller link their nodes here.
    UsageList& GetUsers() { return m_Users; }
    std::size_t GetUsedClipCount() const { return m_UsedClips.Size(); }

protected:
    // Tells the users the controller is going, then drops both lists' links.
    ~RuntimeAnimatorController() override;

private:
    UsageList m_Users;
    UsageList m_UsedClips;
};
