#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

class ShaderErrors;

namespace Glyphon
{
// Token codes: 0 is end of input, 1-255 a single character, the rest below.
enum Token : int
{
    kTokenEnd = 0,
    kTokenIdentifier = 258,
    kTokenString,
    kTokenPropRef,
    kTokenNumber,
    kTokenCullMode,
    kTokenBlendFactor,
    kTokenBlendOperation,
    kTokenCompareFunction,
    kTokenStencilOperation,
    kTokenTexGenMode,
    kTokenColorMask,
    kTokenBindTarget,
    kTokenFogMode,
    kTokenCombinerSource,
    kTokenTextureDimension,
    kTokenColorMaterialMode,
    // Plain keywords.
    kTokenShader,
    kTokenProperties,
    kTokenRange,
    kTokenSubShader,
    kTokenCategory,
    kTokenFallback,
    kTokenDependency,
    kTokenCustomEditor,
    kTokenTags,
    kTokenLOD,
    kTokenName,
    kTokenBindChannels,
    kTokenCull,
    kTokenZWrite,
    kTokenAlphaToMask,
    kTokenOffset,
    kTokenLighting,
    kTokenSeparateSpecular,
    kTokenMaterial,
    kTokenAmbient,
    kTokenDiffuse,
    kTokenSpecular,
    kTokenEmission,
    kTokenShininess,
    kTokenColor,
    kTokenOn,
    kTokenOff,
    kTokenPass,
    kTokenGrabPass,
    kTokenUsePass,
    kTokenProgram,
    kTokenSubProgram,
    kTokenBlend,
    kTokenBlendOp,
    kTokenBind,
    kTokenZTest,
    kTokenAlphaTest,
    kTokenColorMaskKeyword,
    kTokenColorMaterial,
    kTokenFog,
    kTokenStencil,
    kTokenSetTexture,
    kTokenFloat,
    kTokenVector,
    kTokenMatrix,
    kTokenKeywords,
    kTokenConstBuffer,
    kTokenBindCB,
    kTokenSetBuffer,
    kTokenVectorInt,
    kTokenScalarInt,
    kTokenVectorBool,
    kTokenScalarBool,
    kTokenConstantColor,
    kTokenCombine,
    kTokenOne,
    kTokenQuad,
    kTokenDouble,
    kTokenLerp,
    kTokenDot3,
    kTokenDot3rgba,
    kTokenLightmapMode,
    kTokenTexGen,
    kTokenMode,
    kTokenDensity,
    kTokenRef,
    kTokenReadMask,
    kTokenWriteMask,
    kTokenComp,
    kTokenCompFront,
    kTokenCompBack,
    kTokenStencilPass,
    kTokenFail,
    kTokenZFail,
    kTokenPassFront,
    kTokenFailFront,
    kTokenZFailFront,
    kTokenPassBack,
    kTokenFailBack,
    kTokenZFailBack,
};

enum LexState
{
    LexInitial,
    LexTextureOptions,
    LexFog,
    LexColorMaterial,
    LexStencil,
    LexTexGen,
    LexBindTarget,
    LexCompare,
    LexColorMask,
};

// Cuts a shader text into tokens. Which words are keywords depends on the lexical state that the
// keywords themselves switch; keywords ignore letter case, token texts keep it. Problems in the
// text are reported into the error list with the current line and end the token stream.
class Scanner
{
public:
    // Allocation of the scan buffer; tests replace it to show what a failed allocation does.
    using AllocateFunction = void* (*)(size_t size);
    static void SetAllocateFunctionForTesting(AllocateFunction allocate);

    explicit Scanner(ShaderErrors* errors) : m_Errors(errors) {}
    ~Scanner() { EndScan(); }
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    // Copies the text; false (with a shader error) when the copy cannot be made.
    bool BeginScan(const char* text, size_t length);
    void EndScan();
    // The next token code; its value is in the accessors until the next call.
    int Next();

    int GetLine() const { return m_Line; }
    LexState GetState() const { return m_State; }
    const std::string& GetText() const { return m_Text; }
    float GetNumber() const { return m_Number; }
    int GetInteger() const { return m_Integer; }

    // "Parse error: <message>" at the current line; returns 0.
    int ReportParseError(const char* message);

private:
    int Scan();
    bool SkipBlockComment();
    bool ReadLineDirective();
    bool ReadMessageDirective(bool isError);
    int ScanColorMaterial();
    // One line further; a counter set to its largest value by "#line" stays there.
    void NextLine() { m_Line += m_Line < INT_MAX ? 1 : 0; }

    ShaderErrors* m_Errors;
    char* m_Buffer = nullptr;
    size_t m_Length = 0;
    size_t m_Pos = 0;
    int m_Line = 1;
    LexState m_State = LexInitial;
    bool m_Ended = false;
    std::string m_Text;
    float m_Number = 0;
    int m_Integer = 0;
};

// Digits accumulated in double precision, fraction digits by a factor shrinking by 0.1 per digit.
float StringToFloatSimple(const char* text, size_t length);
} // namespace Glyphon
