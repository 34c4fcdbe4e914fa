// libFuzzer target over the data builder's readers of binary files from outside: WAVE files of the
// content, Ogg Vorbis streams it checks, and the artefacts of its cache folder (values, and the
// collider shapes traced from atlas images). The first byte picks the reader; each either fails
// with a reason or gives a result that keeps its promises.
#include "Tools/DataBuilder/DerivedCache.h"
#include "Tools/DataBuilder/SoundConversion.h"
#include "Tools/DataBuilder/SpriteColliderShape.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
size_t Depth(const DescribedValue& value)
{
    size_t deepest = 0;
    for (const DescribedValue& element : value.elements)
        deepest = std::max(deepest, Depth(element));
    for (const auto& [name, field] : value.fields)
        deepest = std::max(deepest, Depth(field));
    return deepest + 1;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    std::string error;
    switch (data[0] % 4)
    {
    case 0:
    {
        PcmSound sound;
        if (!ReadWav16(bytes, sound, error))
        {
            if (error.empty())
                abort();
            return 0;
        }
        if (sound.channels < 1 || sound.channels > 8 || sound.frequency < 1 ||
            sound.samples.size() % size_t(sound.channels) != 0 || sound.samples.size() * 2 > bytes.size())
            abort();
        // What the builder writes reads back the same.
        PcmSound again;
        if (!ReadWav16(WriteWav16(sound), again, error) || again.samples != sound.samples)
            abort();
        return 0;
    }
    case 1:
    {
        PcmSound sound;
        if (!DecodeOggVorbis(bytes, sound, error))
        {
            if (error.empty())
                abort();
            return 0;
        }
        if (sound.channels > 0 && sound.samples.size() % size_t(sound.channels) != 0)
            abort();
        return 0;
    }
    case 3:
    {
        // A traced collider shape as an atlas artefact keeps it: every index names a vertex, and
        // what is read writes back to the same bytes.
        ArtefactReader reader(bytes);
        SpriteColliderShape shape;
        if (!GetSpriteColliderShape(reader, shape))
            return 0;
        const size_t vertices = shape.points.size() / 2;
        const auto valid = [vertices](const std::vector<uint32_t>& list) {
            return std::all_of(list.begin(), list.end(), [vertices](uint32_t i) { return i < vertices; });
        };
        if (shape.points.size() % 2 != 0 || shape.triangles.size() % 3 != 0 || shape.rims.size() % 2 != 0 ||
            !valid(shape.triangles) || !valid(shape.rims) || !std::all_of(shape.solids.begin(), shape.solids.end(), valid))
            abort();
        ArtefactWriter writer;
        PutSpriteColliderShape(writer, shape);
        if (!std::equal(writer.Bytes().begin(), writer.Bytes().end(), bytes.begin(), bytes.end() - ptrdiff_t(reader.Remaining())))
            abort();
        return 0;
    }
    default:
    {
        ArtefactReader reader(bytes);
        DescribedValue value;
        if (!reader.Get(value))
            return 0;
        if (Depth(value) > 66 || value.kind > DescribedValue::kAsset)
            abort();
        // What the cache writes of a value it read reads back to the same value.
        ArtefactWriter writer;
        writer.Put(value);
        ArtefactReader again(writer.Bytes());
        DescribedValue copy;
        ArtefactWriter rewritten;
        if (!again.Get(copy) || !again.AtEnd())
            abort();
        rewritten.Put(copy);
        if (rewritten.Bytes() != writer.Bytes())
            abort();
        return 0;
    }
    }
}
