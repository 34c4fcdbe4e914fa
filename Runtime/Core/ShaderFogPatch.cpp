/*
 * Adds fog to a pair of GLSL shaders by inserting text at places found with plain searches,
 * without parsing. PatchShaderFog declares the fog variables in both sources, computes a fog
 * factor in the vertex shader once gl_Position is written, and redirects the fragment output into
 * a local variable that is blended with the fog before it reaches the real output. Two table
 * indices run through these steps: the dialect (varying or out/in) and whether the fog colour is
 * weighted per vertex. The other functions answer questions about varyings and uniform names or
 * replace text.
 */
#include "Runtime/Core/ShaderFogPatch.h"

namespace
{
// Declaration texts, indexed [outInDialect][perVertexColor].
constexpr std::string_view kVertexDeclarations[2][2] = {
    {
        "uniform highp vec4 _vorta_FogParams;\nuniform highp vec2 _vorta_FogDepth;\n"
        "varying lowp float _vorta_FogVar;\n",
        "uniform highp vec4 _vorta_FogParams;\nuniform highp vec2 _vorta_FogDepth;\n"
        "uniform lowp vec4 _vorta_FogColor;\n"
        "varying lowp vec4 _vorta_FogColorPreMul;\nvarying lowp vec4 _vorta_FogVar;\n",
    },
    {
        "uniform highp vec4 _vorta_FogParams;\nuniform highp vec2 _vorta_FogDepth;\n"
        "out lowp float _vorta_FogVar;\n",
        "uniform highp vec4 _vorta_FogParams;\nuniform highp vec2 _vorta_FogDepth;\n"
        "uniform lowp vec4 _vorta_FogColor;\n"
        "out lowp vec4 _vorta_FogColorPreMul;\nout lowp vec4 _vorta_FogVar;\n",
    },
};

// Indexed like kVertexDeclarations. The variables passed between the stages must keep the same
// names and types in both tables, or the program does not link.
constexpr std::string_view kFragmentDeclarations[2][2] = {
    {
        "uniform lowp vec4 _vorta_FogColor;\nvarying lowp float _vorta_FogVar;\n",
        "varying lowp vec4 _vorta_FogColorPreMul;\nvarying lowp vec4 _vorta_FogVar;\n",
    },
    {
        "uniform lowp vec4 _vorta_FogColor;\nin lowp float _vorta_FogVar;\n",
        "in lowp vec4 _vorta_FogColorPreMul;\nin lowp vec4 _vorta_FogVar;\n",
    },
};

// Vertex statements, indexed [fogMode - 1][perVertexColor]. The fog distance is the view-space
// depth, which the device gives as the weights of the clip position's z and w
// (_vorta_FogDepth): w under a perspective projection, a scaled and shifted z under an
// orthographic one, whose clip z stays within [-1, 1] at every distance.
constexpr std::string_view kVertexFogStatements[3][2] = {
    {
        "  _vorta_FogVar = clamp (_vorta_FogParams.z * dot (_vorta_FogDepth, gl_Position.zw) + "
        "_vorta_FogParams.w, 0.0, 1.0);\n",
        "  _vorta_FogVar = vec4(clamp (_vorta_FogParams.z * dot (_vorta_FogDepth, gl_Position.zw) + "
        "_vorta_FogParams.w, 0.0, 1.0)); _vorta_FogVar.a = 1.0;\n"
        "  _vorta_FogColorPreMul = _vorta_FogColor * (vec4(1.0)-_vorta_FogVar);\n",
    },
    {
        "  float _patchFog = _vorta_FogParams.y * dot (_vorta_FogDepth, gl_Position.zw);\n"
        "  _vorta_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n",
        "  float _patchFog = _vorta_FogParams.y * dot (_vorta_FogDepth, gl_Position.zw);\n"
        "  _vorta_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _vorta_FogVar.a = 1.0;\n"
        "  _vorta_FogColorPreMul = _vorta_FogColor * (vec4(1.0)-_vorta_FogVar);\n",
    },
    {
        "  float _patchFog = _vorta_FogParams.x * dot (_vorta_FogDepth, gl_Position.zw);\n"
        "  _patchFog = _patchFog * _patchFog;\n"
        "  _vorta_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n",
        "  float _patchFog = _vorta_FogParams.x * dot (_vorta_FogDepth, gl_Position.zw);\n"
        "  _patchFog = _patchFog * _patchFog;\n"
        "  _vorta_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _vorta_FogVar.a = 1.0;\n"
        "  _vorta_FogColorPreMul = _vorta_FogColor * (vec4(1.0)-_vorta_FogVar);\n",
    },
};

constexpr std::string_view kFragColorVariable = "_patchFragColor";
constexpr std::string_view kFragColorDeclaration = "lowp vec4 _patchFragColor;\n";
constexpr std::string_view kFragBlendStatements[2] = {
    "  _patchFragColor.rgb = mix (_vorta_FogColor.rgb, _patchFragColor.rgb, _vorta_FogVar); ",
    "  _patchFragColor = _patchFragColor * _vorta_FogVar + _vorta_FogColorPreMul; ",
};
constexpr std::string_view kFragOutputAssignment = " = _patchFragColor;\n";

// Declarations switch from "varying" to "out"/"in" at this language version.
constexpr int kFirstOutInVersion = 150;

bool IsGLSLSpace(char c)
{
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

// Returns text.size() when only white space is left, so callers check the bound before they index.
size_t SkipSpace(std::string_view text, size_t pos)
{
    while (pos < text.size() && IsGLSLSpace(text[pos]))
        ++pos;
    return pos;
}

// The first character that is neither white space nor part of a preprocessor line.
size_t FindDeclarationPoint(std::string_view text)
{
    size_t pos = 0;
    for (;;)
    {
        pos = SkipSpace(text, pos);
        if (pos >= text.size() || text[pos] != '#')
            return pos;
        // Stops on the line break itself, which SkipSpace passes in the next round.
        while (pos < text.size() && text[pos] != '\n')
            ++pos;
    }
}

// The directive must be the first thing in the text apart from white space, otherwise the result
// is 0 and the "varying" dialect is used. "#version 300 es" gives 300 and so "out"/"in"; "#version
// 100" gives 100 and so "varying".
int ReadVersion(std::string_view text)
{
    size_t pos = SkipSpace(text, 0);
    if (pos < text.size() && text[pos] == '#')
        pos = SkipSpace(text, pos + 1);
    constexpr std::string_view kVersion = "version";
    if (text.substr(pos, kVersion.size()) != kVersion)
        return 0;
    pos = SkipSpace(text, pos + kVersion.size());
    int version = 0;
    // Real versions have three digits; stop before a long digit run could overflow.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && version < 100000)
        version = version * 10 + (text[pos++] - '0');
    return version;
}

// Just past the ';' that ends the statement at pos and the line breaks after it; npos when the
// statement has no end or nothing follows it.
size_t FindStatementEnd(std::string_view text, size_t pos)
{
    pos = text.find(';', pos);
    if (pos == std::string_view::npos)
        return pos;
    ++pos;
    while (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r'))
        ++pos;
    return pos < text.size() ? pos : std::string_view::npos;
}
} // namespace

// Edits both texts in place. Each false return comes after the declarations went in, so on failure
// the sources are no longer the ones passed in.
bool PatchShaderFog(LabeledString& vertexSource, LabeledString& fragmentSource, int fogMode,
                    bool perVertexColor)
{
    const size_t vertexInsertAt = FindDeclarationPoint(vertexSource);
    const size_t fragmentInsertAt = FindDeclarationPoint(fragmentSource);
    // One source decides the dialect for both, so the two stages are declared with matching
    // keywords.
    const int version = ReadVersion(perVertexColor ? vertexSource : fragmentSource);
    const int dialect = version >= kFirstOutInVersion ? 1 : 0;
    const int variant = perVertexColor ? 1 : 0;

    vertexSource.insert(vertexInsertAt, kVertexDeclarations[dialect][variant]);
    fragmentSource.insert(fragmentInsertAt, kFragmentDeclarations[dialect][variant]);

    const size_t positionWrite = vertexSource.find("gl_Position");
    if (positionWrite == LabeledString::npos)
        return false;
    const size_t afterPositionWrite = FindStatementEnd(vertexSource, positionWrite);
    if (afterPositionWrite == std::string_view::npos)
        return false;
    // The fog statements read gl_Position.zw and therefore go behind the statement that writes it.
    // Only these modes have a row in the table.
    if (fogMode >= kFogLinear && fogMode <= kFogExp2)
        vertexSource.insert(afterPositionWrite, kVertexFogStatements[fogMode - 1][variant]);

    std::string_view outputName = "gl_FragData[0]";
    size_t outputWrite = fragmentSource.find(outputName);
    if (outputWrite == LabeledString::npos)
    {
        outputName = "gl_FragColor";
        outputWrite = fragmentSource.find(outputName);
        if (outputWrite == LabeledString::npos)
            return false;
    }
    // The replacement begins at the first occurrence, so outputWrite still points at the start of
    // the same statement afterwards.
    ReplaceAllOccurrences(fragmentSource, outputName, kFragColorVariable, outputWrite);

    size_t statementEnd = FindStatementEnd(fragmentSource, outputWrite);
    if (statementEnd == std::string_view::npos)
        return false;

    const size_t blockOrStatement = fragmentSource.find_last_of("{;", outputWrite);
    // The local variable is declared right before the output statement, behind the nearest '{' or
    // ';', so it is in scope for the assignment.
    const size_t declareAt =
        SkipSpace(fragmentSource, blockOrStatement == LabeledString::npos ? 0 : blockOrStatement + 1);
    fragmentSource.insert(declareAt, kFragColorDeclaration);
    // The declaration was inserted ahead of the output statement, so the end found earlier moves
    // on by its length.
    statementEnd += kFragColorDeclaration.size();

    LabeledString blend(kFragBlendStatements[variant]);
    blend.append(outputName);
    blend.append(kFragOutputAssignment);
    // For example, "gl_FragColor = c;" has become the declaration followed by "_patchFragColor =
    // c;", and now gains the blend and "gl_FragColor = _patchFragColor;" behind it.
    fragmentSource.insert(statementEnd, blend);
    return true;
}

bool CanAddFogVaryings(std::string_view vertexSource, int maxVaryingVectors)
{
    constexpr std::string_view kVarying = "varying ";
    long long count = 0;
    for (size_t pos = vertexSource.find(kVarying); pos != std::string_view::npos;
         pos = vertexSource.find(kVarying, pos + kVarying.size()))
        ++count;
    // The 2 covers the per-vertex variant, which adds a factor and a premultiplied colour; the
    // other variant adds one varying. With a limit of 8, a source with 6 varyings passes and one
    // with 7 does not.
    return count + 2 <= maxVaryingVectors;
}

bool IsArrayUniformName(const char* name, size_t length, int arraySize, bool* endsWithIndex)
{
    // At least one character must precede "[0]", so a bare "[0]" does not count. "lights[0]" of
    // size 1 is an array, and so is "lights" of size 4, though endsWithIndex is then false.
    const bool endsWithZeroIndex =
        name != nullptr && length >= 4 && std::string_view(name + length - 3, 3) == "[0]";
    if (endsWithIndex != nullptr)
        *endsWithIndex = endsWithZeroIndex;
    return arraySize > 1 || endsWithZeroIndex;
}

void ReplaceAllOccurrences(LabeledString& text, std::string_view what, std::string_view with,
                           size_t startPosition)
{
    // An empty search text matches at every position, so the loop below would never end.
    if (what.empty())
        return;
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again: "a" to "aa" turns "ba" into "baa" and stops.
    for (size_t pos = text.find(what, startPosition); pos != LabeledString::npos;
         pos = text.find(what, pos + with.size()))
        text.replace(pos, what.size(), with);
}
