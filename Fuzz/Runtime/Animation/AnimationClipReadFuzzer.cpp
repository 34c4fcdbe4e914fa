// libFuzzer target over the stored form of animation clips: each input is read, as one object's
// bytes, into a fresh clip (in memory form and in file form). A clip that reads is woken, asked
// its range and runtime asset, written back (compressed and plain) and read again; one that is
// refused is destroyed as it stands. Either way nothing may fault or leak.
#include "Fuzz/Support/FuzzObjectSystem.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Loading/CopySerializedObject.h"

namespace
{
bool StartObjectSystem()
{
    StartFuzzObjectSystem([] { AnimationClip::EnrolClass(); });
    return true;
}

const uint32_t kFlags[] = {kNoTransferFlags, kReadWriteFromSerializedFile};

AnimationClip* NewClip()
{
    return ObjectCast<AnimationClip>(
        Object::CreateByClassID(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
}

void Exercise(AnimationClip& clip, uint32_t flags)
{
    clip.CheckConsistency();
    clip.AwakeAfterLoad(0);
    clip.GetRange();
    clip.GetRuntimeAsset();
    for (const bool compressed : {clip.IsCompressed(), !clip.IsCompressed()})
    {
        clip.SetCompressed(compressed);
        dynamic_array<uint8_t> written;
        if (!WriteObjectToMemory(clip, written, flags))
            continue;
        if (AnimationClip* again = NewClip())
        {
            ReadObjectFromMemory(*again, written, flags);
            DestroyObjectNow(again);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = StartObjectSystem();
    (void)s_Started;

    dynamic_array<uint8_t> bytes;
    bytes.assign(data, data + size);
    for (uint32_t flags : kFlags)
    {
        AnimationClip* clip = NewClip();
        if (clip == nullptr)
            return 0;
        if (ReadObjectFromMemory(*clip, bytes, flags))
            Exercise(*clip, flags);
        DestroyObjectNow(clip);
    }
    return 0;
}
