// libFuzzer target over the stored form of override controllers with a base read beside them:
// an input is a little-endian 32-bit length, that many bytes read as a controller asset (the
// base), and the rest read as an override controller. An override that reads wakes up, takes the
// base when that read too, and is asked its clips, its bindings (built over the base's constant
// and clips that do not resolve), its names and its clips by name; then it is written back and
// read again. The base goes first, so the override is asked once more with its base destroyed.
// Nothing may fault or leak.
#include "Fuzz/Support/FuzzObjectSystem.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/AnimatorOverrideController.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Loading/CopySerializedObject.h"

#include <cstring>

namespace
{
bool StartObjectSystem()
{
    InitializeCRC32Table();
    StartFuzzObjectSystem([] {
        AnimatorController::EnrolClass();
        AnimatorOverrideController::EnrolClass();
    });
    return true;
}

template <class T>
T* New()
{
    return ObjectCast<T>(Object::CreateByClassID(T::kClassID, 0, kMemAnimation, kCreateObjectDefault));
}

void Ask(const AnimatorOverrideController& controller, const AnimatorController* base)
{
    controller.GetAnimationClips();
    controller.GetClipsToRegister();
    controller.GetAnimationSetBindings();
    if (base != nullptr)
        for (const auto& [id, name] : base->GetTOS())
            controller.StringFromID(id);
    for (const PPtr<AnimationClip>& clip : controller.GetOriginalClips())
        if (const AnimationClip* resolved = clip.Deref())
        {
            controller.GetClipByName(resolved->GetName(), true);
            controller.GetClipByName(resolved->GetName(), false);
        }
}

void WriteAndReadAgain(AnimatorOverrideController& controller)
{
    dynamic_array<uint8_t> written;
    if (!WriteObjectToMemory(controller, written, kNoTransferFlags))
        return;
    if (AnimatorOverrideController* again = New<AnimatorOverrideController>())
    {
        if (ReadObjectFromMemory(*again, written, kNoTransferFlags))
        {
            again->AwakeAfterLoad(0);
            Ask(*again, nullptr);
        }
        DestroyObjectNow(again);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = StartObjectSystem();
    (void)s_Started;

    uint32_t baseSize = 0;
    if (size < sizeof(baseSize))
        return 0;
    std::memcpy(&baseSize, data, sizeof(baseSize));
    data += sizeof(baseSize);
    size -= sizeof(baseSize);
    if (baseSize > size)
        return 0;

    dynamic_array<uint8_t> baseBytes;
    baseBytes.assign(data, data + baseSize);
    dynamic_array<uint8_t> overrideBytes;
    overrideBytes.assign(data + baseSize, data + size);

    AnimatorController* base = New<AnimatorController>();
    AnimatorOverrideController* controller = New<AnimatorOverrideController>();
    if (base == nullptr || controller == nullptr)
    {
        DestroyObjectNow(base);
        DestroyObjectNow(controller);
        return 0;
    }
    const bool baseRead = ReadObjectFromMemory(*base, baseBytes, kNoTransferFlags);
    if (baseRead)
        base->AwakeAfterLoad(0);
    if (ReadObjectFromMemory(*controller, overrideBytes, kNoTransferFlags))
    {
        controller->AwakeAfterLoad(0);
        if (baseRead)
            controller->SetBase(PPtr<RuntimeAnimatorController>(base));
        Ask(*controller, baseRead ? base : nullptr);
        WriteAndReadAgain(*controller);
        DestroyObjectNow(base);
        base = nullptr;
        Ask(*controller, nullptr);
    }
    DestroyObjectNow(controller);
    if (base != nullptr)
        DestroyObjectNow(base);
    return 0;
}
