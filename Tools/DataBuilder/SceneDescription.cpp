/*
 * Parses the JSON text of a project, its scenes and their prefabs into plain description structs,
 * stopping at the first entry that does not fit and reporting it with its place.
 * ParseProjectDescription reads the design values first and then gives each level's text to
 * ParseSceneDescription; both drive a Reader, whose methods check one kind of entry and return
 * false once a message is stored. A PrefabLibrary joins the Reader of a scene with the nested
 * Readers made for prefab files, so a prefab is parsed once and the names found in fields are
 * collected. The order of sections matters: atlases come before the values that name their
 * sprites, navigation meshes before the fields that name their connections, and the collected
 * prefabs last. After a failure the output may be partly filled, so the caller has to go by the
 * result and the error text.
 */
#include "Tools/DataBuilder/SceneDescription.h"

#include "Runtime/Core/ReadFileInBlocks.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Tools/DataBuilder/DesignValues.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <tuple>

namespace
{
using Json = nlohmann::json;

// Declared ahead of its definition because Reader::LoadPrefab parses prefab files with it, from
// inside the class body.
bool ParseJson(const std::string& text, const std::string& sourceName, Json& out, std::string& errorText);

// The prefabs of one scene's reading: each file read once, the chain of files being expanded
// (a prefab that contains itself is refused with it), and the prefabs fields refer to, in the
// order they were first named.
struct PrefabLibrary
{
    // Not empty wherever a Reader holds a pointer to the library: ParseSceneDescription passes
    // null for an empty folder, and the two functions that add prefabs to level 0 return before
    // they make a library. LoadPrefab relies on this, because it joins folder and file with a
    // slash, and an empty folder would turn "Prefabs/Fish.json" into a path at the root of the
    // file system.
    std::string contentFolder;
    // LoadPrefab returns pointers into this map. Inserting into a std::map does not move its other
    // elements, so a pointer stays valid while further prefabs are loaded; a container that moves
    // its elements would break that.
    std::map<std::string, GameObjectDescription> loaded;
    // Outermost prefab first. LoadPrefab adds a name just before it reads the prefab's content and
    // takes it off just after, on success and on failure alike, so the list is empty between two
    // loads that start from a scene.
    std::vector<std::string> chain;
    // (name, where the first reference stands)
    std::vector<std::pair<std::string, std::string>> referenced;
    // The scene's atlases, read first: {"sprite": name, "atlas": atlas} stands for the sprite's id.
    const std::vector<AtlasDescription>* atlases = nullptr;
    // The design values the prefabs take ({"design": ...}); null: none.
    const DesignValues* design = nullptr;
};

// Gives null when there is no library, no atlas list, or no atlas of that name. The pointer leads
// into the scene's own vector, so it must not be kept across a change of that vector. Atlases
// refuses a second atlas of one name, which makes the first match the only one.
const AtlasDescription* FindAtlas(const PrefabLibrary* scene, const std::string& name)
{
    // A Reader without a library passes null, as the one for the project file does when a
    // manager's field names a sprite. Such a lookup fails with a message and not with a null
    // access.
    if (scene == nullptr || scene->atlases == nullptr)
        return nullptr;
    for (const AtlasDescription& atlas : *scene->atlases)
        if (atlas.name == name)
            return &atlas;
    return nullptr;
}

// Lists the names for an error message, each in quotes and separated by commas: two atlases Sea
// and Menu give "Sea", "Menu". The comma goes in front of a name only once the text already holds
// one, so there is none at either end.
std::string AtlasNames(const PrefabLibrary* scene)
{
    std::string names;
    if (scene != nullptr && scene->atlases != nullptr)
        for (const AtlasDescription& atlas : *scene->atlases)
            names += (names.empty() ? "\"" : ", \"") + atlas.name + "\"";
    return names.empty() ? std::string("none") : names;
}

// The name "Fish/Clown" becomes "Prefabs/Fish/Clown.json", relative to the content folder. The
// result serves both as part of the path to open and as the source name shown in messages, so a
// change here alters both.
std::string PrefabFile(const std::string& name)
{
    return "Prefabs/" + name + ".json";
}

// Walks one parsed file and remembers the first problem, with the file name and the path of
// the entry inside it ("Scenes/Main.json: gameObjects[0].transform.scale: ...").
class Reader
{
public:
    // The library is borrowed, not owned, and has to outlive the Reader. With inPrefab set,
    // Placement refuses ids and Instance leaves references to a copy's own parts alone.
    explicit Reader(const std::string& sourceName, PrefabLibrary* prefabs = nullptr, bool inPrefab = false)
        : m_Source(sourceName), m_Prefabs(prefabs), m_InPrefab(inPrefab)
    {
    }

    // Returns false in every case, so a check can end with "return Fail(...)". Only the first
    // message is kept: where an inner reader has already said exactly what is wrong, a more
    // general message from its caller changes nothing. Several callers count on this and call Fail
    // after an inner check has failed. It also means that a Reader which has failed once goes on
    // reporting that first problem.
    bool Fail(const std::string& where, const std::string& what)
    {
        if (m_Error.empty())
            m_Error = m_Source + ": " + At(where) + ": " + what;
        return false;
    }
    // Empty as long as no check has failed, which LoadPrefab uses as its test before it stores a
    // nested message.
    const std::string& Error() const { return m_Error; }

    // A prefab file's paths start at its game object, so they may begin with the separator.
    static std::string At(const std::string& where)
    {
        // Turns ".children[0].name" into "children[0].name" and an empty path into "top level".
        // Paths are built by appending "." and a key, so an entry whose own path is "" gets
        // children that begin with the separator.
        const std::string at = !where.empty() && where.front() == '.' ? where.substr(1) : where;
        return at.empty() ? std::string("top level") : at;
    }

    // Serves as the type check as well: after it succeeds the value is known to be an object,
    // which the lookups by key that follow depend on. It does not ask for any key to be present; a
    // required key needs its own test.
    bool OnlyKeys(const Json& object, const std::string& where, std::initializer_list<const char*> keys)
    {
        if (!object.is_object())
            return Fail(where, "expected an object");
        for (auto it = object.begin(); it != object.end(); ++it)
        {
            bool known = false;
            for (const char* key : keys)
                known = known || it.key() == key;
            if (!known)
                return Fail(where, "unknown key \"" + it.key() + "\"");
        }
        return true;
    }

    // The text is stored before the checks for emptiness and NUL, so after a false result the
    // output has to be ignored. The JSON escape for character 0 can put a NUL inside a
    // std::string, where code that takes the text as a C string would see it end early; that is
    // why it is refused here for each name and path.
    bool String(const Json& value, const std::string& where, std::string& out, bool allowEmpty)
    {
        if (!value.is_string())
            return Fail(where, "expected a string");
        out = value.get<std::string>();
        if (!allowEmpty && out.empty())
            return Fail(where, "must not be empty");
        if (out.find('\0') != std::string::npos)
            return Fail(where, "must not contain a NUL character");
        return true;
    }

    // Inclusive of the limit. The values 3.0 and -1 are both refused, the first because it parses
    // as a floating-point number, the second because it parses as a signed one. When the number is
    // too large, the output already holds it, so it must not be used after a false result.
    bool Unsigned(const Json& value, const std::string& where, uint64_t limit, uint64_t& out)
    {
        // Non-negative whole numbers parse as unsigned; negative ones and fractions do not.
        if (!value.is_number_unsigned())
            return Fail(where, "expected a whole number from 0 to " + std::to_string(limit));
        out = value.get<uint64_t>();
        if (out > limit)
            return Fail(where, "expected a whole number from 0 to " + std::to_string(limit));
        return true;
    }

    // The numbers 0 and 1 are not taken for false and true; the JSON literals are required.
    bool Bool(const Json& value, const std::string& where, bool& out)
    {
        if (!value.is_boolean())
            return Fail(where, "expected true or false");
        out = value.get<bool>();
        return true;
    }

    // Needs exactly count entries, and the caller has to provide room for that many floats.
    // Entries before a bad one have already been written when it returns false. Callers with a
    // single number wrap it into an array of one, so that the same checks apply to it.
    bool Floats(const Json& value, const std::string& where, float* out, size_t count)
    {
        const std::string expected = "expected an array of " + std::to_string(count) + " finite numbers";
        if (!value.is_array() || value.size() != count)
            return Fail(where, expected);
        for (size_t i = 0; i < count; ++i)
        {
            if (!value[i].is_number())
                return Fail(where, expected);
            const double number = value[i].get<double>();
            // Compared as a double before the narrowing, because converting a double beyond the
            // range of float is undefined behaviour. The largest float is about 3.4e38, so 1e39, a
            // valid JSON number, is refused here.
            if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
                return Fail(where, expected);
            out[i] = static_cast<float>(number);
        }
        return true;
    }

    // Builds each font in a local record and appends it only when the whole entry has passed, so
    // the list never holds half a font. The optional keys "size", "names" and "material" leave the
    // record's defaults in place when they are missing.
    bool Fonts(const Json& value, const std::string& where, std::vector<FontDescription>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of fonts");
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            const Json& entry = value[i];
            FontDescription font;
            font.where = at;
            if (!OnlyKeys(entry, at, {"name", "file", "system", "size", "names", "material"}))
                return false;
            // For a name that is present but wrong, String has stored the message already and
            // false is enough; only a missing name needs a message here. The same two-way return
            // is used for required strings in other readers below.
            if (!entry.contains("name") || !String(entry["name"], at + ".name", font.name, false))
                return entry.contains("name") ? false : Fail(at, "a font needs a \"name\"");
            if (!FontSource(entry, at, font.file, font.system))
                return false;
            if (entry.contains("size"))
            {
                uint64_t size = 0;
                if (!Unsigned(entry["size"], at + ".size", 4096, size))
                    return false;
                // Unsigned accepts 0, so the lower bound needs its own test.
                if (size == 0)
                    return Fail(at + ".size", "expected a size of 1 to 4096 pixels");
                font.size = int(size);
            }
            if (entry.contains("names"))
            {
                if (!entry["names"].is_array())
                    return Fail(at + ".names", "expected an array of family names");
                for (size_t n = 0; n < entry["names"].size(); ++n)
                {
                    std::string family;
                    if (!String(entry["names"][n], at + ".names[" + std::to_string(n) + "]", family, false))
                        return false;
                    // The order of the array is kept.
                    font.names.push_back(family);
                }
            }
            if (entry.contains("material") && !String(entry["material"], at + ".material", font.material, false))
                return false;
            out.push_back(font);
        }
        return true;
    }

    // {"name", "class"?, "resourcePath"?, "format"?, "shader", "maxPageSize"?, "padding"?,
    // "filterMode"?, "mipmap"?, "orthoSize"?, "targetHeight"?, "images": [...]}.
    bool Atlases(const Json& value, const std::string& where, std::vector<AtlasDescription>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of atlases");
        // The place of an atlas's images in its list has a meaning beyond this reader: a sprite's
        // id is its index there. Entries are collected in a local record and appended when
        // complete, so the search for an earlier atlas of the same name runs over finished ones
        // only.
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            const Json& entry = value[i];
            AtlasDescription atlas;
            atlas.where = at;
            if (!OnlyKeys(entry, at, {"name", "class", "resourcePath", "format", "shader", "maxPageSize", "padding",
                                      "filterMode", "mipmap", "orthoSize", "targetHeight", "images"}))
                return false;
            // Tested before the lookups below, because operator[] on a const Json requires the key
            // to exist; it does not create a missing one or give null.
            for (const char* key : {"name", "shader", "images"})
                if (!entry.contains(key))
                    return Fail(at, std::string("an atlas needs \"") + key + "\"");
            if (!String(entry["name"], at + ".name", atlas.name, false) ||
                !String(entry["shader"], at + ".shader", atlas.shader, false))
                return false;
            // Sprites are found through the atlas's name and FindAtlas returns the first match, so
            // a second atlas of the same name could not be reached.
            for (const AtlasDescription& earlier : out)
                if (earlier.name == atlas.name)
                    return Fail(at + ".name", "a second atlas is named \"" + atlas.name + "\"");
            if (entry.contains("class") && !String(entry["class"], at + ".class", atlas.className, false))
                return false;
            if (entry.contains("resourcePath") && !ResourcePath(entry["resourcePath"], at + ".resourcePath", atlas.resourcePath))
                return false;
            if (entry.contains("format") && !String(entry["format"], at + ".format", atlas.format, false))
                return false;
            uint64_t number = 0;
            if (entry.contains("maxPageSize"))
            {
                const Json& size = entry["maxPageSize"];
                // Anything but a non-negative whole number becomes 0, which the range test on the
                // next line then refuses, so the type needs no message of its own.
                number = size.is_number_unsigned() ? size.get<uint64_t>() : 0;
                // A power of two has a single bit set, and subtracting 1 clears it while setting
                // the bits below, so the two have no bit in common: 1024 & 1023 is 0, whereas 1000
                // & 999 is 992 and is refused.
                if (number < 16 || number > 8192 || (number & (number - 1)) != 0)
                    return Fail(at + ".maxPageSize", "expected a power of two from 16 to 8192");
                atlas.maxPageSize = int(number);
            }
            if (entry.contains("padding"))
            {
                if (!Unsigned(entry["padding"], at + ".padding", 64, number))
                    return false;
                atlas.padding = int(number);
            }
            if (entry.contains("filterMode"))
            {
                if (!Unsigned(entry["filterMode"], at + ".filterMode", 2, number))
                    return false;
                atlas.filterMode = int(number);
            }
            if (entry.contains("mipmap") && !Bool(entry["mipmap"], at + ".mipmap", atlas.mipMap))
                return false;
            // Shared with bitmap fonts. Both sizes keep their defaults when the keys are missing.
            if (!PixelPerfectSettings(entry, at, atlas.orthoSize, atlas.targetHeight))
                return false;
            const Json& images = entry["images"];
            if (!images.is_array() || images.empty())
                return Fail(at + ".images", "expected a non-empty array of images");
            // Maps each sprite name to the index of the image that first used it.
            std::map<std::string, size_t> names;
            for (size_t k = 0; k < images.size(); ++k)
            {
                AtlasImageDescription image;
                if (!AtlasImage(images[k], at + ".images[" + std::to_string(k) + "]", image))
                    return false;
                // emplace does not replace an existing entry, so on a repeat the map still holds
                // the first index, which the message then quotes. Names have to be unique within
                // an atlas because a field's {"sprite", "atlas"} is turned into an index by
                // searching for the name.
                if (!names.emplace(image.name, k).second)
                    return Fail(at + ".images[" + std::to_string(k) + "].name",
                                "the sprite name \"" + image.name + "\" is given twice in the atlas (first as sprite " +
                                    std::to_string(names[image.name]) + ")");
                atlas.images.push_back(std::move(image));
            }
            out.push_back(std::move(atlas));
        }
        return true;
    }

    // {"name", "class"?, "file" | "system", "size"?, "characters"?, "ranges"?, "lookup"?,
    // "kerning"?, "padding"?, "maxPageSize"?, "shader", "format"?, "orthoSize"?,
    // "targetHeight"?, "resourcePath"?}; without characters or ranges, printable ASCII.
    bool BitmapFonts(const Json& value, const std::string& where, std::vector<BitmapFontDescription>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of bitmap fonts");
        // The character list is put together from "characters" and "ranges", or from the default
        // set when neither key is there, and is then checked as a whole. That final check needs
        // the lookup mode, so "lookup" has to be read before it.
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            const Json& entry = value[i];
            BitmapFontDescription font;
            font.where = at;
            if (!OnlyKeys(entry, at, {"name", "class", "file", "system", "size", "characters", "ranges", "lookup",
                                      "kerning", "padding", "maxPageSize", "shader", "format", "orthoSize",
                                      "targetHeight", "resourcePath"}))
                return false;
            for (const char* key : {"name", "shader"})
                if (!entry.contains(key))
                    return Fail(at, std::string("a bitmap font needs \"") + key + "\"");
            if (!String(entry["name"], at + ".name", font.name, false) ||
                !String(entry["shader"], at + ".shader", font.shader, false))
                return false;
            // Requires exactly one of "file" and "system", so one of the two strings stays as the
            // record was made with it.
            if (!FontSource(entry, at, font.file, font.system))
                return false;
            if (entry.contains("class") && !String(entry["class"], at + ".class", font.className, false))
                return false;
            if (entry.contains("resourcePath") && !ResourcePath(entry["resourcePath"], at + ".resourcePath", font.resourcePath))
                return false;
            if (entry.contains("format") && !String(entry["format"], at + ".format", font.format, false))
                return false;
            if (entry.contains("kerning") && !Bool(entry["kerning"], at + ".kerning", font.kerning))
                return false;
            if (entry.contains("lookup"))
            {
                // The position in this list is the result: 0 for array, 1 for map.
                static const char* const kModes[] = {"array", "map"};
                int mode = 0;
                // Choice stores no message, so the caller has to do so, here as in AtlasImage.
                if (!Choice(entry["lookup"], at + ".lookup", kModes, 2, mode))
                    return Fail(at + ".lookup", "expected \"array\" (glyphs indexed by code) or \"map\"");
                font.lookupByMap = mode == 1;
            }
            uint64_t number = 0;
            // Three whole-number settings share one check. A row holds the key, the field it fills
            // and the lowest and highest value allowed, both inclusive; a missing key leaves the
            // field at its default. Padding may be 0, the other two may not.
            for (const auto& [key, field, low, high] :
                 {std::tuple<const char*, int*, uint64_t, uint64_t>{"size", &font.size, 1, 1024},
                  {"padding", &font.padding, 0, 64},
                  {"maxPageSize", &font.maxPageSize, 16, 8192}})
                if (entry.contains(key))
                {
                    number = entry[key].is_number_unsigned() ? entry[key].get<uint64_t>() : 0;
                    // The type is tested again beside the range because a value of the wrong type
                    // was turned into 0, and 0 lies within the range for "padding". With the range
                    // alone, a string given as padding would pass as 0.
                    if (!entry[key].is_number_unsigned() || number < low || number > high)
                        return Fail(at + "." + key, "expected a whole number from " + std::to_string(low) + " to " +
                                                        std::to_string(high));
                    *field = int(number);
                }
            if (!PixelPerfectSettings(entry, at, font.orthoSize, font.targetHeight))
                return false;
            if (entry.contains("characters"))
            {
                std::string text;
                if (!String(entry["characters"], at + ".characters", text, false))
                    return false;
                // Appends to the list, in the order of the text. CodePoints stores no message, so
                // one is given here.
                if (!CodePoints(text, font.characters))
                    return Fail(at + ".characters", "expected UTF-8 text");
            }
            if (entry.contains("ranges"))
            {
                const Json& ranges = entry["ranges"];
                if (!ranges.is_array())
                    return Fail(at + ".ranges", "expected an array of [first, last] character codes");
                for (size_t r = 0; r < ranges.size(); ++r)
                {
                    const std::string rangeAt = at + ".ranges[" + std::to_string(r) + "]";
                    uint64_t first = 0, last = 0;
                    // The comparison of first and last comes before their difference. Both are
                    // unsigned, so with last below first the subtraction would wrap to a huge
                    // number. If Unsigned refused one of the two, its own message is the one that
                    // is kept.
                    if (!ranges[r].is_array() || ranges[r].size() != 2 || !Unsigned(ranges[r][0], rangeAt, 0x10FFFF, first) ||
                        !Unsigned(ranges[r][1], rangeAt, 0x10FFFF, last) || last < first || last - first > 0xFFFF)
                        return Fail(rangeAt, "expected [first, last] character codes, first <= last, at most 65536 apart");
                    // Both ends are included: [65, 90] adds 26 characters. The counter has 64
                    // bits, so it cannot wrap at the highest code.
                    for (uint64_t code = first; code <= last; ++code)
                        font.characters.push_back(uint32_t(code));
                }
            }
            // Codes 32 to 126, which makes 95 characters. The test is for the keys, not for the
            // characters they gave: an empty "ranges" array counts as given and keeps the default
            // set out.
            if (!entry.contains("characters") && !entry.contains("ranges"))
                for (uint32_t code = 32; code < 127; ++code)
                    font.characters.push_back(code);
            // Glyph 0 is the font's own missing-character glyph; a map cannot hold a code twice.
            std::map<uint32_t, size_t> seen;
            // Looks at the list as a whole, because a code can come from the text and from a
            // range. With "characters" holding an A and a range of [65, 90], the code 65 is there
            // twice: a font looked up by map refuses it, a font indexed by code accepts it.
            for (size_t c = 0; c < font.characters.size(); ++c)
            {
                const uint32_t code = font.characters[c];
                if (code == 0)
                    return Fail(at, "character 0 is the font's missing-character glyph, which every font holds");
                // The emplace stands first so that each code is recorded whatever the lookup mode
                // is; the mode only decides whether a repeat is an error.
                if (!seen.emplace(code, c).second && font.lookupByMap)
                    return Fail(at, "the character " + std::to_string(code) +
                                        " is given twice; a font looked up by map holds each code once");
                if (!font.lookupByMap && code > 0xFFFF)
                    return Fail(at, "the character " + std::to_string(code) +
                                        " lies past 65535; a font that large is looked up by map (\"lookup\": \"map\")");
            }
            for (const BitmapFontDescription& earlier : out)
                if (earlier.name == font.name)
                    return Fail(at + ".name", "a second bitmap font is named \"" + font.name + "\"");
            out.push_back(std::move(font));
        }
        return true;
    }

    // UTF-8 into code points; false for malformed text.
    static bool CodePoints(const std::string& text, std::vector<uint32_t>& out)
    {
        // Advances by the length of each sequence, so a character split across the end of the text
        // or a stray byte stops it. For the bytes E2 82 AC the first gives length 3 and the value
        // 2, the second makes 0x82, the third 0x20AC. Codes decoded before a bad sequence stay in
        // the output.
        for (size_t i = 0; i < text.size();)
        {
            const auto byte = uint8_t(text[i]);
            // The leading bits tell the length: 0xxxxxxx is one byte, 110xxxxx two, 1110xxxx
            // three, 11110xxx four. A continuation byte, 10xxxxxx, fits none of them and gives 0,
            // so it cannot start a character.
            const int length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
            if (length == 0 || i + size_t(length) > text.size())
                return false;
            // The mask drops the length bits of the first byte. For a length of 3, 0x7F >> 3 is
            // 0x0F, so 0xE2 leaves 2; for a length of 2 the mask is 0x1F.
            uint32_t code = length == 1 ? byte : byte & (0x7F >> length);
            for (int k = 1; k < length; ++k)
            {
                const auto next = uint8_t(text[i + size_t(k)]);
                // The bytes after the first have to begin with the bits 10; their lower six bits
                // are then appended to the code.
                if ((next >> 6) != 2)
                    return false;
                code = (code << 6) | (next & 0x3F);
            }
            // Four bytes can express numbers above 0x10FFFF, the last code point, and three bytes
            // can express the surrogate halves, which stand for no character by themselves.
            if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                return false;
            out.push_back(code);
            i += size_t(length);
        }
        return true;
    }

    // Reads one sprite of an atlas. "name" and "image" are required; the rest keeps the record's
    // defaults when it is missing. The record remembers its place, so that a later message about
    // the image can name it.
    bool AtlasImage(const Json& value, const std::string& at, AtlasImageDescription& image)
    {
        image.where = at;
        if (!OnlyKeys(value, at, {"name", "image", "trim", "anchor", "collider", "physics", "colliderDepth", "attachPoints"}))
            return false;
        // A definition without a name is a free slot: its image could never be drawn.
        if (!value.contains("name"))
            return Fail(at, "an image needs the \"name\" of its sprite (an unnamed one would be a free slot)");
        // Empty text is let through here so that the next check can refuse it with a message that
        // gives the reason.
        if (!String(value["name"], at + ".name", image.name, true))
            return false;
        if (image.name.empty())
            return Fail(at + ".name", "an image needs the name of its sprite (an empty one would be a free slot)");
        if (!value.contains("image"))
            return Fail(at, "an image needs its PNG file as \"image\"");
        if (!ContentPath(value["image"], at + ".image", image.image))
            return false;
        if (value.contains("trim") && !Bool(value["trim"], at + ".trim", image.trim))
            return false;
        // The index in this list is what anchorPoint receives, so MiddleCenter is 4. Reordering
        // the names would change the number stored for the same description.
        static const char* const kAnchors[] = {"LowerLeft", "LowerCenter", "LowerRight", "MiddleLeft", "MiddleCenter",
                                               "MiddleRight", "UpperLeft", "UpperCenter", "UpperRight"};
        if (value.contains("anchor"))
        {
            // An array means pixels measured from the image's top-left corner and sets
            // anchorInPixels, which tells the two forms apart later. A string has to be one of the
            // nine names. When the array itself is bad, Floats has given the message.
            if (value["anchor"].is_array())
            {
                if (!Floats(value["anchor"], at + ".anchor", image.anchor, 2))
                    return false;
                image.anchorInPixels = true;
            }
            else if (!Choice(value["anchor"], at + ".anchor", kAnchors, 9, image.anchorPoint))
                return Fail(at + ".anchor", "expected [x, y] pixels from the image's top-left corner or one of "
                                            "LowerLeft, LowerCenter, LowerRight, MiddleLeft, MiddleCenter, MiddleRight, "
                                            "UpperLeft, UpperCenter, UpperRight");
        }
        // As with the anchors, the index is the stored value: "Unset" is 0 and "Mesh" is 3.
        static const char* const kColliders[] = {"Unset", "None", "Box", "Mesh"};
        if (value.contains("collider") && !Choice(value["collider"], at + ".collider", kColliders, 4, image.colliderKind))
            return Fail(at + ".collider", "expected Unset, None, Box or Mesh");
        static const char* const kPhysics[] = {"Physics3D", "Physics2D"};
        if (value.contains("physics") && !Choice(value["physics"], at + ".physics", kPhysics, 2, image.physicsMode))
            return Fail(at + ".physics", "expected Physics3D or Physics2D");
        if (value.contains("colliderDepth"))
        {
            // Wrapped into an array of one so that Floats can check it like other numbers.
            const Json one = Json::array({value["colliderDepth"]});
            if (!Floats(one, at + ".colliderDepth", &image.colliderDepth, 1))
                return false;
            if (image.colliderDepth < 0.0F)
                return Fail(at + ".colliderDepth", "expected a depth of 0 or more");
        }
        // Last step of the entry: without attach points it has succeeded, otherwise the result of
        // reading them decides.
        return !value.contains("attachPoints") || AttachPoints(value["attachPoints"], at + ".attachPoints", image);
    }

    // [{"name": "Muzzle", "position": [12, 40], "angle": 30}, ...]; the angle defaults to 0.
    bool AttachPoints(const Json& value, const std::string& at, AtlasImageDescription& image)
    {
        if (!value.is_array())
            return Fail(at, "expected an array of attach points");
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string where = at + "[" + std::to_string(i) + "]";
            const Json& entry = value[i];
            // Tested before OnlyKeys, whose message for something that is no object would not say
            // which keys an attach point takes.
            if (!entry.is_object())
                return Fail(where, "expected an attach point {\"name\", \"position\", \"angle\"}");
            if (!OnlyKeys(entry, where, {"name", "position", "angle"}))
                return false;
            AtlasAttachPointDescription point;
            // Children are matched to points by name: an empty one matches nothing useful.
            if (!entry.contains("name") || !String(entry["name"], where + ".name", point.name, false))
                return Fail(where + ".name", "an attach point needs a non-empty name");
            if (!entry.contains("position"))
                return Fail(where, "an attach point needs its \"position\" in pixels from the image's anchor");
            if (!Floats(entry["position"], where + ".position", point.position, 2))
                return false;
            // Any failure here leads to a false result, but the message differs: a value that is
            // not a number gets the one about degrees, while for a number out of range Floats has
            // already stored its own.
            if (entry.contains("angle") && (!entry["angle"].is_number() ||
                                            !Floats(Json::array({entry["angle"]}), where + ".angle", &point.angle, 1)))
                return Fail(where + ".angle", "expected a finite number of degrees");
            image.attachPoints.push_back(std::move(point));
        }
        return true;
    }

    // A font file: "file" in the content folder or "system" under /usr/share/fonts, one of them.
    bool FontSource(const Json& entry, const std::string& at, std::string& file, std::string& system)
    {
        // The two tests are equal when both keys are given and also when neither is, so a single
        // comparison refuses both mistakes.
        if (entry.contains("file") == entry.contains("system"))
            return Fail(at, "give either \"file\" (a font file of the content folder) or \"system\" (a font file "
                            "under /usr/share/fonts)");
        // Both ways refuse absolute paths and paths with "..", so neither leaves its folder by
        // those means; only the folder named in the message differs.
        return entry.contains("file") ? ContentPath(entry["file"], at + ".file", file)
                                      : RelativePath(entry["system"], at + ".system", "/usr/share/fonts", system);
    }

    // "orthoSize" and "targetHeight", the screen an atlas or font is made for: numbers above 0.
    bool PixelPerfectSettings(const Json& entry, const std::string& at, float& orthoSize, float& targetHeight)
    {
        // A row pairs a key with the caller's field. A missing key leaves that field as it was.
        for (const auto& [key, field] : {std::pair<const char*, float*>{"orthoSize", &orthoSize},
                                         {"targetHeight", &targetHeight}})
            if (entry.contains(key))
            {
                const Json one = Json::array({entry[key]});
                if (!Floats(one, at + "." + key, field, 1))
                    return false;
                // Floats has written the field before this test, so a refused value stays in it.
                // There is an upper bound too: values above 1e6 are refused along with 0 and
                // negative ones.
                if (!(*field > 0.0F) || *field > 1e6F)
                    return Fail(at + "." + key, "expected a number above 0");
            }
        return true;
    }

    // The index of a string among the choices; false (without a message) for anything else.
    static bool Choice(const Json& value, const std::string&, const char* const* choices, int count, int& out)
    {
        // The output is written only on a match. The comparison is exact, including upper and
        // lower case, so "box" does not match "Box".
        if (!value.is_string())
            return false;
        for (int i = 0; i < count; ++i)
            if (value.get<std::string>() == choices[i])
            {
                out = i;
                return true;
            }
        return false;
    }

    bool AudioClips(const Json& value, const std::string& where, std::vector<AudioClipDescription>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of audio clips");
        // Clips are appended one at a time when complete, which lets the search for a repeated
        // name near the end of the loop look at the earlier clips only, not at the clip itself.
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            const Json& entry = value[i];
            AudioClipDescription clip;
            clip.where = at;
            if (!OnlyKeys(entry, at, {"name", "file", "loadType", "3D", "vorbisQuality"}))
                return false;
            if (!entry.contains("name") || !String(entry["name"], at + ".name", clip.name, false))
                return entry.contains("name") ? false : Fail(at, "an audio clip needs a \"name\"");
            if (!entry.contains("file"))
                return Fail(at, "an audio clip needs a \"file\" (WAV, Ogg Vorbis or MP3)");
            if (!ContentPath(entry["file"], at + ".file", clip.file))
                return false;
            if (entry.contains("loadType"))
            {
                uint64_t loadType = 0;
                // The number from 0 to 2 is stored as it stands.
                if (!Unsigned(entry["loadType"], at + ".loadType", 2, loadType))
                    return false;
                clip.loadType = int(loadType);
            }
            if (entry.contains("3D") && !Bool(entry["3D"], at + ".3D", clip.is3D))
                return false;
            if (entry.contains("vorbisQuality"))
            {
                const Json& quality = entry["vorbisQuality"];
                // Compared as a double, before the value is narrowed. The float nearest to -0.1
                // lies slightly below -0.1, so the same comparison made after the narrowing would
                // refuse the lowest value allowed.
                if (!quality.is_number() || !(quality.get<double>() >= -0.1 && quality.get<double>() <= 1.0))
                    return Fail(at + ".vorbisQuality", "expected a Vorbis quality from -0.1 to 1.0");
                clip.vorbisQuality = quality.get<float>();
            }
            // The name identifies the clip, so it may stand only once in the list.
            for (const AudioClipDescription& other : out)
                if (other.name == clip.name)
                    return Fail(at + ".name", "a second audio clip is named \"" + clip.name + "\"");
            out.push_back(clip);
        }
        return true;
    }

    bool Sprites(const Json& value, const std::string& where, std::vector<SpriteDescription>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of sprites");
        // The texture is kept as a name and is not looked up here; sprites are read after
        // textures, but nothing in this loop depends on it.
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            const Json& entry = value[i];
            SpriteDescription sprite;
            sprite.where = at;
            if (!OnlyKeys(entry, at, {"name", "texture", "rect", "pivot", "pixelsToUnits", "extrude", "meshType"}))
                return false;
            if (!entry.contains("name") || !String(entry["name"], at + ".name", sprite.name, false))
                return entry.contains("name") ? false : Fail(at, "a sprite needs a \"name\"");
            if (!entry.contains("texture") || !String(entry["texture"], at + ".texture", sprite.texture, false))
                return entry.contains("texture") ? false : Fail(at, "a sprite needs the \"texture\" it is cut from");
            if (!entry.contains("rect"))
                return Fail(at, "a sprite needs a \"rect\" [x, y, width, height] in texels");
            if (!Floats(entry["rect"], at + ".rect", sprite.rect, 4))
                return false;
            // Written as a negated "above 0", so it covers zero and negative sizes in both
            // directions. The x and y of the corner have no such limit here.
            if (!(sprite.rect[2] > 0.0f && sprite.rect[3] > 0.0f))
                return Fail(at + ".rect", "the width and height must be above 0");
            if (entry.contains("pivot") && !Floats(entry["pivot"], at + ".pivot", sprite.pivot, 2))
                return false;
            if (entry.contains("pixelsToUnits"))
            {
                // Floats has filled the field by the time the second half of the condition looks
                // at it; the order of the two is needed. Zero is refused as well as negative
                // numbers.
                if (!Floats(Json::array({entry["pixelsToUnits"]}), at + ".pixelsToUnits", &sprite.pixelsToUnits, 1) ||
                    !(sprite.pixelsToUnits > 0.0f))
                    return Fail(at + ".pixelsToUnits", "expected a number of texels per unit above 0");
            }
            uint64_t number = 0;
            if (entry.contains("extrude"))
            {
                if (!Unsigned(entry["extrude"], at + ".extrude", 32, number))
                    return false;
                // At most 32, so the conversion to 32 bits loses nothing.
                sprite.extrude = uint32_t(number);
            }
            if (entry.contains("meshType"))
            {
                if (!Unsigned(entry["meshType"], at + ".meshType", 1, number))
                    return false;
                sprite.meshType = int(number);
            }
            // Searches the sprites already accepted. The entry itself is appended only afterwards
            // and so cannot match itself.
            for (const SpriteDescription& other : out)
                if (other.name == sprite.name)
                    return Fail(at + ".name", "a second sprite is named \"" + sprite.name + "\"");
            out.push_back(sprite);
        }
        return true;
    }

    bool Textures(const Json& value, const std::string& where, std::vector<TextureDescription>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of textures");
        // A texture comes either from a PNG file, which brings its own size, or from prepared data
        // in the target format, for which the description has to give width and height. The
        // remaining keys are the same for both.
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            const Json& entry = value[i];
            TextureDescription texture;
            texture.where = at;
            if (!OnlyKeys(entry, at, {"name", "image", "prepared", "width", "height", "format", "mipmap", "readable",
                                      "linear", "filterMode", "wrapMode", "anisoLevel", "resourcePath"}))
                return false;
            if (!entry.contains("name") || !String(entry["name"], at + ".name", texture.name, false))
                return entry.contains("name") ? false : Fail(at, "a texture needs a \"name\"");
            // True when both are given and when neither is, so exactly one source gets past this
            // line.
            if (entry.contains("image") == entry.contains("prepared"))
                return Fail(at, "give either \"image\" (a PNG file) or \"prepared\" (data in the format)");
            if (entry.contains("image") && !ContentPath(entry["image"], at + ".image", texture.image))
                return false;
            if (entry.contains("prepared"))
            {
                uint64_t width = 0, height = 0;
                if (!ContentPath(entry["prepared"], at + ".prepared", texture.prepared))
                    return false;
                // Both sizes are needed together. The limit kMaxTextureSide is inclusive, as with
                // Unsigned everywhere.
                if (!entry.contains("width") || !entry.contains("height"))
                    return Fail(at, "prepared data needs its \"width\" and \"height\"");
                if (!Unsigned(entry["width"], at + ".width", kMaxTextureSide, width) ||
                    !Unsigned(entry["height"], at + ".height", kMaxTextureSide, height))
                    return false;
                texture.width = int(width);
                texture.height = int(height);
            }
            else if (entry.contains("width") || entry.contains("height"))
                return Fail(at, "the size of an image comes from its file");
            if (entry.contains("format") && !String(entry["format"], at + ".format", texture.format, false))
                return false;
            if (entry.contains("mipmap") && !Bool(entry["mipmap"], at + ".mipmap", texture.mipMap))
                return false;
            if (entry.contains("readable") && !Bool(entry["readable"], at + ".readable", texture.readable))
                return false;
            if (entry.contains("linear") && !Bool(entry["linear"], at + ".linear", texture.linear))
                return false;
            uint64_t number = 0;
            if (entry.contains("filterMode"))
            {
                if (!Unsigned(entry["filterMode"], at + ".filterMode", 2, number))
                    return false;
                texture.filterMode = int(number);
            }
            if (entry.contains("wrapMode"))
            {
                if (!Unsigned(entry["wrapMode"], at + ".wrapMode", 1, number))
                    return false;
                texture.wrapMode = int(number);
            }
            if (entry.contains("anisoLevel"))
            {
                if (!Unsigned(entry["anisoLevel"], at + ".anisoLevel", 16, number))
                    return false;
                texture.anisoLevel = int(number);
            }
            if (entry.contains("resourcePath"))
            {
                if (!String(entry["resourcePath"], at + ".resourcePath", texture.resourcePath, false))
                    return false;
                // Compared with its own lower-case form, so a single capital letter is enough to
                // refuse the path, and the message offers the corrected text.
                if (texture.resourcePath != LowerCase(texture.resourcePath))
                    return Fail(at + ".resourcePath", "resource paths are looked up in lower case; write \"" +
                                                          LowerCase(texture.resourcePath) + "\"");
            }
            out.push_back(texture);
        }
        return true;
    }

    // Keys that are missing keep what the record already holds, so a caller that wants a full
    // replacement has to reset it first, as Placement does.
    bool Transform(const Json& value, const std::string& where, TransformDescription& out)
    {
        if (!OnlyKeys(value, where, {"position", "rotation", "eulerAngles", "scale"}))
            return false;
        if (value.contains("position") && !Floats(value["position"], where + ".position", out.position.GetPtr(), 3))
            return false;
        // Two ways to say the same thing; neither is preferred when both are there.
        if (value.contains("rotation") && value.contains("eulerAngles"))
            return Fail(where, "give either \"rotation\" or \"eulerAngles\", not both");
        if (value.contains("rotation"))
        {
            if (!Floats(value["rotation"], where + ".rotation", out.rotation.GetPtr(), 4))
                return false;
            const float length = Magnitude(out.rotation);
            // Allows for rounding in the written digits: [0, 0.7071, 0, 0.7071] has a length of
            // about 0.99999 and passes, [0, 0, 1, 1] has about 1.414 and is refused. The
            // quaternion is stored as written, not normalised.
            if (std::fabs(length - 1.0F) > 1e-3F)
                return Fail(where + ".rotation", "must be a unit quaternion (x, y, z, w); its length is " +
                                                     std::to_string(length));
        }
        if (value.contains("eulerAngles"))
        {
            // The angles are kept as angles and the rotation is left untouched; the flag tells the
            // user of the record which of the two counts.
            out.hasEulerAngles = true;
            if (!Floats(value["eulerAngles"], where + ".eulerAngles", out.eulerAngles.GetPtr(), 3))
                return false;
        }
        if (value.contains("scale") && !Floats(value["scale"], where + ".scale", out.scale.GetPtr(), 3))
            return false;
        return true;
    }

    bool Value(const Json& value, const std::string& where, DescribedValue& out)
    {
        // The place is stored in each value, nested ones included, so that later steps can name it
        // when a value does not fit the field it is meant for.
        out.where = where;
        if (value.is_null())
        {
            out.kind = DescribedValue::kNullReference;
            return true;
        }
        if (value.is_boolean())
        {
            // Booleans have no kind of their own: true is stored as the number 1 and false as 0.
            // Code that must insist on a real true or false has to look at the JSON value, as
            // Override does for "m_Enabled".
            out.kind = DescribedValue::kNumber;
            out.number = value.get<bool>() ? 1.0 : 0.0;
            return true;
        }
        if (value.is_number())
        {
            out.kind = DescribedValue::kNumber;
            // Whole numbers are held as a double too. That is exact up to 2 to the 53rd power; a
            // larger one may be rounded.
            out.number = value.get<double>();
            if (!std::isfinite(out.number))
                return Fail(where, "expected a finite number");
            return true;
        }
        if (value.is_string())
        {
            out.kind = DescribedValue::kString;
            return String(value, where, out.text, true);
        }
        if (value.is_array())
        {
            out.kind = DescribedValue::kList;
            // The list gets its full size first, and each nested call fills its element in place.
            // The recursion goes as deep as the JSON does, and ParseJson limits that.
            out.elements.resize(value.size());
            for (size_t i = 0; i < value.size(); ++i)
                if (!Value(value[i], where + "[" + std::to_string(i) + "]", out.elements[i]))
                    return false;
            return true;
        }
        // {"asset": name, "class"?: class}, {"sprite": name, "atlas": atlas} and {"prefab": name,
        // "path"?: path, "component"?: class} stand for what they name; an object with other keys is a record
        // whose fields happen to be called so (a weighted list's record holds a prefab).
        const auto onlyStrings = [&value](std::initializer_list<const char*> keys, size_t required) {
            // Counts the listed keys that hold a string. When the count equals the size of the
            // object there are no other keys. {"prefab": "Fish/Clown"} has one of one and is a
            // reference; {"prefab": "Fish/Clown", "weight": 3} has one of two and is read as a
            // record with two fields.
            size_t found = 0;
            for (const char* key : keys)
                found += value.contains(key) && value[key].is_string() ? 1 : 0;
            return found >= required && found == value.size();
        };
        if (value.contains("asset") && onlyStrings({"asset", "class"}, 1))
        {
            // The asset's name goes into text and the optional class into referenceComponent.
            // Whether such an asset exists is not checked here.
            out.kind = DescribedValue::kAsset;
            return String(value["asset"], where + ".asset", out.text, false) &&
                   (!value.contains("class") || String(value["class"], where + ".class", out.referenceComponent, false));
        }
        if (value.contains("sprite") && value.contains("atlas") && onlyStrings({"sprite", "atlas"}, 2))
        {
            // Both keys are required, and the pair disappears in the result: what remains is a
            // plain number, the index of the sprite in its atlas.
            std::string sprite, atlasName;
            if (!String(value["sprite"], where + ".sprite", sprite, false) ||
                !String(value["atlas"], where + ".atlas", atlasName, false))
                return false;
            // Needs the atlases to have been read already, which is why ParseSceneDescription
            // handles that section before the others.
            const AtlasDescription* atlas = FindAtlas(m_Prefabs, atlasName);
            if (atlas == nullptr)
                return Fail(where + ".atlas", "the scene has no atlas \"" + atlasName + "\" (its atlases: " +
                                                  AtlasNames(m_Prefabs) + ")");
            for (size_t i = 0; i < atlas->images.size(); ++i)
                if (atlas->images[i].name == sprite)
                {
                    // The first image of the atlas gives 0, the third gives 2. The kind is not
                    // set, so the value depends on the kind that a new DescribedValue starts with,
                    // as do the number fields that ClipLibrary fills in.
                    out.number = double(i);
                    return true;
                }
            return Fail(where + ".sprite", "the atlas \"" + atlasName + "\" has no sprite \"" + sprite + "\"");
        }
        if (value.contains("prefab") && onlyStrings({"prefab", "path", "component"}, 1))
        {
            // The prefab's name goes into referenceID and the path of a part inside it into text;
            // an empty text means the prefab itself. Nothing is loaded at this point. The name is
            // only noted, and the scene loads it after its own sections are done, so a prefab may
            // refer to itself in a field without counting as one that contains itself.
            out.kind = DescribedValue::kPrefab;
            if (value.contains("path") && !String(value["path"], where + ".path", out.text, false))
                return false;
            if (!String(value["prefab"], where + ".prefab", out.referenceID, false) ||
                !PrefabName(out.referenceID, where + ".prefab"))
                return false;
            if (m_Prefabs == nullptr)
                return Fail(where, "prefabs are read from a content folder, and this description has none");
            auto& referenced = m_Prefabs->referenced;
            // A prefab named many times is listed once, with the place that named it first; that
            // place appears in the message if it cannot be loaded.
            if (std::none_of(referenced.begin(), referenced.end(),
                             [&](const auto& entry) { return entry.first == out.referenceID; }))
                referenced.emplace_back(out.referenceID, where);
            return !value.contains("component") ||
                   String(value["component"], where + ".component", out.referenceComponent, false);
        }
        if (value.contains("ref"))
        {
            // Unlike the three forms above, an object with "ref" is taken as a reference whatever
            // else it holds, and an unexpected key is then an error, not a sign of a record.
            out.kind = DescribedValue::kReference;
            if (!OnlyKeys(value, where, {"ref", "component"}))
                return false;
            if (!String(value["ref"], where + ".ref", out.referenceID, false))
                return false;
            return !value.contains("component") ||
                   String(value["component"], where + ".component", out.referenceComponent, false);
        }
        // What fits none of the forms above is a record with fields of its own. An empty object
        // ends up here too, as a record without fields.
        out.kind = DescribedValue::kObject;
        return Fields(value, where, out.fields);
    }

    bool Fields(const Json& value, const std::string& where, DescribedFields& out)
    {
        if (!value.is_object())
            return Fail(where, "expected an object of field names and values");
        // Each value is read straight into the map entry of its key. An entry that is there
        // already is written over, which ClipLibrary relies on less directly by filling single
        // entries through Value.
        for (auto it = value.begin(); it != value.end(); ++it)
            if (!Value(it.value(), where + "." + it.key(), out[it.key()]))
                return false;
        return true;
    }

    // A script component or a manager: {"class": name, "fields": {...}}.
    template <typename Description>
    bool ClassWithFields(const Json& value, const std::string& where, const char* what, Description& out,
                         std::initializer_list<const char*> keys = {"class", "fields"})
    {
        // Works for a record with the members where, className and fields. A caller whose entries
        // take more keys passes the complete list, so that they are not refused as unknown, and
        // reads the additional ones itself afterwards. "fields" may be missing, which leaves the
        // map as it was.
        out.where = where;
        if (!OnlyKeys(value, where, keys))
            return false;
        if (!value.contains("class"))
            return Fail(where, std::string(what) + " needs a \"class\"");
        if (!String(value["class"], where + ".class", out.className, false))
            return false;
        return !value.contains("fields") || Fields(value["fields"], where + ".fields", out.fields);
    }

    // {"name": ..., "class": ..., "fields": {...}, "resourcePath": ...}.
    bool ScriptAssets(const Json& value, const std::string& where, std::vector<ScriptAssetDescription>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of script assets");
        // The list gets its final size at once and the entries are filled in place. After a
        // failure it therefore still has that size, with default entries behind the bad one.
        out.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            // The full key list is passed because "name" and "resourcePath" belong to the asset
            // and not to the script; they are read below.
            if (!ClassWithFields(value[i], at, "a script asset", out[i].script, {"name", "class", "fields", "resourcePath"}))
                return false;
            if (!value[i].contains("name"))
                return Fail(at, "a script asset needs a \"name\"");
            if (!String(value[i]["name"], at + ".name", out[i].name, false))
                return false;
            if (value[i].contains("resourcePath") &&
                !String(value[i]["resourcePath"], at + ".resourcePath", out[i].resourcePath, false))
                return false;
        }
        return true;
    }

    // `what` names one asset of the list ("render texture").
    bool FieldAssets(const Json& value, const std::string& where, const std::string& what,
                     std::vector<FieldAssetDescription>& out)
    {
        // Shared by render textures, animation clips, flares and light-probe sets, which differ
        // only in the word used in messages. The plural is made by adding an "s", so the word
        // passed in has to form its plural that way.
        if (!value.is_array())
            return Fail(where, "expected an array of " + what + "s");
        out.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            out[i].where = at;
            if (!OnlyKeys(value[i], at, {"name", "fields"}))
                return false;
            if (!value[i].contains("name"))
                return Fail(at, "a " + what + " needs a \"name\"");
            if (!String(value[i]["name"], at + ".name", out[i].name, false))
                return false;
            // The fields are stored as they were given, without a check of their names.
            if (value[i].contains("fields") && !Fields(value[i]["fields"], at + ".fields", out[i].fields))
                return false;
        }
        return true;
    }

    bool Avatars(const Json& value, const std::string& where, std::vector<AvatarDescription>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of avatars");
        out.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            // A reference into the list, which is not resized again, so it stays valid for the
            // whole entry.
            AvatarDescription& avatar = out[i];
            avatar.where = at;
            const Json& entry = value[i];
            if (!OnlyKeys(entry, at, {"name", "root", "generic", "human"}))
                return false;
            for (const char* key : {"name", "root"})
                if (!entry.contains(key))
                    return Fail(at, std::string("an avatar needs a \"") + key + "\"");
            // Refuses both keys together as well as neither; the "human" flag set below then fully
            // tells which one was given.
            if (entry.contains("generic") == entry.contains("human"))
                return Fail(at, "an avatar is either \"generic\" or \"human\"");
            if (!String(entry["name"], at + ".name", avatar.name, false) ||
                !String(entry["root"], at + ".root", avatar.root, false))
                return false;
            avatar.human = entry.contains("human");
            if (!avatar.human)
            {
                const Json& generic = entry["generic"];
                if (!OnlyKeys(generic, at + ".generic", {"rootMotion"}))
                    return false;
                // An empty bone name is allowed here, as it is when the key is left out.
                if (generic.contains("rootMotion") &&
                    !String(generic["rootMotion"], at + ".generic.rootMotion", avatar.description.m_RootMotionBoneName, true))
                    return false;
                // A generic avatar is complete here; the rest of the loop body is for human ones.
                continue;
            }
            if (!HumanAvatar(entry["human"], at + ".human", avatar))
                return false;
        }
        return true;
    }

    bool Float(const Json& value, const std::string& where, float& out)
    {
        // Takes a bare number, where Floats needs an array, and gives a shorter message. The range
        // is tested on the double for the same reason as there.
        if (!value.is_number() || !std::isfinite(value.get<double>()) || std::fabs(value.get<double>()) > FLT_MAX)
            return Fail(where, "expected a finite number");
        out = value.get<float>();
        return true;
    }

    // Reads a motion that is either one clip or a blend of child motions, each of which may be a
    // blend again. The children are kept in step with a second list: thresholds for one parameter,
    // positions for two. The entry at an index of one list belongs to the same index of the other,
    // so the two must grow together.
    bool ControllerMotion(const Json& value, const std::string& at, ControllerMotionDescription& motion)
    {
        if (!OnlyKeys(value, at, {"clip", "blend1d", "blend2d", "type", "children"}))
            return false;
        // Each test counts as 0 or 1, so the sum is 1 exactly when one of the three keys is there.
        if (int(value.contains("clip")) + int(value.contains("blend1d")) + int(value.contains("blend2d")) != 1)
            return Fail(at, "a motion is either a \"clip\", or a \"blend1d\" or \"blend2d\" with \"children\"");
        if (value.contains("clip") && (value.contains("children") || value.contains("type")))
            return Fail(at, "a clip motion has no \"children\"");
        if (value.contains("clip"))
            return String(value["clip"], at + ".clip", motion.clip, false);
        const bool twoD = value.contains("blend2d");
        if (!twoD && value.contains("type"))
            return Fail(at + ".type", "only a \"blend2d\" has a type");
        // The value of "blend1d" is the name of the parameter that drives the blend, not a number.
        if (!twoD && !String(value["blend1d"], at + ".blend1d", motion.blendParameter, false))
            return false;
        if (twoD)
        {
            const Json& axes = value["blend2d"];
            // The first name drives the x of the children's positions, the second the y. If one of
            // them is no string, the message from String is kept and the one below has no effect.
            if (!axes.is_array() || axes.size() != 2 ||
                !String(axes[0], at + ".blend2d[0]", motion.blendParameter, false) ||
                !String(axes[1], at + ".blend2d[1]", motion.blendParameterY, false))
                return Fail(at + ".blend2d", "expected the names of two float parameters");
            std::string type = "freeformCartesian";
            if (value.contains("type") && !String(value["type"], at + ".type", type, false))
                return false;
            const std::pair<const char*, uint32_t> types[] = {
                {"simpleDirectional", 1}, {"freeformDirectional", 2}, {"freeformCartesian", 3}};
            // Zero marks a type that matched no name; the known types start at 1. Without a "type"
            // key the text keeps its initial value and gives 3.
            motion.blendType = 0;
            for (const auto& [name, code] : types)
                if (type == name)
                    motion.blendType = code;
            if (motion.blendType == 0)
                return Fail(at + ".type",
                            "expected \"simpleDirectional\", \"freeformDirectional\" or \"freeformCartesian\"");
        }
        const char* place = twoD ? "position" : "threshold";
        // The conditional produces a temporary copy, and binding it to a const reference keeps it
        // alive until the function ends. A missing key gives a null value, which the next test
        // refuses together with an empty array.
        const Json& children = value.contains("children") ? value["children"] : Json();
        if (!children.is_array() || children.empty())
            return Fail(at + ".children", "expected an array of at least one child motion");
        for (size_t c = 0; c < children.size(); ++c)
        {
            const std::string child = at + ".children[" + std::to_string(c) + "]";
            if (!children[c].is_object() || !children[c].contains(place))
                return Fail(child, std::string("a child needs a \"") + place + "\" and its motion");
            // The child's motion stands in the same object as its position or threshold. That key
            // is removed from a copy, because the nested call accepts only the keys of a motion
            // and would refuse it as unknown.
            Json inner = children[c];
            inner.erase(place);
            // Added before the nested call so that the child can be read in place. The call adds
            // to the child's own list, not to this one, so the reference given by back() stays
            // valid.
            motion.children.emplace_back();
            if (twoD)
            {
                std::array<float, 2> position{};
                if (!Floats(children[c][place], child + "." + place, position.data(), 2) ||
                    !ControllerMotion(inner, child, motion.children.back()))
                    return false;
                motion.positions.push_back(position);
                continue;
            }
            float threshold = 0.0F;
            if (!Float(children[c][place], child + "." + place, threshold) ||
                !ControllerMotion(inner, child, motion.children.back()))
                return false;
            // Equal thresholds are allowed: 0, 0.5, 0.5 passes and 0.5, 0.2 does not. The
            // comparison needs the previous value, so it comes before the new one is appended.
            if (!motion.thresholds.empty() && threshold < motion.thresholds.back())
                return Fail(child + ".threshold", "thresholds must not decrease");
            motion.thresholds.push_back(threshold);
        }
        return true;
    }

    // Used for the transitions of a state and for those of "anyState". The target is kept as a
    // name and is not compared with the layer's states here.
    bool ControllerTransitions(const Json& value, const std::string& where,
                               std::vector<ControllerTransitionDescription>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of transitions");
        out.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            ControllerTransitionDescription& t = out[i];
            const Json& entry = value[i];
            // The steps run from left to right and stop at the first that fails. Fail returns
            // false, so for a missing "to" the second step ends the chain before the third looks
            // the key up. The same pattern is used for layers, states and controllers below.
            if (!OnlyKeys(entry, at, {"to", "duration", "offset", "atomic", "conditions"}) ||
                !(entry.contains("to") || Fail(at, "a transition needs a \"to\"")) ||
                !String(entry["to"], at + ".to", t.to, false) ||
                (entry.contains("duration") && !Float(entry["duration"], at + ".duration", t.duration)) ||
                (entry.contains("offset") && !Float(entry["offset"], at + ".offset", t.offset)) ||
                (entry.contains("atomic") && !Bool(entry["atomic"], at + ".atomic", t.atomic)))
                return false;
            // A transition without conditions is allowed and reads as one with an empty list.
            const Json& conditions = entry.contains("conditions") ? entry["conditions"] : Json::array();
            if (!conditions.is_array())
                return Fail(at + ".conditions", "expected an array of conditions");
            for (size_t c = 0; c < conditions.size(); ++c)
            {
                const std::string cat = at + ".conditions[" + std::to_string(c) + "]";
                ControllerConditionDescription condition;
                // The mode is stored as text without a check of its value; "parameter" and "value"
                // may be missing and then keep their defaults.
                if (!OnlyKeys(conditions[c], cat, {"mode", "parameter", "value"}) ||
                    !(conditions[c].contains("mode") || Fail(cat, "a condition needs a \"mode\"")) ||
                    !String(conditions[c]["mode"], cat + ".mode", condition.mode, false) ||
                    (conditions[c].contains("parameter") &&
                     !String(conditions[c]["parameter"], cat + ".parameter", condition.parameter, false)) ||
                    (conditions[c].contains("value") && !Float(conditions[c]["value"], cat + ".value", condition.value)))
                    return false;
                t.conditions.push_back(condition);
            }
        }
        return true;
    }

    bool ControllerLayer(const Json& entry, const std::string& at, ControllerLayerDescription& layer)
    {
        // A layer has its own state machine, or it is synced with another layer and then only
        // replaces motions. The keys shared by both kinds are read first, then the two paths part;
        // the synced one returns early.
        if (!OnlyKeys(entry, at,
                      {"name", "weight", "blending", "mask", "ikPass", "syncedWith", "syncedTiming", "motions",
                       "stateMachine"}) ||
            !(entry.contains("name") || Fail(at, "a layer needs a \"name\"")) ||
            !String(entry["name"], at + ".name", layer.name, false) ||
            (entry.contains("weight") && !Float(entry["weight"], at + ".weight", layer.weight)) ||
            (entry.contains("ikPass") && !Bool(entry["ikPass"], at + ".ikPass", layer.ikPass)) ||
            (entry.contains("syncedTiming") && !Bool(entry["syncedTiming"], at + ".syncedTiming", layer.syncedTiming)))
            return false;
        if (entry.contains("blending"))
        {
            std::string blending;
            if (!String(entry["blending"], at + ".blending", blending, false))
                return false;
            if (blending != "override" && blending != "additive")
                return Fail(at + ".blending", "expected \"override\" or \"additive\"");
            // The record holds the mode as one flag, and a layer without the key keeps the flag's
            // default.
            layer.additive = blending == "additive";
        }
        if (entry.contains("mask"))
        {
            const Json& mask = entry["mask"];
            if (!OnlyKeys(mask, at + ".mask", {"body", "transforms"}))
                return false;
            if (mask.contains("body"))
            {
                // Set as soon as the key is there, even with an empty array, so "no part at all"
                // remains different from "no mask given".
                layer.hasBodyMask = true;
                if (!mask["body"].is_array())
                    return Fail(at + ".mask.body", "expected an array of human pose parts (0 to 63)");
                for (size_t b = 0; b < mask["body"].size(); ++b)
                {
                    uint64_t part = 0;
                    if (!Unsigned(mask["body"][b], at + ".mask.body[" + std::to_string(b) + "]", 63, part))
                        return false;
                    layer.bodyParts.push_back(uint32_t(part));
                }
            }
            const Json& transforms = mask.contains("transforms") ? mask["transforms"] : Json::array();
            if (!transforms.is_array())
                return Fail(at + ".mask.transforms", "expected an array of {\"path\", \"weight\"}");
            for (size_t t = 0; t < transforms.size(); ++t)
            {
                const std::string tat = at + ".mask.transforms[" + std::to_string(t) + "]";
                // The weight is 1 when it is left out. The path may be empty, while leaving out
                // the key is an error.
                std::pair<std::string, float> element{"", 1.0F};
                if (!OnlyKeys(transforms[t], tat, {"path", "weight"}) ||
                    !(transforms[t].contains("path") || Fail(tat, "a masked transform needs a \"path\"")) ||
                    !String(transforms[t]["path"], tat + ".path", element.first, true) ||
                    (transforms[t].contains("weight") && !Float(transforms[t]["weight"], tat + ".weight", element.second)))
                    return false;
                layer.maskTransforms.push_back(element);
            }
        }
        // The layer has exactly one of the two. This is also what makes the lookup of
        // "stateMachine" further down valid once the synced case has returned.
        if (entry.contains("syncedWith") == entry.contains("stateMachine"))
            return Fail(at, "a layer has either a \"stateMachine\" or \"syncedWith\" another layer");
        if (entry.contains("syncedWith"))
        {
            if (!String(entry["syncedWith"], at + ".syncedWith", layer.syncedWith, false))
                return false;
            // Leaving out "motions" is allowed: the layer then replaces none.
            const Json& motions = entry.contains("motions") ? entry["motions"] : Json::object();
            if (!motions.is_object())
                return Fail(at + ".motions", "expected an object of motions by state name");
            // The keys are names of states, which are not compared with the other layer's states
            // here. A name can have one motion only, because the result is a map.
            for (auto it = motions.begin(); it != motions.end(); ++it)
                if (!ControllerMotion(it.value(), at + ".motions." + it.key(), layer.motions[it.key()]))
                    return false;
            return true;
        }
        if (entry.contains("motions"))
            return Fail(at + ".motions", "only a synced layer gives motions by state name");
        const Json& machine = entry["stateMachine"];
        const std::string mat = at + ".stateMachine";
        // The default state and the targets of the transitions are names as well. The states
        // themselves are read only after this, so nothing can be compared with them yet.
        if (!OnlyKeys(machine, mat, {"default", "states", "anyState"}) ||
            (machine.contains("default") && !String(machine["default"], mat + ".default", layer.defaultState, false)) ||
            (machine.contains("anyState") && !ControllerTransitions(machine["anyState"], mat + ".anyState", layer.anyState)))
            return false;
        const Json& states = machine.contains("states") ? machine["states"] : Json();
        // Covers a missing key too, since that gives a null value.
        if (!states.is_array() || states.empty())
            return Fail(mat + ".states", "expected an array of at least one state");
        layer.states.resize(states.size());
        for (size_t s = 0; s < states.size(); ++s)
        {
            const std::string sat = mat + ".states[" + std::to_string(s) + "]";
            ControllerStateDescription& state = layer.states[s];
            const Json& e = states[s];
            if (!OnlyKeys(e, sat, {"name", "motion", "speed", "transitions"}) ||
                !(e.contains("name") || Fail(sat, "a state needs a \"name\"")) ||
                !String(e["name"], sat + ".name", state.name, false) ||
                (e.contains("speed") && !Float(e["speed"], sat + ".speed", state.speed)) ||
                (e.contains("motion") && !ControllerMotion(e["motion"], sat + ".motion", state.motion)) ||
                (e.contains("transitions") && !ControllerTransitions(e["transitions"], sat + ".transitions", state.transitions)))
                return false;
            // A state without a motion is allowed. The flag records it, because the motion record
            // alone would look like one that was left at its defaults.
            state.hasMotion = e.contains("motion");
        }
        return true;
    }

    bool AnimatorControllers(const Json& value, const std::string& where, std::vector<AnimatorControllerDescription>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of animator controllers");
        out.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            // Reads the entry in the order name, parameters, layers. The parameters are not needed
            // for the layers: conditions and blends keep parameter names as text.
            AnimatorControllerDescription& controller = out[i];
            controller.where = at;
            const Json& entry = value[i];
            if (!OnlyKeys(entry, at, {"name", "parameters", "layers"}) ||
                !(entry.contains("name") || Fail(at, "a controller needs a \"name\"")) ||
                !String(entry["name"], at + ".name", controller.name, false))
                return false;
            const Json& parameters = entry.contains("parameters") ? entry["parameters"] : Json::array();
            if (!parameters.is_array())
                return Fail(at + ".parameters", "expected an array of parameters");
            for (size_t p = 0; p < parameters.size(); ++p)
            {
                const std::string pat = at + ".parameters[" + std::to_string(p) + "]";
                ControllerParameterDescription parameter;
                // A default may be true or false, stored as 1 or 0. The comma expression assigns
                // the value and then yields true, which lets the chain go on; a number takes the
                // way through Float. The message below shows only if none of the steps has stored
                // one, which is the case when "name" or "type" is missing.
                if (!OnlyKeys(parameters[p], pat, {"name", "type", "default"}) ||
                    !(parameters[p].contains("name") && parameters[p].contains("type")) ||
                    !String(parameters[p]["name"], pat + ".name", parameter.name, false) ||
                    !String(parameters[p]["type"], pat + ".type", parameter.type, false) ||
                    (parameters[p].contains("default") &&
                     !(parameters[p]["default"].is_boolean()
                           ? (parameter.defaultValue = parameters[p]["default"].get<bool>() ? 1.0F : 0.0F, true)
                           : Float(parameters[p]["default"], pat + ".default", parameter.defaultValue))))
                    return Fail(pat, "a parameter needs a \"name\" and a \"type\"");
                // The type is checked here, so what the record holds is one of these four words.
                if (parameter.type != "float" && parameter.type != "int" && parameter.type != "bool" &&
                    parameter.type != "trigger")
                    return Fail(pat + ".type", "expected \"float\", \"int\", \"bool\" or \"trigger\"");
                controller.parameters.push_back(parameter);
            }
            const Json& layers = entry.contains("layers") ? entry["layers"] : Json();
            if (!layers.is_array() || layers.empty())
                return Fail(at + ".layers", "expected an array of at least one layer");
            // Sized first, since each layer is then read in place through a reference.
            controller.layers.resize(layers.size());
            for (size_t l = 0; l < layers.size(); ++l)
                if (!ControllerLayer(layers[l], at + ".layers[" + std::to_string(l) + "]", controller.layers[l]))
                    return false;
            // The bottom layer always plays at full weight.
            if (!layers[0].contains("weight"))
                controller.layers[0].weight = 1.0F;
        }
        return true;
    }

    bool OverrideControllers(const Json& value, const std::string& where, std::vector<OverrideControllerDescription>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of override controllers");
        out.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            OverrideControllerDescription& o = out[i];
            o.where = at;
            const Json& entry = value[i];
            // A missing key is reported with the message below. For a key of the wrong type or an
            // unknown key, the more exact message has been stored by then and remains.
            if (!OnlyKeys(entry, at, {"name", "controller", "clips"}) ||
                !(entry.contains("name") && entry.contains("controller")) ||
                !String(entry["name"], at + ".name", o.name, false) ||
                !String(entry["controller"], at + ".controller", o.controller, false))
                return Fail(at, "an override controller needs a \"name\" and a \"controller\"");
            const Json& clips = entry.contains("clips") ? entry["clips"] : Json::array();
            if (!clips.is_array())
                return Fail(at + ".clips", "expected an array of {\"original\", \"override\"}");
            for (size_t c = 0; c < clips.size(); ++c)
            {
                const std::string cat = at + ".clips[" + std::to_string(c) + "]";
                // First the name of the clip to be replaced, second the one that takes its place.
                // The pairs keep the order of the array, and a clip that is listed twice gives two
                // pairs.
                std::pair<std::string, std::string> pair;
                if (!OnlyKeys(clips[c], cat, {"original", "override"}) ||
                    !(clips[c].contains("original") && clips[c].contains("override")) ||
                    !String(clips[c]["original"], cat + ".original", pair.first, false) ||
                    !String(clips[c]["override"], cat + ".override", pair.second, false))
                    return Fail(cat, "a replaced clip needs an \"original\" and an \"override\"");
                o.clips.push_back(pair);
            }
        }
        return true;
    }

    // Fills the avatar's human description: the single numbers, then the bones with their limits,
    // then the skeleton if one is given. "humanBones" is required but may be an empty array.
    bool HumanAvatar(const Json& value, const std::string& at, AvatarDescription& avatar)
    {
        HumanDescription& d = avatar.description;
        // Pairs each key with the field it fills, so that one loop can read all seven. A further
        // parameter needs a row here and its key in the list below, or it would be refused as
        // unknown.
        const std::pair<const char*, float*> parameters[] = {
            {"armTwist", &d.m_ArmTwist},     {"foreArmTwist", &d.m_ForeArmTwist}, {"upperLegTwist", &d.m_UpperLegTwist},
            {"legTwist", &d.m_LegTwist},     {"armStretch", &d.m_ArmStretch},     {"legStretch", &d.m_LegStretch},
            {"feetSpacing", &d.m_FeetSpacing}};
        if (!OnlyKeys(value, at, {"humanBones", "skeletonBones", "armTwist", "foreArmTwist", "upperLegTwist", "legTwist",
                                  "armStretch", "legStretch", "feetSpacing"}))
            return false;
        for (const auto& [key, field] : parameters)
            if (value.contains(key) && !Floats(Json::array({value[key]}), at + "." + key, field, 1))
                return false;
        if (!value.contains("humanBones") || !value["humanBones"].is_array())
            return Fail(at + ".humanBones", "expected an array of human bones");
        const Json& bones = value["humanBones"];
        d.m_Human.resize(bones.size());
        for (size_t b = 0; b < bones.size(); ++b)
        {
            const std::string where = at + ".humanBones[" + std::to_string(b) + "]";
            HumanBone& bone = d.m_Human[b];
            // value() returns the empty string for a missing key. An empty boneName is accepted,
            // so that key is in effect optional, while an empty humanName is refused, which makes
            // that one required. value() throws for anything that is no object, so OnlyKeys has to
            // stand first in the chain.
            if (!OnlyKeys(bones[b], where, {"boneName", "humanName", "limit"}) ||
                !String(bones[b].value("boneName", Json("")), where + ".boneName", bone.m_BoneName, true) ||
                !String(bones[b].value("humanName", Json("")), where + ".humanName", bone.m_HumanName, false))
                return false;
            // Without a limit the bone keeps the one its record starts with.
            if (!bones[b].contains("limit"))
                continue;
            const Json& limit = bones[b]["limit"];
            if (!OnlyKeys(limit, where + ".limit", {"min", "max", "center", "axisLength", "useDefaultValues"}))
                return false;
            bool useDefaults = false;
            if (limit.contains("useDefaultValues") && !Bool(limit["useDefaultValues"], where + ".limit.useDefaultValues", useDefaults))
                return false;
            // Giving a limit means a custom one, unless "useDefaultValues" is true. The vectors
            // are read in either case.
            bone.m_Limit.m_UseCustomLimit = !useDefaults;
            const std::pair<const char*, Vector3f*> vectors[] = {
                {"min", &bone.m_Limit.m_Min}, {"max", &bone.m_Limit.m_Max}, {"center", &bone.m_Limit.m_Center}};
            for (const auto& [key, field] : vectors)
            {
                // Holds no defined numbers until Floats has filled it; both uses therefore depend
                // on the key being there.
                float lanes[3];
                if (limit.contains(key) && !Floats(limit[key], where + ".limit." + key, lanes, 3))
                    return false;
                if (limit.contains(key))
                    *field = Vector3f(lanes);
            }
            if (limit.contains("axisLength") &&
                !Floats(Json::array({limit["axisLength"]}), where + ".limit.axisLength", &bone.m_Limit.m_AxisLength, 1))
                return false;
        }
        if (!value.contains("skeletonBones"))
            return true;
        // Keeps a skeleton given as an empty array apart from one that was not given at all.
        avatar.skeletonBonesGiven = true;
        const Json& skeleton = value["skeletonBones"];
        if (!skeleton.is_array())
            return Fail(at + ".skeletonBones", "expected an array of skeleton bones");
        d.m_Skeleton.resize(skeleton.size());
        for (size_t k = 0; k < skeleton.size(); ++k)
        {
            const std::string where = at + ".skeletonBones[" + std::to_string(k) + "]";
            SkeletonBone& bone = d.m_Skeleton[k];
            if (!OnlyKeys(skeleton[k], where, {"name", "position", "rotation", "scale"}) ||
                !String(skeleton[k].value("name", Json("")), where + ".name", bone.m_Name, false))
                return false;
            // What is left out stays neutral: no offset, the identity rotation with its w of 1,
            // and a scale of 1. The quaternion is written in the order x, y, z, w.
            float t[3] = {0, 0, 0}, q[4] = {0, 0, 0, 1}, s[3] = {1, 1, 1};
            if ((skeleton[k].contains("position") && !Floats(skeleton[k]["position"], where + ".position", t, 3)) ||
                (skeleton[k].contains("rotation") && !Floats(skeleton[k]["rotation"], where + ".rotation", q, 4)) ||
                (skeleton[k].contains("scale") && !Floats(skeleton[k]["scale"], where + ".scale", s, 3)))
                return false;
            bone.m_Position = Vector3f(t);
            bone.m_Rotation = Quaternionf(q[0], q[1], q[2], q[3]);
            bone.m_Scale = Vector3f(s);
        }
        return true;
    }

    // A clip library: a shared asset with one script component (the library class) whose "clips"
    // are made from the atlas's sprite names, grouped by name ("swim_00" .. "swim_07" are the
    // frames of "swim", in the order of their numbers). Clips the sprite animator could not play
    // (no frames, a rate of 0 or less, a back-and-forth clip of one frame, a loop start at or past
    // the frame count) and events on frames the clip lacks are refused.
    bool ClipLibrary(const Json& value, const std::string& where, GameObjectDescription& out)
    {
        // Works in three steps: it finds the atlas and its sprite names in the order of their ids,
        // groups the names into frames by the text before the last underscore, and builds one
        // record for each clip from its frames. The outcome is a game object with a single script
        // component, which ParseSceneDescription adds to the shared assets.
        if (!OnlyKeys(value, where, {"name", "class", "atlas", "sprites", "clips", "resourcePath"}))
            return false;
        for (const char* key : {"name", "class", "atlas", "clips"})
            if (!value.contains(key))
                return Fail(where, std::string("a clip library needs \"") + key + "\"");
        if (!String(value["name"], where + ".name", out.name, false))
            return false;
        ScriptComponentDescription library;
        library.where = where;
        if (!String(value["class"], where + ".class", library.className, false))
            return false;
        if (value.contains("resourcePath") && !ResourcePath(value["resourcePath"], where + ".resourcePath", out.resourcePath))
            return false;
        // An atlas of the scene by name gives its sprites; an atlas object named otherwise comes
        // with its sprite names in sprite-id order.
        DescribedValue atlas;
        // Both ways of naming the atlas end in this one list of names, so the grouping below does
        // not need to know which was used. The index in the list is the sprite's id.
        Json sprites = Json::array();
        if (value["atlas"].is_string())
        {
            const AtlasDescription* packed = FindAtlas(m_Prefabs, value["atlas"].get<std::string>());
            if (packed == nullptr)
                return Fail(where + ".atlas", "the scene has no atlas \"" + value["atlas"].get<std::string>() +
                                                  "\" (its atlases: " + AtlasNames(m_Prefabs) + ")");
            // Two lists could disagree about the ids, so the packed atlas's own images are the
            // only source.
            if (value.contains("sprites"))
                return Fail(where + ".sprites", "the sprites of a packed atlas come from its images");
            // The same value that {"asset": ..., "class": ...} would give, put together by hand
            // from the atlas's name and class.
            atlas.kind = DescribedValue::kAsset;
            atlas.text = packed->name;
            atlas.referenceComponent = packed->className;
            atlas.where = where + ".atlas";
            for (const AtlasImageDescription& image : packed->images)
                sprites.push_back(image.name);
        }
        else
        {
            if (!Value(value["atlas"], where + ".atlas", atlas))
                return false;
            // Value accepts far more than an atlas can be: a number, a list, or an asset by name.
            // Only the two kinds of reference to an object are let through.
            if (atlas.kind != DescribedValue::kReference && atlas.kind != DescribedValue::kPrefab)
                return Fail(where + ".atlas",
                            "expected an atlas of the scene by name, {\"ref\": ...} or {\"prefab\": ...}");
            if (!value.contains("sprites"))
                return Fail(where, "a clip library needs \"sprites\", the atlas's sprite names in sprite-id order");
            sprites = value["sprites"];
            if (!sprites.is_array())
                return Fail(where + ".sprites", "expected the atlas's sprite names in sprite-id order");
        }
        // Frames by clip name: (number after the last '_', sprite id).
        std::map<std::string, std::vector<std::pair<uint64_t, size_t>>> framesOf;
        // Maps each name to the id that used it first, for the message about a repeated name.
        std::map<std::string, size_t> ids;
        for (size_t i = 0; i < sprites.size(); ++i)
        {
            const std::string at = where + ".sprites[" + std::to_string(i) + "]";
            std::string name;
            if (!String(sprites[i], at, name, false))
                return Fail(at, "a sprite needs a name (an empty one is a free slot)");
            if (!ids.emplace(name, i).second)
                return Fail(at, "the sprite name \"" + name + "\" is given twice (first as sprite " +
                                    std::to_string(ids[name]) + ")");
            // For "swim_07" the cut is at 4 and the digits are "07"; in "fish_swim_03" the last
            // underscore counts, so the clip is "fish_swim".
            const size_t cut = name.rfind('_');
            // A name without an underscore, with nothing after it, with more than nine characters
            // after it or with something other than digits there is no frame. It is skipped
            // without an error, but keeps its id. The limit of nine digits also keeps std::stoull
            // below from going out of range.
            if (cut == std::string::npos || cut + 1 == name.size() || cut + 10 < name.size() ||
                name.find_first_not_of("0123456789", cut + 1) != std::string::npos)
                continue;
            // The number is stored as a value, so "07" and "7" are equal in the order of the
            // frames. The id comes second in the pair.
            framesOf[name.substr(0, cut)].emplace_back(std::stoull(name.substr(cut + 1)), i);
        }
        const Json& clips = value["clips"];
        if (!clips.is_array())
            return Fail(where + ".clips", "expected an array of clips");
        // The index is the number written for the mode. The checks below compare it with 1 for
        // RepeatFromFrame and 3 for BackAndForth, and the search runs up to 7, so a change to this
        // list has to be carried into those places.
        static const char* const kWrapModes[] = {"Repeat",       "RepeatFromFrame",   "PlayOnce",  "BackAndForth",
                                                 "RandomStill",  "RandomStartRepeat", "StillFrame"};
        DescribedValue list;
        list.kind = DescribedValue::kList;
        list.where = where + ".clips";
        // The animator finds a clip by its name: a second of one name would never play.
        std::map<std::string, size_t> clipNames;
        for (size_t c = 0; c < clips.size(); ++c)
        {
            const std::string at = where + ".clips[" + std::to_string(c) + "]";
            const Json& clip = clips[c];
            if (!OnlyKeys(clip, at, {"name", "fps", "wrapMode", "loopStartFrame", "events"}))
                return false;
            std::string name;
            if (!clip.contains("name") || !String(clip["name"], at + ".name", name, false))
                return Fail(at + ".name", "a clip needs a name");
            // emplace gives the existing entry when the name is taken, and from it the message
            // learns the index of the first clip.
            if (const auto [first, added] = clipNames.emplace(name, c); !added)
                return Fail(at + ".name", "a second clip is named \"" + name + "\" (the first is clips[" +
                                              std::to_string(first->second) + "])");
            auto frames = framesOf.find(name);
            if (frames == framesOf.end())
                return Fail(at, "the clip \"" + name + "\" has no frames: no sprite is named \"" + name +
                                    "_\" and a number");
            // Sorts by the number and, where two are equal, by the sprite id: "swim_2" comes
            // before "swim_10", and of "swim_1" and "swim_01" the one listed first in the atlas.
            // Gaps in the numbers do not matter, since only the order is used from here on.
            std::sort(frames->second.begin(), frames->second.end());
            const size_t count = frames->second.size();
            double fps = 30.0;
            // The comma expression stores the rate and yields true; it is reached only for a
            // number. Without the key the rate stays at 30.
            if (clip.contains("fps") && !(clip["fps"].is_number() && (fps = clip["fps"].get<double>(), true)))
                return Fail(at + ".fps", "expected a number of frames per second");
            // Above 0 and at most 1e6 frames per second; a rate beyond that gets the same message,
            // which quotes the value.
            if (!(fps > 0.0) || fps > 1e6)
                return Fail(at + ".fps", "the clip's rate must be above 0 frames per second (it is " +
                                             std::to_string(fps) + ")");
            size_t mode = 0;
            if (clip.contains("wrapMode"))
            {
                std::string text;
                if (!String(clip["wrapMode"], at + ".wrapMode", text, false))
                    return false;
                // Ends at the index of the matching name, or at 7 if there is none. Without the
                // key the mode stays 0, Repeat.
                while (mode < 7 && text != kWrapModes[mode])
                    ++mode;
                if (mode == 7)
                    return Fail(at + ".wrapMode", "expected one of Repeat, RepeatFromFrame, PlayOnce, BackAndForth, "
                                                  "RandomStill, RandomStartRepeat, StillFrame");
            }
            uint64_t loopStart = 0;
            if (clip.contains("loopStartFrame") && !Unsigned(clip["loopStartFrame"], at + ".loopStartFrame", 1u << 30, loopStart))
                return false;
            if (mode == 3 && count < 2)
                return Fail(at, "a BackAndForth clip needs two frames or more (\"" + name + "\" has one)");
            // Checked for RepeatFromFrame alone. Frames count from 0, so a clip of 8 frames
            // accepts a start from 0 to 7. For other modes the number is stored as given.
            if (mode == 1 && loopStart >= count)
                return Fail(at + ".loopStartFrame", "the loop start " + std::to_string(loopStart) +
                                                        " is not a frame of the clip (it has " + std::to_string(count) +
                                                        ")");
            // One record for each frame, in playing order. Events are added to these records
            // below, so they are moved into the clip only after that.
            std::vector<DescribedValue> frameValues(count);
            for (size_t f = 0; f < count; ++f)
            {
                DescribedValue& frame = frameValues[f];
                frame.kind = DescribedValue::kObject;
                frame.where = at + ".frames[" + std::to_string(f) + "]";
                // Each frame carries its own copy of the reference to the atlas, together with the
                // id of its sprite.
                frame.fields["atlas"] = atlas;
                frame.fields["spriteId"].number = static_cast<double>(frames->second[f].second);
            }
            if (clip.contains("events"))
            {
                const Json& events = clip["events"];
                if (!events.is_array())
                    return Fail(at + ".events", "expected an array of events");
                for (size_t e = 0; e < events.size(); ++e)
                {
                    const std::string eventAt = at + ".events[" + std::to_string(e) + "]";
                    if (!OnlyKeys(events[e], eventAt, {"frame", "text", "number", "value"}))
                        return false;
                    uint64_t index = 0;
                    if (!events[e].contains("frame") || !Unsigned(events[e]["frame"], eventAt + ".frame", UINT32_MAX, index))
                        return Fail(eventAt + ".frame", "an event needs the frame it is on");
                    // The event's frame is an index into the sorted frames and not the number in
                    // the sprite's name: for sprites numbered 5, 6 and 7, frame 0 is the one with
                    // 5.
                    if (index >= count)
                        return Fail(eventAt + ".frame", "the clip has no frame " + std::to_string(index) + " (it has " +
                                                            std::to_string(count) + ")");
                    // An event has no record of its own; it becomes additional fields of its
                    // frame. Two events on one frame therefore share these fields, and the later
                    // one writes over the keys both of them give.
                    DescribedFields& fields = frameValues[index].fields;
                    fields["raisesEvent"].number = 1;
                    // Translates the keys of the description to the field names of the frame. Only
                    // the keys that are given make a field.
                    for (const auto& [key, field] : {std::pair<const char*, const char*>{"text", "eventText"},
                                                     {"number", "eventNumber"}, {"value", "eventValue"}})
                        if (events[e].contains(key) && !Value(events[e][key], eventAt + "." + key, fields[field]))
                            return false;
                }
            }
            DescribedValue described;
            described.kind = DescribedValue::kObject;
            described.where = at;
            // A string needs its kind set, as does the list below; for the numbers the kind of a
            // new value is used.
            described.fields["name"].kind = DescribedValue::kString;
            described.fields["name"].text = name;
            described.fields["fps"].number = fps;
            described.fields["wrapMode"].number = static_cast<double>(mode);
            described.fields["loopStartFrame"].number = static_cast<double>(loopStart);
            described.fields["frames"].kind = DescribedValue::kList;
            described.fields["frames"].elements = std::move(frameValues);
            list.elements.push_back(std::move(described));
        }
        library.fields["clips"] = std::move(list);
        out.scripts.push_back(std::move(library));
        return true;
    }

    bool Scripts(const Json& value, const std::string& where, std::vector<ScriptComponentDescription>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of script components");
        // One entry for each component, in the order of the array, so a place such as "scripts[1]"
        // in a message matches the index in the list.
        out.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i)
        {
            // "m_Enabled" is the behaviour's own flag, beside the managed instance's fields.
            const std::string at = where + "[" + std::to_string(i) + "]";
            if (!ClassWithFields(value[i], at, "a script component", out[i], {"class", "fields", "m_Enabled"}))
                return false;
            if (value[i].contains("m_Enabled") && !Bool(value[i]["m_Enabled"], at + ".m_Enabled", out[i].enabled))
                return false;
        }
        return true;
    }

    bool GameObject(const Json& value, const std::string& where, bool isAsset, GameObjectDescription& out)
    {
        // An entry with "prefab" is a placed copy. It has a different set of keys, so it is handed
        // over before the keys of a game object are checked.
        if (value.is_object() && value.contains("prefab"))
            return Instance(value, where, out);
        // A resource path is allowed only where the object is an asset: for the entries of
        // "sharedAssets" and for the root of a prefab's file. Children are read with false, so the
        // key counts as unknown there.
        if (isAsset)
        {
            if (!OnlyKeys(value, where, {"name", "id", "layer", "tag", "active", "transform", "components", "scripts",
                                         "children", "resourcePath"}))
                return false;
        }
        else if (!OnlyKeys(value, where,
                           {"name", "id", "layer", "tag", "active", "transform", "components", "scripts", "children"}))
        {
            return false;
        }
        if (!value.contains("name"))
            return Fail(where, "a game object needs a \"name\"");
        if (!String(value["name"], where + ".name", out.name, false))
            return false;
        // Shared with Instance, so a placed prefab and an ordinary object take the same values.
        if (!Placement(value, where, out))
            return false;
        if (value.contains("scripts") && !Scripts(value["scripts"], where + ".scripts", out.scripts))
            return false;
        if (value.contains("components"))
        {
            const Json& components = value["components"];
            if (!components.is_array())
                return Fail(where + ".components", "expected an array of class names");
            // Each pass adds exactly one class name, so the index of a component in the list
            // equals its position in the array. componentFields uses that position as its key;
            // Override and the messages about fields rely on the two matching.
            for (size_t i = 0; i < components.size(); ++i)
            {
                const std::string at = where + ".components[" + std::to_string(i) + "]";
                if (components[i].is_object())
                {
                    ManagerDescription component;
                    if (!ClassWithFields(components[i], at, "a component", component))
                        return false;
                    out.components.push_back(component.className);
                    // Stored even when the entry gave no fields, as an empty map. A component
                    // given by its name alone has no entry here.
                    out.componentFields[i] = std::move(component.fields);
                    continue;
                }
                std::string name;
                if (!String(components[i], at, name, false))
                    return false;
                out.components.push_back(name);
            }
        }
        if (value.contains("resourcePath"))
        {
            if (!String(value["resourcePath"], where + ".resourcePath", out.resourcePath, false))
                return false;
            // Only the letters A to Z are looked at, the same ones that LowerCase changes.
            for (char c : out.resourcePath)
                if (c >= 'A' && c <= 'Z')
                    return Fail(where + ".resourcePath", "resource paths are looked up in lower case; write \"" +
                                                             LowerCase(out.resourcePath) + "\"");
        }
        if (value.contains("children"))
        {
            // Calls back into this method for each child, so the depth of the hierarchy is bounded
            // by the limit on JSON nesting.
            if (!GameObjects(value["children"], where + ".children", false, out.children))
                return false;
        }
        return true;
    }

    bool GameObjects(const Json& value, const std::string& where, bool isAsset,
                     std::vector<GameObjectDescription>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of game objects");
        // Sized once before the entries are read; each is then filled through a reference into the
        // list, which stays valid because the list does not grow in the meantime.
        out.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i)
            if (!GameObject(value[i], where + "[" + std::to_string(i) + "]", isAsset, out[i]))
                return false;
        return true;
    }

    bool Managers(const Json& value, const std::string& where, std::vector<ManagerDescription>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of managers");
        out.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string entry = where + "[" + std::to_string(i) + "]";
            if (!ClassWithFields(value[i], entry, "a manager", out[i]))
                return false;
            // Compares with the entries before this one, so the second of two equal classes is the
            // one that is reported.
            for (size_t j = 0; j < i; ++j)
                if (out[j].className == out[i].className)
                    return Fail(entry + ".class", "\"" + out[i].className + "\" is listed twice");
        }
        return true;
    }

    // [{"name", "compressed"?, "assets": {path: {"prefab": name} or {"asset": name, "class"?}},
    // "mainAsset"?}]. A name becomes a file name, so it may not leave the output folder.
    bool AssetBundles(const Json& value, const std::string& where, std::vector<AssetBundleDescription>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of asset bundles");
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            const Json& entry = value[i];
            AssetBundleDescription bundle;
            bundle.where = at;
            // For something that is no object the condition is true at its first half, and the
            // message names it; for an unknown key OnlyKeys has given the message.
            if (!entry.is_object() || !OnlyKeys(entry, at, {"name", "compressed", "assets", "mainAsset"}))
                return entry.is_object() ? false : Fail(at, "expected an object");
            if (!entry.contains("name") || !String(entry["name"], at + ".name", bundle.name, false))
                return entry.contains("name") ? false : Fail(at, "an asset bundle needs a \"name\"");
            // The length of 3 keeps the NUL among the characters to look for; without it the text
            // would end at that point. "." and ".." have no separator in them but would name a
            // folder, not a file.
            if (bundle.name.find_first_of(std::string("/\\\0", 3)) != std::string::npos || bundle.name == "." ||
                bundle.name == "..")
                return Fail(at + ".name", "a bundle's name is its file name: no \"/\", \"\\\" or dots alone");
            for (const AssetBundleDescription& earlier : out)
                if (earlier.name == bundle.name)
                    return Fail(at + ".name", "\"" + bundle.name + "\" is the name of an earlier bundle");
            if (entry.contains("compressed") && !Bool(entry["compressed"], at + ".compressed", bundle.compressed))
                return false;
            if (!entry.contains("assets") || !entry["assets"].is_object() || entry["assets"].empty())
                return Fail(at + ".assets", "expected an object of asset paths and the assets they name");
            // The path of each asset is the key of the object, so one path cannot name two assets.
            // Json keeps its keys sorted, and the assets come out in that order, not in the order
            // of the file.
            for (auto it = entry["assets"].begin(); it != entry["assets"].end(); ++it)
            {
                const std::string assetAt = at + ".assets." + it.key();
                std::string path;
                // The key is a std::string and converts to a Json string, so the rules for
                // resource paths apply to it unchanged: not empty, no NUL, lower case.
                if (!ResourcePath(it.key(), assetAt, path))
                    return false;
                DescribedValue reference;
                reference.where = assetAt;
                // Two shapes are accepted: "prefab" alone, or "asset" with an optional "class". An
                // unknown key beside "asset" makes the second test fail after OnlyKeys has stored
                // its message, which then stays in place of the general one at the end.
                const Json& named = it.value();
                if (named.is_object() && named.size() == 1 && named.contains("prefab"))
                {
                    reference.kind = DescribedValue::kPrefab;
                    if (!String(named["prefab"], assetAt + ".prefab", reference.referenceID, false))
                        return false;
                }
                else if (named.is_object() && named.contains("asset") && OnlyKeys(named, assetAt, {"asset", "class"}))
                {
                    reference.kind = DescribedValue::kAsset;
                    if (!String(named["asset"], assetAt + ".asset", reference.text, false) ||
                        (named.contains("class") &&
                         !String(named["class"], assetAt + ".class", reference.referenceComponent, false)))
                        return false;
                }
                else
                    return Fail(assetAt, "expected {\"prefab\": name} or {\"asset\": name, \"class\"?: class}");
                bundle.assets.emplace_back(path, std::move(reference));
            }
            if (entry.contains("mainAsset"))
            {
                if (!String(entry["mainAsset"], at + ".mainAsset", bundle.mainAsset, false))
                    return false;
                // Compared with the paths exactly as written, so the main asset is named by its
                // path in the bundle and not by the name of the asset.
                if (std::none_of(bundle.assets.begin(), bundle.assets.end(),
                                 [&](const auto& asset) { return asset.first == bundle.mainAsset; }))
                    return Fail(at + ".mainAsset", "\"" + bundle.mainAsset + "\" is not one of the bundle's assets");
            }
            out.push_back(std::move(bundle));
        }
        return true;
    }

    bool ResourcePath(const Json& value, const std::string& where, std::string& out)
    {
        // String is called first, so the output holds the text that the comparison below needs.
        // "Fish/Clown" is refused and "fish/clown" is suggested in its place.
        if (!String(value, where, out, false))
            return false;
        if (out != LowerCase(out))
            return Fail(where, "resource paths are looked up in lower case; write \"" + LowerCase(out) + "\"");
        return true;
    }

    // {"name", "resourcePath"?, "compression"?, "readable"?} and either "obj" (a file under the
    // content folder) or "vertices" with "triangles" and optional "normals", "uv", "colors".
    bool ContentPath(const Json& value, const std::string& where, std::string& out)
    {
        // Checks the text alone. Whether the file exists comes out later, when it is read.
        return RelativePath(value, where, "the content folder", out);
    }

    // A path below `folder` (named in the message), which it cannot leave.
    bool RelativePath(const Json& value, const std::string& where, const char* folder, std::string& out)
    {
        if (!String(value, where, out, false))
            return false;
        // Refuses two dots in a row wherever they stand, so a file called "a..b.png" is refused
        // too. Looking at the first character is valid because String has already refused empty
        // text.
        if (out.front() == '/' || out.find("..") != std::string::npos)
            return Fail(where, std::string("expected a path inside ") + folder);
        return true;
    }

    bool Shaders(const Json& value, const std::string& where, const std::string& contentFolder,
                 std::vector<ShaderDescription>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of shaders");
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            ShaderDescription shader;
            // Holds the source name as well as the place, so a message made from it later is
            // complete by itself. Materials, procedural packages and meshes do the same.
            shader.where = m_Source + ": " + at;
            if (!OnlyKeys(value[i], at, {"file", "allowFallback"}))
                return false;
            if (!value[i].contains("file"))
                return Fail(at, "a shader needs its \"file\"");
            if (!ContentPath(value[i]["file"], at + ".file", shader.file))
                return false;
            if (value[i].contains("allowFallback") &&
                !Bool(value[i]["allowFallback"], at + ".allowFallback", shader.allowFallback))
                return false;
            // Without a content folder the file is looked for relative to the current directory.
            const std::string fullPath = contentFolder.empty() ? shader.file : contentFolder + "/" + shader.file;
            // The text of the shader is read at once and carried in the description, so whoever
            // takes the description does not have to open the file.
            if (!ReadFile(fullPath, shader.text))
                return Fail(at + ".file", "cannot read " + fullPath);
            out.push_back(std::move(shader));
        }
        return true;
    }

    bool Materials(const Json& value, const std::string& where, std::vector<MaterialDescription>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of materials");
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            const Json& entry = value[i];
            MaterialDescription material;
            // The keys are checked here and not in MaterialEntry, because a procedural material
            // passes through the same method with more keys of its own.
            if (!OnlyKeys(entry, at, {"name", "shader", "floats", "colors", "textures", "keywords", "renderQueue",
                                      "resourcePath"}) ||
                !MaterialEntry(entry, at, material))
                return false;
            out.push_back(std::move(material));
        }
        return true;
    }

    // The keys of one material: "name" and "shader", then what it saves for the shader.
    bool MaterialEntry(const Json& entry, const std::string& at, MaterialDescription& material)
    {
        material.where = m_Source + ": " + at;
        if (!entry.contains("name") || !String(entry["name"], at + ".name", material.name, false))
            return entry.contains("name") ? false : Fail(at, "a material needs a \"name\"");
        if (!entry.contains("shader") || !String(entry["shader"], at + ".shader", material.shader, false))
            return entry.contains("shader") ? false : Fail(at, "a material needs a \"shader\" name");
        if (entry.contains("resourcePath") &&
            !ResourcePath(entry["resourcePath"], at + ".resourcePath", material.resourcePath))
            return false;
        if (entry.contains("floats"))
        {
            if (!entry["floats"].is_object())
                return Fail(at + ".floats", "expected an object of property names and numbers");
            for (auto it = entry["floats"].begin(); it != entry["floats"].end(); ++it)
            {
                // Each of these numbers gets a place that ends with the name of its property, for
                // instance "materials[0].floats." and the name. The properties come out sorted by
                // name, since that is how Json stores them.
                float number = 0;
                const Json one = Json::array({it.value()});
                if (!Floats(one, at + ".floats." + it.key(), &number, 1))
                    return false;
                material.floats.emplace_back(it.key(), number);
            }
        }
        if (entry.contains("colors"))
        {
            if (!entry["colors"].is_object())
                return Fail(at + ".colors", "expected an object of property names and [r, g, b, a]");
            for (auto it = entry["colors"].begin(); it != entry["colors"].end(); ++it)
            {
                // Four numbers are required, alpha included. No range is applied beyond that of a
                // float.
                std::array<float, 4> color{};
                if (!Floats(it.value(), at + ".colors." + it.key(), color.data(), 4))
                    return false;
                material.colors.emplace_back(it.key(), color);
            }
        }
        if (entry.contains("textures"))
        {
            if (!entry["textures"].is_object())
                return Fail(at + ".textures", "expected an object of property names and texture slots");
            for (auto it = entry["textures"].begin(); it != entry["textures"].end(); ++it)
            {
                const std::string slotWhere = at + ".textures." + it.key();
                MaterialDescription::TextureSlot slot;
                slot.property = it.key();
                if (!OnlyKeys(it.value(), slotWhere, {"texture", "scale", "offset"}))
                    return false;
                // An empty texture name is accepted, so a slot can be given just for its scale and
                // offset; without the key the name stays as the record has it.
                if (it.value().contains("texture") &&
                    !String(it.value()["texture"], slotWhere + ".texture", slot.texture, true))
                    return false;
                if (it.value().contains("scale") && !Floats(it.value()["scale"], slotWhere + ".scale", slot.scale, 2))
                    return false;
                if (it.value().contains("offset") &&
                    !Floats(it.value()["offset"], slotWhere + ".offset", slot.offset, 2))
                    return false;
                material.textures.push_back(slot);
            }
        }
        if (entry.contains("keywords"))
        {
            const Json& keywords = entry["keywords"];
            if (!keywords.is_array())
                return Fail(at + ".keywords", "expected an array of keyword names");
            for (size_t k = 0; k < keywords.size(); ++k)
            {
                std::string keyword;
                if (!String(keywords[k], at + ".keywords[" + std::to_string(k) + "]", keyword, false))
                    return false;
                material.keywords.push_back(keyword);
            }
        }
        if (entry.contains("renderQueue"))
        {
            // A whole number that fits the queue's 32 bits: a larger one would wrap silently.
            const Json& queue = entry["renderQueue"];
            // Non-negative numbers parse as unsigned and are compared with the largest 32-bit
            // value; others have to be whole and at least -1. So -1 and 3000 pass, while -2,
            // 3000.5 and 4294967296 are refused.
            const bool fits = queue.is_number_unsigned() ? queue.get<uint64_t>() <= uint64_t(INT32_MAX)
                                                          : queue.is_number_integer() && queue.get<int64_t>() >= -1;
            if (!fits)
                return Fail(at + ".renderQueue", "expected a whole number (-1 for the shader's queue)");
            material.renderQueue = entry["renderQueue"].get<int>();
        }
        return true;
    }

    bool ProceduralPackages(const Json& value, const std::string& where, std::vector<ProceduralPackageDescription>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of procedural packages");
        out.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            // Set before the checks, so an entry knows its place even if the reading stops in the
            // middle of it.
            out[i].where = m_Source + ": " + at;
            if (!OnlyKeys(value[i], at, {"name", "file"}))
                return false;
            for (const char* key : {"name", "file"})
                if (!value[i].contains(key))
                    return Fail(at, std::string("a procedural package needs a \"") + key + "\"");
            if (!String(value[i]["name"], at + ".name", out[i].name, false) ||
                !ContentPath(value[i]["file"], at + ".file", out[i].file))
                return false;
        }
        return true;
    }

    bool TerrainDataList(const Json& value, const std::string& where, std::vector<TerrainDataDescription>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of terrain data");
        // Each entry is filled in place; the tree prefabs it names are added to the shared list as
        // a side effect.
        out.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i)
            if (!TerrainDataAsset(value[i], where + "[" + std::to_string(i) + "]", out[i]))
                return false;
        return true;
    }

    bool NavMeshes(const Json& value, const std::string& where, std::vector<NavMeshDescription>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of navigation meshes");
        out.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            out[i].where = at;
            // The key "tiles" decides: with it the mesh is declared polygon by polygon, without it
            // the mesh comes as a finished tile set from a file. The type is tested first because
            // the entry has not been checked yet.
            if (value[i].is_object() && value[i].contains("tiles"))
            {
                if (!DeclaredNavMesh(value[i], at, out[i]))
                    return false;
                continue;
            }
            if (!OnlyKeys(value[i], at, {"name", "tileSet"}))
                return false;
            if (!value[i].contains("name") || !value[i].contains("tileSet"))
                return Fail(at, "a navigation mesh needs a \"name\" and a \"tileSet\" or \"tiles\"");
            // The flag declared is not set for this form, which is how ConnectionReference later
            // recognises that the mesh has no connection names to offer.
            if (!String(value[i]["name"], at + ".name", out[i].name, false) ||
                !ContentPath(value[i]["tileSet"], at + ".tileSet", out[i].tileSet))
                return false;
        }
        return true;
    }

    // A field {"navMesh": name, "connection": name} becomes the polygon reference of that off-mesh
    // connection in the tile set the builder writes for the declared mesh.
    bool ConnectionReferences(GameObjectDescription& gameObject, const std::string& where,
                              const std::vector<NavMeshDescription>& navMeshes)
    {
        // Looks at the direct fields of the components and then does the same for the children. It
        // changes values in place and has to run after the navigation meshes of the scene have
        // been read.
        for (auto& [index, fields] : gameObject.componentFields)
            for (auto& [name, value] : fields)
                if (!ConnectionReference(value, where + ".components[" + std::to_string(index) + "].fields." + name,
                                         navMeshes))
                    return false;
        for (size_t i = 0; i < gameObject.children.size(); ++i)
            if (!ConnectionReferences(gameObject.children[i], where + ".children[" + std::to_string(i) + "]", navMeshes))
                return false;
        return true;
    }

    bool ConnectionReference(DescribedValue& value, const std::string& where, const std::vector<NavMeshDescription>& navMeshes)
    {
        // The value has to be a record with exactly these two fields. Anything else is left alone
        // and counts as success, because most fields are no such reference.
        if (value.kind != DescribedValue::kObject || value.fields.size() != 2 || value.fields.count("navMesh") == 0 ||
            value.fields.count("connection") == 0)
            return true;
        const DescribedValue& mesh = value.fields["navMesh"];
        const DescribedValue& connection = value.fields["connection"];
        if (mesh.kind != DescribedValue::kString || connection.kind != DescribedValue::kString)
            return Fail(where, "\"navMesh\" and \"connection\" name a declared navigation mesh and one of its connections");
        // The first mesh with the name settles the matter: if it lacks the connection, the search
        // ends with an error.
        for (const NavMeshDescription& navMesh : navMeshes)
        {
            if (navMesh.name != mesh.text)
                continue;
            if (!navMesh.declared)
                return Fail(where, "\"" + mesh.text + "\" is given as tile set bytes: only a declared mesh names its connections");
            const std::vector<NavTileDeclaration>& tiles = navMesh.declaration.tiles;
            for (size_t t = 0; t < tiles.size(); ++t)
                for (size_t c = 0; c < tiles[t].connections.size(); ++c)
                    if (tiles[t].connections[c].name == connection.text)
                    {
                        // The place is saved before the value is reset. The reset also destroys
                        // the two fields that mesh and connection refer to, so neither may be used
                        // after it; the return that follows makes sure of that.
                        const std::string at = value.where;
                        value = DescribedValue();
                        value.kind = DescribedValue::kNumber;
                        // The reference is computed from the declaration with the index of the
                        // tile and that of the connection in it, so the order of both lists must
                        // not change between this point and the writing of the mesh.
                        value.number = DeclaredConnectionRef(navMesh.declaration, t, c);
                        value.where = at;
                        return true;
                    }
            return Fail(where, "\"" + mesh.text + "\" has no off-mesh connection named \"" + connection.text + "\"");
        }
        return Fail(where, "the scene has no navigation mesh named \"" + mesh.text + "\"");
    }

    bool NavNumber(const Json& value, const std::string& where, float& out, bool positive)
    {
        if (!Floats(Json::array({value}), where, &out, 1))
            return false;
        // With positive set, zero is refused; without it, zero is allowed and only negative
        // numbers are not.
        if (positive ? !(out > 0.0F) : out < 0.0F)
            return Fail(where, positive ? "expected a number above 0" : "expected a number of 0 or more");
        return true;
    }

    bool NavArea(const Json& value, const std::string& where, uint32_t& out)
    {
        uint64_t area = 0;
        // Areas run from 0 to 31, so the conversion below cannot lose anything.
        if (!Unsigned(value, where, 31, area))
            return false;
        out = static_cast<uint32_t>(area);
        return true;
    }

    bool NavTileCoordinate(const Json& value, const std::string& where, int32_t& out)
    {
        // The number has to be written as an integer; 2.0 is refused. Negative coordinates are
        // allowed, in contrast to what Unsigned would accept.
        if (!value.is_number_integer() || value.get<int64_t>() < -(int64_t{1} << 24) ||
            value.get<int64_t>() > (int64_t{1} << 24))
            return Fail(where, "expected a whole number from -16777216 to 16777216");
        out = static_cast<int32_t>(value.get<int64_t>());
        return true;
    }

    // {"name", "tileSize", "walkableHeight", "walkableRadius", "walkableClimb", "tiles": [{"x", "y",
    // "polygons": [{"vertices": [[x, y, z], ...], "area"}], "offMeshConnections": [{"name",
    // "start", "end", "radius", "bidirectional", "area"}]}]}
    bool DeclaredNavMesh(const Json& value, const std::string& at, NavMeshDescription& out)
    {
        // The caller has made sure that the value is an object with "tiles", which is why that key
        // is looked up below without a test.
        if (!OnlyKeys(value, at,
                      {"name", "tileSize", "walkableHeight", "walkableRadius", "walkableClimb", "tiles", "heightmaps"}))
            return false;
        if (value.contains("heightmaps") && !NavHeightmaps(value["heightmaps"], at + ".heightmaps", out.terrains))
            return false;
        if (!value.contains("name"))
            return Fail(at, "a navigation mesh needs a \"name\"");
        NavMeshDeclaration& declaration = out.declaration;
        // From here on the connections of this mesh can be named by fields of game objects.
        out.declared = true;
        // Missing sizes keep the defaults of the declaration. The tile size has to be above 0,
        // while height, radius and climb may be 0.
        if (!String(value["name"], at + ".name", out.name, false) ||
            (value.contains("tileSize") && !NavNumber(value["tileSize"], at + ".tileSize", declaration.tileSize, true)) ||
            (value.contains("walkableHeight") &&
             !NavNumber(value["walkableHeight"], at + ".walkableHeight", declaration.walkableHeight, false)) ||
            (value.contains("walkableRadius") &&
             !NavNumber(value["walkableRadius"], at + ".walkableRadius", declaration.walkableRadius, false)) ||
            (value.contains("walkableClimb") &&
             !NavNumber(value["walkableClimb"], at + ".walkableClimb", declaration.walkableClimb, false)))
            return false;
        const Json& tiles = value["tiles"];
        if (!tiles.is_array())
            return Fail(at + ".tiles", "expected an array of tiles");
        declaration.tiles.resize(tiles.size());
        for (size_t t = 0; t < tiles.size(); ++t)
        {
            const std::string tileAt = at + ".tiles[" + std::to_string(t) + "]";
            NavTileDeclaration& tile = declaration.tiles[t];
            tile.where = tileAt;
            const Json& entry = tiles[t];
            if (!OnlyKeys(entry, tileAt, {"x", "y", "polygons", "offMeshConnections"}))
                return false;
            if (!entry.contains("x") || !entry.contains("y"))
                return Fail(tileAt, "a tile needs its \"x\" and \"y\"");
            if (!NavTileCoordinate(entry["x"], tileAt + ".x", tile.x) || !NavTileCoordinate(entry["y"], tileAt + ".y", tile.y))
                return false;
            // Polygons and connections are both optional, so a tile may hold only one of them or
            // neither.
            if (entry.contains("polygons") && !NavPolygons(entry["polygons"], tileAt + ".polygons", tile.polygons))
                return false;
            if (entry.contains("offMeshConnections") &&
                !NavConnections(entry["offMeshConnections"], tileAt + ".offMeshConnections", tile.connections))
                return false;
        }
        return true;
    }

    bool NavHeightmaps(const Json& value, const std::string& where, std::vector<std::string>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of {\"terrain\": game object id}");
        out.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            // The ids name game objects and are stored as text; they are not looked up here.
            if (!OnlyKeys(value[i], at, {"terrain"}) || !value[i].contains("terrain"))
                return Fail(at, "expected {\"terrain\": game object id}");
            if (!String(value[i]["terrain"], at + ".terrain", out[i], false))
                return false;
        }
        return true;
    }

    bool NavPolygons(const Json& value, const std::string& where, std::vector<NavPolygonDeclaration>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of polygons");
        out.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            NavPolygonDeclaration& polygon = out[i];
            polygon.where = at;
            if (!OnlyKeys(value[i], at, {"vertices", "area"}))
                return false;
            const Json& corners = value[i].contains("vertices") ? value[i]["vertices"] : Json();
            // Past six corners the writer refuses the polygon with its count; more than a few
            // dozen is not read at all.
            if (!corners.is_array() || corners.size() > 64)
                return Fail(at + ".vertices", "expected an array of [x, y, z] corners");
            // Three floats for each corner in one flat list: corner 2 takes the entries 6 to 8.
            // The size is set first because Floats writes straight into the list.
            polygon.vertices.resize(3 * corners.size());
            for (size_t k = 0; k < corners.size(); ++k)
                if (!Floats(corners[k], at + ".vertices[" + std::to_string(k) + "]", &polygon.vertices[3 * k], 3))
                    return false;
            if (value[i].contains("area") && !NavArea(value[i]["area"], at + ".area", polygon.area))
                return false;
        }
        return true;
    }

    bool NavConnections(const Json& value, const std::string& where, std::vector<NavConnectionDeclaration>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of off-mesh connections");
        out.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            // Name, start and end are required. Radius, direction and area keep the declaration's
            // defaults when they are left out.
            NavConnectionDeclaration& connection = out[i];
            connection.where = at;
            const Json& entry = value[i];
            if (!OnlyKeys(entry, at, {"name", "start", "end", "radius", "bidirectional", "area"}))
                return false;
            if (!entry.contains("name") || !entry.contains("start") || !entry.contains("end"))
                return Fail(at, "an off-mesh connection needs a \"name\", a \"start\" and an \"end\"");
            if (!String(entry["name"], at + ".name", connection.name, false) ||
                !Floats(entry["start"], at + ".start", connection.start, 3) ||
                !Floats(entry["end"], at + ".end", connection.end, 3) ||
                (entry.contains("radius") && !NavNumber(entry["radius"], at + ".radius", connection.radius, true)) ||
                (entry.contains("bidirectional") && !Bool(entry["bidirectional"], at + ".bidirectional", connection.bidirectional)) ||
                (entry.contains("area") && !NavArea(entry["area"], at + ".area", connection.area)))
                return false;
        }
        return true;
    }

    bool TerrainDataAsset(const Json& value, const std::string& at, TerrainDataDescription& out)
    {
        out.where = at;
        if (!OnlyKeys(value, at, {"name", "resolution", "size", "heights", "splats", "alphamaps", "treePrototypes",
                                  "trees", "fields"}))
            return false;
        if (!value.contains("name"))
            return Fail(at, "a terrain data needs a \"name\"");
        // The files for heights and alphamaps are only named here, not read. The length of the
        // chain does not matter for messages, since each step stores its own.
        if (!String(value["name"], at + ".name", out.name, false) ||
            (value.contains("resolution") && !Unsigned(value["resolution"], at + ".resolution", 4097, out.resolution)) ||
            (value.contains("size") && !Floats(value["size"], at + ".size", out.size, 3)) ||
            (value.contains("heights") && !ContentPath(value["heights"], at + ".heights", out.heights)) ||
            (value.contains("alphamaps") && !ContentPath(value["alphamaps"], at + ".alphamaps", out.alphamaps)) ||
            (value.contains("fields") && !Fields(value["fields"], at + ".fields", out.fields)))
            return false;
        // Runs whether or not the description gave a size, so the defaults of the record have to
        // satisfy it as well.
        for (float extent : out.size)
            if (!(extent > 0.0F) || !std::isfinite(extent))
                return Fail(at + ".size", "each size must be a finite number above 0");
        if (value.contains("splats") && !TerrainSplats(value["splats"], at + ".splats", out.splats))
            return false;
        // The prototypes have to come before the trees, since each tree refers to a prototype by
        // its index and is checked against their number.
        if (value.contains("treePrototypes") && !TreePrototypes(value["treePrototypes"], at + ".treePrototypes", out))
            return false;
        return !value.contains("trees") || Trees(value["trees"], at + ".trees", out);
    }

    bool TerrainSplats(const Json& value, const std::string& where, std::vector<TerrainDataDescription::Splat>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of splats");
        out.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            if (!OnlyKeys(value[i], at, {"texture", "tileSize", "tileOffset"}))
                return false;
            if (!value[i].contains("texture"))
                return Fail(at, "a splat needs a \"texture\"");
            // The texture is a name; tile size and offset are pairs that keep their defaults when
            // left out.
            if (!String(value[i]["texture"], at + ".texture", out[i].texture, false) ||
                (value[i].contains("tileSize") && !Floats(value[i]["tileSize"], at + ".tileSize", out[i].tileSize, 2)) ||
                (value[i].contains("tileOffset") &&
                 !Floats(value[i]["tileOffset"], at + ".tileOffset", out[i].tileOffset, 2)))
                return false;
        }
        return true;
    }

    bool TreePrototypes(const Json& value, const std::string& where, TerrainDataDescription& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of tree prototypes");
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            std::string prefab;
            if (!OnlyKeys(value[i], at, {"prefab"}))
                return false;
            if (!value[i].contains("prefab"))
                return Fail(at, "a tree prototype needs a \"prefab\"");
            // The name is checked now, although the file is opened only when the scene loads the
            // prefabs it has collected.
            if (!String(value[i]["prefab"], at + ".prefab", prefab, false) || !PrefabName(prefab, at + ".prefab"))
                return false;
            if (m_Prefabs == nullptr)
                return Fail(at, "prefabs are read from a content folder, and this description has none");
            // Enters the prefab in the same list that fields with {"prefab": ...} use, so it is
            // loaded and stored with the scene even if nothing else names it.
            auto& referenced = m_Prefabs->referenced;
            if (std::none_of(referenced.begin(), referenced.end(), [&](const auto& entry) { return entry.first == prefab; }))
                referenced.emplace_back(prefab, at);
            // Appended even when the prefab was listed before: the position in this list is the
            // number that trees use, so it has to follow the array exactly.
            out.treePrototypes.push_back(prefab);
        }
        return true;
    }

    bool Trees(const Json& value, const std::string& where, TerrainDataDescription& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of trees");
        out.trees.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            TerrainDataDescription::Tree& tree = out.trees[i];
            if (!OnlyKeys(value[i], at, {"prototype", "position", "widthScale", "heightScale"}))
                return false;
            for (const char* key : {"prototype", "position"})
                if (!value[i].contains(key))
                    return Fail(at, std::string("a tree needs a \"") + key + "\"");
            // Reads an optional scale of the current tree. A missing key is a success that leaves
            // the default, so the calls can stand in the chain below.
            const auto scale = [&](const char* key, float& scaleOut) {
                if (!value[i].contains(key))
                    return true;
                const Json& number = value[i][key];
                if (!number.is_number() || !std::isfinite(number.get<double>()) || !(number.get<double>() > 0) ||
                    number.get<double>() > std::numeric_limits<float>::max())
                    return Fail(at + "." + key, "expected a finite number above 0");
                scaleOut = static_cast<float>(number.get<double>());
                return true;
            };
            // The limit given here is only a first bound; the real one, the number of prototypes,
            // is tested next.
            if (!Unsigned(value[i]["prototype"], at + ".prototype", 1U << 30, tree.prototype) ||
                !Floats(value[i]["position"], at + ".position", tree.position, 3) || !scale("widthScale", tree.widthScale) ||
                !scale("heightScale", tree.heightScale))
                return false;
            // Indices start at 0, so with three prototypes the valid ones are 0, 1 and 2. Without
            // prototypes each tree is refused here.
            if (tree.prototype >= out.treePrototypes.size())
                return Fail(at + ".prototype", "the terrain data has " + std::to_string(out.treePrototypes.size()) +
                                                   " tree prototypes");
        }
        return true;
    }

    bool ProceduralMaterials(const Json& value, const std::string& where, std::vector<ProceduralMaterialDescription>& out)
    {
        if (!value.is_array())
            return Fail(where, "expected an array of procedural materials");
        out.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i)
        {
            const std::string at = where + "[" + std::to_string(i) + "]";
            const Json& entry = value[i];
            ProceduralMaterialDescription& material = out[i];
            material.where = m_Source + ": " + at;
            // Contains the keys of an ordinary material besides its own, because MaterialEntry
            // reads those from the same object and does not check for unknown ones.
            if (!OnlyKeys(entry, at, {"name", "package", "prototype", "inputs", "outputs", "fields", "shader", "floats",
                                      "colors", "textures", "keywords", "renderQueue", "resourcePath"}))
                return false;
            for (const char* key : {"package", "prototype"})
                if (!entry.contains(key))
                    return Fail(at, std::string("a procedural material needs a \"") + key + "\"");
            if (!MaterialEntry(entry, at, material.material) ||
                !String(entry["package"], at + ".package", material.package, false) ||
                !String(entry["prototype"], at + ".prototype", material.prototype, false))
                return false;
            if (entry.contains("inputs") && !ProceduralInputs(entry["inputs"], at + ".inputs", material.inputs))
                return false;
            if (entry.contains("outputs"))
            {
                if (!entry["outputs"].is_object())
                    return Fail(at + ".outputs", "expected an object of output names and their textures' fields");
                // Each output name gets its own set of fields. They are stored as given and not
                // compared with the outputs of the package.
                for (auto it = entry["outputs"].begin(); it != entry["outputs"].end(); ++it)
                    if (!Fields(it.value(), at + ".outputs." + it.key(), material.outputs[it.key()]))
                        return false;
            }
            if (entry.contains("fields") && !Fields(entry["fields"], at + ".fields", material.fields))
                return false;
        }
        return true;
    }

    // Input values by name: 1 to 4 numbers, or the name of a texture of the scene.
    bool ProceduralInputs(const Json& value, const std::string& where,
                          std::vector<ProceduralMaterialDescription::InputValue>& out)
    {
        if (!value.is_object())
            return Fail(where, "expected an object of input names and values");
        for (auto it = value.begin(); it != value.end(); ++it)
        {
            ProceduralMaterialDescription::InputValue input;
            input.name = it.key();
            input.where = where + "." + it.key();
            const Json& given = it.value();
            // A string names a texture, and then the list of numbers stays empty; otherwise there
            // are 1 to 4 numbers and no texture name. That is how the two forms can be told apart
            // later.
            if (given.is_string())
            {
                if (!String(given, input.where, input.texture, false))
                    return false;
            }
            else
            {
                // A single number is treated as a list of one, so 0.5 and [0.5] give the same
                // input.
                const Json list = given.is_array() ? given : Json::array({given});
                if (list.empty() || list.size() > 4)
                    return Fail(input.where, "expected 1 to 4 finite numbers, or the name of a texture");
                // Has to happen before Floats writes into the list. How many numbers were given
                // remains visible as its size.
                input.scalars.resize(list.size());
                if (!Floats(list, input.where, input.scalars.data(), list.size()))
                    return false;
            }
            out.push_back(std::move(input));
        }
        return true;
    }

    bool MeshAsset(const Json& value, const std::string& where, const std::string& contentFolder, MeshDescription& out)
    {
        // A mesh takes its geometry either from an OBJ file or from arrays in the description. The
        // skin data (tangents, bone weights, bind poses, bone names as hashes, blend shapes) is
        // read the same way in both cases.
        if (!OnlyKeys(value, where,
                      {"name", "resourcePath", "compression", "readable", "obj", "vertices", "normals", "uv", "colors",
                       "triangles", "tangents", "boneWeights", "bindposes", "boneNameHashes", "blendShapes"}))
            return false;
        out.where = m_Source + ": " + where;
        if (!value.contains("name"))
            return Fail(where, "a mesh needs a \"name\"");
        if (!String(value["name"], where + ".name", out.name, false))
            return false;
        if (value.contains("resourcePath") && !ResourcePath(value["resourcePath"], where + ".resourcePath", out.resourcePath))
            return false;
        uint64_t compression = 0;
        if (value.contains("compression") && !Unsigned(value["compression"], where + ".compression", 3, compression))
            return false;
        // At most 3, so it fits the narrower type.
        out.compression = static_cast<uint8_t>(compression);
        if (value.contains("readable") && !Bool(value["readable"], where + ".readable", out.readable))
            return false;
        if (value.contains("obj"))
        {
            // Only the keys of the geometry are excluded beside "obj". Those of the skin may still
            // be given, and MeshSkin reads them after the file.
            for (const char* key : {"vertices", "normals", "uv", "colors", "triangles"})
                if (value.contains(key))
                    return Fail(where, std::string("give either \"obj\" or \"") + key + "\", not both");
            std::string path;
            if (!String(value["obj"], where + ".obj", path, false))
                return false;
            if (path.front() == '/' || path.find("..") != std::string::npos)
                return Fail(where + ".obj", "expected a path inside the content folder");
            std::string text, error;
            const std::string fullPath = contentFolder.empty() ? path : contentFolder + "/" + path;
            if (!ReadFile(fullPath, text))
                return Fail(where + ".obj", "cannot read " + fullPath);
            // The parser's own message is passed on, placed under ".obj" of this mesh.
            if (!ParseObjMesh(text, path, out.geometry, error))
                return Fail(where + ".obj", error);
            return MeshSkin(value, where, out.skin);
        }
        if (!value.contains("vertices") || !value.contains("triangles"))
            return Fail(where, "a mesh needs \"obj\", or \"vertices\" and \"triangles\"");
        MeshGeometry& g = out.geometry;
        // Reads an array of vectors straight into the members of each element, starting at x. It
        // relies on the members lying one after another in memory, and the dimension passed in has
        // to match the element type. Its key has to exist, so optional lists are tested before the
        // call.
        auto vectors = [&](const char* key, size_t dimension, auto& list) {
            const Json& items = value[key];
            if (!items.is_array())
                return Fail(where + "." + key, "expected an array");
            list.resize(items.size());
            for (size_t i = 0; i < items.size(); ++i)
                if (!Floats(items[i], where + "." + key + "[" + std::to_string(i) + "]", &list[i].x, dimension))
                    return false;
            return true;
        };
        if (!vectors("vertices", 3, g.positions))
            return false;
        if (value.contains("normals") && !vectors("normals", 3, g.normals))
            return false;
        if (value.contains("uv") && !vectors("uv", 2, g.uv))
            return false;
        if (value.contains("colors"))
        {
            // Read as plain vectors first, because the lambda writes through a member x; the
            // colours are then made from the four numbers in turn.
            std::vector<Vector4f> colors;
            if (!vectors("colors", 4, colors))
                return false;
            for (const Vector4f& c : colors)
                g.colors.emplace_back(c.x, c.y, c.z, c.w);
        }
        const Json& triangles = value["triangles"];
        if (!triangles.is_array())
            return Fail(where + ".triangles", "expected an array of vertex indices");
        for (size_t i = 0; i < triangles.size(); ++i)
        {
            uint64_t index = 0;
            // Tests only that the index fits 32 bits. It is not compared with the number of
            // vertices at this point.
            if (!Unsigned(triangles[i], where + ".triangles[" + std::to_string(i) + "]", UINT32_MAX, index))
                return false;
            g.triangles.push_back(static_cast<uint32_t>(index));
        }
        return MeshSkin(value, where, out.skin);
    }

    // A list under `key` of the mesh, each entry read by `entry` (value, its path, its record).
    template <class T, class ReadEntry>
    bool MeshList(const Json& mesh, const std::string& where, const char* key, std::vector<T>& out, ReadEntry entry)
    {
        // A missing key is a success that leaves the list empty, so a caller that needs the list
        // has to test for the key itself, as BlendShape does for "vertices".
        if (!mesh.contains(key))
            return true;
        const Json& items = mesh[key];
        if (!items.is_array())
            return Fail(where + "." + key, "expected an array");
        out.resize(items.size());
        for (size_t i = 0; i < items.size(); ++i)
            if (!entry(items[i], where + "." + key + "[" + std::to_string(i) + "]", out[i]))
                return false;
        return true;
    }

    // The skin keys of a mesh; their counts are checked against the vertices when it is built.
    bool MeshSkin(const Json& value, const std::string& where, MeshSkinDescription& out)
    {
        // The lists are read one after another, and the first failure ends the chain. A matrix is
        // given as 16 numbers in the order in which m_Data stores them.
        return MeshList(value, where, "tangents", out.tangents,
                        [&](const Json& v, const std::string& at, Vector4f& t) { return Floats(v, at, &t.x, 4); }) &&
               MeshList(value, where, "boneWeights", out.boneWeights,
                        [&](const Json& v, const std::string& at, BoneInfluence& b) { return BoneWeight(v, at, b); }) &&
               MeshList(value, where, "bindposes", out.bindposes,
                        [&](const Json& v, const std::string& at, Matrix4x4f& m) { return Floats(v, at, m.m_Data, 16); }) &&
               MeshList(value, where, "boneNameHashes", out.boneNameHashes,
                        [&](const Json& v, const std::string& at, uint32_t& hash) {
                            uint64_t number = 0;
                            const bool ok = Unsigned(v, at, UINT32_MAX, number);
                            // Converted even when the check failed. That does no damage, because
                            // the false result makes the caller drop the whole mesh.
                            hash = static_cast<uint32_t>(number);
                            return ok;
                        }) &&
               MeshList(value, where, "blendShapes", out.blendShapes,
                        [&](const Json& v, const std::string& at, BlendShapeDescription& shape) {
                            return BlendShape(v, at, shape);
                        });
    }

    // {"w": [four weights], "i": [four bone indices]}.
    bool BoneWeight(const Json& value, const std::string& where, BoneInfluence& out)
    {
        if (!OnlyKeys(value, where, {"w", "i"}))
            return false;
        if (!value.contains("w") || !value.contains("i"))
            return Fail(where, "a bone weight needs \"w\" (four weights) and \"i\" (four bone indices)");
        // Four weights are needed even for a vertex with fewer bones. Their sum is not looked at
        // here.
        if (!Floats(value["w"], where + ".w", out.weight, 4))
            return false;
        const Json& indices = value["i"];
        if (!indices.is_array() || indices.size() != 4)
            return Fail(where + ".i", "expected an array of 4 bone indices");
        for (size_t i = 0; i < 4; ++i)
        {
            uint64_t index = 0;
            // The limit is that of a signed 32-bit number, since that is the type the index is
            // stored in.
            if (!Unsigned(indices[i], where + ".i[" + std::to_string(i) + "]", INT32_MAX, index))
                return false;
            out.boneIndex[i] = static_cast<int32_t>(index);
        }
        return true;
    }

    // {"name": ..., "frames": [{"weight": full weight, "vertices": [{"index", "dv", "dn", "dt"}]}]}, the
    // frames in ascending full weight above 0.
    bool BlendShape(const Json& value, const std::string& where, BlendShapeDescription& out)
    {
        if (!OnlyKeys(value, where, {"name", "frames"}))
            return false;
        if (!value.contains("name"))
            return Fail(where, "a blend shape needs a \"name\"");
        if (!String(value["name"], where + ".name", out.name, false))
            return false;
        // All three tests lead to the same message, so a missing key, a wrong type and an empty
        // array are not told apart.
        if (!value.contains("frames") || !value["frames"].is_array() || value["frames"].empty())
            return Fail(where + ".frames", "expected an array of at least one frame");
        const Json& frames = value["frames"];
        out.frames.resize(frames.size());
        for (size_t f = 0; f < frames.size(); ++f)
        {
            const std::string at = where + ".frames[" + std::to_string(f) + "]";
            // The list of frames has its final size, so this reference stays valid while the
            // offsets are read, and the lambda below may pass it on.
            BlendShapeFrameDescription& frame = out.frames[f];
            if (!OnlyKeys(frames[f], at, {"weight", "vertices"}))
                return false;
            if (!frames[f].contains("weight"))
                return Fail(at, "a frame needs the \"weight\" it applies fully at");
            if (!Floats(Json::array({frames[f]["weight"]}), at + ".weight", &frame.fullWeight, 1))
                return false;
            // The first frame is compared with 0, later ones with the frame before. Full weights
            // of 50 and 100 pass; 50 and 50 do not, and neither does a first weight of 0.
            const float previous = f == 0 ? 0.0F : out.frames[f - 1].fullWeight;
            if (!(frame.fullWeight > previous))
                return Fail(at + ".weight", f == 0 ? "expected a full weight above 0"
                                                   : "expected a full weight above the previous frame's");
            // Asked for explicitly, since MeshList would accept a frame without the key.
            if (!frames[f].contains("vertices"))
                return Fail(at, "a frame needs the \"vertices\" it moves");
            // The frame is handed along with each offset because an offset sets flags on the frame
            // it belongs to.
            if (!MeshList(frames[f], at, "vertices", frame.offsets,
                          [&](const Json& v, const std::string& vertexAt, BlendShapeFrameDescription::Offset& offset) {
                              return BlendShapeOffset(v, vertexAt, offset, frame);
                          }))
                return false;
        }
        return true;
    }

    bool BlendShapeOffset(const Json& value, const std::string& where, BlendShapeFrameDescription::Offset& out,
                          BlendShapeFrameDescription& frame)
    {
        if (!OnlyKeys(value, where, {"index", "dv", "dn", "dt"}))
            return false;
        if (!value.contains("index"))
            return Fail(where, "a moved vertex needs its \"index\"");
        uint64_t index = 0;
        if (!Unsigned(value["index"], where + ".index", UINT32_MAX, index))
            return false;
        out.index = static_cast<uint32_t>(index);
        // The builder checks the index against the vertex count.
        out.where = m_Source + ": " + where + ".index";
        // The three changes are optional: a vertex may change only its position, only its normal
        // or only its tangent. What is left out keeps the default of the record.
        if (value.contains("dv") && !Floats(value["dv"], where + ".dv", &out.position.x, 3))
            return false;
        if (value.contains("dn") && !Floats(value["dn"], where + ".dn", &out.normal.x, 3))
            return false;
        if (value.contains("dt") && !Floats(value["dt"], where + ".dt", &out.tangent.x, 3))
            return false;
        // One vertex with a normal is enough to set the flag for the frame, and later vertices
        // without one do not clear it. The same goes for tangents.
        frame.hasNormals = frame.hasNormals || value.contains("dn");
        frame.hasTangents = frame.hasTangents || value.contains("dt");
        return true;
    }

    static bool ReadFile(const std::string& path, std::string& out);

    // Changes only the letters A to Z. The other bytes, among them those of characters outside
    // ASCII, stay as they are, so the result does not depend on the locale.
    static std::string LowerCase(std::string text)
    {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return text;
    }

    // The prefab's game object, read from "Prefabs/<name>.json" of the content folder on first use;
    // null (failed) when it cannot be read or contains itself.
    const GameObjectDescription* LoadPrefab(const std::string& name, const std::string& where)
    {
        // The order is: check the name, look for a cycle, look among the prefabs already read, and
        // only then open the file. A prefab is entered as loaded after it has been read in full,
        // so one that is still being expanded is found by the chain and not among the loaded ones.
        if (m_Prefabs == nullptr)
        {
            Fail(where, "prefabs are read from a content folder, and this description has none");
            return nullptr;
        }
        if (!PrefabName(name, where))
            return nullptr;
        std::vector<std::string>& chain = m_Prefabs->chain;
        if (std::find(chain.begin(), chain.end(), name) != chain.end())
        {
            std::string cycle;
            // Shows the way round the cycle, starting where the name first occurs: with the chain
            // A, B, C and the name B, it is B -> C -> B, each written as its file.
            for (auto it = std::find(chain.begin(), chain.end(), name); it != chain.end(); ++it)
                cycle += PrefabFile(*it) + " -> ";
            Fail(where, "the prefab \"" + name + "\" contains itself: " + cycle + PrefabFile(name));
            return nullptr;
        }
        auto found = m_Prefabs->loaded.find(name);
        // The second and later uses get the same description. Callers must not change it, and the
        // const pointer says so; Instance makes a copy for that reason.
        if (found != m_Prefabs->loaded.end())
            return &found->second;
        const std::string file = PrefabFile(name);
        std::string text;
        if (!ReadFile(m_Prefabs->contentFolder + "/" + file, text))
        {
            Fail(where, "cannot read the prefab " + file + " of the content folder");
            return nullptr;
        }
        Json json;
        std::string error;
        // Design values are put in right after parsing, so the Reader sees plain values only. Both
        // steps write into the same error text, and the second is left out when there are no
        // design values.
        if (!ParseJson(text, file, json, error) ||
            (m_Prefabs->design != nullptr && !m_Prefabs->design->Substitute(json, file, error)))
        {
            Fail(where, error);
            return nullptr;
        }
        // A Reader of its own, so that messages name the prefab's file, with the same library, so
        // that the chain, the loaded prefabs and the collected names are shared.
        Reader reader(file, m_Prefabs, true);
        GameObjectDescription description;
        // Pushed and popped around the nested read, with the pop before the result is tested, so a
        // failure does not leave the name in the chain. Prefabs placed inside this one call
        // LoadPrefab again from within that read.
        chain.push_back(name);
        const bool read = reader.GameObject(json, "", true, description);
        chain.pop_back();
        if (!read)
        {
            // Puts the place in this file in front of the nested message. For a prefab inside a
            // prefab each level adds its own, so the message shows the way down to the faulty
            // entry.
            if (m_Error.empty())
                m_Error = m_Source + ": " + At(where) + ": " + reader.Error();
            return nullptr;
        }
        // Places in a prefab's file start at its root entries: "children[0].scripts[0]", as
        // messages about the prefab asset name them.
        Relocate(description, "");
        return &m_Prefabs->loaded.emplace(name, std::move(description)).first->second;
    }

private:
    // The name is joined into a path as it stands, so its form is checked here. "Fish/Clown"
    // passes; "/Fish", "Fish/", "Fish//Clown", "../Fish" and a name with a backslash do not. One
    // spelling for each prefab also matters because the library finds prefabs by name.
    bool PrefabName(const std::string& name, const std::string& where)
    {
        if (name.empty() || name.front() == '/' || name.back() == '/' || name.find("..") != std::string::npos ||
            name.find('\\') != std::string::npos || name.find("//") != std::string::npos)
            return Fail(where, "expected a prefab name inside the content folder's Prefabs folder (\"Fish/Clown\")");
        return true;
    }

    static void Relocate(DescribedValue& value, const std::string& prefix)
    {
        // At removes a leading separator before the prefix goes in front. With an empty prefix
        // ".scripts[0].fields.speed" becomes "scripts[0].fields.speed". Nested elements and fields
        // each hold their own place, so they are changed one by one.
        value.where = prefix + At(value.where);
        for (DescribedValue& element : value.elements)
            Relocate(element, prefix);
        for (auto& [name, field] : value.fields)
            Relocate(field, prefix);
    }

    static void Relocate(GameObjectDescription& object, const std::string& prefix)
    {
        // Goes through the values of components, those of scripts and then the children. A new
        // member that stores a place would have to be added here, or its messages would keep the
        // old one.
        for (auto& [index, fields] : object.componentFields)
            for (auto& [name, field] : fields)
                Relocate(field, prefix);
        for (ScriptComponentDescription& script : object.scripts)
        {
            script.where = prefix + At(script.where);
            for (auto& [name, field] : script.fields)
                Relocate(field, prefix);
        }
        for (GameObjectDescription& child : object.children)
            Relocate(child, prefix);
    }

    // Overrides of one component of the instance's hierarchy: {"path": "Fin/Left", "component":
    // class, "fields": {...}}; the fields replace or add to the prefab's.
    bool Override(const Json& value, const std::string& where, const std::string& prefab, GameObjectDescription& root)
    {
        // Runs on the instance's own copy, so the prefab and other copies of it are not affected.
        if (!OnlyKeys(value, where, {"path", "component", "fields"}))
            return false;
        std::string path, component;
        if (value.contains("path") && !String(value["path"], where + ".path", path, true))
            return false;
        if (!value.contains("component") || !String(value["component"], where + ".component", component, false))
            return Fail(where, "an override needs the \"component\" whose fields it sets");
        // An empty path leaves the loop unentered, and the target stays the root of the instance.
        // "Fin/Left" goes to the child Fin and then to its child Left.
        GameObjectDescription* target = &root;
        size_t start = 0;
        while (start < path.size())
        {
            // find gives npos for the last part, which the minimum turns into the end of the path.
            const size_t end = std::min(path.find('/', start), path.size());
            const std::string part = path.substr(start, end - start);
            GameObjectDescription* child = nullptr;
            // The first child with the name is taken; later ones of the same name cannot be
            // reached by a path.
            for (GameObjectDescription& candidate : target->children)
                if (candidate.name == part && child == nullptr)
                    child = &candidate;
            // Quotes the path up to the part that was not found, so for "Fin/Left/Tip" without a
            // Left the message says "Fin/Left".
            if (child == nullptr)
                return Fail(where + ".path", PrefabFile(prefab) + " has no game object \"" + path.substr(0, end) + "\"");
            target = child;
            start = end + 1;
        }
        DescribedFields fields;
        if (value.contains("fields") && !Fields(value["fields"], where + ".fields", fields))
            return false;
        // Engine components are searched before scripts, and the first of the class is the one
        // that changes. Its position is also the key of its fields; one that had no fields so far
        // gets its entry through operator[].
        for (size_t i = 0; i < target->components.size(); ++i)
            if (target->components[i] == component)
            {
                for (auto& [name, field] : fields)
                    target->componentFields[i][name] = std::move(field);
                return true;
            }
        for (ScriptComponentDescription& script : target->scripts)
            if (script.className == component)
            {
                for (auto& [name, field] : fields)
                {
                    // The behaviour's own flag, not a field of its managed instance.
                    if (name == "m_Enabled")
                    {
                        // Reads the JSON value again, because in the parsed fields a boolean has
                        // already become a number and could not be told from a written 1.
                        if (!Bool(value["fields"]["m_Enabled"], where + ".fields.m_Enabled", script.enabled))
                            return false;
                        continue;
                    }
                    // Replaces the field of that name or adds it; the script's other fields keep
                    // the values of the prefab.
                    script.fields[name] = std::move(field);
                }
                return true;
            }
        return Fail(where + ".component", "the game object \"" + target->name + "\" of " + PrefabFile(prefab) +
                                              " has no " + component + " component");
    }

    // The id, layer, tag, active flag and transform a game object or a placed prefab gives; a
    // transform given replaces the whole one.
    bool Placement(const Json& value, const std::string& where, GameObjectDescription& out)
    {
        // Each key that is missing leaves the record as it is. For an ordinary object that means
        // the defaults, for a placed prefab the values copied from the prefab.
        if (value.contains("id"))
        {
            if (m_InPrefab)
                return Fail(where + ".id", "a prefab's game objects take no id (every copy would carry it)");
            if (!String(value["id"], where + ".id", out.id, false))
                return false;
        }
        uint64_t number = 0;
        if (value.contains("layer"))
        {
            if (!Unsigned(value["layer"], where + ".layer", 31, number))
                return false;
            out.layer = static_cast<uint32_t>(number);
        }
        if (value.contains("tag"))
        {
            // 65535 is the largest value of the 16-bit field, so the conversion keeps the number.
            if (!Unsigned(value["tag"], where + ".tag", 65535, number))
                return false;
            out.tag = static_cast<uint16_t>(number);
        }
        if (value.contains("active") && !Bool(value["active"], where + ".active", out.active))
            return false;
        if (value.contains("transform"))
        {
            // Reset first, so that nothing of the prefab's transform shows through: an instance
            // that gives only a position gets the default rotation and scale, not those of the
            // prefab.
            out.transform = TransformDescription();
            if (!Transform(value["transform"], where + ".transform", out.transform))
                return false;
        }
        return true;
    }

    // A placed prefab: a copy of its game object with the instance's name, id, layer, tag, active
    // flag, transform (replacing the prefab's whole) and component overrides.
    bool Instance(const Json& value, const std::string& where, GameObjectDescription& out)
    {
        if (!OnlyKeys(value, where, {"prefab", "name", "id", "layer", "tag", "active", "transform", "overrides"}))
            return false;
        std::string name;
        if (!String(value["prefab"], where + ".prefab", name, false))
            return false;
        // May read the prefab's file, and with it the prefabs placed inside, or return the one
        // read before.
        const GameObjectDescription* prefab = LoadPrefab(name, where + ".prefab");
        if (prefab == nullptr)
            return false;
        // A full copy, children and all, since the lines below rename it, move it and change its
        // fields.
        out = *prefab;
        // The copy's values were written in the prefab's file: messages name it after the
        // instance's place ("gameObjects[2].prefab: Prefabs/Fish/Clown.json: scripts[0]...").
        Relocate(out, At(where) + ".prefab: " + PrefabFile(name) + ": ");
        // The prefab's resource path belongs to the prefab asset, not to its copies.
        out.resourcePath.clear();
        // Replaces the name that came with the copy; without the key the instance is called what
        // the prefab is called.
        if (value.contains("name") && !String(value["name"], where + ".name", out.name, false))
            return false;
        // Comes before the linking of own parts at the end, which builds the ids of the parts from
        // the id that is set here.
        if (!Placement(value, where, out))
            return false;
        if (value.contains("overrides"))
        {
            const Json& overrides = value["overrides"];
            if (!overrides.is_array())
                return Fail(where + ".overrides", "expected an array of overrides");
            // Applied in order, so where two overrides set the same field the later one counts.
            // Their values may name the prefab's own parts too, which is why the linking waits
            // until they are in.
            for (size_t i = 0; i < overrides.size(); ++i)
                if (!Override(overrides[i], where + ".overrides[" + std::to_string(i) + "]", name, out))
                    return false;
        }
        // Read inside a prefab's file, the copy is part of that prefab, whose copies are made at
        // run time, when references into the copy are remapped.
        if (!m_InPrefab)
            LinkOwnParts(out, name, where);
        return true;
    }

    // A placed prefab that names its own parts ({"prefab": its own name, "path": ...}) refers to
    // the copy's parts, as a copy made at run time does, not to the prefab asset's (which never
    // become active): each such value becomes a reference to the copy's object, which takes an
    // id made of the instance's id (or place) and the path. The prefab named without a path stays
    // the asset, which a copy instantiates (a shot that spawns shots). A path the copy lacks is
    // left to the builder, which names it.
    void LinkOwnParts(GameObjectDescription& copy, const std::string& prefab, const std::string& where)
    {
        // A lambda cannot name itself, so it receives itself as a parameter in order to descend
        // into lists and records.
        const auto link = [&](DescribedValue& value, const auto& self) -> void {
            for (DescribedValue& element : value.elements)
                self(element, self);
            for (auto& field : value.fields)
                self(field.second, self);
            // Three conditions make a value a reference to an own part: it names a prefab, that
            // prefab is the one the copy was made from, and it gives a path.
            if (value.kind != DescribedValue::kPrefab || value.referenceID != prefab || value.text.empty())
                return;
            GameObjectDescription* part = FindPart(copy, value.text);
            if (part == nullptr)
                return;
            // The copy needs an id to build those of its parts on. Without one it gets its place:
            // for the third object of a scene that is "gameObjects[2]", and its part "Fin/Left"
            // becomes "gameObjects[2]/Fin/Left".
            if (copy.id.empty())
                copy.id = At(where);
            // Several values may refer to the same part; the first gives it an id and the others
            // find that id and share it.
            if (part->id.empty())
                part->id = copy.id + "/" + value.text;
            // Turns the value from a prefab into a plain reference. The component it asked for
            // stays, while the path has done its work and is cleared.
            value.kind = DescribedValue::kReference;
            value.referenceID = part->id;
            value.text.clear();
        };
        // Visits the fields of components and scripts on each object of the copy, so a reference
        // may stand in a child and point to a part elsewhere in the same copy.
        const auto visit = [&](GameObjectDescription& object, const auto& self) -> void {
            for (auto& component : object.componentFields)
                for (auto& field : component.second)
                    link(field.second, link);
            for (ScriptComponentDescription& script : object.scripts)
                for (auto& field : script.fields)
                    link(field.second, link);
            for (GameObjectDescription& child : object.children)
                self(child, self);
        };
        visit(copy, visit);
    }

    // The object at a path of child names below the root ("" is the root), or null.
    static GameObjectDescription* FindPart(GameObjectDescription& root, const std::string& path)
    {
        // Descends one name at a time and ends with null as soon as a level has no child of that
        // name. The first of several children with the same name is taken, as in Override, so a
        // path means the same object in both.
        GameObjectDescription* at = &root;
        size_t begin = 0;
        while (at != nullptr && begin < path.size())
        {
            size_t end = path.find('/', begin);
            if (end == std::string::npos)
                end = path.size();
            const std::string name = path.substr(begin, end - begin);
            GameObjectDescription* next = nullptr;
            for (GameObjectDescription& child : at->children)
                if (child.name == name)
                {
                    next = &child;
                    break;
                }
            at = next;
            // Skips the separator. After the last part this is past the end of the path, which
            // ends the loop.
            begin = end + 1;
        }
        return at;
    }

    std::string m_Source;
    // Holds the first problem only; empty means that nothing has failed so far.
    std::string m_Error;
    // Borrowed, and null for a project file and for a scene without a content folder. Prefabs and
    // sprites of an atlas cannot be named then, and each use tests for it.
    PrefabLibrary* m_Prefabs = nullptr;
    // Reading a prefab file: ids are refused, resource paths allowed at its root.
    bool m_InPrefab = false;
};

bool Reader::ReadFile(const std::string& path, std::string& out)
{
    return ReadTextFile(path, out);
}

// Far deeper than any description needs. The reader, the builder and copies of parsed values
// walk a description recursively, so a deeper one would run them out of stack; the parser itself
// does not recurse, and drops what lies deeper instead of keeping it.
constexpr int kMaxJsonNesting = 2000;

bool ParseJson(const std::string& text, const std::string& sourceName, Json& out, std::string& errorText)
{
    bool tooDeep = false;
    // The parser calls this for each event with the current depth. Once the limit has been passed
    // it returns false for the rest of the text, so the parser discards what follows instead of
    // building values from it.
    const Json::parser_callback_t dropTooDeep = [&tooDeep](int depth, Json::parse_event_t, Json&) {
        tooDeep = tooDeep || depth > kMaxJsonNesting;
        return !tooDeep;
    };
    try
    {
        // parse reports faults by throwing; the exception is turned into a message here, so
        // callers deal only with a result and a text.
        out = Json::parse(text, dropTooDeep);
    }
    catch (const Json::exception& error)
    {
        // Syntax errors, and numbers out of the range of a double (out_of_range).
        errorText = sourceName + ": not valid JSON: " + error.what();
        return false;
    }
    if (tooDeep)
    {
        // What was built before the limit is thrown away, so the caller does not work with half a
        // document.
        out = Json();
        errorText = sourceName + ": arrays and objects are nested more than " + std::to_string(kMaxJsonNesting) +
                    " deep";
        return false;
    }
    return true;
}

} // namespace

bool ReadTextFile(const std::string& path, std::string& out)
{
    // The different ways in which reading can fail are all reported as false, so the messages of
    // the callers can say no more than that the file cannot be read.
    return ReadFileInBlocks(path, out) == FileReadResult::kRead;
}

bool ParseSceneDescription(const std::string& text, const std::string& sourceName, SceneDescription& out,
                           std::string& errorText, const std::string& contentFolder, const DesignValues* design)
{
    Json json;
    // The design values go in before a single key is checked, so they may stand anywhere the
    // description takes a value. Both steps fill the caller's error text themselves.
    if (!ParseJson(text, sourceName, json, errorText) ||
        (design != nullptr && !design->Substitute(json, sourceName, errorText)))
        return false;
    PrefabLibrary prefabs{contentFolder, {}, {}, {}};
    prefabs.design = design;
    // The library is passed only when there is a content folder to read prefabs from; otherwise
    // the Reader refuses prefabs with a message.
    Reader reader(sourceName, contentFolder.empty() ? nullptr : &prefabs);
    // Points to the list that the atlas section fills a few lines below. Setting it now is enough,
    // because the lookup goes through the pointer at the time a sprite is named.
    prefabs.atlases = &out.atlases;
    // Each section below runs only while ok is true, so the first problem ends the reading and its
    // message is the one returned. A new section needs its key in this list as well as a step of
    // its own.
    bool ok = reader.OnlyKeys(json, "",
                              {"managers", "gameObjects", "sharedAssets", "atlases", "bitmapFonts", "clipLibraries",
                               "meshes", "textures", "sprites", "audioClips", "fonts", "renderTextures", "animationClips", "avatars", "animatorControllers", "overrideControllers", "shaders",
                               "materials", "flares", "lightProbes", "proceduralPackages", "proceduralMaterials",
                               "scriptAssets", "terrainData", "navMeshes"});
    // Atlases first: sprites are named by atlas and name everywhere else.
    if (ok && json.contains("atlases"))
        ok = reader.Atlases(json["atlases"], "atlases", out.atlases);
    if (ok && json.contains("bitmapFonts"))
        ok = reader.BitmapFonts(json["bitmapFonts"], "bitmapFonts", out.bitmapFonts);
    if (ok && json.contains("managers"))
        ok = reader.Managers(json["managers"], "managers", out.managers);
    if (ok && json.contains("gameObjects"))
        ok = reader.GameObjects(json["gameObjects"], "gameObjects", false, out.gameObjects);
    if (ok && json.contains("sharedAssets"))
        ok = reader.GameObjects(json["sharedAssets"], "sharedAssets", true, out.sharedAssets);
    if (ok && json.contains("clipLibraries"))
    {
        // Clip libraries are turned into shared assets and added behind those of the
        // "sharedAssets" section, which keeps the indices of the latter equal to their places in
        // the description.
        const Json& libraries = json["clipLibraries"];
        if (!libraries.is_array())
            ok = reader.Fail("clipLibraries", "expected an array of clip libraries");
        for (size_t i = 0; ok && i < libraries.size(); ++i)
        {
            GameObjectDescription library;
            ok = reader.ClipLibrary(libraries[i], "clipLibraries[" + std::to_string(i) + "]", library);
            library.namedBehaviours = true;
            if (ok)
                out.sharedAssets.push_back(std::move(library));
        }
    }
    if (ok && json.contains("meshes"))
    {
        const Json& meshes = json["meshes"];
        if (!meshes.is_array())
            ok = reader.Fail("meshes", "expected an array of meshes");
        // Zero when the section is no array, since size() of an object would give the number of
        // its keys. The loop does not run in that case either.
        out.meshes.resize(ok ? meshes.size() : 0);
        for (size_t i = 0; ok && i < meshes.size(); ++i)
            ok = reader.MeshAsset(meshes[i], "meshes[" + std::to_string(i) + "]", contentFolder, out.meshes[i]);
    }
    if (ok && json.contains("textures"))
        ok = reader.Textures(json["textures"], "textures", out.textures);
    if (ok && json.contains("sprites"))
        ok = reader.Sprites(json["sprites"], "sprites", out.sprites);
    if (ok && json.contains("audioClips"))
        ok = reader.AudioClips(json["audioClips"], "audioClips", out.audioClips);
    if (ok && json.contains("fonts"))
        ok = reader.Fonts(json["fonts"], "fonts", out.fonts);
    if (ok && json.contains("renderTextures"))
        ok = reader.FieldAssets(json["renderTextures"], "renderTextures", "render texture", out.renderTextures);
    if (ok && json.contains("animationClips"))
        ok = reader.FieldAssets(json["animationClips"], "animationClips", "animation clip", out.animationClips);
    if (ok && json.contains("avatars"))
        ok = reader.Avatars(json["avatars"], "avatars", out.avatars);
    if (ok && json.contains("animatorControllers"))
        ok = reader.AnimatorControllers(json["animatorControllers"], "animatorControllers", out.animatorControllers);
    if (ok && json.contains("overrideControllers"))
        ok = reader.OverrideControllers(json["overrideControllers"], "overrideControllers", out.overrideControllers);
    if (ok && json.contains("shaders"))
        ok = reader.Shaders(json["shaders"], "shaders", contentFolder, out.shaders);
    if (ok && json.contains("materials"))
        ok = reader.Materials(json["materials"], "materials", out.materials);
    if (ok && json.contains("flares"))
        ok = reader.FieldAssets(json["flares"], "flares", "flare", out.flares);
    if (ok && json.contains("scriptAssets"))
        ok = reader.ScriptAssets(json["scriptAssets"], "scriptAssets", out.scriptAssets);
    if (ok && json.contains("lightProbes"))
        ok = reader.FieldAssets(json["lightProbes"], "lightProbes", "light-probe set", out.lightProbes);
    if (ok && json.contains("proceduralPackages"))
        ok = reader.ProceduralPackages(json["proceduralPackages"], "proceduralPackages", out.proceduralPackages);
    if (ok && json.contains("proceduralMaterials"))
        ok = reader.ProceduralMaterials(json["proceduralMaterials"], "proceduralMaterials", out.proceduralMaterials);
    if (ok && json.contains("terrainData"))
        ok = reader.TerrainDataList(json["terrainData"], "terrainData", out.terrainData);
    if (ok && json.contains("navMeshes"))
        ok = reader.NavMeshes(json["navMeshes"], "navMeshes", out.navMeshes);
    // Waits until the game objects and the navigation meshes have both been read. The fields of
    // shared assets and prefabs are not visited.
    for (size_t i = 0; ok && i < out.gameObjects.size(); ++i)
        ok = reader.ConnectionReferences(out.gameObjects[i], "gameObjects[" + std::to_string(i) + "]", out.navMeshes);
    // The prefabs fields name, and those their own fields name, in the order first named.
    for (size_t i = 0; ok && i < prefabs.referenced.size(); ++i)
    {
        // Takes a copy of the pair and not a reference: LoadPrefab can add further names to the
        // list while it reads this one, and a vector that grows may move its elements. The loop
        // looks at the size again on each pass, so names added on the way are loaded too.
        const auto [name, where] = prefabs.referenced[i];
        // The chain is empty at this point, so a prefab that names itself in a field loads
        // normally. It may also have been read already for a placed copy; then the stored
        // description is used.
        const GameObjectDescription* prefab = reader.LoadPrefab(name, where + ".prefab");
        ok = prefab != nullptr;
        if (ok)
            out.prefabs.emplace_back(name, *prefab);
    }
    if (!ok)
        errorText = reader.Error();
    return ok;
}

namespace
{
// Prefabs with a resource path that no level's fields name: a script loads them by that path, so
// they are written all the same, with level 0 (whose atlases their fields can name), in the order
// of their names; the prefabs their own fields name come with them.
bool AddPrefabsOnlyLoadedByPath(const std::string& sourceName, ProjectDescription& out, std::string& errorText)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(out.contentFolder) / "Prefabs";
    // The overloads with an error code do not throw. A missing folder is no error: a project may
    // do without prefabs.
    std::error_code error;
    if (out.contentFolder.empty() || out.levels.empty() || !fs::is_directory(folder, error))
        return true;
    std::vector<std::string> files;
    // Searches the subfolders too. The path relative to the folder, without its extension, is the
    // prefab's name: the file Prefabs/Fish/Clown.json gives "Fish/Clown". generic_string writes
    // forward slashes on each platform, which is the form names have in descriptions.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".json" && it->is_regular_file(error))
            files.push_back(it->path().lexically_relative(folder).replace_extension().generic_string());
    // The order in which a directory is listed is unspecified. Sorting makes the result depend on
    // the names alone, so the same content gives the same order each time.
    std::sort(files.begin(), files.end());
    // The names of the prefabs that some level already holds. Those added below are entered as
    // well, so none is added twice.
    std::vector<std::string> named;
    for (const SceneDescription& scene : out.levels)
        for (const auto& [name, prefab] : scene.prefabs)
            named.push_back(name);
    const auto isNamed = [&named](const std::string& name) {
        return std::find(named.begin(), named.end(), name) != named.end();
    };
    SceneDescription& first = out.levels[0];
    // A library of its own, which starts empty: what the scenes read is not shared with it.
    // Sprites in these prefabs are looked up in the atlases of level 0, because that is the level
    // they are added to.
    PrefabLibrary prefabs{out.contentFolder, {}, {}, {}};
    prefabs.design = out.design.get();
    prefabs.atlases = &first.atlases;
    Reader reader(sourceName, &prefabs);
    // Loads one prefab and files it under level 0. The place given to the Reader is a plain
    // phrase, since no entry of a description asked for it.
    const auto add = [&](const std::string& name) {
        const GameObjectDescription* prefab = reader.LoadPrefab(name, "prefabs loaded by path");
        if (prefab == nullptr)
        {
            errorText = reader.Error();
            return false;
        }
        first.prefabs.emplace_back(name, *prefab);
        named.push_back(name);
        return true;
    };
    for (const std::string& name : files)
    {
        if (isNamed(name))
            continue;
        // Only a prefab with a resource path of its own is wanted; the key is looked at first.
        std::string text;
        Json json;
        // Read here only to look for the key; a prefab that is wanted is read again by LoadPrefab.
        // This way the others do not have to pass the full checks.
        if (!ReadTextFile((folder / (name + ".json")).string(), text))
        {
            errorText = sourceName + ": prefabs loaded by path: cannot read the prefab " + PrefabFile(name);
            return false;
        }
        // A file in the folder that no level names still has to be valid JSON, because otherwise
        // it cannot be told whether it has a resource path.
        if (!ParseJson(text, PrefabFile(name), json, errorText))
            return false;
        // Looks at the root only, which is the one place in a prefab where the key is allowed.
        // Design values are not needed for this test.
        if (json.is_object() && json.contains("resourcePath") && !add(name))
            return false;
    }
    for (size_t i = 0; i < prefabs.referenced.size(); ++i)
        if (!isNamed(prefabs.referenced[i].first) && !add(prefabs.referenced[i].first))
            return false;
    return true;
}

// The prefabs the network manager lets network instantiation send ("networkPrefabs"): each must
// be built, so those no level names come with level 0, in the order listed.
bool AddNetworkPrefabs(const std::string& sourceName, ProjectDescription& out, std::string& errorText)
{
    // Each name goes with the place of the list it came from, for the messages below.
    std::vector<std::pair<std::string, std::string>> listed;
    for (const ManagerDescription& manager : out.globalManagers)
    {
        // Looks the field up before the class is tested; for another manager the result is simply
        // not used.
        const auto found = manager.fields.find("networkPrefabs");
        if (manager.className != "NetworkManager" || found == manager.fields.end())
            continue;
        const std::string where = manager.where + ".fields.networkPrefabs";
        const DescribedValue& value = found->second;
        // One wrong element spoils the whole list, and the message shows the expected form. For a
        // value that is no list the first test already decides.
        bool valid = value.kind == DescribedValue::kList;
        for (const DescribedValue& element : value.elements)
            valid = valid && element.kind == DescribedValue::kString && !element.text.empty();
        if (!valid)
        {
            errorText = sourceName + ": " + where + ": expects a list of prefab names (\"Net/Ball\" for Prefabs/Net/Ball.json)";
            return false;
        }
        for (const DescribedValue& element : value.elements)
            listed.emplace_back(element.text, where);
    }
    // Returns before the next test, so a project without network prefabs needs neither a content
    // folder for them nor a level.
    if (listed.empty())
        return true;
    if (out.contentFolder.empty() || out.levels.empty())
    {
        errorText = sourceName + ": " + listed.front().second + ": prefabs are read from a content folder and built with a level; the "
                                            "project has none";
        return false;
    }
    SceneDescription& first = out.levels[0];
    PrefabLibrary prefabs{out.contentFolder, {}, {}, {}};
    prefabs.design = out.design.get();
    prefabs.atlases = &first.atlases;
    Reader reader(sourceName, &prefabs);
    // Searches the levels as they are at the moment of the call. It therefore sees the prefabs
    // that were added by path before, and those that the loop below adds, so a name listed twice
    // is added once.
    const auto isBuilt = [&out](const std::string& name) {
        for (const SceneDescription& scene : out.levels)
            for (const auto& [built, prefab] : scene.prefabs)
                if (built == name)
                    return true;
        return false;
    };
    for (const auto& [name, where] : listed)
    {
        if (isBuilt(name))
            continue;
        const GameObjectDescription* prefab = reader.LoadPrefab(name, where);
        if (prefab == nullptr)
        {
            errorText = reader.Error();
            return false;
        }
        first.prefabs.emplace_back(name, *prefab);
    }
    for (size_t i = 0; i < prefabs.referenced.size(); ++i)
        if (!isBuilt(prefabs.referenced[i].first))
        {
            const GameObjectDescription* prefab =
                reader.LoadPrefab(prefabs.referenced[i].first, prefabs.referenced[i].second + ".prefab");
            if (prefab == nullptr)
            {
                errorText = reader.Error();
                return false;
            }
            first.prefabs.emplace_back(prefabs.referenced[i].first, *prefab);
        }
    return true;
}

// The design file the project names, read before the scenes that take its values.
bool ReadDesignFile(const std::string& sourceName, ProjectDescription& out, std::string& errorText)
{
    // The path in the project is relative to the content folder; without one it is used as it
    // stands.
    const std::string path = out.contentFolder.empty() ? out.designFile : out.contentFolder + "/" + out.designFile;
    std::string text;
    if (!ReadTextFile(path, text))
    {
        errorText = sourceName + ": design: cannot read the design file " + path;
        return false;
    }
    Json json;
    if (!ParseJson(text, out.designFile, json, errorText))
        return false;
    // Handed to the project only after the file has been accepted, so a failed read leaves the
    // project without half-filled values.
    auto design = std::make_shared<DesignValues>();
    if (!design->Set(json, out.designFile, errorText))
        return false;
    out.design = std::move(design);
    return true;
}
} // namespace

bool ParseProjectDescription(const std::string& text, const std::string& sourceName, const std::string& contentFolder,
                             ProjectDescription& out, std::string& errorText)
{
    Json json;
    if (!ParseJson(text, sourceName, json, errorText))
        return false;
    // Made without a library, so fields in the project file cannot name prefabs or sprites; those
    // belong to scenes.
    Reader reader(sourceName);
    bool ok = reader.OnlyKeys(json, "", {"globalManagers", "scriptAssemblies", "levels", "rules", "design",
                                         "assetBundles"});
    // Only the path is stored here; the rules file is not opened.
    if (ok && json.contains("rules"))
        ok = reader.ContentPath(json["rules"], "rules", out.rulesFile);
    if (ok && json.contains("design"))
        ok = reader.ContentPath(json["design"], "design", out.designFile);
    if (!ok)
    {
        errorText = reader.Error();
        return false;
    }
    // The design values come first: the project's own entries may take them too. Without a
    // design file, a {"design": ...} in a description is refused as naming none.
    out.contentFolder = contentFolder;
    // Both branches leave a valid object in out.design, which the code below uses without a test
    // for null: for the project itself, for each level and for the prefabs added at the end.
    if (out.designFile.empty())
        out.design = std::make_shared<DesignValues>();
    else if (!ReadDesignFile(sourceName, out, errorText))
        return false;
    // The project's own "design" key holds the name of a file. It is removed before Substitute,
    // which looks for objects with a key of that name to replace.
    json.erase("design");
    if (!out.design->Substitute(json, sourceName, errorText))
        return false;
    if (ok && json.contains("globalManagers"))
        ok = reader.Managers(json["globalManagers"], "globalManagers", out.globalManagers);
    if (ok && json.contains("scriptAssemblies"))
    {
        const Json& assemblies = json["scriptAssemblies"];
        if (!assemblies.is_array())
            ok = reader.Fail("scriptAssemblies", "expected an array of assembly file names");
        for (size_t i = 0; ok && i < assemblies.size(); ++i)
        {
            const std::string where = "scriptAssemblies[" + std::to_string(i) + "]";
            std::string name;
            ok = reader.String(assemblies[i], where, name, false);
            // A plain file name is wanted, so a slash is refused, and so is the engine's own
            // assembly, which is not a game assembly.
            if (ok && (name.find('/') != std::string::npos || name == "VortaEngine.dll"))
                ok = reader.Fail(where, "expected the file name of a game assembly in Data/Managed");
            // ok stands in the condition so that after the first repeat the remaining names are no
            // longer compared.
            for (const std::string& earlier : out.scriptAssemblies)
                if (ok && earlier == name)
                    ok = reader.Fail(where, "\"" + name + "\" is listed twice");
            if (ok)
                out.scriptAssemblies.push_back(name);
        }
    }
    if (ok && json.contains("assetBundles"))
        ok = reader.AssetBundles(json["assetBundles"], "assetBundles", out.assetBundles);
    // "levels" is the only required key of a project. The two tests are separate so that a missing
    // list and an empty one get different messages.
    if (ok && !json.contains("levels"))
        ok = reader.Fail("", "a project needs \"levels\", the scene files in build order (level 0 first)");
    if (ok && (!json["levels"].is_array() || json["levels"].empty()))
        ok = reader.Fail("levels", "expected a non-empty array of scene file paths");
    if (!ok)
    {
        errorText = reader.Error();
        return false;
    }
    const Json& levels = json["levels"];
    // Sized once, so the reference to a scene stays valid while it is read. The index in the list
    // is the number of the level.
    out.levels.resize(levels.size());
    for (size_t i = 0; i < levels.size(); ++i)
    {
        SceneDescription& scene = out.levels[i];
        const std::string where = "levels[" + std::to_string(i) + "]";
        if (!reader.ContentPath(levels[i], where, scene.path))
        {
            errorText = reader.Error();
            return false;
        }
        const std::string scenePath = contentFolder.empty() ? scene.path : contentFolder + "/" + scene.path;
        std::string sceneText;
        if (!ReadTextFile(scenePath, sceneText))
        {
            // Written directly and not through the Reader, in the same form: source, place,
            // problem.
            errorText = sourceName + ": " + where + ": cannot read the scene file " + scenePath;
            return false;
        }
        // The scene's path serves as the source name, so messages about its content name the scene
        // file and not the project. The folder and the design values are the same for each level.
        if (!ParseSceneDescription(sceneText, scene.path, scene, errorText, contentFolder, out.design.get()))
            return false;
    }
    // Both run after the last level has been read, since they add only prefabs that no level
    // holds. The order of the two matters as well: the second finds those that the first has added
    // and does not add them again. On a failure of the first the second does not run.
    return AddPrefabsOnlyLoadedByPath(sourceName, out, errorText) && AddNetworkPrefabs(sourceName, out, errorText);
}

bool ReadProjectDescription(const std::string& projectPath, ProjectDescription& out, std::string& errorText)
{
    std::string text;
    if (!ReadTextFile(projectPath, text))
    {
        errorText = "cannot read the project file " + projectPath;
        return false;
    }
    // The folder of the project file is the content folder: "Game/Project.json" gives "Game". A
    // path without a slash gives an empty folder, which means that files are looked for relative
    // to the current directory and that scenes cannot use prefabs.
    const size_t slash = projectPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : projectPath.substr(0, slash);
    return ParseProjectDescription(text, projectPath, folder, out, errorText);
}
