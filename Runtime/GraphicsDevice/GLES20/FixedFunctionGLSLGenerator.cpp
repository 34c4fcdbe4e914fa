// VORTA_OWN_UNIT: its own kTexGen constants stand beside the device's enumeration of those names.
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/TextureCombiner.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParamNames.h"
#include "Runtime/GraphicsDevice/GLES20/FixedFunctionProgramKey.h"

#include <string>

namespace
{
// Values of key.texGenMode: 2 carries all four coordinate components to the fragment shader, which
// divides there; 4 on a cube stage turns the coordinate into a reflection vector.
constexpr int kTexGenObjectLinear = 2;
constexpr int kTexGenCubeReflect = 4;

std::string M(int index)
{
    return GetBuiltinInstanceMatrixParamName(index);
}

// Lighting takes vectors 0-3 for light diffuse colours, 8-11 for positions, 16-19 for spot
// directions and 24-27 for attenuation. WriteLightingFunctions declares them and the vertex
// shader's main() reads them, so both must change together.
std::string V(int index)
{
    return GetBuiltinVectorParamName(index);
}

std::string N(int value)
{
    return std::to_string(value);
}

// diffuseSource is pasted into computeLighting as text, so it must name something visible there:
// the vertexColor parameter or _glesFrontMaterial, which the caller has to declare first. Uniforms
// for four lights are declared whatever the light count.
void WriteLightingFunctions(std::string& s, const std::string& diffuseSource, bool separateSpecular)
{
    s += "struct LightSourceParameters {\n    vec4 diffuse;\n    vec4 position;\n    vec3 spotDirection;\n"
         "    vec4 atten;\n};\n";
    s += "uniform vec4 " + V(32) + ";\n";
    for (int i = 0; i < 4; ++i)
    {
        s += "uniform vec4 " + V(i) + ";\n";
        s += "uniform vec4 " + V(8 + i) + ";\n";
        s += "uniform vec4 " + V(16 + i) + ";\n";
        s += "uniform vec4 " + V(24 + i) + ";\n";
    }
    s += "uniform mat3 _glesNormalMatrix;\n";
    // Homogeneous difference: with w = 1 on both sides it is to - from, so (1, 2, 3, 1) to (4, 6,
    // 3, 1) gives (3, 4, 0). A light with w = 0 gives its own xyz scaled by from.w.
    s += "\nvec3 direction (vec4 from, vec4 to)\n{\n    return (to.xyz * from.w - from.xyz * to.w);\n}\n";
    s += "\nvec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 eyeNormal, vec4 vertexColor)\n"
         "{\n    float NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n";
    s += "    vec3 color = NdotL * " + diffuseSource + ".rgb * light.diffuse.rgb;\n";
    // The half vector assumes a fixed view direction (0, 0, 1), so highlights need no eye
    // position. The NdotL test keeps them off surfaces that face away from the light.
    if (separateSpecular)
        s += "    if (NdotL > 0.0)\n    {\n        vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));\n"
             "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n"
             "        color += pow(HdotN, _glesFrontMaterial.shininess) * _glesFrontMaterial.specular.rgb * "
             "light.diffuse.rgb;\n    }\n";
    s += "    return color;\n}\n";
    s += "\nvec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 vertexColor)\n{\n"
         "    vec3 dirToLight = light.position.xyz;\n"
         "    return clamp(computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
    // Shared by point and spot lights. distSqr comes from the unnormalised vector, so normalising
    // has to follow this text; a squared distance of 25 with atten.z = 0.04 gives 1 / (1 + 1) =
    // 0.5.
    const char* opening = "{\n    vec3 dirToLight = direction(eyePosition, light.position);\n"
                          "    float distSqr = dot(dirToLight, dirToLight);\n"
                          "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n";
    s += "\nvec3 computePointLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)\n";
    s += opening;
    s += "    dirToLight *= inversesqrt(distSqr);\n"
         "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
    s += "\nvec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)\n";
    s += opening;
    // spotDirection is compared with the direction towards the light, so it must point that way
    // too. atten.x is the cosine where the cone fades to 0 and atten.y the slope: with 0.5 and 4,
    // rho 0.625 gives 0.5, and 0.75 or more gives 1.
    s += "    dirToLight *= inversesqrt(distSqr);\n"
         "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n"
         "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n"
         "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n"
         "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
}

// Channel 0 is rgba, 1 rgb and 2 alpha. The parentheses make one-minus act on the whole vector
// before the swizzle: stage 1's constant with one-minus-alpha on channel 1 becomes (vec4(1.0) -
// _glesTextureEnvColor1).aaa.
void WriteCombinerSource(std::string& s, int stage, int channel, int modifier, int source)
{
    s += "(";
    if (modifier == kCombinerOperandOneMinusColor || modifier == kCombinerOperandOneMinusAlpha)
        s += "vec4(1.0) - ";
    switch (source)
    {
    case kCombinerSourcePrevious: s += "prev"; break;
    case kCombinerSourceTexture: s += "texture"; break;
    case kCombinerSourceConstant: s += "_glesTextureEnvColor" + N(stage); break;
    default: s += "v_color"; break;
    }
    s += ")";
    if (modifier > 3)
        return;
    const bool alpha = modifier == kCombinerOperandAlpha || modifier == kCombinerOperandOneMinusAlpha;
    if (channel == 2)
        s += ".a";
    else if (channel == 1)
        s += alpha ? ".aaa" : ".rgb";
    else
        s += alpha ? ".aaaa" : ".rgba";
}

void WriteCombinerStatement(std::string& s, int stage, uint32_t word, int channel)
{
    int operation = 0, scale = 1;
    int sources[3] = {}, modifiers[3] = {};
    DecodeTextureCombiner(word, operation, sources, modifiers, scale, false);
    const bool dot3 = operation == kCombinerOperationDot3 || operation == kCombinerOperationDot3RGBA;
    // The dot products assign all four components, so the colour call widens to vec4 and the alpha
    // call writes nothing, keeping the alpha that the colour statement left.
    if (dot3)
    {
        if (channel == 2)
            return;
        channel = 0;
    }
    s += "        color";
    if (channel == 1)
        s += ".rgb";
    else if (channel == 2)
        s += ".a";
    s += " = ";
    const char* type = channel == 0 ? "vec4" : channel == 1 ? "vec3" : "float";
    auto S = [&](int k, int sourceChannel) {
        WriteCombinerSource(s, stage, sourceChannel, modifiers[k], sources[k]);
    };
    switch (operation)
    {
    case kCombinerOperationReplace: S(0, channel); break;
    case kCombinerOperationModulate: S(0, channel); s += " * "; S(1, channel); break;
    case kCombinerOperationAdd: s += "("; S(0, channel); s += " + "; S(1, channel); s += ")"; break;
    case kCombinerOperationAddSigned:
        s += "("; S(0, channel); s += " + "; S(1, channel); s += std::string(" - ") + type + "(0.5)" + ")";
        break;
    case kCombinerOperationSubtract: s += "("; S(0, channel); s += " - "; S(1, channel); s += ")"; break;
    // Source 2 gives the weight by its alpha, and source 0 is the result at weight 1. Sources of
    // 0.8 and 0.2 with alpha 0.25 give 0.2 * 0.75 + 0.8 * 0.25 = 0.35.
    case kCombinerOperationLerp:
        s += "mix("; S(1, channel); s += ", "; S(0, channel); s += ", "; S(2, 2); s += ")";
        break;
    // Subtracting 0.5 makes the operands signed: (0.5, 0.5, 1) with itself gives 4 * 0.25 = 1.
    // This form takes alpha from source 0; the RGBA form puts the product there too.
    case kCombinerOperationDot3:
        s += "vec4(vec3(4.0 * dot("; S(0, 1); s += " - vec3(0.5), "; S(1, 1); s += " - vec3(0.5))), "; S(0, 2);
        s += ")";
        break;
    case kCombinerOperationDot3RGBA:
        s += "vec4(4.0 * dot("; S(0, 1); s += " - vec3(0.5), "; S(1, 1); s += " - vec3(0.5)))";
        break;
    case kCombinerOperationMultiplyAdd:
        s += "("; S(0, channel); s += " * "; S(2, channel); s += " + "; S(1, channel); s += ")";
        break;
    case kCombinerOperationMultiplySubtract:
        s += "("; S(0, channel); s += " * "; S(2, channel); s += " - "; S(1, channel); s += ")";
        break;
    // Writing 1.0 after the error keeps the statement complete, so the shader text stays valid.
    default:
        VORTA_ERROR("Error: Unsupported combiner operation %d\n", operation);
        s += std::string(type) + "(1.0)";
        break;
    }
    // The sums above are parenthesised so that this factor scales the whole result, not just the
    // last term.
    if (scale != 1)
        s += " * float(" + N(scale) + ".0)";
    s += ";\n";
}
} // namespace

// Writes the declarations first and main() after them, both steered by the same key fields. The
// two halves must test matching conditions, since a name used without its declaration fails to
// compile. Varyings must also match the names and types GenerateFixedFunctionFragmentShader
// declares for the same key.
std::string GenerateFixedFunctionVertexShader(const FixedFunctionProgramKey& key)
{
    const int stageCount = key.stageCount < kMaxFixedFunctionStages ? key.stageCount : kMaxFixedFunctionStages;
    const int lightCount = static_cast<int8_t>(key.lightCount);
    // The point and spot calls in main() pass eyePosition, so allLightsDirectional may be set only
    // when each light in use has type 1. A light count stored as 255 reads as -1 and means no
    // lights.
    bool needsEyePosition = key.lighting && lightCount > 0 && !key.allLightsDirectional;
    for (int i = 0; i < stageCount; ++i)
        needsEyePosition = needsEyePosition || key.texGenMode[i] == kTexGenCubeReflect;
    // Fog goes by the view-space depth, for orthographic cameras as for perspective ones.
    needsEyePosition = needsEyePosition || key.fogMode > 0;
    const std::string emission = key.emissionFromVertexColor ? "vertexColor" : "_glesFrontMaterial.emission";
    const std::string ambient = key.ambientDiffuseFromVertexColor ? "vertexColor" : "_glesFrontMaterial.ambient";
    const std::string diffuse = key.ambientDiffuseFromVertexColor ? "vertexColor" : "_glesFrontMaterial.diffuse";

    std::string s;
    s += "uniform highp mat4 " + M(0) + ";\n";
    if (needsEyePosition)
        s += "uniform highp mat4 " + M(1) + ";\n";
    s += "attribute highp vec4 _glesVertex;\nattribute mediump vec3 _glesNormal;\n";
    s += key.colorFromUniform ? "uniform lowp vec4 _glesFFColor;\n" : "attribute lowp vec4 _glesColor;\n";
    s += "varying lowp vec4 v_color;\n";
    if (key.fogMode > 0)
        s += "uniform highp vec4 _glesFogParams;\nuniform lowp  vec4 _glesFogColor;\n"
             "varying lowp  vec4 _glesFogColorPreMul;\nvarying lowp  vec4 _glesFogVar;\n";
    for (int i = 0; i < stageCount; ++i)
    {
        s += std::string("attribute ") + (key.UsesTextureMatrix(i) ? "highp" : "mediump") + " vec4 _glesMultiTexCoord" +
             N(i) + ";\n";
        if (key.cubeTexture[i])
            s += "varying highp vec3 v_texCoord";
        else if (key.texGenMode[i] == kTexGenObjectLinear)
            s += "varying highp vec4 v_texGenObjCoord";
        else
            s += "varying mediump vec2 v_texCoord";
        s += N(i) + ";\n";
        // Object-linear stages multiply by this matrix in main() without a further test, so
        // UsesTextureMatrix must hold for them.
        if (key.UsesTextureMatrix(i) || key.cubeTexture[i])
            s += "uniform highp mat4 " + M(6 + i) + ";\n";
    }
    if (key.lighting)
    {
        s += "struct LightModelParameters {\n    vec4 ambient;\n};\n";
        s += "struct MaterialParameters {\n    vec4 emission;\n    vec4 ambient;\n    vec4 diffuse;\n"
             "    vec4 specular;\n    float shininess;\n};\n";
        s += "uniform LightModelParameters _glesLightModel;\nuniform MaterialParameters _glesFrontMaterial;\n";
        if (lightCount > 0)
            WriteLightingFunctions(s, diffuse, key.separateSpecular);
    }

    s += "\nvoid main()\n{\n";
    s += "    gl_Position = " + M(0) + " * _glesVertex;\n";
    // OpenGL ES 2.0 leaves the point size undefined unless the vertex shader writes it.
    if (key.points)
        s += "    gl_PointSize = 1.0;\n";
    s += key.colorFromUniform ? "    vec4 vertexColor = _glesFFColor;\n" : "    vec4 vertexColor = _glesColor;\n";
    if (needsEyePosition)
        s += "    highp vec4 eyePosition  = " + M(1) + " * _glesVertex;\n";
    for (int i = 0; i < stageCount; ++i)
    {
        const std::string stage = N(i);
        if (key.cubeTexture[i])
        {
            s += "    v_texCoord" + stage + " = vec3(" + M(6 + i) + " * _glesMultiTexCoord" + stage + ");\n";
            // The transformed coordinate serves as the normal and must be unit length for a true
            // reflection: eye position (0, 0, -5) with n (0, 0, 1) gives (0, 0, 5). The extra
            // braces let several stages each declare n.
            if (key.texGenMode[i] == kTexGenCubeReflect)
                s += "{\n    vec3 n = v_texCoord" + stage + ".xyz;\n    v_texCoord" + stage +
                     " = reflect(eyePosition.xyz * eyePosition.w, n);\n}\n";
        }
        else if (key.texGenMode[i] == kTexGenObjectLinear)
            s += "    v_texGenObjCoord" + stage + " = (" + M(6 + i) + " * _glesMultiTexCoord" + stage + ").xyzw;\n";
        else if (key.UsesTextureMatrix(i))
        {
            // The projection is divided per vertex here, so (2, 4, 0, 2) becomes (1, 2).
            s += "    vec4 tmpTexCoord" + stage + " = (" + M(6 + i) + " * _glesMultiTexCoord" + stage + ").xyzw;\n";
            s += "    v_texCoord" + stage + " = tmpTexCoord" + stage;
            s += key.IsProjected(i) ? ".xy / tmpTexCoord" + stage + ".w;\n" : ".xy;\n";
        }
        else
            s += "    v_texCoord" + stage + " = _glesMultiTexCoord" + stage + ".xy;\n";
    }
    // The factor is the share of surface colour that remains: in mode 2, _glesFogParams.y = 0.1 at
    // depth 10 gives exp2(-1) = 0.5. Its alpha is forced to 1, which makes the premultiplied fog
    // alpha 0, so fog leaves the fragment's alpha alone. fogPreMul reads _glesFogVar and has to
    // come after it.
    const char* fogTail = "    _glesFogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
    const char* fogPreMul = "    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);\n";
    switch (key.fogMode)
    {
    case 3:
        s += "    float _patchFog = _glesFogParams.x * (-eyePosition.z);\n    _patchFog = _patchFog * _patchFog;\n";
        s += fogTail;
        s += fogPreMul;
        break;
    case 2:
        s += "    float _patchFog = _glesFogParams.y * (-eyePosition.z);\n";
        s += fogTail;
        s += fogPreMul;
        break;
    // Linear fog: z = -0.01 and w = 1.1 run from depth 10 to 110, and depth 60 gives -0.6 + 1.1 =
    // 0.5.
    case 1:
        s += "    _glesFogVar = vec4(clamp (_glesFogParams.z * (-eyePosition.z) + _glesFogParams.w, 0.0, 1.0)); "
             "_glesFogVar.a = 1.0;\n";
        s += fogPreMul;
        break;
    default: break;
    }
    if (key.lighting)
    {
        s += "    vec3 color        = " + emission + ".rgb + " + ambient + ".rgb * _glesLightModel.ambient.rgb;\n";
        if (lightCount > 0)
        {
            s += "    vec3 eyeNormal    = normalize(_glesNormalMatrix * _glesNormal);\n";
            for (int i = 0; i < lightCount && i < kMaxFixedFunctionLights; ++i)
            {
                const std::string light = "light" + N(i);
                s += "    LightSourceParameters " + light + ";\n";
                s += "    " + light + ".diffuse = " + V(i) + ";\n";
                s += "    " + light + ".position = " + V(8 + i) + ";\n";
                s += "    " + light + ".spotDirection = " + V(16 + i) + ".xyz;\n";
                s += "    " + light + ".atten = " + V(24 + i) + ";\n";
                switch (key.GetLightType(i))
                {
                case 0: s += "    color += computeSpotLight(" + light + ", eyePosition, eyeNormal, vertexColor);\n"; break;
                case 1: s += "    color += computeDirLight(" + light + ", eyeNormal, vertexColor);\n"; break;
                default:
                    s += "    color += computePointLight(" + light + ", eyePosition, eyeNormal, vertexColor);\n";
                    break;
                }
            }
        }
        // Alpha comes from the diffuse colour alone; the lights add to rgb.
        s += "    float alpha = " + diffuse + ".a;\n    v_color = vec4(color, alpha);\n";
    }
    else
        s += "    v_color = vertexColor;\n";
    s += "}\n";
    return s;
}

std::string GenerateFixedFunctionFragmentShader(const FixedFunctionProgramKey& key)
{
    const int stageCount = key.stageCount < kMaxFixedFunctionStages ? key.stageCount : kMaxFixedFunctionStages;
    const int alphaTest = static_cast<int8_t>(key.alphaTest);
    // Comparisons 0 and 8 reject nothing, so they need neither the reference uniform nor a
    // discard.
    const bool testsAlpha = alphaTest != 0 && alphaTest != 8;
    std::string s = "varying lowp vec4 v_color;\n";
    if (testsAlpha)
        s += "uniform lowp float _glesAlphaTestReference;\n";
    if (key.fogMode > 0)
        s += "varying lowp vec4 _glesFogColorPreMul;\nvarying lowp vec4 _glesFogVar;\n";
    for (int i = 0; i < stageCount; ++i)
    {
        if (key.cubeTexture[i])
            s += "varying highp vec3 v_texCoord" + N(i) + ";\nuniform samplerCube u_sampler" + N(i) + ";\n";
        else
        {
            s += key.texGenMode[i] == kTexGenObjectLinear ? "varying highp vec4 v_texGenObjCoord"
                                                          : "varying mediump vec2 v_texCoord";
            s += N(i) + ";\nuniform sampler2D u_sampler" + N(i) + ";\n";
        }
        s += "uniform lowp vec4 _glesTextureEnvColor" + N(i) + ";\n";
    }
    s += "\nvoid main()\n{\n    lowp vec4 color = v_color;\n";
    // The division is done per fragment, and its result takes the name the other stages have as a
    // varying, so the sampling line below serves both.
    for (int i = 0; i < stageCount; ++i)
        if (!key.cubeTexture[i] && key.texGenMode[i] == kTexGenObjectLinear)
            s += "\thighp vec2 v_texCoord" + N(i) + " = v_texGenObjCoord" + N(i) + ".xy / v_texGenObjCoord" + N(i) +
                 ".w;\n";
    for (int i = 0; i < stageCount; ++i)
    {
        s += "    {\n        /* Combiner " + N(i) + " */\n";
        s += std::string("        lowp vec4 texture = ") + (key.cubeTexture[i] ? "textureCube" : "texture2D") +
             "(u_sampler" + N(i) + ", v_texCoord" + N(i) + ");\n";
        // prev is copied before the stage writes color, so the alpha statement still reads the
        // previous stage's result after the rgb statement has run.
        s += std::string("        lowp vec4 prev = ") + (i == 0 ? "v_color" : "color") + ";\n";
        const uint32_t colorWord = static_cast<uint32_t>(key.colorCombiners[i]);
        const uint32_t alphaWord = static_cast<uint32_t>(key.alphaCombiners[i]);
        // Equal words need a single rgba statement. Otherwise colour must come first: a dot
        // product there assigns all four components, and the alpha statement then replaces .a.
        if (colorWord != alphaWord)
        {
            WriteCombinerStatement(s, i, colorWord, 1);
            WriteCombinerStatement(s, i, alphaWord, 2);
        }
        else
            WriteCombinerStatement(s, i, colorWord, 0);
        s += "    }\n";
    }
    s += key.fogMode <= 0 ? "    gl_FragColor = color;\n" : "    gl_FragColor = color * _glesFogVar + _glesFogColorPreMul;\n";
    if (testsAlpha)
    {
        if (alphaTest == 1)
            s += "        discard;\n";
        else
        {
            // Indexed by the comparison and holding its opposite, since the shader discards what
            // fails: 5 passes alpha above the reference, so <= discards, equal alpha included.
            // Comparison 1 passes nothing and discards without a test.
            static const char* const kInverse[8] = {"", "", ">=", "!=", ">", "<=", "==", "<"};
            if (alphaTest >= 2 && alphaTest <= 7)
                s += std::string("    if (color.a ") + kInverse[alphaTest] + "_glesAlphaTestReference)\n        discard;\n";
        }
    }
    s += "}\n";
    return s;
}
