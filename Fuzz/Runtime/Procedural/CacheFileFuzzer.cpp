// Each input is one generated-texture cache file, read for a raw (RGBA8) and for a compressed
// (PVRTC 4 bpp) texture. The reader must allocate only what the header describes for that texture
// and the file holds, and keep no record of a file it refuses.
#include "Fuzz/Support/FuzzObjectSystem.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralModule.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Shading/Material.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
struct CacheFileFuzzState
{
    std::string path;
    ProceduralTexture* textures[2] = {};
};

std::string s_CacheFileFuzzPath;

void RemoveCacheFileFuzzFile()
{
    unlink(s_CacheFileFuzzPath.c_str());
}

CacheFileFuzzState StartCacheFileFuzzing()
{
    StartFuzzObjectSystem([] {
        Material::EnrolClass();
        RegisterProceduralClasses();
    });
    CacheFileFuzzState state;
    char pattern[] = "/tmp/VortaCacheFileFuzz.XXXXXX";
    const int descriptor = mkstemp(pattern);
    if (descriptor < 0)
        abort();
    close(descriptor);
    state.path = pattern;
    s_CacheFileFuzzPath = pattern;
    atexit(RemoveCacheFileFuzzFile);
    const int formats[2] = {ProceduralTexture::kFormatRaw, ProceduralTexture::kFormatCompressed};
    for (int i = 0; i < 2; ++i)
    {
        state.textures[i] = CreateObjectFromCode<ProceduralTexture>(kMemTexture);
        state.textures[i]->SetFormat(formats[i]);
    }
    return state;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const CacheFileFuzzState s_State = StartCacheFileFuzzing();
    FILE* file = fopen(s_State.path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    const bool written = fwrite(data, 1, size, file) == size;
    fclose(file);
    if (!written)
        return 0;
    for (ProceduralTexture* texture : s_State.textures)
    {
        std::map<ProceduralTexture*, SubstanceOutputData> outputs;
        const bool read = ProceduralMaterial::ReadCacheFile(*texture, s_State.path, outputs);
        if (read != (outputs.size() == 1))
            abort();
        for (auto& [owner, output] : outputs)
        {
            // Every byte the record claims must be there.
            volatile uint8_t last = static_cast<const uint8_t*>(output.pixels)[size - 17];
            (void)last;
            VORTA_FREE(kMemSubstance, output.pixels);
        }
    }
    return 0;
}
