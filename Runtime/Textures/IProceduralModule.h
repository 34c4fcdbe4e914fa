#pragma once

#include <cstdint>
#include <string>

class Object;

// What the script bindings ask of the procedural-texture front end about one of its generated
// textures (a live object of class ProceduralTexture, 186). The front end publishes one object
// through the holder below while it is part of the player; while the holder is null the bindings
// report that it is missing and change nothing.
class IProceduralModule
{
public:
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

    virtual int GetProceduralOutputType(Object& texture) = 0;
    // The instance ID of the material that generates the texture.
    virtual int32_t GetProceduralMaterial(Object& texture) = 0;
    virtual bool HasBeenGenerated(Object& texture) = 0;
    virtual Pixels GetPixels(Object& texture) = 0;
};

// Null while the procedural front end is not part of the player.
IProceduralModule* GetIProceduralModule();
void SetIProceduralModule(IProceduralModule* module);
