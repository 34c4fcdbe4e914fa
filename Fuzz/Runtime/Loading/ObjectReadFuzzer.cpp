// libFuzzer target over the binary read transfer: each input is read, as one object's bytes, into
// a fresh object of every core class that stores fields, in memory form and in file form, and
// with and without the copy-through-memory flag. Reads must stay inside the input and every
// count must be refused before it allocates more than the input could hold.
#include "Fuzz/Support/FuzzObjectSystem.h"
#include "Fuzz/Support/ReadIntoEachClass.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Core/SerializeTraits.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Shading/CGProgram.h"
#include "Runtime/Shading/ComputeShader.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"

namespace
{
bool StartObjectSystem()
{
    StartFuzzObjectSystem([] {
        Mesh::EnrolClass();
        Shader::EnrolClass();
        Material::EnrolClass();
        ScriptMapper::EnrolClass();
        CGProgram::EnrolClass();
        ComputeShader::EnrolClass();
    });
    return true;
}

// Game object, transform, a behaviour (camera), the material, the tag manager, the mesh (whose
// read also runs its consistency checks), the shader, the script mapper, the program text and
// the compute shader.
const int kClassIDs[] = {1, 4, 20, 21, 78, 43, 48, 94, 109, 72};
const uint32_t kFlags[] = {kNoTransferFlags, kReadWriteFromSerializedFile, kCopyThroughMemory};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = StartObjectSystem();
    (void)s_Started;

    // Every object is used whether its read succeeded or not: a failed read may leave it half
    // filled, and that must be usable too.
    ReadIntoEachClass(data, size, kClassIDs, kFlags, [](Object& object, bool) {
        // A mesh's awake reports a read it found inconsistent and empties it; whatever it kept
        // must be usable.
        if (Mesh* mesh = ObjectCast<Mesh>(&object))
        {
            mesh->AwakeAfterLoad(0);
            std::vector<uint32_t> triangles;
            mesh->GetTriangles(triangles);
            mesh->RecalculateBounds();
        }
        // A material builds its sheet from whatever saved properties it read.
        if (Material* material = ObjectCast<Material>(&object))
        {
            material->AwakeAfterLoad(0);
            material->GetFloat(FastPropertyName("_Color"));
        }
        // A compute shader lays out its constant buffers and binding tables from what it read.
        if (ComputeShader* compute = ObjectCast<ComputeShader>(&object))
        {
            compute->AwakeAfterLoad(0);
            const float value[4] = {1, 2, 3, 4};
            for (const ComputeShaderCB& buffer : compute->GetConstantBuffers())
                for (const ComputeShaderParam& param : buffer.params)
                    compute->SetValueParam(param.name, sizeof(value), value);
            for (int k = 0; k < compute->GetRuntimeKernelCount(); ++k)
                for (const ComputeShaderResource& output : compute->GetKernels()[k].outBuffers)
                {
                    compute->SetTextureParam(k, output.name, 3);
                    compute->SetBufferParam(k, output.name, 4);
                }
        }
    });
    return 0;
}
