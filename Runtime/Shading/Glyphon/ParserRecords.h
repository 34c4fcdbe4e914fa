/*
 * Holds the parse tree of a shader: the shader owns subshaders, these own passes, and a normal
 * pass owns a program per slot with its sub-programs. Ownership runs through unique_ptr and plain
 * containers, so destroying the shader record frees the whole tree, and the owning records can be
 * moved but not copied. Settings that may come from a material are stored as a constant or a
 * property index and stay unresolved here. Pass code outside the tree reuses some of these types,
 * such as the texture stages and the program slots.
 */
#pragma once

#include "Runtime/Shading/Glyphon/ChannelBindings.h"
#include "Runtime/Shading/Glyphon/ShaderTags.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The parse tree: plain records the parser builds and the construction step reads and frees.
namespace Glyphon
{
// ASCII a-z to A-Z; names and tag values compare in upper case.
std::string ToUpperAscii(std::string text);
// Truncation toward zero that stays defined beyond the integer range (clamped, NaN gives 0).
int32_t TruncateToInt(float value);

// A number given literally or by reference to a property. The property index alone decides which:
// Constant(0) and Property(7) both hold value 0, but only the first is constant.
struct FloatOrProperty
{
    float value = 0.0f;
    int32_t property = -1; // -1: the value is a constant

    static FloatOrProperty Constant(float v) { return FloatOrProperty{v, -1}; }
    static FloatOrProperty Property(int32_t id) { return FloatOrProperty{0.0f, id}; }
    bool IsConstant() const { return property == -1; }
    // Compares both members, so equal numbers under different properties differ, and a NaN
    // constant doesn't equal itself.
    bool operator==(const FloatOrProperty&) const = default;
};

// Each component can be a constant or a scalar property of its own, so a colour may mix both,
// unless one vector property supplies the whole.
struct ColorOrProperty
{
    FloatOrProperty components[4];
    int32_t vectorProperty = -1; // when set, names a vector property supplying all four

    static ColorOrProperty Constant(float r, float g, float b, float a)
    {
        // Only the values are written; the property indices keep their default of -1, which is
        // what makes the result constant.
        ColorOrProperty c;
        c.components[0].value = r;
        c.components[1].value = g;
        c.components[2].value = b;
        c.components[3].value = a;
        return c;
    }
};

// A stencil face as parsed: pass, fail, depth-fail, compare.
struct ParserStencilFace
{
    FloatOrProperty pass, fail, zFail, compare;
};

// The settings of a pass as parsed. The initialisers here aren't the shader defaults: a plain
// ParserState has zTest 0 and fogMode 0, while SetDefaultPassState gives 4 and -1. Start from that
// function when a usable state is needed.
struct ParserState
{
    std::string name;
    FloatOrProperty zTest, zWrite, alphaTestFunction, alphaTestReference, shininess, cull;
    FloatOrProperty offsetFactor, offsetUnits;
    bool lighting = false;
    FloatOrProperty alphaToMask;
    FloatOrProperty blendSource, blendDestination, blendSourceAlpha, blendDestinationAlpha;
    FloatOrProperty blendOperation, blendOperationAlpha;
    FloatOrProperty colorMask;
    ColorOrProperty color, diffuse, ambient, specular, emission;
    bool separateSpecular = false;
    ParserStencilFace stencil, stencilFront, stencilBack;
    FloatOrProperty stencilReadMask, stencilWriteMask, stencilReference;
    FloatOrProperty fogStart, fogEnd, fogDensity;
    ColorOrProperty fogColor;
    int32_t fogMode = 0;
    int32_t colorMaterial = 0;
    ChannelBindings channels;
    TagMap tags;
    int32_t lod = 0;
};

// The defaults of the bottom state every shader starts from.
void SetDefaultPassState(ParserState& state);

constexpr uint32_t kDefaultColorCombiner = 0x01010000;
constexpr uint32_t kDefaultAlphaCombiner = 0x01050004;

// One fixed-function texture stage. The texture is a property name index, looked up in the sheet
// when the combiners are set, not a texture object.
struct TextureStage
{
    int32_t texture = -1;
    int32_t matrix = -1;
    uint32_t colorCombiner = kDefaultColorCombiner;
    uint32_t alphaCombiner = kDefaultAlphaCombiner;
    ColorOrProperty constantColor = ColorOrProperty::Constant(0, 0, 0, 0);
    // Tells an explicit constant colour from the default one. Without it, constantColor isn't
    // resolved and the device gets zeros for the stage.
    bool hasConstantColor = false;
};

struct ValueBinding
{
    std::string name;
    int32_t type = 0; // 0 float, 1 integer, 2 boolean
    int32_t index = 0;
    int32_t rowCount = 1;
};

struct MatrixBinding
{
    std::string name;
    int32_t index = 0;
    int32_t rowCount = 4;
};

struct TextureBinding
{
    std::string name;
    int32_t textureUnit = 0;
    int32_t samplerUnit = 0;
    int32_t dimension = 2;
};

struct BufferBinding
{
    std::string name;
    int32_t index = 0;
};

// Groups the bindings that live in one buffer. It is filled only while it is the last one
// declared, so its members must be added before the next buffer.
struct ConstantBuffer
{
    std::string name;
    std::vector<MatrixBinding> matrices;
    std::vector<ValueBinding> values;
    int32_t byteSize = 0;
};

// One compiled variant of a program with its bindings. The loose value and matrix lists hold what
// was added before any constant buffer was declared.
struct ParserSubProgram
{
    std::string text;
    ChannelBindings channels;
    // One mask for the whole keyword set of the variant; 0 until SetKeywords is called.
    uint64_t keywordMask = 0;
    std::vector<ValueBinding> values;
    std::vector<MatrixBinding> matrices;
    std::vector<TextureBinding> textures;
    std::vector<BufferBinding> buffers;
    std::vector<ConstantBuffer> constantBuffers;
    std::vector<BufferBinding> constantBufferBindings;

    void SetKeywords(const std::vector<std::string>& names);
    // Value and matrix bindings go into the last declared constant buffer when there is one.
    void AddValueBinding(int32_t type, int32_t index, int32_t rowCount, const std::string& name);
    void AddMatrixBinding(int32_t index, const std::string& name, int32_t rowCount);
    void AddTextureBinding(int32_t unit, const std::string& name, int32_t dimension, int32_t sampler);
    void AddConstantBuffer(const std::string& name, int32_t byteSize);
    void AddConstantBufferBinding(const std::string& name, int32_t index);
};

struct ParserProgram
{
    std::vector<std::unique_ptr<ParserSubProgram>> subPrograms;
};

// The values index the slot arrays directly. They start at 1, so slot 0 has no named kind, and the
// count of 6 includes it; loops over slots must accept empty entries.
enum ProgramKind
{
    kProgramVertex = 1,
    kProgramFragment = 2,
    kProgramGeometry = 3,
    kProgramHull = 4,
    kProgramDomain = 5,
    kProgramSlotCount = 6,
};

enum ParserPassType
{
    kParserPassNormal = 0,
    kParserPassUse = 1,
    kParserPassGrab = 2,
};

// Common base that lets a subshader keep different passes in one ordered list. The type says which
// derived record a pointer refers to, so each derived constructor must pass its own constant.
struct ParserBasePass
{
    explicit ParserBasePass(int32_t t) : type(t) {}
    // Must be virtual, because the passes are deleted through pointers to this base.
    virtual ~ParserBasePass() = default;
    int32_t type;
};

struct ParserPass : ParserBasePass
{
    // Copies the state, so later changes to the parser's current state don't reach a pass already
    // made.
    explicit ParserPass(const ParserState& s) : ParserBasePass(kParserPassNormal), state(s) {}
    ParserState state;
    std::vector<TextureStage> stages;
    // Indexed by ProgramKind; a null entry means the pass has no program of that kind.
    std::unique_ptr<ParserProgram> programs[kProgramSlotCount];
};

struct ParserUsePass : ParserBasePass
{
    explicit ParserUsePass(std::string n) : ParserBasePass(kParserPassUse), name(std::move(n)) {}
    std::string name;
};

struct ParserGrabPass : ParserBasePass
{
    ParserGrabPass() : ParserBasePass(kParserPassGrab) {}
    std::string name;
    std::string textureName;
    TagMap tags;
};

struct ParserSubShader
{
    std::vector<std::unique_ptr<ParserBasePass>> passes;
    TagMap tags;
    int32_t lod = 0;
};

enum PropertyKind
{
    kPropertyColor = 0,
    kPropertyVector = 1,
    kPropertyFloat = 2,
    kPropertyRange = 3,
    kPropertyTexture = 4,
};

// Single bits, so a property can carry both: 1 | 2 gives 3. A new flag needs the next free bit.
enum PropertyFlags
{
    kPropertyHideInInspector = 1 << 0,
    kPropertyPerRendererData = 1 << 1,
};

struct TextureDefault
{
    std::string matrixName;
    std::string defaultName;
    int32_t dimension = 5;
    int32_t texGenMode = 0;
};

struct ParserProperty
{
    // The two recognised attributes become flags; the others stay in order.
    ParserProperty(const std::string& name, const std::string& description, PropertyKind kind,
                   const std::vector<std::string>& attributes);

    std::string name;
    std::string description;
    std::vector<std::string> attributes;
    // Has no initialiser, so every constructor must set it.
    PropertyKind kind;
    uint32_t flags = 0;
    float defaultValue[4] = {0, 0, 0, 0};
    TextureDefault textureDefault;
};

// Root of the tree. Properties and dependencies are held by value, subshaders by owning pointer,
// all in the order they were added.
struct ParserShader
{
    std::vector<ParserProperty> properties;
    std::vector<std::unique_ptr<ParserSubShader>> subShaders;
    std::string name;
    std::string customEditor;
    std::string fallback;
    std::vector<std::pair<std::string, std::string>> dependencies;
    bool fallbackOff = false;
};

// The source channel names map to 0-5 in this order; the rest of the tree is plain data.
} // namespace Glyphon
