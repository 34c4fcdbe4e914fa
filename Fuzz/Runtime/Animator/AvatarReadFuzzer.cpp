// libFuzzer target over the stored form of avatars: each input is read, as one object's bytes,
// into a fresh avatar. One that reads is checked again, asked every query, written back and read
// again; one that is refused is destroyed as it stands. Either way nothing may fault or leak.
#include "Fuzz/Support/FuzzObjectSystem.h"
#include "Fuzz/Support/ReadIntoEachClass.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Loading/CopySerializedObject.h"

namespace
{
bool StartObjectSystem()
{
    InitializeCRC32Table();
    StartFuzzObjectSystem([] { Avatar::EnrolClass(); });
    return true;
}

Avatar* NewAvatar()
{
    return ObjectCast<Avatar>(Object::CreateByClassID(Avatar::kClassID, 0, kMemAnimation, kCreateObjectDefault));
}

void Exercise(Avatar& avatar)
{
    avatar.CheckConsistency();
    avatar.AwakeAfterLoad(0);
    avatar.IsHuman();
    avatar.HasRootMotion();
    avatar.GetHumanScale();
    avatar.GetLeftFeetBottomHeight();
    avatar.GetRightFeetBottomHeight();
    for (int bone = -1; bone <= Avatar::kHumanBoneNumberCount; ++bone)
        avatar.GetHumanBoneNodeIndex(bone);
    if (const kinetra::avatar::AvatarConstant* constant = avatar.GetConstant())
        if (Avatar* copy = NewAvatar())
        {
            copy->AdoptConstant(*constant, avatar.GetTOS());
            DestroyObjectNow(copy);
        }
    dynamic_array<uint8_t> written;
    if (!WriteObjectToMemory(avatar, written, kNoTransferFlags))
        return;
    if (Avatar* again = NewAvatar())
    {
        ReadObjectFromMemory(*again, written, kNoTransferFlags);
        DestroyObjectNow(again);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = StartObjectSystem();
    (void)s_Started;
    const int classIDs[] = {Avatar::kClassID};
    const uint32_t flags[] = {kNoTransferFlags};
    ReadIntoEachClass(data, size, classIDs, flags, [](Object& object, bool read) {
        if (read)
            Exercise(static_cast<Avatar&>(object));
    });
    return 0;
}
