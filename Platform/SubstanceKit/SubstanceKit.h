#pragma once

#include "Runtime/Core/ISubstanceKit.h"

#include <mutex>
#include <string>

// The shipped procedural texture kit: reads the packages and linked binaries of
// docs/procedural-kit.md and computes their outputs on the calling thread.
class SubstanceKit final : public ISubstanceKit
{
public:
    int CreateContext(SubstanceContext** outContext, void* userData, uint32_t version, int reserved) override;
    int SetCallback(SubstanceContext* context, int kind, Callback function) override;
    int ReleaseContext(SubstanceContext* context) override;

    int CreateHandle(SubstanceHandle** outHandle, SubstanceContext* context, const void* linkedData, size_t size, int reserved) override;
    int ReleaseHandle(SubstanceHandle* handle) override;
    int GetInputDesc(SubstanceHandle* handle, uint32_t index, SubstanceInputDesc* outDesc) override;
    int SetInput(SubstanceHandle* handle, uint32_t flags, uint32_t index, int type, const void* value, int reserved) override;
    int PushOutputs(SubstanceHandle* handle, uint32_t flags, const uint32_t* outputIds, uint32_t count, size_t jobUserData) override;
    int SetResources(SubstanceHandle* handle, int reserved, const SubstanceResources* resources, int reserved2, int reserved3) override;
    int Start(SubstanceHandle* handle, int reserved) override;
    int End(SubstanceHandle* handle) override;
    int GetOutputDesc(SubstanceHandle* handle, uint32_t outputIndex, SubstanceOutputDesc* outDesc) override;
    int GetOutput(SubstanceHandle* handle, uint32_t flags, uint32_t outputId, uint32_t count, SubstanceOutputData* outData) override;

    int CreateLinkerContext(SubstanceLinkerContext** outContext, uint32_t version, int platform) override;
    int SetLinkerCallback(SubstanceLinkerContext* context, int kind, LinkerUidChangedFunction function) override;
    int CreateLinker(SubstanceLinker** outLinker, SubstanceLinkerContext* context) override;
    int PushAssemblyMemory(SubstanceLinker* linker, const void* bytes, size_t size) override;
    int SetOutputFormat(SubstanceLinker* linker, uint32_t* outNewOutputId, int format, int mipLevels, int mode,
                        const SubstanceChannelMapping* mapping) override;
    int SetConstantInput(SubstanceLinker* linker, uint32_t inputId, const int32_t values[4]) override;
    int SelectOutputs(SubstanceLinker* linker, int mode, uint32_t outputId) override;
    int Link(SubstanceLinker* linker, const void** outData, size_t* outSize) override;
    int ReleaseLinker(SubstanceLinker* linker) override;
    int ReleaseLinkerContext(SubstanceLinkerContext* context) override;

    // The resources record the last started job ran with, and why the last failing call failed.
    SubstanceResources GetLastResources() const;
    std::string GetLastError() const;

    // The bytes a job is documented to need: each of its graphs' working memory and 8 bytes a
    // pixel of each output it computes.
    static uint64_t EstimateJobMemory(SubstanceHandle* handle);

private:
    int Fail(const std::string& message);

    mutable std::mutex m_Mutex;
    SubstanceResources m_LastResources;
    std::string m_LastError;
};
