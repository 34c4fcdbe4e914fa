/*
 * Cuts a shader text into tokens, handed out one per call, and drops white space, comments and
 * directives on the way. BeginScan copies the text and resets position, line and lexical state;
 * Next then fetches tokens through Scan, and EndScan releases the copy. The lexical state picks
 * the keyword table, so one word can give different tokens in a fog, stencil or texture block;
 * certain keywords and closing braces move the state on. A token's payload is left in m_Integer,
 * m_Number or m_Text and has to be read before a later token overwrites it. Failures such as an
 * unclosed comment go to m_Errors with the current line, and the scan then ends as if the text had
 * run out.
 */
#include "Runtime/Shading/Glyphon/GlyphonScanner.h"

#include "Runtime/Shading/Glyphon/ShaderErrors.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Glyphon
{
namespace
{
// Stands in stateAfter for "stay in the current state"; stateAfter is an int rather than a
// LexState so that it can hold this value.
constexpr int kUnchanged = -1;
// An embedded NUL byte starts no token; this code is accepted by no production.
constexpr int kTokenInvalidByte = 256;

// One word of a lexical state. Scan returns token, copies value to m_Integer so that words sharing
// a token can be told apart, and enters stateAfter unless it is kUnchanged.
struct Keyword
{
    const char* text;
    int token;
    int value;
    int stateAfter;
};

// Words are matched without regard to case, because the tables are keyed by the lower-cased text.
// Several spellings share one result: "True" equals "On", and "ConstantColor" gives the same
// factor value 1 as "One". Entries with LexInitial matter because this list is also loaded into
// other states: a "Pass" met while a compare word or colour mask is still awaited brings the scan
// back to the initial state.
const Keyword kGeneralKeywords[] = {
    {"Shader", kTokenShader, 0, kUnchanged},
    {"Properties", kTokenProperties, 0, kUnchanged},
    {"Range", kTokenRange, 0, kUnchanged},
    {"SubShader", kTokenSubShader, 0, kUnchanged},
    {"Category", kTokenCategory, 0, kUnchanged},
    {"Fallback", kTokenFallback, 0, kUnchanged},
    {"Dependency", kTokenDependency, 0, kUnchanged},
    {"CustomEditor", kTokenCustomEditor, 0, kUnchanged},
    {"Tags", kTokenTags, 0, kUnchanged},
    {"LOD", kTokenLOD, 0, kUnchanged},
    {"Name", kTokenName, 0, kUnchanged},
    {"BindChannels", kTokenBindChannels, 0, kUnchanged},
    {"Cull", kTokenCull, 0, kUnchanged},
    {"ZWrite", kTokenZWrite, 0, kUnchanged},
    {"AlphaToMask", kTokenAlphaToMask, 0, kUnchanged},
    {"Offset", kTokenOffset, 0, kUnchanged},
    {"Lighting", kTokenLighting, 0, kUnchanged},
    {"SeparateSpecular", kTokenSeparateSpecular, 0, kUnchanged},
    {"Material", kTokenMaterial, 0, kUnchanged},
    {"Ambient", kTokenAmbient, 0, kUnchanged},
    {"Diffuse", kTokenDiffuse, 0, kUnchanged},
    {"Specular", kTokenSpecular, 0, kUnchanged},
    {"Emission", kTokenEmission, 0, kUnchanged},
    {"Shininess", kTokenShininess, 0, kUnchanged},
    {"Color", kTokenColor, 0, kUnchanged},
    {"On", kTokenOn, 0, kUnchanged},
    {"True", kTokenOn, 0, kUnchanged},
    {"Off", kTokenOff, 0, kUnchanged},
    {"False", kTokenOff, 0, kUnchanged},
    {"Front", kTokenCullMode, 1, kUnchanged},
    {"Back", kTokenCullMode, 2, kUnchanged},
    {"Pass", kTokenPass, 0, LexInitial},
    {"GrabPass", kTokenGrabPass, 0, LexInitial},
    {"UsePass", kTokenUsePass, 0, LexInitial},
    {"Program", kTokenProgram, 0, LexInitial},
    {"SubProgram", kTokenSubProgram, 0, LexInitial},
    {"Blend", kTokenBlend, 0, LexInitial},
    {"BlendOp", kTokenBlendOp, 0, LexInitial},
    {"Bind", kTokenBind, 0, LexBindTarget},
    {"ZTest", kTokenZTest, 0, LexCompare},
    {"AlphaTest", kTokenAlphaTest, 0, LexCompare},
    {"ColorMask", kTokenColorMaskKeyword, 0, LexColorMask},
    {"ColorMaterial", kTokenColorMaterial, 0, LexColorMaterial},
    {"Fog", kTokenFog, 0, LexFog},
    {"Stencil", kTokenStencil, 0, LexStencil},
    {"Zero", kTokenBlendFactor, 0, kUnchanged},
    {"One", kTokenBlendFactor, 1, kUnchanged},
    {"DstColor", kTokenBlendFactor, 2, kUnchanged},
    {"SrcColor", kTokenBlendFactor, 3, kUnchanged},
    {"OneMinusDstColor", kTokenBlendFactor, 4, kUnchanged},
    {"SrcAlpha", kTokenBlendFactor, 5, kUnchanged},
    {"OneMinusSrcColor", kTokenBlendFactor, 6, kUnchanged},
    {"DstAlpha", kTokenBlendFactor, 7, kUnchanged},
    {"OneMinusDstAlpha", kTokenBlendFactor, 8, kUnchanged},
    {"SrcAlphaSaturate", kTokenBlendFactor, 9, kUnchanged},
    {"OneMinusSrcAlpha", kTokenBlendFactor, 10, kUnchanged},
    {"ConstantColor", kTokenBlendFactor, 1, kUnchanged},
    {"ConstantAlpha", kTokenBlendFactor, 1, kUnchanged},
    {"OneMinusConstantColor", kTokenBlendFactor, 0, kUnchanged},
    {"OneMinusConstantAlpha", kTokenBlendFactor, 0, kUnchanged},
    {"Add", kTokenBlendOperation, 0, kUnchanged},
    {"Sub", kTokenBlendOperation, 1, kUnchanged},
    {"RevSub", kTokenBlendOperation, 2, kUnchanged},
    {"Min", kTokenBlendOperation, 3, kUnchanged},
    {"Max", kTokenBlendOperation, 4, kUnchanged},
    {"LogicalClear", kTokenBlendOperation, 5, kUnchanged},
    {"LogicalSet", kTokenBlendOperation, 6, kUnchanged},
    {"LogicalCopy", kTokenBlendOperation, 7, kUnchanged},
    {"LogicalCopyInverted", kTokenBlendOperation, 8, kUnchanged},
    {"LogicalNoop", kTokenBlendOperation, 9, kUnchanged},
    {"LogicalInvert", kTokenBlendOperation, 10, kUnchanged},
    {"LogicalAnd", kTokenBlendOperation, 11, kUnchanged},
    {"LogicalNand", kTokenBlendOperation, 12, kUnchanged},
    {"LogicalOr", kTokenBlendOperation, 13, kUnchanged},
    {"LogicalNor", kTokenBlendOperation, 14, kUnchanged},
    {"LogicalXor", kTokenBlendOperation, 15, kUnchanged},
    {"LogicalEquiv", kTokenBlendOperation, 16, kUnchanged},
    {"LogicalAndReverse", kTokenBlendOperation, 17, kUnchanged},
    {"LogicalAndInverted", kTokenBlendOperation, 18, kUnchanged},
    {"LogicalOrReverse", kTokenBlendOperation, 19, kUnchanged},
    {"LogicalOrInverted", kTokenBlendOperation, 20, kUnchanged},
};

// The dimension words switch to LexTextureOptions so that the words of a following { } block are
// read as texture options; the closing brace switches back. In a property such as _Tex ("T", Cube)
// = "" {} it is the final } that restores LexInitial. "2D" and "3D" start with a digit, so Scan
// matches them by hand instead of through the table lookup.
const Keyword kInitialAndTextureKeywords[] = {
    {"SetTexture", kTokenSetTexture, 0, LexTextureOptions},
    {"2D", kTokenTextureDimension, 2, LexTextureOptions},
    {"3D", kTokenTextureDimension, 3, LexTextureOptions},
    {"Cube", kTokenTextureDimension, 4, LexTextureOptions},
    {"Rect", kTokenTextureDimension, 2, LexTextureOptions},
    {"Any", kTokenTextureDimension, 5, LexTextureOptions},
    {"Float", kTokenFloat, 0, kUnchanged},
    {"Int", kTokenFloat, 0, kUnchanged},
    {"Vector", kTokenVector, 0, kUnchanged},
    {"Matrix", kTokenMatrix, 0, kUnchanged},
    {"Keywords", kTokenKeywords, 0, kUnchanged},
    {"ConstBuffer", kTokenConstBuffer, 0, kUnchanged},
    {"BindCB", kTokenBindCB, 0, kUnchanged},
    {"SetBuffer", kTokenSetBuffer, 0, kUnchanged},
    {"VectorInt", kTokenVectorInt, 0, kUnchanged},
    {"ScalarInt", kTokenScalarInt, 0, kUnchanged},
    {"VectorBool", kTokenVectorBool, 0, kUnchanged},
    {"ScalarBool", kTokenScalarBool, 0, kUnchanged},
};

// In this state "One" is kTokenOne, not the blend factor of the general list, which is not loaded
// here. The combiner sources must keep values 0 to 3, as Scan adds 4 for the form followed by
// "alpha".
const Keyword kTextureOptionKeywords[] = {
    {"Bind", kTokenBind, 0, kUnchanged},
    {"constantColor", kTokenConstantColor, 0, kUnchanged},
    {"combine", kTokenCombine, 0, kUnchanged},
    {"One", kTokenOne, 0, kUnchanged},
    {"Quad", kTokenQuad, 0, kUnchanged},
    {"Double", kTokenDouble, 0, kUnchanged},
    {"lerp", kTokenLerp, 0, kUnchanged},
    {"dot3", kTokenDot3, 0, kUnchanged},
    {"dot3rgba", kTokenDot3rgba, 0, kUnchanged},
    {"LightmapMode", kTokenLightmapMode, 0, kUnchanged},
    {"previous", kTokenCombinerSource, 0, kUnchanged},
    {"texture", kTokenCombinerSource, 1, kUnchanged},
    {"constant", kTokenCombinerSource, 2, kUnchanged},
    {"primary", kTokenCombinerSource, 3, kUnchanged},
    {"TexGen", kTokenTexGen, 0, LexTexGen},
};

// Each mode word leads back to LexTextureOptions, the state in which "TexGen" was read, so the
// remaining options of the block are still recognised.
const Keyword kTexGenKeywords[] = {
    {"SphereMap", kTokenTexGenMode, 1, LexTextureOptions},
    {"ObjectLinear", kTokenTexGenMode, 2, LexTextureOptions},
    {"EyeLinear", kTokenTexGenMode, 3, LexTextureOptions},
    {"CubeReflect", kTokenTexGenMode, 4, LexTextureOptions},
    {"CubeNormal", kTokenTexGenMode, 5, LexTextureOptions},
};

// The general list is not loaded in the fog state, so "Off" can be a fog mode here instead of
// kTokenOff. "Color" and "Range" keep their general tokens and are repeated for that reason.
const Keyword kFogKeywords[] = {
    {"Color", kTokenColor, 0, kUnchanged},       {"Mode", kTokenMode, 0, kUnchanged},
    {"Density", kTokenDensity, 0, kUnchanged},   {"Range", kTokenRange, 0, kUnchanged},
    {"Off", kTokenFogMode, 0, kUnchanged},       {"Linear", kTokenFogMode, 1, kUnchanged},
    {"Exp", kTokenFogMode, 2, kUnchanged},       {"Exp2", kTokenFogMode, 3, kUnchanged},
    {"Global", kTokenFogMode, -1, kUnchanged},
};

// Here "Pass" is a stencil setting and does not open a pass, and "Zero" is an operation instead of
// a blend factor. The state lasts until the closing brace, so no entry changes it.
const Keyword kStencilKeywords[] = {
    {"Ref", kTokenRef, 0, kUnchanged},
    {"ReadMask", kTokenReadMask, 0, kUnchanged},
    {"WriteMask", kTokenWriteMask, 0, kUnchanged},
    {"Comp", kTokenComp, 0, kUnchanged},
    {"CompFront", kTokenCompFront, 0, kUnchanged},
    {"CompBack", kTokenCompBack, 0, kUnchanged},
    {"Pass", kTokenStencilPass, 0, kUnchanged},
    {"Fail", kTokenFail, 0, kUnchanged},
    {"ZFail", kTokenZFail, 0, kUnchanged},
    {"PassFront", kTokenPassFront, 0, kUnchanged},
    {"FailFront", kTokenFailFront, 0, kUnchanged},
    {"ZFailFront", kTokenZFailFront, 0, kUnchanged},
    {"PassBack", kTokenPassBack, 0, kUnchanged},
    {"FailBack", kTokenFailBack, 0, kUnchanged},
    {"ZFailBack", kTokenZFailBack, 0, kUnchanged},
    {"Keep", kTokenStencilOperation, 0, kUnchanged},
    {"Zero", kTokenStencilOperation, 1, kUnchanged},
    {"Replace", kTokenStencilOperation, 2, kUnchanged},
    {"IncrSat", kTokenStencilOperation, 3, kUnchanged},
    {"DecrSat", kTokenStencilOperation, 4, kUnchanged},
    {"Invert", kTokenStencilOperation, 5, kUnchanged},
    {"IncrWrap", kTokenStencilOperation, 6, kUnchanged},
    {"DecrWrap", kTokenStencilOperation, 7, kUnchanged},
};

// The order carries meaning: AddCompare gives each word its index plus one, so "Never" is 1,
// "LEqual" is 4 and "Always" is 8.
const char* const kCompareWords[] = {"Never",   "Less",     "Equal",  "LEqual",
                                     "Greater", "NotEqual", "GEqual", "Always"};

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// '#' counts as a start so that a directive word such as "#line" is measured as one identifier
// before Scan decides what it is.
bool IsIdentifierStart(char c) { return IsLetter(c) || c == '_' || c == '#'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || IsDigit(c); }
// Wider than an identifier: spaces, parentheses, commas and dots may stand between the brackets of
// a property reference, after its first character.
bool IsPropRefChar(char c)
{
    return IsIdentifierChar(c) || c == ' ' || c == '(' || c == ')' || c == ',' || c == '.';
}
// '0' belongs to the mask letters although it sets no bit, so that a mask of "0" can switch off
// all channels.
bool IsMaskChar(char c)
{
    const char l = LowerAscii(c);
    return l == 'r' || l == 'g' || l == 'b' || l == 'a' || l == '0';
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = LowerAscii(c);
    return lower;
}

using KeywordMap = std::unordered_map<std::string, Keyword>;

// One lookup table per lexical state, keyed by the lower-cased word; built once.
struct StateTables
{
    // Indexed directly by LexState, so a state with a table must not be numbered above
    // LexColorMask. LexColorMaterial needs no table, because Scan handles it before any lookup.
    KeywordMap maps[LexColorMask + 1];

    static void Add(KeywordMap& map, const Keyword* begin, const Keyword* end, bool skipColor = false)
    {
        for (const Keyword* k = begin; k != end; ++k)
        {
            // Drops the general "Color" where the word has to mean a bind target. Without this the
            // general entry, being added first, would keep the place.
            if (skipColor && k->token == kTokenColor)
                continue;
            // emplace leaves an existing entry alone, so when two lists hold the same word the one
            // added first wins. The order of the calls in the constructor therefore counts.
            map.emplace(Lower(k->text), *k);
        }
    }
    template <size_t N>
    static void Add(KeywordMap& map, const Keyword (&table)[N], bool skipColor = false)
    {
        Add(map, table, table + N, skipColor);
    }
    // The state to go to differs by caller: a stencil block goes on after the compare word, while
    // ZTest and AlphaTest are done with it and return to LexInitial.
    static void AddCompare(KeywordMap& map, int stateAfter)
    {
        for (int i = 0; i < 8; ++i)
            map.emplace(Lower(kCompareWords[i]), Keyword{kCompareWords[i], kTokenCompareFunction, i + 1, stateAfter});
    }

    StateTables()
    {
        Add(maps[LexInitial], kGeneralKeywords);
        Add(maps[LexInitial], kInitialAndTextureKeywords);
        Add(maps[LexTextureOptions], kInitialAndTextureKeywords);
        Add(maps[LexTextureOptions], kTextureOptionKeywords);
        Add(maps[LexTexGen], kGeneralKeywords);
        Add(maps[LexTexGen], kTexGenKeywords);
        Add(maps[LexFog], kFogKeywords);
        Add(maps[LexStencil], kStencilKeywords);
        AddCompare(maps[LexStencil], kUnchanged);
        // The string and comma that may come between "Bind" and its target leave the state alone,
        // so the target word is still looked up in this table.
        Add(maps[LexBindTarget], kGeneralKeywords, true);
        static const char* const kTargets[] = {"Vertex", "Color", "Color0", "Normal", "TexCoord"};
        static const int kTargetValues[] = {1, 2, 2, 3, 4};
        for (int i = 0; i < 5; ++i)
            maps[LexBindTarget].emplace(Lower(kTargets[i]),
                                        Keyword{kTargets[i], kTokenBindTarget, kTargetValues[i], LexInitial});
        // Numbered targets follow the plain ones without overlap: texcoord0 to texcoord7 give 5 to
        // 12 and attr0 to attr15 give 13 to 28. For example "TexCoord3" is 8 and "Attr5" is 18.
        // Adding texture coordinates would run into the attribute range.
        for (int i = 0; i < 8; ++i)
            maps[LexBindTarget].emplace("texcoord" + std::to_string(i),
                                        Keyword{"TexCoordN", kTokenBindTarget, 5 + i, LexInitial});
        for (int i = 0; i < 16; ++i)
            maps[LexBindTarget].emplace("attr" + std::to_string(i),
                                        Keyword{"AttrN", kTokenBindTarget, 13 + i, LexInitial});
        // The general words are needed here because a compare function can be given as a property
        // reference, which does not change the state. In ZTest [_Z] ZWrite Off the word "ZWrite"
        // is still looked up in this table.
        Add(maps[LexCompare], kGeneralKeywords);
        AddCompare(maps[LexCompare], LexInitial);
        Add(maps[LexColorMask], kGeneralKeywords);
    }

    // Null when the word is no keyword of this state. The pointer stays valid, since the tables
    // are neither changed nor destroyed after they are built.
    const Keyword* Find(LexState state, std::string_view word) const
    {
        // Bounds the stack buffer below. The longest keyword now has 21 letters; one of more than
        // 32 would never be found.
        if (word.size() > 32)
            return nullptr;
        char lower[33];
        for (size_t i = 0; i < word.size(); ++i)
            lower[i] = LowerAscii(word[i]);
        auto found = maps[state].find(std::string(lower, word.size()));
        return found == maps[state].end() ? nullptr : &found->second;
    }
};

// Built on the first scan. The language guarantees a single initialisation even if several threads
// arrive here together.
const StateTables& Tables()
{
    // Kept for the life of the process: destroyed at exit, the tables would hand their nodes
    // back after the engine's memory manager has shut down.
    static const StateTables* tables = new StateTables();
    return *tables;
}

void* DefaultAllocate(size_t size) { return std::malloc(size); }
// EndScan releases the buffer with std::free, so a replacement has to return memory that std::free
// accepts, or null to make BeginScan fail.
Scanner::AllocateFunction s_Allocate = DefaultAllocate;

// A prefix test: it does not look at what follows the word, so a caller that needs a whole word
// has to check the length itself, as Scan does for directives.
bool MatchesIgnoringCase(const char* at, size_t available, const char* word)
{
    const size_t length = std::strlen(word);
    if (available < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (LowerAscii(at[i]) != LowerAscii(word[i]))
            return false;
    return true;
}
} // namespace

// Null restores the default. The setting is shared by all scanners, not kept per object.
void Scanner::SetAllocateFunctionForTesting(AllocateFunction allocate)
{
    s_Allocate = allocate ? allocate : DefaultAllocate;
}

// Reads an optional minus, digits and an optional fraction, stopping at the first other character,
// so no exponent or plus sign is understood. For "-2.5" the value goes 2, then 2 + 5 * 0.1 = 2.5,
// and the sign is applied last. Unlike strtod it does not depend on the locale's decimal point.
// Text without digits gives 0.
float StringToFloatSimple(const char* text, size_t length)
{
    size_t i = 0;
    bool negative = false;
    if (i < length && text[i] == '-')
    {
        negative = true;
        ++i;
    }
    double value = 0.0;
    for (; i < length && IsDigit(text[i]); ++i)
        value = value * 10.0 + (text[i] - '0');
    if (i < length && text[i] == '.')
    {
        ++i;
        double factor = 0.1;
        for (; i < length && IsDigit(text[i]); ++i)
        {
            value += (text[i] - '0') * factor;
            factor *= 0.1;
        }
    }
    return float(negative ? -value : value);
}

// Can be called again on the same object, since EndScan first releases an earlier buffer. The
// caller's text is copied and need not outlive the call. The size test comes before the allocation
// so that length + 2 cannot wrap round. On failure it returns false and m_Ended makes every later
// Next return kTokenEnd.
bool Scanner::BeginScan(const char* text, size_t length)
{
    EndScan();
    m_Line = 1;
    m_State = LexInitial;
    m_Pos = 0;
    m_Ended = false;
    // A copy with two NUL bytes after it, so look-ahead past the end reads NUL.
    if (length > SIZE_MAX - 2 || (m_Buffer = static_cast<char*>(s_Allocate(length + 2))) == nullptr)
    {
        ReportParseError("out of memory for the scan buffer");
        m_Length = 0;
        m_Ended = true;
        return false;
    }
    // For an empty text the pointer may be null, which memcpy must not be given even with length
    // 0.
    if (length > 0)
        std::memcpy(m_Buffer, text, length);
    m_Buffer[length] = 0;
    m_Buffer[length + 1] = 0;
    m_Length = length;
    return true;
}

// A repeated call has no further effect, because std::free accepts null. With the buffer gone,
// Next returns kTokenEnd until the next BeginScan.
void Scanner::EndScan()
{
    std::free(m_Buffer);
    m_Buffer = nullptr;
    m_Length = 0;
    m_Pos = 0;
}

// Always returns 0. The false passed to AddError marks an error; ReadMessageDirective passes true
// there for a #warning.
int Scanner::ReportParseError(const char* message)
{
    if (m_Errors)
        m_Errors->AddError(std::string("Parse error: ") + message, m_Line, false);
    return 0;
}

// Makes the end final. Scan also returns kTokenEnd in the middle of the text after a failed
// comment or directive, and without m_Ended another call would go on reading from there.
int Scanner::Next()
{
    if (m_Ended || m_Buffer == nullptr)
        return kTokenEnd;
    const int token = Scan();
    if (token == kTokenEnd)
        m_Ended = true;
    return token;
}

// Leaves 1 in m_Integer for "Emission" and 2 for "AmbientAndDiffuse"; the position moves on by the
// 8 or 17 letters of the word. If neither word follows, the rest of the text is consumed and the
// scan ends without an error message.
int Scanner::ScanColorMaterial()
{
    // Every character other than the two mode words is skipped, line breaks uncounted.
    while (m_Pos < m_Length)
    {
        const char* at = m_Buffer + m_Pos;
        const size_t available = m_Length - m_Pos;
        if (MatchesIgnoringCase(at, available, "Emission"))
        {
            m_Pos += 8;
            m_Integer = 1;
            m_State = LexInitial;
            return kTokenColorMaterialMode;
        }
        if (MatchesIgnoringCase(at, available, "AmbientAndDiffuse"))
        {
            m_Pos += 17;
            m_Integer = 2;
            m_State = LexInitial;
            return kTokenColorMaterialMode;
        }
        ++m_Pos;
    }
    return kTokenEnd;
}

// Entered just after the opening mark, hence depth 1. Comments nest, so each inner opening needs
// its own closing mark. A NUL byte counts as the end of the text here. The single-character
// look-ahead has no bounds check and relies on the NUL bytes BeginScan put after the text.
bool Scanner::SkipBlockComment()
{
    int depth = 1;
    for (;;)
    {
        if (m_Pos >= m_Length || m_Buffer[m_Pos] == 0)
        {
            ReportParseError("Block comment not closed (EOF in comment)");
            return false;
        }
        const char c = m_Buffer[m_Pos];
        if (c == '\n')
        {
            NextLine();
            ++m_Pos;
        }
        else if (c == '\r')
        {
            NextLine();
            ++m_Pos;
            // Takes the '\n' of a "\r\n" pair along, so that the pair counts as one line.
            if (m_Buffer[m_Pos] == '\n')
                ++m_Pos;
        }
        else if (c == '*')
        {
            while (m_Buffer[m_Pos] == '*')
                ++m_Pos;
            if (m_Buffer[m_Pos] == '/')
            {
                ++m_Pos;
                if (--depth == 0)
                    return true;
                if (m_Buffer[m_Pos] == '*')
                {
                    ++m_Pos;
                    ++depth;
                }
            }
        }
        else if (c == '/')
        {
            ++m_Pos;
            if (m_Buffer[m_Pos] == '*')
            {
                ++m_Pos;
                ++depth;
            }
        }
        else
            ++m_Pos;
    }
}

bool Scanner::ReadLineDirective()
{
    // At most 255 digits are read; a number that does not fit a line counter is refused rather
    // than wrapped.
    int64_t value = 0;
    bool tooLarge = false;
    int digits = 0;
    while (m_Pos < m_Length)
    {
        const char c = m_Buffer[m_Pos++];
        if (c == ' ' || c == '\t')
            continue;
        if (IsDigit(c) && digits < 255)
        {
            ++digits;
            // Once the value is too large it is no longer extended, so the 64-bit sum cannot
            // overflow however many digits follow; those digits are still consumed.
            if (!tooLarge)
            {
                value = value * 10 + (c - '0');
                if (value > INT_MAX)
                    tooLarge = true;
            }
            continue;
        }
        break;
    }
    if (tooLarge)
    {
        ReportParseError("#line number out of range");
        return false;
    }
    m_Line = int(value);
    return true;
}

// Takes the rest of the line as the message and needs a line break after it; a message that runs
// to the end of the text is reported as not terminated. A well-formed #error returns true like a
// #warning, so the scan goes on and the caller learns of it from the error list alone.
bool Scanner::ReadMessageDirective(bool isError)
{
    const char* notTerminated = isError ? "#error not terminated" : "#warning not terminated";
    while (m_Pos < m_Length && (m_Buffer[m_Pos] == ' ' || m_Buffer[m_Pos] == '\t'))
        ++m_Pos;
    if (m_Pos >= m_Length || m_Buffer[m_Pos] == '\r' || m_Buffer[m_Pos] == '\n' || m_Buffer[m_Pos] == 0)
    {
        ReportParseError(notTerminated);
        return false;
    }
    const size_t start = m_Pos;
    while (m_Pos < m_Length && m_Buffer[m_Pos] != '\r' && m_Buffer[m_Pos] != '\n')
        ++m_Pos;
    if (m_Pos >= m_Length)
    {
        ReportParseError(notTerminated);
        return false;
    }
    const std::string message(m_Buffer + start, m_Pos - start);
    ++m_Pos; // the one line-break character that ends the directive
    if (m_Errors)
        m_Errors->AddError(message, m_Line, !isError);
    return true;
}

// Measures each kind of token at the current position, takes the longest and only then moves
// m_Pos. The loop repeats for input that yields no token. Next has already made sure that there is
// a buffer.
int Scanner::Scan()
{
    const StateTables& tables = Tables();
    for (;;)
    {
        if (m_State == LexColorMaterial)
            return ScanColorMaterial();
        if (m_Pos >= m_Length)
            return kTokenEnd;

        const char* at = m_Buffer + m_Pos;
        const size_t available = m_Length - m_Pos;
        const char c = at[0];

        // White space and line breaks.
        if (c == ' ' || c == '\t')
        {
            while (m_Pos < m_Length && (m_Buffer[m_Pos] == ' ' || m_Buffer[m_Pos] == '\t'))
                ++m_Pos;
            continue;
        }
        if (c == '\r' || c == '\n')
        {
            // Both "\r\n" and "\n\r" are taken as one line break, while "\n\n" is two.
            const char other = c == '\r' ? '\n' : '\r';
            m_Pos += (available > 1 && at[1] == other) ? 2 : 1;
            NextLine();
            continue;
        }
        // The end of the text was tested above, so this NUL lies within it. It gives an error
        // token instead of the end, and scanning can continue behind it.
        if (c == 0)
        {
            ++m_Pos;
            return kTokenInvalidByte;
        }

        // Candidates by length; on equal length the earlier kind wins.
        size_t keywordLength = 0;
        const Keyword* keyword = nullptr;
        int keywordValue = 0;
        size_t identifierLength = 0;
        if (IsIdentifierStart(c))
        {
            while (identifierLength < available && IsIdentifierChar(at[identifierLength]))
                ++identifierLength;
            // The whole identifier is looked up, so "Passage" is not read as "Pass" with something
            // after it.
            keyword = tables.Find(m_State, std::string_view(at, identifierLength));
            if (keyword)
            {
                keywordLength = identifierLength;
                keywordValue = keyword->value;
            }
            // The two-word combiner sources: exactly one space before "alpha".
            if (keyword && keyword->token == kTokenCombinerSource && available > identifierLength + 5 &&
                at[identifierLength] == ' ' && MatchesIgnoringCase(at + identifierLength + 1,
                                                                   available - identifierLength - 1, "alpha"))
            {
                // "texture alpha" is 7 + 6 = 13 characters long and gets the value 1 + 4 = 5.
                keywordLength = identifierLength + 6;
                keywordValue = keyword->value + 4;
            }
        }
        static const Keyword kDimension2D = {"2D", kTokenTextureDimension, 2, LexTextureOptions};
        static const Keyword kDimension3D = {"3D", kTokenTextureDimension, 3, LexTextureOptions};
        // Only where a dimension is a keyword. There "2D" with length 2 beats the number "2" with
        // length 1; in other states the same text gives the number 2 and the identifier "D".
        if ((m_State == LexInitial || m_State == LexTextureOptions) && (c == '2' || c == '3') &&
            available > 1 && LowerAscii(at[1]) == 'd')
        {
            keyword = c == '2' ? &kDimension2D : &kDimension3D;
            keywordLength = 2;
            keywordValue = keyword->value;
        }
        size_t maskLength = 0;
        int maskValue = 0;
        // The letters may come in any order and be repeated, since each sets its own bit: "RGB"
        // gives 8 + 4 + 2 = 14, "RGBA" gives 15 and "0" gives 0.
        if (m_State == LexColorMask)
        {
            while (maskLength < available && IsMaskChar(at[maskLength]))
            {
                switch (LowerAscii(at[maskLength]))
                {
                case 'r': maskValue |= 8; break;
                case 'g': maskValue |= 4; break;
                case 'b': maskValue |= 2; break;
                case 'a': maskValue |= 1; break;
                default: break;
                }
                ++maskLength;
            }
        }

        // Counts only when the closing bracket is found after permitted characters; otherwise '['
        // becomes a token of its own.
        size_t propRefLength = 0;
        if (c == '[' && available > 1 && IsIdentifierStart(at[1]))
        {
            size_t i = 2;
            while (i < available && IsPropRefChar(at[i]))
                ++i;
            if (i < available && at[i] == ']')
                propRefLength = i + 1;
        }

        size_t numberLength = 0;
        {
            // "5", "5.", "-1.25" and ".5" are numbers. A lone "-" or "." has no digit, keeps
            // length 0 and becomes a single character. In "1e3" the number ends after "1", and
            // "e3" follows as an identifier.
            size_t i = c == '-' ? 1 : 0;
            size_t digits = 0;
            while (i < available && IsDigit(at[i]))
            {
                ++i;
                ++digits;
            }
            if (digits > 0)
            {
                if (i < available && at[i] == '.')
                {
                    ++i;
                    while (i < available && IsDigit(at[i]))
                        ++i;
                }
                numberLength = i;
            }
            else if (i < available && at[i] == '.' && i + 1 < available && IsDigit(at[i + 1]))
            {
                i += 1;
                while (i < available && IsDigit(at[i]))
                    ++i;
                numberLength = i;
            }
        }

        int directive = 0; // 1 line, 2 warning, 3 error
        if (c == '#' && !keyword)
        {
            // Comparing the full word length keeps "#lines" from being taken for "#line". Other
            // words that start with '#' come out as plain identifiers.
            const std::string_view word(at, identifierLength);
            if (word.size() == 5 && MatchesIgnoringCase(at, 5, "#line"))
                directive = 1;
            else if (word.size() == 8 && MatchesIgnoringCase(at, 8, "#warning"))
                directive = 2;
            else if (word.size() == 6 && MatchesIgnoringCase(at, 6, "#error"))
                directive = 3;
        }
        const size_t directiveLength = directive ? identifierLength : 0;

        size_t stringLength = 0;
        // There are no escape sequences: the next quote ends the string, which may span lines.
        // Without a closing quote before a NUL or the end, the opening quote is a token of its
        // own.
        if (c == '"')
        {
            size_t i = 1;
            while (i < available && at[i] != '"' && at[i] != 0)
                ++i;
            if (i < available && at[i] == '"')
                stringLength = i + 1;
        }

        const bool lineComment = c == '/' && available > 1 && at[1] == '/';
        const bool blockComment = c == '/' && available > 1 && at[1] == '*';

        // Longest match, earlier pattern kind on ties.
        enum Kind { kKeyword, kMask, kPropRef, kNumber, kDirective, kIdentifier, kString, kLineComment, kBlockComment, kSingle };
        // The fallback is one character of the kind listed last in the enum, so another match of
        // length 1, such as the identifier "x", replaces it. The enum order is the priority on
        // ties: with a colour mask awaited, "0" is a mask before it is a number, and "RGB" a mask
        // before it is an identifier. Length 0 means no match and cannot win.
        Kind best = kSingle;
        size_t bestLength = 1;
        auto consider = [&](Kind kind, size_t length) {
            if (length > bestLength || (length == bestLength && length > 0 && kind < best))
            {
                best = kind;
                bestLength = length;
            }
        };
        consider(kKeyword, keywordLength);
        consider(kMask, maskLength);
        consider(kPropRef, propRefLength);
        consider(kNumber, numberLength);
        consider(kDirective, directiveLength);
        consider(kIdentifier, identifierLength);
        consider(kString, stringLength);
        // Only the two opening characters compete, enough to beat the single '/'; the comment's
        // body is consumed in the switch below.
        if (lineComment)
            consider(kLineComment, 2);
        if (blockComment)
            consider(kBlockComment, 2);

        switch (best)
        {
        case kKeyword:
            m_Pos += keywordLength;
            m_Integer = keywordValue;
            // Takes effect from the next token on, so the word after "ZTest" is already looked up
            // in the compare table.
            if (keyword->stateAfter != kUnchanged)
                m_State = LexState(keyword->stateAfter);
            return keyword->token;
        case kMask:
            m_Pos += maskLength;
            m_Integer = maskValue;
            m_State = LexInitial;
            return kTokenColorMask;
        case kPropRef:
            // The text is stored without its brackets, but inner spaces are kept.
            m_Text.assign(at + 1, propRefLength - 2);
            m_Pos += propRefLength;
            return kTokenPropRef;
        case kNumber:
            m_Number = StringToFloatSimple(at, numberLength);
            m_Pos += numberLength;
            return kTokenNumber;
        case kDirective:
            m_Pos += directiveLength;
            // A directive yields no token, so scanning goes on; a malformed one ends the scan, its
            // reason already reported.
            if (directive == 1 ? !ReadLineDirective() : !ReadMessageDirective(directive == 3))
                return kTokenEnd;
            continue;
        case kIdentifier:
            m_Text.assign(at, identifierLength);
            m_Pos += identifierLength;
            return kTokenIdentifier;
        case kString:
            m_Text.assign(at + 1, stringLength - 2);
            // Lines inside the string are counted before the token is returned, so m_Line then
            // stands at the line where the string ends.
            for (char ch : m_Text)
                if (ch == '\n')
                    NextLine();
            m_Pos += stringLength;
            return kTokenString;
        case kLineComment:
            // Stops before the line break, leaving it for the loop above to count.
            while (m_Pos < m_Length && m_Buffer[m_Pos] != '\r' && m_Buffer[m_Pos] != '\n' && m_Buffer[m_Pos] != 0)
                ++m_Pos;
            continue;
        case kBlockComment:
            m_Pos += 2;
            if (!SkipBlockComment())
                return kTokenEnd;
            continue;
        case kSingle:
            ++m_Pos;
            // Ends the block states at the first closing brace; nested braces are not counted. The
            // other states are left through their own keywords or a mask.
            if (c == '}' && (m_State == LexTextureOptions || m_State == LexFog || m_State == LexStencil))
                m_State = LexInitial;
            // The cast keeps bytes above 127 positive. Single-character tokens thus stay within 1
            // to 255 and cannot equal kTokenInvalidByte.
            return static_cast<unsigned char>(c);
        }
    }
}
} // namespace Glyphon
