#pragma once

// The depth probe: a shader that writes each texel of a depth map as three bytes,
// d = r + g / 255 + b / 255^2, and the blit that reads a map back through it. The tests of the
// shadow maps and the caster benchmark's check read their maps so.
#include "Runtime/Core/Object.h"
#include "Runtime/Scene/ImageFilters.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <vector>

namespace DepthProbe
{
inline constexpr char kShader[] =
    "Shader \"Test/DepthProbe\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass {"
    " ZTest Always Cull Off ZWrite Off"
    " Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n"
    "#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord0;\nuniform mat4 glstate_matrix_mvp;\n"
    "varying highp vec2 uv;\n"
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }\n"
    "#endif\n#ifdef FRAGMENT\nprecision highp float;\nuniform highp sampler2D _MainTex;\nvarying highp vec2 uv;\n"
    "void main() { float d = texture2D(_MainTex, uv).r;"
    " gl_FragColor = vec4(floor(d * 255.0) / 255.0, floor(fract(d * 255.0) * 255.0) / 255.0,"
    " fract(d * 65025.0), 1.0); }\n#endif\n\" } }"
    " Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } Fallback Off }";

using Texel = std::array<uint8_t, 4>;

inline double Decode(const Texel& texel)
{
    return texel[0] / 255.0 + texel[1] / 65025.0 + texel[2] / 16581375.0;
}

// The map drawn through the probe (a shader made from kShader) into a colour temporary of its
// size and read back, row after row from the bottom; empty when no temporary could be had.
inline std::vector<Texel> ReadMap(RenderTexture& map, Shader& probeShader)
{
    RenderTexture* colors = GetTempRenderTexturePool()->GetTemporary(map.GetWidth(), map.GetHeight(), 0, 0, 0, 0, 1);
    if (colors == nullptr)
        return {};
    Material* probe = Material::CreateMaterial(&probeShader, 0);
    ImageFilters::BlitMaterial(&map, colors, probe, 0, true);
    RenderTexture::SetActive(colors);
    std::vector<Texel> texels(static_cast<size_t>(map.GetWidth()) * static_cast<size_t>(map.GetHeight()));
    glReadPixels(0, 0, map.GetWidth(), map.GetHeight(), GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    GetTempRenderTexturePool()->ReleaseTemporary(colors);
    DestroyObjectNow(probe);
    return texels;
}
} // namespace DepthProbe
