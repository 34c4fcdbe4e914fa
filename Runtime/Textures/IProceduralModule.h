#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class Object;

// One input of a procedural material as the front end keeps it. Every value lives in the four
// floats (a boolean is 1 or 0 in the first, a float is the first, an enumeration value is the
// option's numeric value in the first); a texture input holds a texture's instance ID.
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

// A procedural material's stored state (a live object of class ProceduralMaterial, 185), which
// the script bindings read and write directly. Input values are shared with the front end's
// worker thread: they are read and written only under the front end's input lock.
struct ProceduralMaterialState
{
    // Bits of `flags`.
    // The material is animated: it receives "$time" and counts as generated at load.
    static constexpr uint32_t kAnimated = 1U << 2;
    static constexpr uint32_t kReadable = 1U << 12;

    // The cache budget a script asked for and the level the front end works with.
    struct Cache
    {
        int size = 0;
        int level = 0;
    };

    uint32_t flags = 0;
    int loadingBehavior = 0;
    int animationUpdateRate = 0;
    std::vector<ProceduralInput> inputs;
    // The generated textures' instance IDs, in output order.
    std::vector<int32_t> textures;
    // The textures scripts gave to the texture inputs: slot n belongs to the n-th input of type
    // ProceduralInput::kTypeTexture.
    std::vector<int32_t> textureSlots;
    // The levels of the material's kit-handle record; none while the material has no record.
    std::optional<Cache> cache;
};

// What the script bindings ask of the procedural-texture front end about its materials and their
// generated textures (a live object of class ProceduralTexture, 186). The front end publishes one
// object through the holder below while it is part of the player; while the holder is null the
// bindings report that it is missing and change nothing.
class IProceduralModule
{
public:
    static constexpr int kProceduralMaterialClassID = 185;
    static constexpr int kProceduralTextureClassID = 186;
    // The output format that hands its pixels to scripts.
    static constexpr int kOutputFormatRaw = 1;

    // A generated texture's pixels as the front end holds them: `width` x `height` pixels in one
    // of the two 32-bit formats it produces (the texture formats RGBA32 or ARGB32), or none.
    struct Pixels
    {
        const uint8_t* data = nullptr;
        int width = 0;
        int height = 0;
        int format = 0;
        // The texture's output format, and what its material allows.
        int outputFormat = 0;
        bool materialReadable = false;
        std::string materialName;
    };

    virtual ~IProceduralModule() = default;

    // Generated textures.
    virtual int GetProceduralOutputType(Object& texture) = 0;
    // The instance ID of the material that generates the texture.
    virtual int32_t GetProceduralMaterial(Object& texture) = 0;
    virtual bool HasBeenGenerated(Object& texture) = 0;
    virtual Pixels GetPixels(Object& texture) = 0;

    // Materials.
    virtual ProceduralMaterialState& GetMaterialState(Object& material) = 0;
    // The lock the worker thread holds while it reads input values.
    virtual std::mutex& GetInputLock() = 0;
    // Called, with the input lock held, after the value of `material`'s input `index` changed:
    // the front end queues the change for the next regeneration.
    virtual void InputValueChanged(Object& material, size_t index) = 0;
    // Drops the material's cached outputs (the inputs' cache flags are already cleared).
    virtual void DropCachedOutputs(Object& material) = 0;
    // Queues the regeneration of the material's textures; processes the queued regeneration of
    // the material now; whether its textures are being generated.
    virtual void RebuildTextures(Object& material) = 0;
    virtual void ProcessNow(Object& material) = 0;
    virtual bool IsProcessing(Object& material) = 0;
    // Cancels every pending regeneration.
    virtual void StopRebuilds() = 0;
    virtual int GetProcessorUsage() = 0;
    virtual void SetProcessorUsage(int usage) = 0;
    // The material's inputs as preset text, and back: text the front end does not accept (a
    // preset without its format version) gives false and changes nothing; accepted text sets the
    // inputs it names and queues a rebuild.
    virtual std::string GetPresetText(Object& material) = 0;
    virtual bool SetPresetText(Object& material, const std::string& text) = 0;
};

// Null while the procedural front end is not part of the player.
IProceduralModule* GetIProceduralModule();
void SetIProceduralModule(IProceduralModule* module);
