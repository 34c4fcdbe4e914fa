/*
 * Implements the two commands of the tool: decode turns raw compressed blocks into RGBA pixels,
 * and convert turns a PNG into texture data. RunTextureTool answers help requests first and then
 * picks the command by the first argument. Each command collects its flags, treats whatever it
 * does not recognise as a path, and then reads, converts and writes. A command line that does not
 * fit gives the usage and status 2, a failure with a value or a file gives one line and status 1,
 * and success gives 0.
 */
#include "Tools/TextureTool/TextureToolCommands.h"

#include "Runtime/Core/ReadFileInBlocks.h"
#include "Runtime/GraphicsDevice/ATCDecoder.h"
#include "Runtime/GraphicsDevice/TextureDecompression.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Tools/TextureTool/TextureConversion.h"
#include "Tools/ToolUsage.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
const char kUsage[] =
    "usage: vorta-texture-tool decode --format pvrtc4|pvrtc2|etc1|etc2-rgb|etc2-rgba|dxt1|dxt3|dxt5|atc-rgb|"
    "atc-explicit|atc-interpolated --size WxH IN OUT\n"
    "       vorta-texture-tool convert --format FORMAT [--mipmap] IN.png OUT\n"
    "         FORMAT: a texture format the builder writes (Alpha8, RGB24, RGBA32, ARGB32, RGB565, ARGB4444,\n"
    "         RGBA4444, BGRA32, DXT1, DXT3, DXT5); OUT gets the levels, bottom row first\n";

struct DecodeFormat
{
    const char* name;
    int textureFormat; // 0: decoded by its block decoder below
};
// The names accepted after --format in decode. They are separate from the engine's format names,
// which convert uses. The entry with 0 takes the block decoder branch in Decode, both for its size
// and for its pixels.
const DecodeFormat kDecodeFormats[] = {
    {"pvrtc4", kTexFormatPVRTC_RGBA4}, {"pvrtc2", kTexFormatPVRTC_RGBA2}, {"etc1", kTexFormatETC_RGB4},
    {"etc2-rgb", kTexFormatETC2_RGB},  {"etc2-rgba", kTexFormatETC2_RGBA8}, {"dxt1", kTexFormatDXT1},
    {"dxt3", kTexFormatDXT3},          {"dxt5", kTexFormatDXT5},          {"atc-rgb", kTexFormatATC_RGB4},
    {"atc-explicit", 0},               {"atc-interpolated", kTexFormatATC_RGBA8},
};

// Returns the status so that callers can report and leave in one statement.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "vorta-texture-tool: %s\n", message.c_str());
    return 1;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    return ReadFileInBlocks(path, bytes) == FileReadResult::kRead;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // A stream that failed to open ignores the write and tests false at the end, so the open needs
    // no check of its own. An existing file is emptied first.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// Accepts exactly two decimal numbers joined by a lower-case x. "64x32" gives 64 and 32; "64x",
// "64x32px" and "0x32" fail and leave width and height untouched.
bool ParseSize(const std::string& text, int& width, int& height)
{
    char* end = nullptr;
    const long w = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != 'x')
        return false;
    const char* heightText = end + 1;
    const long h = std::strtol(heightText, &end, 10);
    // The upper limit also makes the casts to int below lossless.
    if (end == heightText || *end != '\0' || w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide)
        return false;
    width = int(w);
    height = int(h);
    return true;
}

int Decode(const std::vector<std::string>& arguments)
{
    const DecodeFormat* format = nullptr;
    int width = 0, height = 0;
    std::vector<std::string> paths;
    // Starts at 1 because argument 0 is the command name.
    for (size_t i = 1; i < arguments.size(); ++i)
    {
        const std::string& a = arguments[i];
        // A flag given last, without its value, falls through to the paths and is caught there by
        // IsToolFlag.
        if (a == "--format" && i + 1 < arguments.size())
        {
            const std::string& name = arguments[++i];
            for (const DecodeFormat& f : kDecodeFormats)
                if (name == f.name)
                    format = &f;
            if (format == nullptr)
                return Fail("unknown format \"" + name + "\"");
        }
        else if (a == "--size" && i + 1 < arguments.size())
        {
            if (!ParseSize(arguments[++i], width, height))
                return Fail("size \"" + arguments[i] + "\" is not WxH with sides from 1 to " +
                            std::to_string(kMaxTextureSide));
        }
        else
            paths.push_back(a);
    }
    // A width of 0 means --size was not given, since ParseSize accepts nothing below 1.
    if (format == nullptr || width == 0 || paths.size() != 2 || IsToolFlag(paths[0]) || IsToolFlag(paths[1]))
        return AnswerWithToolUsage(kUsage, false);
    std::vector<uint8_t> source;
    if (!ReadFile(paths[0], source))
        return Fail("cannot read \"" + paths[0] + "\"");
    // Blocks cover 4 x 4 pixels and partial ones count in full. For atc-explicit at 5 x 4 that is
    // 2 x 1 blocks of 16 bytes, so 32.
    const size_t needed = format->textureFormat != 0
                              ? GetCompressedDataSize(format->textureFormat, width, height)
                              : size_t((width + 3) / 4) * size_t((height + 3) / 4) * 16;
    // Only a short file is refused; bytes beyond the needed size are allowed.
    if (source.size() < needed)
        return Fail("\"" + paths[0] + "\" holds " + std::to_string(source.size()) + " bytes; a " + format->name + " image of " +
                    std::to_string(width) + "x" + std::to_string(height) + " needs " + std::to_string(needed));
    // Four bytes per pixel whatever the source format, so 5 x 4 gives 80 bytes, written out
    // without a header.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    const bool decoded =
        format->textureFormat != 0
            ? DecompressNativeTextureFormat(format->textureFormat, width, height, source.data(), source.size(), pixels.data())
            : DecodeBlockImage(&DecodeATCExplicitAlphaBlock, 16, source.data(), source.size(), width, height, pixels.data());
    if (!decoded)
        return Fail("could not decode \"" + paths[0] + "\"");
    if (!WriteFile(paths[1], pixels))
        return Fail("cannot write \"" + paths[1] + "\"");
    return 0;
}
int Convert(const std::vector<std::string>& arguments)
{
    int format = 0;
    bool mipMap = false;
    std::vector<std::string> paths;
    for (size_t i = 1; i < arguments.size(); ++i)
    {
        const std::string& a = arguments[i];
        if (a == "--format" && i + 1 < arguments.size())
        {
            // 0 stands both for an unknown name, refused here, and for a missing --format, which
            // gets the usage below.
            format = TextureFormatFromName(arguments[++i]);
            if (format == 0)
                return Fail("unknown texture format \"" + arguments[i] + "\"");
        }
        else if (a == "--mipmap")
            mipMap = true;
        else
            paths.push_back(a);
    }
    if (format == 0 || paths.size() != 2 || IsToolFlag(paths[0]) || IsToolFlag(paths[1]))
        return AnswerWithToolUsage(kUsage, false);
    std::vector<uint8_t> png;
    if (!ReadFile(paths[0], png))
        return Fail("cannot read \"" + paths[0] + "\"");
    ConvertedTexture texture;
    std::string error;
    // A format can be known by name and still fail here, because not every format can be encoded
    // from a PNG. Nothing has been written at that point.
    if (!ConvertPNGToTexture(png, format, mipMap, texture, error))
        return Fail("\"" + paths[0] + "\": " + error);
    // Only the level bytes are written; whoever reads the file must already know the size, the
    // format and whether it has mips.
    if (!WriteFile(paths[1], texture.data))
        return Fail("cannot write \"" + paths[1] + "\"");
    return 0;
}
} // namespace

int RunTextureTool(const std::vector<std::string>& arguments)
{
    // Help is looked for in every argument before a command runs, so "convert a.png out --help"
    // prints the usage and touches no file.
    for (const std::string& argument : arguments)
    {
        if (IsToolHelpFlag(argument))
            return AnswerWithToolUsage(kUsage, true);
    }
    // The empty test must come first, as argument 0 does not exist when the tool is started bare;
    // that case ends at the usage below.
    if (!arguments.empty() && arguments[0] == "decode")
        return Decode(arguments);
    if (!arguments.empty() && arguments[0] == "convert")
        return Convert(arguments);
    return AnswerWithToolUsage(kUsage, false);
}
