/*
 * Turns shader text into a ParserShader by recursive descent with one token of lookahead.
 * ParseShaderText starts the scanner and runs one Parser, whose methods return false on failure,
 * so the first syntax error unwinds the whole parse. Render state lives on a stack: categories,
 * sub-shaders and passes start from a copy of the enclosing state, change it, and drop it when
 * they close. Program blocks are gathered in slots that the enclosing pass collects at its closing
 * brace. The shader's name is also kept in one global, which outlives a failed parse.
 */
#include "Runtime/Shading/Glyphon/GlyphonParser.h"

#include "Runtime/Shading/FastPropertyName.h"
#include "Runtime/Shading/Glyphon/GlyphonScanner.h"
#include "Runtime/Shading/Glyphon/ShaderErrors.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <new>

namespace Glyphon
{
namespace
{
// Set as soon as the name is read and left in place afterwards, even when the parse fails. Each
// call to ParseShaderText clears it first.
std::string s_CurrentShaderName;

// The parser asks this before calling ParseStateCommand, so each token listed here needs a case in
// that method's switch; one without it would end the parse as a syntax error.
bool IsStateCommand(int token)
{
    switch (token)
    {
    case kTokenLOD: case kTokenName: case kTokenTags: case kTokenBindChannels: case kTokenMaterial:
    case kTokenFog: case kTokenStencil: case kTokenColor: case kTokenLighting:
    case kTokenSeparateSpecular: case kTokenAlphaToMask: case kTokenZWrite: case kTokenZTest:
    case kTokenColorMaterial: case kTokenColorMaskKeyword: case kTokenAlphaTest: case kTokenCull:
    case kTokenBlend: case kTokenBlendOp: case kTokenOffset: case kTokenProgram:
        return true;
    default:
        return false;
    }
}

// One token read ahead, with the scanner's values for it copied out. A negative token marks the
// slot as empty, so the scanner's token codes must not be negative.
struct Lookahead
{
    int token = -1;
    std::string text;
    float number = 0;
    int integer = 0;
    int line = 0;
};

// One Parser serves one text: m_Result and m_Symbols are not reset, and an error path leaves the
// symbol count and the state stack as they were. A method that returns false has failed for good,
// and callers pass the false straight up.
class Parser
{
public:
    Parser(Scanner& scanner, ShaderErrors& errors, ParserShader& shader, int rendererKind)
        : m_Scanner(scanner), m_Errors(errors), m_Shader(shader), m_RendererKind(rendererKind)
    {
        // The bottom state holds the defaults that categories, sub-shaders and passes start from.
        // PopState refuses to remove it, so Top is valid throughout.
        ParserState root;
        SetDefaultPassState(root);
        m_States.push_back(std::make_unique<ParserState>(root));
    }

    int Run()
    {
        if (!ParseShader() && m_Result == kParseOK)
            m_Result = kParseSyntaxError;
        return m_Result;
    }

private:
    // Tokens -----------------------------------------------------------------------------------
    int Peek()
    {
        // The scanner advances only when the slot is empty, so repeated calls to Peek return the
        // same token.
        if (m_Look.token < 0)
        {
            m_Look.token = m_Scanner.Next();
            m_Look.text = m_Scanner.GetText();
            m_Look.number = m_Scanner.GetNumber();
            m_Look.integer = m_Scanner.GetInteger();
        }
        return m_Look.token;
    }
    Lookahead Take()
    {
        Peek();
        Lookahead taken = std::move(m_Look);
        // Resetting the slot puts token back to -1; without this the next Peek would return the
        // token just taken.
        m_Look = Lookahead();
        return taken;
    }
    bool Fail()
    {
        // Only the first failure is reported and kept. The return value is always false, so that
        // callers can write return Fail().
        if (m_Result == kParseOK)
        {
            m_Scanner.ReportParseError("syntax error");
            m_Result = kParseSyntaxError;
        }
        return false;
    }
    bool Expect(int token)
    {
        if (Peek() != token)
            return Fail();
        Take();
        return true;
    }
    bool ExpectText(int token, std::string& text)
    {
        if (Peek() != token)
            return Fail();
        text = Take().text;
        return true;
    }
    bool ExpectNumber(float& number)
    {
        if (Peek() != kTokenNumber)
            return Fail();
        number = Take().number;
        return true;
    }
    bool ExpectInteger(int token, int& value)
    {
        if (Peek() != token)
            return Fail();
        value = Take().integer;
        return true;
    }

    // Nesting is bounded like a grammar stack of kMaxParserSymbols entries.
    bool Enter(int symbols)
    {
        // Each open construct adds its share: the shader 3, a category, sub-shader or pass 5, a
        // state block 3. A stencil block in a pass in a sub-shader in one category makes 3 + 5 + 5
        // + 5 + 3 = 21. A total of exactly kMaxParserSymbols is still accepted.
        m_Symbols += symbols;
        if (m_Symbols > kMaxParserSymbols)
        {
            if (m_Result == kParseOK)
            {
                m_Scanner.ReportParseError("memory exhausted");
                m_Result = kParseStackExhausted;
            }
            return false;
        }
        return true;
    }
    // Called on success paths only, with the number given to Enter; after an error the count no
    // longer matters.
    void Leave(int symbols) { m_Symbols -= symbols; }

    // States -----------------------------------------------------------------------------------
    ParserState& Top() { return *m_States.back(); }
    // The new top starts as a copy, which is how nested constructs inherit state. Each state is
    // its own heap object, so references to outer states stay valid while the stack grows.
    [[gnu::noinline]] void PushState() { m_States.push_back(std::make_unique<ParserState>(Top())); }
    [[gnu::noinline]] void PopState()
    {
        if (m_States.size() > 1)
            m_States.pop_back();
    }

    // Structure --------------------------------------------------------------------------------
    bool ParseShader()
    {
        if (!Enter(3) || !Expect(kTokenShader) || !ExpectText(kTokenString, m_Shader.name))
            return false;
        // Stored before the body is parsed, so the name is available even if a later part of the
        // text fails.
        s_CurrentShaderName = m_Shader.name;
        if (!Expect('{'))
            return false;
        if (Peek() == kTokenProperties && !ParseProperties())
            return false;
        if (!ParseBodyItems())
            return false;
        if (!Expect('}'))
            return false;
        return Expect(kTokenEnd);
    }

    // Reads items in any order until a token that begins none of them. That token is left unread
    // for the caller, which expects a closing brace there.
    bool ParseBodyItems()
    {
        for (;;)
        {
            switch (Peek())
            {
            case kTokenCategory:
                if (!ParseCategory())
                    return false;
                break;
            case kTokenSubShader:
                if (!ParseSubShader())
                    return false;
                break;
            case kTokenFallback:
                if (!ParseFallback())
                    return false;
                break;
            case kTokenDependency:
                if (!ParseDependency())
                    return false;
                break;
            case kTokenCustomEditor:
                Take();
                if (!ExpectText(kTokenString, m_Shader.customEditor))
                    return false;
                break;
            default:
                return true;
            }
        }
    }

    [[gnu::noinline]] bool ParseDependency()
    {
        Take();
        std::string name, value;
        if (!ExpectText(kTokenString, name) || !Expect('=') || !ExpectText(kTokenString, value))
            return false;
        m_Shader.dependencies.emplace_back(name, value);
        return true;
    }

    [[gnu::noinline]] bool ParseFallback()
    {
        Take();
        if (Peek() == kTokenOff)
        {
            Take();
            m_Shader.fallbackOff = true;
            return true;
        }
        if (!ExpectText(kTokenString, m_Shader.fallback))
            return false;
        if (Peek() == ',')
        {
            Take();
            float ignored;
            return ExpectNumber(ignored);
        }
        return true;
    }

    // Categories nest: this and ParseBodyItems are the frames a deep nesting repeats, so what
    // they call is kept out of line and the repeated frames stay small.
    bool ParseCategory()
    {
        constexpr int kSymbols = 5;
        Take();
        if (!Expect('{') || !Enter(kSymbols))
            return false;
        // The category's commands change this copy, so they reach the items inside the braces and
        // vanish at PopState.
        PushState();
        // Commands must come before the nested items: after ParseBodyItems a command stands where
        // the closing brace is expected, and fails.
        while (IsStateCommand(Peek()))
            if (!ParseStateCommand())
                return false;
        if (!ParseBodyItems() || !Expect('}'))
            return false;
        PopState();
        Leave(kSymbols);
        return true;
    }

    // Commands and passes may be mixed. A Pass block copies the state at the point where it opens,
    // so a command affects the blocks after it and not those before.
    [[gnu::noinline]] bool ParseSubShader()
    {
        constexpr int kSymbols = 5;
        Take();
        if (!Expect('{') || !Enter(kSymbols))
            return false;
        PushState();
        auto subShader = std::make_unique<ParserSubShader>();
        // A closing brace is accepted only directly after a pass. An empty sub-shader, or one
        // whose last item is a state command, is therefore a syntax error.
        bool lastWasPass = false;
        for (;;)
        {
            const int token = Peek();
            if (IsStateCommand(token))
            {
                if (!ParseStateCommand())
                    return false;
                lastWasPass = false;
            }
            else if (token == kTokenPass || token == kTokenGrabPass || token == kTokenUsePass)
            {
                std::unique_ptr<ParserBasePass> pass;
                if (!ParsePassItem(pass))
                    return false;
                subShader->passes.push_back(std::move(pass));
                lastWasPass = true;
            }
            else if (token == '}' && lastWasPass)
                break;
            else
                return Fail();
        }
        Take();
        // Tags and LOD are read at the closing brace, so they include commands given between
        // passes and values inherited from categories. This must come before PopState discards
        // them.
        subShader->tags = Top().tags;
        subShader->lod = Top().lod;
        PopState();
        m_Shader.subShaders.push_back(std::move(subShader));
        Leave(kSymbols);
        return true;
    }

    bool ParsePassItem(std::unique_ptr<ParserBasePass>& out)
    {
        const int token = Take().token;
        if (token == kTokenUsePass)
        {
            std::string name;
            if (!ExpectText(kTokenString, name))
                return false;
            out = std::make_unique<ParserUsePass>(name);
            return true;
        }
        if (token == kTokenGrabPass)
            return ParseGrabPass(out);
        return ParsePass(out);
    }

    // A grab pass has its own small item list and takes no copy of the render state. Items may
    // come in any order; a later name or texture string replaces an earlier one, while tags are
    // merged.
    bool ParseGrabPass(std::unique_ptr<ParserBasePass>& out)
    {
        if (!Expect('{'))
            return false;
        auto grab = std::make_unique<ParserGrabPass>();
        for (;;)
        {
            const int token = Peek();
            if (token == kTokenTags)
            {
                Take();
                TagMap tags;
                if (!ParseTagBlock(tags))
                    return false;
                MergeTags(grab->tags, tags);
            }
            else if (token == kTokenName)
            {
                Take();
                std::string name;
                if (!ExpectText(kTokenString, name))
                    return false;
                grab->name = ToUpperAscii(name);
            }
            else if (token == kTokenString)
                grab->textureName = Take().text;
            else if (token == '}')
                break;
            else
                return Fail();
        }
        Take();
        out = std::move(grab);
        return true;
    }

    bool ParsePass(std::unique_ptr<ParserBasePass>& out)
    {
        constexpr int kSymbols = 5;
        if (!Expect('{') || !Enter(kSymbols))
            return false;
        PushState();
        // Clearing the slots keeps out programs left from an earlier point, so the pass receives
        // only those parsed inside its own braces.
        for (auto& slot : m_ProgramSlots)
            slot.reset();
        while (IsStateCommand(Peek()))
            if (!ParseStateCommand())
                return false;
        std::vector<TextureStage> stages;
        // Texture stages end the pass: once one has been read, only more stages or the closing
        // brace may follow.
        while (Peek() == kTokenSetTexture)
        {
            TextureStage stage;
            if (!ParseSetTexture(stage))
                return false;
            stages.push_back(stage);
        }
        if (!Expect('}'))
            return false;
        // The pass is built from the current top state, so this has to happen before PopState.
        auto pass = std::make_unique<ParserPass>(Top());
        for (int i = 0; i < kProgramSlotCount; ++i)
            pass->programs[i] = std::move(m_ProgramSlots[i]);
        pass->stages = std::move(stages);
        PopState();
        out = std::move(pass);
        Leave(kSymbols);
        return true;
    }

    bool ParseTagBlock(TagMap& tags)
    {
        if (!Expect('{'))
            return false;
        for (;;)
        {
            const int token = Peek();
            if (token == '}')
            {
                Take();
                return true;
            }
            if (token != kTokenIdentifier && token != kTokenString)
                return Fail();
            const std::string name = Take().text;
            std::string value;
            // Expecting the name's own token kind for the value means that both are strings or
            // both are identifiers; a mixed pair fails.
            if (!Expect('=') || !ExpectText(token, value))
                return false;
            tags[GetShaderTagID(name)] = GetShaderTagID(value);
        }
    }

    // Properties -------------------------------------------------------------------------------
    bool ParseProperties()
    {
        Take();
        if (!Expect('{'))
            return false;
        while (Peek() == kTokenPropRef || Peek() == kTokenIdentifier)
            if (!ParseProperty())
                return false;
        return Expect('}');
    }

    bool ParseVector(float (&out)[4])
    {
        if (!Expect('(') || !ExpectNumber(out[0]) || !Expect(',') || !ExpectNumber(out[1]) ||
            !Expect(',') || !ExpectNumber(out[2]))
            return false;
        // The fourth component is optional: (1, 0, 0) gives 1, 0, 0, 1.
        out[3] = 1.0f;
        if (Peek() == ',')
        {
            Take();
            if (!ExpectNumber(out[3]))
                return false;
        }
        return Expect(')');
    }

    bool ParseProperty()
    {
        std::vector<std::string> attributes;
        while (Peek() == kTokenPropRef)
            attributes.push_back(Take().text);
        std::string name, description;
        if (!ExpectText(kTokenIdentifier, name) || !Expect('(') ||
            !ExpectText(kTokenString, description) || !Expect(','))
            return false;
        // The type token is kept whole, because its integer is needed for textures after further
        // tokens have been taken.
        const Lookahead type = Take();
        float values[4] = {0, 0, 0, 0};
        switch (type.token)
        {
        case kTokenColor:
        case kTokenVector:
        {
            if (!Expect(')') || !Expect('=') || !ParseVector(values))
                return false;
            ParserProperty property(name, description,
                                    type.token == kTokenColor ? kPropertyColor : kPropertyVector, attributes);
            std::memcpy(property.defaultValue, values, sizeof(values));
            m_Shader.properties.push_back(std::move(property));
            return true;
        }
        case kTokenFloat:
        {
            if (!Expect(')') || !Expect('='))
                return false;
            // A float declared with a parenthesised default becomes a vector property: a default
            // of (2, 3, 4) is stored as 2, 3, 4, 1.
            if (Peek() == '(')
            {
                if (!ParseVector(values))
                    return false;
                ParserProperty property(name, description, kPropertyVector, attributes);
                std::memcpy(property.defaultValue, values, sizeof(values));
                m_Shader.properties.push_back(std::move(property));
                return true;
            }
            if (!ExpectNumber(values[0]))
                return false;
            ParserProperty property(name, description, kPropertyFloat, attributes);
            property.defaultValue[0] = values[0];
            m_Shader.properties.push_back(std::move(property));
            return true;
        }
        case kTokenRange:
        {
            float minimum, maximum, value;
            // The first closing parenthesis ends the range, the second the property's own list.
            if (!Expect('(') || !ExpectNumber(minimum) || !Expect(',') || !ExpectNumber(maximum) ||
                !Expect(')') || !Expect(')') || !Expect('=') || !ExpectNumber(value))
                return false;
            ParserProperty property(name, description, kPropertyRange, attributes);
            // The default comes first, then the limits: a range of 0 to 10 with the value 3 is
            // stored as 3, 0, 10, and the last element is not set here.
            property.defaultValue[0] = value;
            property.defaultValue[1] = minimum;
            property.defaultValue[2] = maximum;
            m_Shader.properties.push_back(std::move(property));
            return true;
        }
        case kTokenTextureDimension:
        {
            TextureDefault texture;
            if (!Expect(')') || !Expect('=') || !ExpectText(kTokenString, texture.defaultName))
                return false;
            if (Peek() == '{')
            {
                Take();
                if (!ParseTextureOptions(texture))
                    return false;
            }
            texture.dimension = type.integer;
            ParserProperty property(name, description, kPropertyTexture, attributes);
            property.textureDefault = texture;
            m_Shader.properties.push_back(std::move(property));
            return true;
        }
        default:
            return Fail();
        }
    }

    bool ParseTextureOptions(TextureDefault& texture)
    {
        for (;;)
        {
            const int token = Peek();
            if (token == '}')
            {
                Take();
                return true;
            }
            Take();
            // Dimension and lightmap words are accepted in the block and leave the record
            // unchanged; the dimension is the one given by the property's type.
            if (token == kTokenTextureDimension || token == kTokenLightmapMode)
                continue;
            if (token == kTokenTexGen)
            {
                if (!ExpectInteger(kTokenTexGenMode, texture.texGenMode))
                    return false;
                continue;
            }
            if (token == kTokenMatrix)
            {
                if (!ExpectText(kTokenPropRef, texture.matrixName))
                    return false;
                continue;
            }
            return Fail();
        }
    }

    // Values -----------------------------------------------------------------------------------
    static FloatOrProperty PropertyValue(const std::string& name)
    {
        return FloatOrProperty::Property(FastPropertyName(name.c_str()).index);
    }

    bool ParseValue(FloatOrProperty& out)
    {
        const int token = Peek();
        if (token == kTokenNumber)
            out = FloatOrProperty::Constant(Take().number);
        else if (token == kTokenPropRef)
            out = PropertyValue(Take().text);
        else
            return Fail();
        return true;
    }

    // A token carrying an integer value, or a property reference.
    bool ParseTokenValue(int valueToken, FloatOrProperty& out)
    {
        const int token = Peek();
        // Each caller names one keyword family, so a compare function is refused where a blend
        // factor is wanted. A plain number is refused as well.
        if (token == valueToken)
            out = FloatOrProperty::Constant(float(Take().integer));
        else if (token == kTokenPropRef)
            out = PropertyValue(Take().text);
        else
            return Fail();
        return true;
    }

    bool ParseColor(ColorOrProperty& out)
    {
        if (Peek() == kTokenPropRef)
        {
            // A reference covers the whole colour, so the components are set to constant zero and
            // vectorProperty carries the id.
            out = ColorOrProperty::Constant(0, 0, 0, 0);
            out.vectorProperty = FastPropertyName(Take().text.c_str()).index;
            return true;
        }
        // Built in a local so that out keeps its old value if a component fails to parse. Each
        // component may itself be a property reference, and a missing alpha is 1.
        ColorOrProperty color;
        if (!Expect('(') || !ParseValue(color.components[0]) || !Expect(',') ||
            !ParseValue(color.components[1]) || !Expect(',') || !ParseValue(color.components[2]))
            return false;
        color.components[3] = FloatOrProperty::Constant(1.0f);
        if (Peek() == ',')
        {
            Take();
            if (!ParseValue(color.components[3]))
                return false;
        }
        if (!Expect(')'))
            return false;
        out = color;
        return true;
    }

    // On and Off become the numbers 1 and 0, so that a property reference fits in the same field.
    // ParseSwitch fills a plain bool and therefore takes the two words only.
    bool ParseToggle(FloatOrProperty& out)
    {
        const int token = Peek();
        if (token == kTokenOn || token == kTokenOff)
            out = FloatOrProperty::Constant(Take().token == kTokenOn ? 1.0f : 0.0f);
        else if (token == kTokenPropRef)
            out = PropertyValue(Take().text);
        else
            return Fail();
        return true;
    }

    bool ParseSwitch(bool& out)
    {
        const int token = Peek();
        if (token != kTokenOn && token != kTokenOff)
            return Fail();
        out = Take().token == kTokenOn;
        return true;
    }

    // Render-state commands --------------------------------------------------------------------
    [[gnu::noinline]] bool ParseStateCommand()
    {
        ParserState& state = Top();
        const int command = Take().token;
        switch (command)
        {
        case kTokenLOD:
        {
            float lod;
            if (!ExpectNumber(lod))
                return false;
            state.lod = TruncateToInt(lod);
            return true;
        }
        case kTokenName:
        {
            std::string name;
            if (!ExpectText(kTokenString, name))
                return false;
            state.name = ToUpperAscii(name);
            return true;
        }
        case kTokenTags:
        {
            TagMap tags;
            if (!ParseTagBlock(tags))
                return false;
            MergeTags(state.tags, tags);
            return true;
        }
        case kTokenBindChannels:
            return ParseBindChannels(state);
        case kTokenMaterial:
        case kTokenFog:
        case kTokenStencil:
            return ParseStateBlock(command);
        case kTokenColor:
            return ParseColor(state.color);
        case kTokenLighting:
            return ParseSwitch(state.lighting);
        case kTokenSeparateSpecular:
            return ParseSwitch(state.separateSpecular);
        case kTokenAlphaToMask:
            return ParseToggle(state.alphaToMask);
        case kTokenZWrite:
            return ParseToggle(state.zWrite);
        case kTokenZTest:
            // On and Off store 4 and 0, the same values AlphaTest uses for them below; otherwise a
            // compare function or a property is expected.
            if (Peek() == kTokenOn || Peek() == kTokenOff)
            {
                state.zTest = FloatOrProperty::Constant(Take().token == kTokenOn ? 4.0f : 0.0f);
                return true;
            }
            return ParseTokenValue(kTokenCompareFunction, state.zTest);
        case kTokenColorMaterial:
            return ExpectInteger(kTokenColorMaterialMode, state.colorMaterial);
        case kTokenColorMaskKeyword:
            if (Peek() == kTokenOff)
            {
                Take();
                state.colorMask = FloatOrProperty::Constant(0);
                return true;
            }
            return ParseTokenValue(kTokenColorMask, state.colorMask);
        case kTokenAlphaTest:
            // Off ends the command; On and the compare functions must be followed by a reference
            // value.
            if (Peek() == kTokenOff)
            {
                Take();
                state.alphaTestFunction = FloatOrProperty::Constant(0);
                return true;
            }
            if (Peek() == kTokenOn)
            {
                Take();
                state.alphaTestFunction = FloatOrProperty::Constant(4);
            }
            else if (!ParseTokenValue(kTokenCompareFunction, state.alphaTestFunction))
                return false;
            return ParseValue(state.alphaTestReference);
        case kTokenCull:
            if (Peek() == kTokenOff)
            {
                Take();
                state.cull = FloatOrProperty::Constant(0);
                return true;
            }
            return ParseTokenValue(kTokenCullMode, state.cull);
        case kTokenBlend:
        {
            if (Peek() == kTokenOff)
            {
                Take();
                state.blendSource = state.blendSourceAlpha = FloatOrProperty::Constant(1);
                state.blendDestination = state.blendDestinationAlpha = FloatOrProperty::Constant(0);
                return true;
            }
            FloatOrProperty source, destination;
            if (!ParseTokenValue(kTokenBlendFactor, source) ||
                !ParseTokenValue(kTokenBlendFactor, destination))
                return false;
            // Alpha follows colour unless a second pair is given after a comma. The state is
            // written only once everything has parsed.
            FloatOrProperty sourceAlpha = source, destinationAlpha = destination;
            if (Peek() == ',')
            {
                Take();
                if (!ParseTokenValue(kTokenBlendFactor, sourceAlpha) ||
                    !ParseTokenValue(kTokenBlendFactor, destinationAlpha))
                    return false;
            }
            state.blendSource = source;
            state.blendDestination = destination;
            state.blendSourceAlpha = sourceAlpha;
            state.blendDestinationAlpha = destinationAlpha;
            return true;
        }
        case kTokenBlendOp:
        {
            FloatOrProperty operation;
            if (!ParseTokenValue(kTokenBlendOperation, operation))
                return false;
            FloatOrProperty operationAlpha = operation;
            if (Peek() == ',')
            {
                Take();
                if (!ParseTokenValue(kTokenBlendOperation, operationAlpha))
                    return false;
            }
            state.blendOperation = operation;
            state.blendOperationAlpha = operationAlpha;
            return true;
        }
        case kTokenOffset:
            return ParseValue(state.offsetFactor) && Expect(',') && ParseValue(state.offsetUnits);
        case kTokenProgram:
            return ParseProgram();
        // Reached only if IsStateCommand and this switch disagree.
        default:
            return Fail();
        }
    }

    bool ParseBindChannels(ParserState& state)
    {
        if (!Expect('{'))
            return false;
        // The pairs are collected apart from the state and merged after the closing brace, so they
        // override inherited bindings input by input and leave the other inputs alone.
        ChannelBindings bindings;
        bool any = false;
        while (Peek() == kTokenBind)
        {
            Take();
            std::string source;
            int target;
            if (!ExpectText(kTokenString, source) || !Expect(',') || !ExpectInteger(kTokenBindTarget, target))
                return false;
            // A pair that IsValidChannelBinding rejects is reported to m_Errors and left out, and
            // parsing goes on. It still counts as an entry, so the block is not treated as empty.
            bindings.Bind(VertexSourceFromName(source.c_str()), target, true, &m_Errors);
            any = true;
        }
        if (!any)
            return Fail();
        if (!Expect('}'))
            return false;
        state.channels.Merge(bindings);
        return true;
    }

    // Items without a suffix fill the general stencil record, the Front and Back items their own;
    // setting one leaves the other two alone here. The reference and the two masks exist once for
    // all of them.
    bool ParseStencilItem(ParserState& block, int item)
    {
        switch (item)
        {
        case kTokenRef: return ParseValue(block.stencilReference);
        case kTokenReadMask: return ParseValue(block.stencilReadMask);
        case kTokenWriteMask: return ParseValue(block.stencilWriteMask);
        case kTokenComp: return ParseTokenValue(kTokenCompareFunction, block.stencil.compare);
        case kTokenStencilPass: return ParseTokenValue(kTokenStencilOperation, block.stencil.pass);
        case kTokenFail: return ParseTokenValue(kTokenStencilOperation, block.stencil.fail);
        case kTokenZFail: return ParseTokenValue(kTokenStencilOperation, block.stencil.zFail);
        case kTokenCompFront: return ParseTokenValue(kTokenCompareFunction, block.stencilFront.compare);
        case kTokenPassFront: return ParseTokenValue(kTokenStencilOperation, block.stencilFront.pass);
        case kTokenFailFront: return ParseTokenValue(kTokenStencilOperation, block.stencilFront.fail);
        case kTokenZFailFront: return ParseTokenValue(kTokenStencilOperation, block.stencilFront.zFail);
        case kTokenCompBack: return ParseTokenValue(kTokenCompareFunction, block.stencilBack.compare);
        case kTokenPassBack: return ParseTokenValue(kTokenStencilOperation, block.stencilBack.pass);
        case kTokenFailBack: return ParseTokenValue(kTokenStencilOperation, block.stencilBack.fail);
        case kTokenZFailBack: return ParseTokenValue(kTokenStencilOperation, block.stencilBack.zFail);
        default: return Fail();
        }
    }

    // The block decides what an item means: kTokenColor sets the fog colour here, but the main
    // colour when it stands as a command of its own. Any block other than material or fog is
    // treated as stencil.
    bool ParseBlockItem(int block, ParserState& state, int item)
    {
        if (block == kTokenMaterial)
        {
            switch (item)
            {
            case kTokenAmbient: return ParseColor(state.ambient);
            case kTokenDiffuse: return ParseColor(state.diffuse);
            case kTokenSpecular: return ParseColor(state.specular);
            case kTokenEmission: return ParseColor(state.emission);
            case kTokenShininess: return ParseValue(state.shininess);
            default: return Fail();
            }
        }
        if (block == kTokenFog)
        {
            switch (item)
            {
            case kTokenColor: return ParseColor(state.fogColor);
            case kTokenMode: return ExpectInteger(kTokenFogMode, state.fogMode);
            case kTokenDensity: return ParseValue(state.fogDensity);
            case kTokenRange: return ParseValue(state.fogStart) && Expect(',') && ParseValue(state.fogEnd);
            default: return Fail();
            }
        }
        return ParseStencilItem(state, item);
    }

    // The block's items write a copy of the state; only the block's own fields are copied back.
    bool ParseStateBlock(int block)
    {
        if (!Expect('{') || !Enter(3))
            return false;
        PushState();
        for (;;)
        {
            const int token = Peek();
            if (token == '}')
                break;
            if (token == kTokenEnd)
                return Fail();
            Take();
            if (!ParseBlockItem(block, Top(), token))
                return false;
        }
        Take();
        // Both references are used before PopState, while inner still exists. The stack holds at
        // least the root and the copy pushed above, so index size - 2 is in range.
        ParserState& inner = Top();
        ParserState& outer = *m_States[m_States.size() - 2];
        // Fields the block did not mention still hold the outer values, so copying the whole group
        // back changes nothing for them. A new field parsed in ParseBlockItem must be added to its
        // group here, or it is lost at PopState.
        if (block == kTokenMaterial)
        {
            outer.shininess = inner.shininess;
            outer.ambient = inner.ambient;
            outer.diffuse = inner.diffuse;
            outer.specular = inner.specular;
            outer.emission = inner.emission;
        }
        else if (block == kTokenFog)
        {
            outer.fogStart = inner.fogStart;
            outer.fogEnd = inner.fogEnd;
            outer.fogDensity = inner.fogDensity;
            outer.fogColor = inner.fogColor;
            outer.fogMode = inner.fogMode;
        }
        else
        {
            outer.stencil = inner.stencil;
            outer.stencilFront = inner.stencilFront;
            outer.stencilBack = inner.stencilBack;
            outer.stencilReadMask = inner.stencilReadMask;
            outer.stencilWriteMask = inner.stencilWriteMask;
            outer.stencilReference = inner.stencilReference;
        }
        PopState();
        Leave(3);
        return true;
    }

    // Texture stages ---------------------------------------------------------------------------
    bool ParseSetTexture(TextureStage& stage)
    {
        Take();
        std::string texture;
        if (!ExpectText(kTokenPropRef, texture))
            return false;
        stage = TextureStage();
        stage.texture = FastPropertyName(texture.c_str()).index;
        if (Peek() != '{')
            return true;
        Take();
        for (;;)
        {
            const int token = Take().token;
            switch (token)
            {
            case '}':
                return true;
            case kTokenConstantColor:
                if (!ParseColor(stage.constantColor))
                    return false;
                stage.hasConstantColor = true;
                break;
            case kTokenMatrix:
            {
                std::string matrix;
                if (!ExpectText(kTokenPropRef, matrix))
                    return false;
                stage.matrix = FastPropertyName(matrix.c_str()).index;
                break;
            }
            case kTokenCombine:
            {
                uint32_t color, alpha;
                if (!ParseCombiner(color))
                    return false;
                alpha = color;
                if (Peek() == ',')
                {
                    Take();
                    if (!ParseCombiner(alpha))
                        return false;
                    // Sets bit 2 in two fields of a separately written alpha word: the first
                    // source (bits 16 to 23) and the last operand (bits 0 to 7). With codes 1 and
                    // 2 there, they become 5 and 6. An alpha word copied from colour does not get
                    // these bits from this step.
                    alpha |= 0x00040004u;
                }
                stage.colorCombiner = color;
                stage.alphaCombiner = alpha;
                break;
            }
            default:
                return Fail();
            }
        }
    }

    bool ParseSource(uint32_t& source)
    {
        if (Peek() == kTokenOne)
        {
            Take();
            int value;
            if (!Expect('-') || !ExpectInteger(kTokenCombinerSource, value))
                return false;
            // The form one - X is stored as the code of X plus 8, so a source with code 3 becomes
            // 11.
            source = uint32_t(value) + 8;
            return true;
        }
        int value;
        if (!ExpectInteger(kTokenCombinerSource, value))
            return false;
        source = uint32_t(value);
        return true;
    }

    // Packs one combiner expression into 32 bits: scale in the top byte, then the first source,
    // the operation and the last operand. A lone source leaves operation and last at 0. A product
    // with a third operand has no byte free for b, so b's code is added to the operation. With a =
    // 1, b = 2, c = 3 and the double scale, a * b + c gives 0x0201A203.
    bool ParseCombiner(uint32_t& word)
    {
        uint32_t a, b = 0, last = 0, operation = 0;
        if (!ParseSource(a))
            return false;
        const int token = Peek();
        if (token == '*')
        {
            Take();
            if (!ParseSource(b))
                return false;
            operation = 1;
            last = b;
            if (Peek() == '+')
            {
                Take();
                // The middle operand joins the operation byte: a * b + c gives 0xA0 + b, a * b +
                // -c gives 0xC0 + b, and a * b - c gives 0xE0 + b. The bases are 0x20 apart, so b
                // must stay below 32 for the forms to remain distinct.
                operation = 0xA0;
                if (Peek() == '-')
                {
                    Take();
                    operation = 0xC0;
                }
                if (!ParseSource(last))
                    return false;
                operation += b;
            }
            else if (Peek() == '-')
            {
                Take();
                if (!ParseSource(last))
                    return false;
                operation = 0xE0 + b;
            }
        }
        else if (token == '+' || token == '-' || token == kTokenDot3 || token == kTokenDot3rgba ||
                 token == kTokenLerp)
        {
            Take();
            if (token == '+')
            {
                operation = 2;
                if (Peek() == '-')
                {
                    Take();
                    operation = 3;
                }
            }
            else if (token == '-')
                operation = 4;
            else if (token == kTokenDot3)
                operation = 6;
            else if (token == kTokenDot3rgba)
                operation = 7;
            else
            {
                // The selector goes into the operation byte and is read as a plain source; the one
                // - X form is not accepted there.
                int selector;
                if (!Expect('(') || !ExpectInteger(kTokenCombinerSource, selector) || !Expect(')'))
                    return false;
                operation = 0x80 + uint32_t(selector);
            }
            if (!ParseSource(last))
                return false;
        }
        uint32_t scale = 1;
        if (Peek() == kTokenDouble || Peek() == kTokenQuad)
            scale = Take().token == kTokenDouble ? 2 : 4;
        word = (scale << 24) | (a << 16) | ((operation & 0xFF) << 8) | (last & 0xFF);
        return true;
    }

    // Program blocks ---------------------------------------------------------------------------
    bool ParseProgram()
    {
        std::string kindText;
        if (!ExpectText(kTokenString, kindText) || !Expect('{'))
            return false;
        auto program = std::make_unique<ParserProgram>();
        while (Peek() == kTokenSubProgram)
            if (!ParseSubProgram(*program))
                return false;
        if (!Expect('}'))
            return false;
        // The index in this table is the program's slot. Slot 0 has no name and means unknown, so
        // the loop starts at 1, and every slot below kProgramSlotCount needs an entry.
        static const char* const kKinds[] = {nullptr, "vp", "fp", "gp", "hp", "dp"};
        int kind = 0;
        for (int i = 1; i < kProgramSlotCount; ++i)
            if (kindText == kKinds[i])
                kind = i;
        // By now the whole block has been read, so an unknown kind is reported, its program is
        // dropped, and parsing continues behind it.
        if (kind == 0)
        {
            m_Errors.AddError("Shader program had errors", m_Scanner.GetLine(), false);
            return true;
        }
        // A second program of the same kind is reported, yet it still replaces the first.
        if (m_ProgramSlots[kind])
            m_Errors.AddError("Shader program of type '" + kindText + "' already exists",
                              m_Scanner.GetLine(), false);
        m_ProgramSlots[kind] = std::move(program);
        return true;
    }

    bool ParseSubProgram(ParserProgram& program)
    {
        Take();
        // The platform string is optional; without it the sub-program is kept for every renderer.
        if (Peek() == kTokenString)
            m_SkipSubProgram = IsPlatformExcluded(m_RendererKind, Take().text.c_str());
        if (!Expect('{'))
            return false;
        std::unique_ptr<ParserSubProgram> current;
        // current stays null for an excluded sub-program. Its items still go through the same
        // parser, so a syntax error in it fails the shader all the same.
        if (!m_SkipSubProgram)
            current = std::make_unique<ParserSubProgram>();
        // Items of a skipped sub-program are parsed into a scratch record and dropped.
        ParserSubProgram scratch;
        ParserSubProgram& target = current ? *current : scratch;
        for (;;)
        {
            if (Peek() == '}')
                break;
            if (!ParseProgramItem(target))
                return false;
        }
        Take();
        if (current)
            program.subPrograms.push_back(std::move(current));
        // Cleared so that a following sub-program without a platform string is not skipped too.
        m_SkipSubProgram = false;
        return true;
    }

    bool ParseProgramItem(ParserSubProgram& sub)
    {
        const Lookahead item = Take();
        float number = 0, extra = 0;
        std::string name;
        switch (item.token)
        {
        case kTokenString:
            sub.text = item.text;
            return true;
        case kTokenBind:
        {
            int target;
            if (!ExpectText(kTokenString, name) || !ExpectInteger(kTokenBindTarget, target))
                return false;
            // Validation is off and no error list is passed: a pair outside the known range of
            // inputs or sources is silently dropped by Bind.
            sub.channels.Bind(VertexSourceFromName(name.c_str()), target, false, nullptr);
            return true;
        }
        case kTokenFloat:
        case kTokenScalarInt:
        case kTokenScalarBool:
        {
            if (!ExpectNumber(number) || !ExpectText(kTokenPropRef, name))
                return false;
            // Value types are numbered 0 for float, 1 for int and 2 for bool; the vector forms
            // below use the same numbers.
            const int type = item.token == kTokenFloat ? 0 : item.token == kTokenScalarInt ? 1 : 2;
            sub.AddValueBinding(type, TruncateToInt(number), 1, name);
            return true;
        }
        case kTokenVector:
        {
            if (!ExpectNumber(number) || !ExpectText(kTokenPropRef, name))
                return false;
            int dimension = 4;
            // No item begins with a number, so a number here can only belong to this entry. The
            // same holds for the optional numbers of matrices and textures below.
            if (Peek() == kTokenNumber)
                dimension = TruncateToInt(Take().number);
            sub.AddValueBinding(0, TruncateToInt(number), dimension, name);
            return true;
        }
        case kTokenVectorInt:
        case kTokenVectorBool:
        {
            if (!ExpectNumber(number) || !ExpectText(kTokenPropRef, name) || !ExpectNumber(extra))
                return false;
            sub.AddValueBinding(item.token == kTokenVectorInt ? 1 : 2, TruncateToInt(number),
                                TruncateToInt(extra), name);
            return true;
        }
        case kTokenMatrix:
        {
            if (!ExpectNumber(number) || !ExpectText(kTokenPropRef, name))
                return false;
            int rows = 4;
            if (Peek() == kTokenNumber)
                rows = TruncateToInt(Take().number);
            sub.AddMatrixBinding(TruncateToInt(number), name, rows);
            return true;
        }
        case kTokenSetTexture:
        {
            int dimension;
            // The unnumbered form uses the current size of the texture list as both unit and
            // sampler, which makes the order of entries matter: with two textures in the list, the
            // next gets unit 2 and sampler 2.
            if (Peek() == kTokenPropRef)
            {
                name = Take().text;
                if (!ExpectInteger(kTokenTextureDimension, dimension))
                    return false;
                const int index = int(sub.textures.size());
                sub.AddTextureBinding(index, name, dimension, index);
                return true;
            }
            if (!ExpectNumber(number) || !ExpectText(kTokenPropRef, name) ||
                !ExpectInteger(kTokenTextureDimension, dimension))
                return false;
            const int unit = TruncateToInt(number);
            int sampler = unit;
            if (Peek() == kTokenNumber)
                sampler = TruncateToInt(Take().number);
            sub.AddTextureBinding(unit, name, dimension, sampler);
            return true;
        }
        case kTokenKeywords:
        {
            if (!Expect('{'))
                return false;
            std::vector<std::string> names;
            while (Peek() == kTokenString)
                names.push_back(Take().text);
            if (!Expect('}'))
                return false;
            sub.SetKeywords(names);
            return true;
        }
        case kTokenConstBuffer:
        case kTokenBindCB:
        {
            if (!ExpectText(kTokenString, name) || !ExpectNumber(number))
                return false;
            if (item.token == kTokenConstBuffer)
                sub.AddConstantBuffer(name, TruncateToInt(number));
            else
                sub.AddConstantBufferBinding(name, TruncateToInt(number));
            return true;
        }
        case kTokenSetBuffer:
            if (!ExpectNumber(number) || !ExpectText(kTokenPropRef, name))
                return false;
            sub.buffers.push_back(BufferBinding{name, TruncateToInt(number)});
            return true;
        default:
            return Fail();
        }
    }

    Scanner& m_Scanner;
    ShaderErrors& m_Errors;
    ParserShader& m_Shader;
    int m_RendererKind;
    int m_Result = kParseOK;
    int m_Symbols = 0;
    Lookahead m_Look;
    std::deque<std::unique_ptr<ParserState>> m_States;
    // Filled by ParseProgram, emptied by ParsePass, and indexed by program kind.
    std::unique_ptr<ParserProgram> m_ProgramSlots[kProgramSlotCount];
    bool m_SkipSubProgram = false;
};
} // namespace

// True when a platform list is given and the renderer's keyword is not in it. For kind 2, a list
// containing d3d11 keeps the sub-program; for kind 0, a list of d3d9 and d3d11 excludes it, as
// opengl is missing.
bool IsPlatformExcluded(int rendererKind, const char* platformList)
{
    if (platformList == nullptr)
        return false;
    // Indexed by renderer kind; apart from kind 5, a null entry means that no list can exclude
    // that renderer. Matching is by substring, and the space after gles keeps that entry from
    // matching inside glesdesktop. A list therefore has to carry the space after either name, even
    // at its end.
    static const char* const kKeywords[] = {"opengl", "d3d9",  "d3d11", "ps3",   nullptr, nullptr,
                                            "xbox360", nullptr, "gles ", "flash", "glesdesktop "};
    // Kind 5 is excluded by any list, whatever it names. This check must precede the table lookup,
    // whose null entry would give the opposite answer.
    if (rendererKind == 5)
        return true;
    if (rendererKind < 0 || rendererKind > 10 || kKeywords[rendererKind] == nullptr)
        return false;
    return std::strstr(platformList, kKeywords[rendererKind]) == nullptr;
}

std::unique_ptr<ParserShader> ParseShaderText(const char* text, size_t length, int rendererKind,
                                              ShaderErrors& errors, int* parseResult)
{
    // Skips the three bytes of a UTF-8 byte order mark, so the scanner begins at the first real
    // character. The length test comes first to keep the reads within the text.
    if (length > 2 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
    {
        text += 3;
        length -= 3;
    }
    s_CurrentShaderName.clear();
    auto shader = std::make_unique<ParserShader>();
    // Declared outside the try block because the handler still reports through it and EndScan runs
    // after either outcome.
    Scanner scanner(&errors);
    int result = kParseSyntaxError;
    try
    {
        if (scanner.BeginScan(text, length))
        {
            Parser parser(scanner, errors, *shader, rendererKind);
            result = parser.Run();
        }
    }
    catch (const std::bad_alloc&)
    {
        // Token texts and records come from the heap; running out is this shader's error, not
        // the end of the process.
        scanner.ReportParseError("memory exhausted");
        result = kParseStackExhausted;
    }
    scanner.EndScan();
    if (parseResult)
        *parseResult = result;
    // Partial shaders are discarded. A non-null result can still come with messages in errors,
    // since channel and program-kind problems are reported without stopping the parse.
    if (result != kParseOK)
        return nullptr;
    return shader;
}

// Returns a reference to the global, so a caller who needs the name beyond the next parse has to
// copy it.
const std::string& GetCurrentShaderName() { return s_CurrentShaderName; }
void SetCurrentShaderName(const std::string& name) { s_CurrentShaderName = name; }

std::string ReadShaderName(const char* text, size_t length, int rendererKind)
{
    // The current name is saved and put back, so that reading a name while another shader is being
    // handled does not disturb it.
    const std::string outer = s_CurrentShaderName;
    ShaderErrors errors;
    // This is a full parse whose shader, result and messages are all dropped; only the name left
    // in the global matters. That name is empty when the text fails before its name is read.
    ParseShaderText(text, length, rendererKind, errors);
    std::string name = s_CurrentShaderName;
    s_CurrentShaderName = outer;
    return name;
}
} // namespace Glyphon
