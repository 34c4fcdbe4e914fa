#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Object;

// One input of a procedural material as scripts see it: a copy taken under the procedural
// system's input lock. Every value lives in the four floats (a boolean is 1 or 0 in the first, a
// float is the first, an enumeration value is the option's numeric value in the first); a
// texture input holds a texture's instance ID.
struct ProceduralInput
{
    // Bits of `flags`.
    static constexpr uint32_t kCached = 1U << 2;
    static constexpr uint32_t kHasRange = 1U << 4;
    // The `type` of an input that takes a script's texture, and the `internalType` of an input
    // whose value holds a texture.
    static constexpr int kTypeTexture = 8;
    static constexpr int kInternalTypeImage = 5;

    struct EnumItem
    {
        int value = 0;
        std::string text;
    };

    std::string name;
    std::string label;
    std::string group;
    int type = 0;
    float value[4] = {0.0F, 0.0F, 0.0F, 0.0F};
    int32_t texture = 0;
    int internalType = 0;
    float minimum = 0.0F;
    float maximum = 0.0F;
    float step = 0.0F;
    uint32_t flags = 0;
    std::vector<EnumItem> enumValues;
};

// What the script bindings ask of the procedural texture system about its materials (live
// objects of class ProceduralMaterial, 185) and their generated textures (ProceduralTexture,
// 186). The procedural module publishes one object through the holder below while its system
// exists; while the holder is null the bindings report that it is missing and change nothing.
//
// Reads see only stored values: a value set is stored when the system applies it (at once for a
// material without a kit handle, else by the worker before its next job), so a value set and
// read back before that reads the earlier one.
class IProceduralModule
{
public:
    static constexpr int kProceduralMaterialClassID = 185;
    static constexpr int kProceduralTextureClassID = 186;

    // Bits of a material's flags scripts see.
    // The material is animated: it receives "$time" (and counts as generated at load).
    static constexpr uint32_t kMaterialAnimated = 1U << 2;
    static constexpr uint32_t kMaterialReadable = 1U << 12;
    // What get_cacheSize reads for a material without a kit-handle record.
    static constexpr int kNoCacheRecordLevel = 4;

    virtual ~IProceduralModule() = default;

    // Generated textures.
    virtual int GetProceduralOutputType(Object& texture) = 0;
    // The material that generates the texture, or null.
    virtual Object* GetProceduralMaterial(Object& texture) = 0;
    virtual bool HasBeenGenerated(Object& texture) = 0;
    // The block of blockWidth x blockHeight kept pixels whose corner is (x, y), as RGBA32 into
    // `out` (max(1, blockWidth) x max(1, blockHeight) x 4 bytes, zeroed by the caller); pixels
    // outside the kept ones stay zero. Unreadable textures log why and write nothing.
    virtual void GetPixels32(Object& texture, int x, int y, int blockWidth, int blockHeight, uint8_t* out) = 0;

    // Inputs, each taken under the input lock. GetInput copies the first input of that name.
    virtual std::vector<ProceduralInput> GetInputs(Object& material) = 0;
    virtual bool GetInput(Object& material, const std::string& name, ProceduralInput& out) = 0;
    // Hands four floats to the system for the first input of that name (nothing without one).
    virtual void SetInputValue(Object& material, const std::string& name, const float value[4]) = 0;
    // The value of the enumeration's option `index`; nothing outside 0..count-1.
    virtual void SetEnumInput(Object& material, const std::string& name, int index) = 0;
    // A Texture2D (0: none) for an input that takes a script's texture; nothing for others.
    virtual void SetTextureInput(Object& material, const std::string& name, int32_t texture) = 0;
    // The cache flag of an input, read and written without the input lock, under the lock the
    // worker changes the other bits of the same flags under.
    virtual bool IsInputCached(Object& material, const std::string& name) = 0;
    virtual void SetInputCached(Object& material, const std::string& name, bool cached) = 0;
    // Clears every input's cache flag, gives the material's kit handle its cache budget at its
    // next job and queues a rebuild.
    virtual void ClearCache(Object& material) = 0;
    // The kit-handle record's working level (kNoCacheRecordLevel without a record); setting a
    // ProceduralCacheSize code changes nothing without a record.
    virtual int GetCacheSize(Object& material) = 0;
    virtual void SetCacheSize(Object& material, int code) = 0;

    // The material's stored settings.
    virtual uint32_t GetMaterialFlags(Object& material) = 0;
    virtual void SetReadable(Object& material, bool readable) = 0;
    virtual int GetLoadingBehavior(Object& material) = 0;
    virtual void SetLoadingBehavior(Object& material, int behavior) = 0;
    virtual int GetAnimationUpdateRate(Object& material) = 0;
    virtual void SetAnimationUpdateRate(Object& material, int rate) = 0;
    // The generated textures' instance IDs, in output order (0 for an entry that names none).
    virtual std::vector<int32_t> GetGeneratedTextures(Object& material) = 0;
    // The first generated texture of that name, or null.
    virtual Object* GetGeneratedTexture(Object& material, const std::string& name) = 0;

    // Queues the regeneration of the material's textures; the same, then waits until they are
    // shown; whether the material has pending work.
    virtual void RebuildTextures(Object& material) = 0;
    virtual void RebuildTexturesImmediately(Object& material) = 0;
    virtual bool IsProcessing(Object& material) = 0;
    // Drops every queued regeneration.
    virtual void StopRebuilds() = 0;
    virtual int GetProcessorUsage() = 0;
    virtual void SetProcessorUsage(int usage) = 0;
    // The material's inputs as preset text, and back: text the system does not accept (a preset
    // without its format version) gives false and changes nothing; accepted text sets the inputs
    // it names and queues a rebuild.
    virtual std::string GetPresetText(Object& material) = 0;
    virtual bool SetPresetText(Object& material, const std::string& text) = 0;
};

// Null while the procedural texture system does not exist.
IProceduralModule* GetIProceduralModule();
void SetIProceduralModule(IProceduralModule* module);
