// libFuzzer target over the stored form of controller assets: each input is read, as one object's
// bytes, into a fresh controller. One that reads wakes up (its constant checked, its bindings built
// over clips that do not resolve), is asked its names, written back and read again; one that is
// refused is destroyed as it stands. Either way nothing may fault or leak.
#include "Fuzz/Support/FuzzObjectSystem.h"
#include "Fuzz/Support/ReadIntoEachClass.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Loading/CopySerializedObject.h"

namespace
{
bool StartObjectSystem()
{
    InitializeCRC32Table();
    StartFuzzObjectSystem([] { AnimatorController::EnrolClass(); });
    return true;
}

AnimatorController* NewController()
{
    return ObjectCast<AnimatorController>(
        Object::CreateByClassID(AnimatorController::kClassID, 0, kMemAnimation, kCreateObjectDefault));
}

void Exercise(AnimatorController& controller)
{
    controller.AwakeAfterLoad(0);
    controller.GetAnimationSetBindings();
    for (const auto& [id, name] : controller.GetTOS())
        controller.StringFromID(id);
    dynamic_array<uint8_t> written;
    if (!WriteObjectToMemory(controller, written, kNoTransferFlags))
        return;
    if (AnimatorController* again = NewController())
    {
        if (ReadObjectFromMemory(*again, written, kNoTransferFlags))
            again->AwakeAfterLoad(0);
        DestroyObjectNow(again);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = StartObjectSystem();
    (void)s_Started;
    const int classIDs[] = {AnimatorController::kClassID};
    const uint32_t flags[] = {kNoTransferFlags};
    ReadIntoEachClass(data, size, classIDs, flags, [](Object& object, bool read) {
        if (read)
            Exercise(static_cast<AnimatorController&>(object));
    });
    return 0;
}
