// Each input is read, as one object's bytes, into a package, a procedural material and a
// procedural texture, in memory form and in file form, and each is then woken as after a load;
// the texture then hands a block of its kept pixels to a readable material's script. Reads must
// stay inside the input, counts must be refused before they allocate more than the input holds,
// and kept pixels are used only as far as their stated size is backed by bytes.
#include "Fuzz/Support/FuzzObjectSystem.h"
#include "Fuzz/Support/ReadIntoEachClass.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralModule.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"

#include <vector>

namespace
{
bool StartObjectSystem()
{
    StartFuzzObjectSystem([] {
        Material::EnrolClass();
        RegisterProceduralClasses();
    });
    return true;
}

const int kClassIDs[] = {SubstanceArchive::kClassID, ProceduralMaterial::kClassID, ProceduralTexture::kClassID};
const uint32_t kFlags[] = {kNoTransferFlags, kReadWriteFromSerializedFile};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = StartObjectSystem();
    (void)s_Started;

    ProceduralMaterial* readable = static_cast<ProceduralMaterial*>(
        Object::CreateByClassID(ProceduralMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (readable == nullptr)
        return 0;
    readable->SetFlags(ProceduralMaterial::kFlagReadable);
    ReadIntoEachClass(data, size, kClassIDs, kFlags, [readable](Object& object, bool) {
        if (ProceduralTexture* texture = ObjectCast<ProceduralTexture>(&object))
        {
            texture->SetCachedMaterial(readable);
            texture->AwakeAfterLoad(0x2);
            std::vector<uint8_t> block(4 * 4 * 4, 0);
            texture->GetPixels32(1, 1, 4, 4, block.data());
        }
        else
        {
            object.AwakeAfterLoad(0x2);
        }
    });
    DestroyObjectNow(readable);
    return 0;
}
