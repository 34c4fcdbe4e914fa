#include "Runtime/Rendering/TextFormat.h"

#include "Runtime/GraphicsDevice/GraphicsCaps.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
constexpr const char* kNames[] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};
constexpr int kNameCount = 10;
enum
{
    kNameBold,
    kNameItalic,
    kNameColor,
    kNameSize,
    kNameMaterial,
    kNameQuad,
    kNameX,
    kNameY,
    kNameWidth,
    kNameHeight
};
constexpr int kKindOfName[] = {TextFormatChange::kBold,  TextFormatChange::kItalic,   TextFormatChange::kColor,
                               TextFormatChange::kSize,  TextFormatChange::kMaterial, TextFormatChange::kImage};

struct NamedColor
{
    const char* name;
    uint8_t r, g, b;
};
constexpr NamedColor kColors[] = {
    {"red", 255, 0, 0},       {"cyan", 0, 255, 255},      {"blue", 0, 0, 255},      {"darkblue", 0, 0, 160},
    {"lightblue", 173, 216, 230}, {"purple", 128, 0, 128}, {"yellow", 255, 255, 0}, {"lime", 0, 255, 0},
    {"fuchsia", 255, 0, 255}, {"white", 255, 255, 255},   {"silver", 192, 192, 192}, {"grey", 128, 128, 128},
    {"black", 0, 0, 0},       {"orange", 255, 165, 0},    {"brown", 165, 42, 42},   {"maroon", 128, 0, 0},
    {"green", 0, 128, 0},     {"olive", 128, 128, 0},     {"navy", 0, 0, 128},      {"teal", 0, 128, 128},
    {"aqua", 0, 255, 255},    {"magenta", 255, 0, 255},
};

int LowerAscii(int c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// A tag's value as the text holds it: each character counts with its low 8 bits.
struct Value
{
    const uint16_t* begin = nullptr;
    int length = 0;

    char operator[](int k) const { return static_cast<char>(begin[k] & 0xFF); }
};

// The value's bytes as a string (for the number reader of quad attributes).
std::string Bytes(const Value& value)
{
    std::string bytes(static_cast<size_t>(value.length), '\0');
    for (int k = 0; k < value.length; ++k)
        bytes[static_cast<size_t>(k)] = value[k];
    return bytes;
}

bool EqualsIgnoringCase(const Value& a, const char* b)
{
    int i = 0;
    for (; i < a.length && b[i] != 0; ++i)
        if (LowerAscii(static_cast<unsigned char>(a[i])) != b[i])
            return false;
    return i == a.length && b[i] == 0;
}

// The name of the table at `at` (all its characters present), or -1; `end` is behind it.
bool MatchesName(const uint16_t* text, int length, int at, int name)
{
    const char* n = kNames[name];
    for (int k = 0; n[k] != 0; ++k)
        if (at + k >= length || LowerAscii(text[at + k]) != n[k])
            return false;
    return true;
}

constexpr int kNameLengths[] = {1, 1, 5, 4, 8, 4, 1, 1, 5, 6};
constexpr bool NameLengthsMatch()
{
    for (int name = 0; name < kNameCount; ++name)
        if (std::char_traits<char>::length(kNames[name]) != static_cast<size_t>(kNameLengths[name]))
            return false;
    return true;
}
static_assert(NameLengthsMatch());

int NameLength(int name)
{
    return kNameLengths[name];
}

// The value behind the "=" at r: up to the first ">" (or space for quad attributes) or the end;
// matching quotes around 3 or more characters go. Returns the position reading stopped at.
int ReadValue(const uint16_t* text, int length, int r, bool stopAtSpace, Value& value)
{
    int at = r + 1;
    while (at < length && text[at] != '>' && !(stopAtSpace && text[at] == ' '))
        ++at;
    value.begin = text + r + 1;
    value.length = at - (r + 1);
    if (value.length >= 3 && value[0] == value[value.length - 1] && (value[0] == '\'' || value[0] == '"'))
    {
        ++value.begin;
        value.length -= 2;
    }
    return at;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0; // other characters count as 0
}

ColorRGBA32 ParseColor(const Value& value)
{
    const ColorRGBA32 white{255, 255, 255, 255};
    if (value.length > 0 && value[0] == '#')
    {
        // "#rgb" and "#rgba" stand for each digit twice.
        char digits[8];
        int count = 0;
        if (value.length == 4 || value.length == 5)
            for (int i = 1; i < value.length; ++i)
            {
                digits[count++] = value[i];
                digits[count++] = value[i];
            }
        else if (value.length == 7 || value.length == 9)
            for (int i = 1; i < value.length; ++i)
                digits[count++] = value[i];
        else
            return white;
        uint8_t bytes[4] = {255, 255, 255, 255};
        for (int i = 0; 2 * i + 1 < count; ++i)
            bytes[i] = static_cast<uint8_t>(HexDigit(digits[2 * i]) * 16 + HexDigit(digits[2 * i + 1]));
        return ColorRGBA32{bytes[0], bytes[1], bytes[2], bytes[3]};
    }
    for (const NamedColor& color : kColors)
        if (EqualsIgnoringCase(value, color.name))
            return ColorRGBA32{color.r, color.g, color.b, 255};
    return white;
}

// The decimal integer at the start of the value (after white space, with a sign), saturated to
// the int range; 0 when there is none. A character whose low 8 bits are 0 ends the value.
int ParseInteger(const Value& value)
{
    int k = 0;
    auto at = [&](int i) { return i < value.length ? value[i] : '\0'; };
    while (at(k) == ' ' || (at(k) >= '\t' && at(k) <= '\r'))
        ++k;
    const bool negative = at(k) == '-';
    if (at(k) == '-' || at(k) == '+')
        ++k;
    long long magnitude = 0;
    for (; at(k) >= '0' && at(k) <= '9'; ++k)
        magnitude = std::min<long long>(magnitude * 10 + (at(k) - '0'), 1LL << 32);
    return static_cast<int>(std::clamp<long long>(negative ? -magnitude : magnitude, INT_MIN, INT_MAX));
}

// Markup comes from outside (player names): a negative size means the font's own size, and a
// size above the largest texture is cut to it.
int SanitizedSize(int size)
{
    if (size < 0)
        return 0;
    const int largest = std::min(std::max(GetGraphicsCaps().maxTextureSize, 1), 4096);
    return std::min(size, largest);
}

void ReadQuadAttributes(const uint16_t* text, int length, int& at, TextFormatChange& change)
{
    Value value;
    while (at < length && text[at] != '>')
    {
        int matched = -1;
        for (int name = 0; name < kNameCount && matched < 0; ++name)
        {
            const int end = at + NameLength(name);
            if (MatchesName(text, length, at, name) && end < length && text[end] == '=')
                matched = name;
        }
        if (matched < 0)
        {
            ++at;
            continue;
        }
        at = ReadValue(text, length, at + NameLength(matched), true, value);
        float number = 0.0f;
        switch (matched)
        {
        case kNameColor:
            change.color = ParseColor(value);
            change.flags |= TextFormatChange::kColor;
            break;
        case kNameSize:
            change.size = SanitizedSize(ParseInteger(value));
            change.flags |= TextFormatChange::kSize;
            break;
        case kNameMaterial:
            change.material = ParseInteger(value);
            change.flags |= TextFormatChange::kMaterial;
            break;
        case kNameX:
        case kNameY:
        case kNameWidth:
        case kNameHeight:
            if (std::sscanf(Bytes(value).c_str(), "%f", &number) == 1)
            {
                float* field = matched == kNameX ? &change.x : matched == kNameY ? &change.y
                               : matched == kNameWidth ? &change.width : &change.height;
                *field = number;
            }
            break;
        default: break; // b, i and quad as attributes are read and ignored
        }
    }
}

// Reads a tag at p into `change`; false when none stands there. `stop` is where reading ended.
bool ReadTag(const uint16_t* text, int length, int p, TextFormatChange& change, int& stop)
{
    if (text[p] != '<' || p + 1 >= length)
        return false;
    const bool closing = text[p + 1] == '/';
    const int nameStart = p + 1 + (closing ? 1 : 0);
    for (int name = 0; name < kNameCount; ++name)
    {
        if (!MatchesName(text, length, nameStart, name))
            continue;
        const int q = nameStart + NameLength(name);
        if (q >= length)
            continue;
        const bool withValue = !closing && text[q] == '=';
        const bool withAttributes = name == kNameQuad && text[q] == ' ';
        if (!withValue && !withAttributes && text[q] != '>')
            continue;

        change = TextFormatChange{};
        change.start = p;
        const int kind = name < kNameX ? kKindOfName[name] : 0;
        change.flags = closing || name >= kNameX ? (TextFormatChange::kClosing | kind) : kind;
        stop = q;
        if (!closing && name < kNameX)
        {
            Value value;
            if (name == kNameQuad)
            {
                ReadQuadAttributes(text, length, stop, change);
            }
            else if (withValue)
            {
                stop = ReadValue(text, length, q, false, value);
                if (name == kNameColor)
                    change.color = ParseColor(value);
                else if (name == kNameSize)
                    change.size = SanitizedSize(ParseInteger(value));
                else if (name == kNameMaterial)
                    change.material = ParseInteger(value);
            }
        }
        change.length = stop - p + 1;
        return true;
    }
    return false;
}
} // namespace

void ParseTextFormat(const uint16_t* text, int length, std::vector<TextFormatChange>& changes)
{
    changes.clear();
    for (int a = 0; a < length;)
    {
        // Only a "<" can start a tag.
        if (text[a] != '<')
        {
            ++a;
            continue;
        }
        TextFormatChange change;
        int stop = a;
        if (!ReadTag(text, length, a, change, stop))
        {
            ++a;
            continue;
        }
        changes.push_back(change);
        if (change.flags & TextFormatChange::kImage && !change.IsClosing())
        {
            TextFormatChange close = change;
            close.flags |= TextFormatChange::kClosing;
            close.length = 0;
            changes.push_back(close);
        }
        a = stop + 1;
    }
    // The open tags' kinds; kept between calls so that parsing allocates nothing in steady state.
    thread_local std::vector<int> open;
    open.clear();
    for (const TextFormatChange& change : changes)
    {
        if (!change.IsClosing())
        {
            open.push_back(change.flags);
            continue;
        }
        if (open.empty() || open.back() != (change.flags & ~TextFormatChange::kClosing))
        {
            changes.clear();
            return;
        }
        open.pop_back();
    }
    if (!open.empty())
        changes.clear();
}
