#pragma once

#include "Runtime/Core/ISubstanceKit.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Procedural/SubstanceInput.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Textures/PixelImage.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class ProceduralTexture;
class SubstanceArchive;
struct SubstanceHandleRecord;
struct SubstanceInputValue;
struct SubstanceRequest;
struct SubstanceTextureInputDesc;

// 128 bits naming a procedural material's cache folder.
struct Hash128
{
    static const char* GetTypeString() { return "Hash128"; }
    uint8_t bytes[16] = {};

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"bytes[0]", "bytes[1]", "bytes[2]", "bytes[3]", "bytes[4]", "bytes[5]",
                                               "bytes[6]", "bytes[7]", "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[i], kNames[i]);
    }
};

// The state of one image input: where its pixels come from, the kit's descriptor of the image
// handed over, the image (made at the kit's first request) and, for a 16-bit format, the pixels
// widened to 16 bits a channel (procedural label). The material owns both.
struct SubstanceTextureInput
{
    struct BufferFree
    {
        void operator()(uint16_t* pixels) const;
    };
    // The texture the pixels come from, by instance ID (0: none), written under the inputs
    // mutex. Never a pointer: the texture may be destroyed while the material keeps it, and the
    // worker finds it again each time it reads it.
    int32_t sourceID = 0;
    SubstanceTextureInputDesc descriptor;
    std::unique_ptr<OwnedPixelImage> image;
    std::unique_ptr<uint16_t, BufferFree> buffer16;
};

// A material whose textures the procedural texture kit generates from one graph (the prototype)
// of a package. It keeps the graph's input values, its output textures and the settings that
// decide when they are generated.
class ProceduralMaterial : public Material
{
public:
    static constexpr int kClassID = 185;

    // Bits of the material's flags.
    static constexpr uint32_t kFlagClearedOnRead = 0x1;
    static constexpr uint32_t kFlagAnimated = 0x4;
    static constexpr uint32_t kFlagCloned = 0x8;
    static constexpr uint32_t kFlagFixedSizeAndSeed = 0x20;
    static constexpr uint32_t kFlagOnDemand = 0x40;
    static constexpr uint32_t kFlagKeepLinkedData = 0x80;
    static constexpr uint32_t kFlagInvalid = 0x800;
    static constexpr uint32_t kFlagReadable = 0x1000;

    enum LoadingBehavior
    {
        kDoNothing = 0,
        kGenerate = 1,
        kGenerateNotQueuedByLoadingThread = 2,
        kBaked = 3,
        kCached = 4,
    };

    // Records the system's load generation (0 without a system).
    ProceduralMaterial(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    // Resolves the package, the image inputs' textures and the output textures (threaded: without
    // loading anything); a material without textures, or whose package (unless baked) or any
    // output does not resolve, becomes invalid.
    void SetupSubstance(bool threaded);
    void AwakeAfterLoadThreaded() override;
    void AwakeAfterLoad(int awakeMode) override;

    // A new material (run-time instance ID, owned by the object model) of the source's package,
    // prototype, size, inputs and textures; it shows the source's textures until its first
    // rebuild copies them (flag 0x8), and keeps its linked binary in the package (0x80).
    static ProceduralMaterial* Clone(const ProceduralMaterial& source);
    // Gives a clone its own textures and queues it for linking.
    void CloneTextures();
    // After every texture was unloaded and/or uploaded again: waits for the pending work, then
    // regenerates (or re-uploads baked textures of) every loaded procedural material.
    static void ReloadAll(bool unload, bool upload);
    // The first output whose texture is named `name`, or null.
    ProceduralTexture* GetGeneratedTexture(const std::string& name) const;

    // Stored layout: the material's fields, "m_Width", "m_Height", "m_Textures", "m_Flags",
    // "m_LoadingBehavior", "m_SubstancePackage", "m_Inputs", "m_PrototypeName" (aligned to 4),
    // "m_AnimationUpdateRate", "m_Hash". An empty prototype name becomes the object's name; a
    // material read keeps none of its flag 0x1 and every input read is to be applied again and
    // is no longer cached.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Material::Transfer(transfer);
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_Textures, "m_Textures");
        transfer.Transfer(m_Flags, "m_Flags");
        transfer.Transfer(m_LoadingBehavior, "m_LoadingBehavior");
        transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
        transfer.Transfer(m_Inputs, "m_Inputs");
        transfer.Transfer(m_PrototypeName, "m_PrototypeName");
        transfer.Align();
        transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
        transfer.Transfer(m_Hash, "m_Hash");
        if (m_PrototypeName.empty())
            m_PrototypeName = GetName();
        if (transfer.IsReading())
            AfterRead();
    }

    PPtr<SubstanceArchive> GetSubstancePackagePPtr() const { return m_SubstancePackage; }
    void SetSubstancePackage(PPtr<SubstanceArchive> package) { m_SubstancePackage = package; }
    const std::string& GetPrototypeName() const { return m_PrototypeName; }
    void SetPrototypeName(const std::string& name) { m_PrototypeName = name; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    void SetSize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }
    const std::vector<PPtr<ProceduralTexture>>& GetTextures() const { return m_Textures; }
    void SetTextures(std::vector<PPtr<ProceduralTexture>> textures) { m_Textures = std::move(textures); }
    std::vector<SubstanceInput>& GetInputs() { return m_Inputs; }
    const std::vector<SubstanceInput>& GetInputs() const { return m_Inputs; }
    const Hash128& GetHash() const { return m_Hash; }
    void SetHash(const Hash128& hash) { m_Hash = hash; }
    // In milliseconds; stored unchecked.
    int GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    void SetAnimationUpdateRate(int rate) { m_AnimationUpdateRate = rate; }
    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    bool HasFlag(uint32_t flag) const { return (m_Flags & flag) != 0; }
    int GetLoadingBehavior() const { return m_LoadingBehavior; }
    void SetLoadingBehavior(int behavior) { m_LoadingBehavior = behavior; }
    // The input of that exact name, or null.
    SubstanceInput* FindInput(const std::string& name);

    // The disk cache of generated outputs (loading behaviour 4): one folder per material in the
    // download cache's active cache, named by the hash's 16 bytes in decimal without separators,
    // with one "<output identifier>.cache" file per output (16 header bytes, then every level).
    // Worker thread only. Nothing is logged: a file that cannot be read or written is deleted,
    // and its output is computed.
    static std::string GetCacheFolderName(const Hash128& hash);
    // The folder, created with its parents; "" when the host has no Library folder.
    std::string GetCacheFolder() const;
    // The file name of a texture's output.
    static std::string GetCacheFileName(const ProceduralTexture& texture);
    // Reads the file of every texture of `textures` (the request's copy of the loaded list) into
    // `outputs` (the receiver owns each record's pixels, allocated with the procedural label) and
    // adds the output identifiers read to `cached`. True, and the behaviour becomes 1, only when every texture was read.
    bool LoadFromCache(const std::vector<ProceduralTexture*>& textures, std::set<uint32_t>& cached,
                       std::map<ProceduralTexture*, SubstanceOutputData>& outputs);
    // Writes the outputs not in `cached` once; the behaviour becomes 1 first.
    void SaveToCache(const std::map<ProceduralTexture*, SubstanceOutputData>& outputs, const std::set<uint32_t>& cached);
    // A file is read only when its header describes exactly the texture's output format and the
    // bytes that follow; the record then enters `outputs`.
    static bool ReadCacheFile(ProceduralTexture& texture, const std::string& path,
                              std::map<ProceduralTexture*, SubstanceOutputData>& outputs);
    static bool WriteCacheFile(ProceduralTexture& texture, const std::string& path, const SubstanceOutputData& output);

    // Queues four floats for the input of that name (nothing without one, or without the
    // procedural texture system); getters see the value once the worker applied it.
    void SetNamedValue(const std::string& name, const float value[4]);
    // The inputs' values as preset text, and back: a text without the preset format version on
    // its first line is refused (false, nothing changed); otherwise every usable input line is
    // set and a rebuild is requested.
    std::string GetPreset();
    bool SetPreset(const std::string& text);
    // Lifecycle and linking.
    bool IsInvalid() const { return HasFlag(kFlagInvalid); }
    // The load generation current when the material was made.
    int GetLoadGeneration() const { return m_LoadGeneration; }
    // The package and output textures SetupSubstance resolved (null / empty before). Both are
    // written under GetLoadedTexturesMutex; the worker reads only the copy of the list a request
    // takes when it becomes current, and the linker reads both under the system's init-processing
    // lock.
    SubstanceArchive* GetResolvedPackage() const { return m_ResolvedPackage; }
    const std::vector<ProceduralTexture*>& GetLoadedTextures() const { return m_LoadedTextures; }
    // Held by every write of a material's loaded-texture list or resolved package and by the
    // worker's copy of the list; nothing is locked under it (it may be taken under the
    // object-creation lock).
    static Mutex& GetLoadedTexturesMutex();
    // Called by a texture being destroyed (on the main thread, or on the loading thread when its
    // data is corrupt), with the creation lock released: every material that lists it, registered
    // or set up on the loading thread and not integrated yet, holds null in its place from then
    // on (a clone also lists its source's textures). Takes the creation lock, then the lists.
    static void ForgetTextureEverywhere(const ProceduralTexture* texture);
    // The same for a package being destroyed (on either thread): every material, registered or
    // set up on the loading thread, whose resolved package it is has none from then on; those
    // materials, which the caller only compares (the main thread may destroy them after).
    static std::vector<ProceduralMaterial*> ForgetPackageEverywhere(const SubstanceArchive* package);
    // The kit handle shared with the materials linked in the same batch; null while the material
    // has none. The record is freed by the last material that releases it. It is set and
    // released under the system's budget mutex: a thread other than the worker reads it (and
    // dereferences it) only while holding that mutex.
    SubstanceHandleRecord* GetHandleRecord() const { return m_HandleRecord; }
    void SetHandleRecord(SubstanceHandleRecord* record);
    bool HasSubstanceHandle() const { return m_HandleRecord != nullptr; }
    // The image inputs' states, numbered among the image inputs (made by SetupSubstance).
    std::vector<SubstanceTextureInput>& GetTextureInputs() { return m_TextureInputs; }

    // Worker side of the inputs and the computation (defined with them). ApplyInputValue stores
    // a normalized value under the inputs mutex; StartComputation runs the request's kit job and
    // is false when nothing was started (the request is then dropped); UpdateAnimation gives
    // "$time" at the animation rate; ApplyTextureInput answers the kit's request for an image.
    void ApplyInputValue(const std::string& name, const SubstanceInputValue& value);
    bool StartComputation(SubstanceRequest& request);
    void UpdateAnimation(float time);
    void ApplyTextureInput(uint32_t inputIndex, SubstanceTextureInputDesc* descriptor);
    // Enumerations keep a known item value (else the first item's); integers round half up,
    // ranged values are clamped (NaN becomes the minimum).
    static void NormalizeInputValue(const SubstanceInput& input, float value[4]);
    // Held by every named getter and setter and by ApplyInputValue.
    static Mutex& GetInputsMutex();
    // Held by every read and write of an input's flags that may meet another thread's (the
    // worker's changed and reapply bits, a script's cache bit); nothing is locked under it.
    static Mutex& GetInputFlagsMutex();
    // Queues a rebuild (nothing for a baked material).
    void RebuildTextures();
    // Gives up the kit handle record (the last holder frees it and, when the record owns it, the
    // linked binary); every input is to be applied again.
    void ReleaseSubstanceHandle();

protected:
    // Cancels the material's pending work (with the creation lock released), then releases its
    // handle record.
    ~ProceduralMaterial() override;

private:
    void AfterRead();
    // The image of an image input: its source's pixels flipped to the kit's rows, opaque white
    // without a source (or once it was destroyed), opaque red (logged) when the source's pixels
    // cannot be read.
    void FillTextureInput(SubstanceTextureInput& state);
    // A source whose pixels could not be read: its instance ID (0 when all was read) and whether
    // it had pixels in memory. FillTextureInputFrom logs nothing, as it runs under the creation
    // or the integration lock; FillTextureInput logs what it gives back once it holds neither.
    struct UnreadSource
    {
        int instanceID = 0;
        bool inRAM = false;
    };
    UnreadSource FillTextureInputFrom(Texture2D* source, OwnedPixelImage& image);
    void ApplyInputs(int pass, bool& changed, std::set<uint32_t>& regenerate);
    void ApplyOutputs(const std::vector<ProceduralTexture*>& textures, int pass, bool& changed, std::set<uint32_t>& regenerate,
                      const std::set<uint32_t>& cached);
    // The entries that held the texture hold null; the caller holds GetLoadedTexturesMutex.
    void ForgetLoadedTexture(const ProceduralTexture* texture);
    // Makes the resolved list the material's; a list and package resolved on the loading thread
    // are checked again against the registry (a registered texture or package destroyed
    // meanwhile leaves null) and the material is reachable by ForgetTextureEverywhere and
    // ForgetPackageEverywhere until the main thread integrates it.
    void PublishLoadedTextures(std::vector<ProceduralTexture*> textures, bool threaded);
    // Integration or destruction: the material is no longer one the loading thread set up.
    void LeaveThreadLoadedMaterials();

    PPtr<SubstanceArchive> m_SubstancePackage;
    std::string m_PrototypeName;
    int m_Width = 9;
    int m_Height = 9;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    std::vector<SubstanceInput> m_Inputs;
    Hash128 m_Hash;
    int m_AnimationUpdateRate = 42;
    float m_LastAnimationTime = 0.0F;
    uint32_t m_Flags = 0;
    int m_LoadingBehavior = kGenerate;
    int m_LoadGeneration = 0;
    SubstanceArchive* m_ResolvedPackage = nullptr;
    std::vector<ProceduralTexture*> m_LoadedTextures;
    SubstanceHandleRecord* m_HandleRecord = nullptr;
    std::vector<SubstanceTextureInput> m_TextureInputs;
};
