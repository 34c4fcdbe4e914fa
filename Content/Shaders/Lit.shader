// The project's lit surface: a texture tinted by a colour under the ambient and probe light, the
// main directional light and four vertex lights (base pass), each further pixel light (additive
// pass), with the shadow compare of docs/architecture.md; its caster pass writes the depth (or,
// for a point light's cube, the packed distance) of faces turned away from the light.
// On the vertex-lit path the device's fixed-function lights light it per vertex (doubled by the
// combiner, as the device gives the ambient at half); on the pre-pass path it writes its world
// normal (n / 2 + 1/2) and then reads the light buffer back, adding the ambient and probe light.
// Each program is written out once per keyword variant.
Shader "Vorta/Lit" {
Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
}

SubShader {
    Tags { "Queue" = "Geometry" "RenderType" = "Opaque" }
    LOD 200
    Pass {
        Name "FORWARD"
        Tags { "LightMode" = "ForwardBase" }
        Program "vp" {
            SubProgram "gles " {
                Keywords { "SHADOWS_OFF" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                "!!GLES
#define SHADOWS_OFF
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
varying highp vec3 worldPos;
varying highp vec3 worldNormal;
varying highp vec2 uv;
varying highp float viewDepth;
varying highp vec4 screenPos;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    screenPos = gl_Position;
    worldPos = (_Object2World * _glesVertex).xyz;
    worldNormal = (vec4 (_glesNormal, 0.0) * _World2Object).xyz;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    viewDepth = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _LightColor0;
uniform vec4 _WorldSpaceLightPos0;
varying highp vec3 worldPos;
varying highp vec3 worldNormal;
varying highp vec2 uv;
varying highp float viewDepth;
varying highp vec4 screenPos;
uniform vec4 vorta_SHAr;
uniform vec4 vorta_SHAg;
uniform vec4 vorta_SHAb;
uniform vec4 vorta_SHBr;
uniform vec4 vorta_SHBg;
uniform vec4 vorta_SHBb;
uniform vec4 vorta_SHC;
uniform vec4 vorta_4LightPosX0;
uniform vec4 vorta_4LightPosY0;
uniform vec4 vorta_4LightPosZ0;
uniform vec4 vorta_4LightAtten0;
uniform vec4 vorta_LightColor0;
uniform vec4 vorta_LightColor1;
uniform vec4 vorta_LightColor2;
uniform vec4 vorta_LightColor3;
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float shadowFade ()
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (worldPos - vorta_ShadowFadeCenterAndType.xyz) : viewDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN)
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined (SHADOWS_SCREEN) && !defined (SHADOWS_NATIVE)
// 1 while _ShadowMapTexture holds the pre-pass's screen-space shadows of the main light (r the
// attenuation at each pixel) rather than its map.
uniform float _ShadowMapInScreenSpace;
#endif
float shadowAttenuation ()
{
#if defined (SHADOWS_SCREEN) && !defined (SHADOWS_NATIVE)
    if (_ShadowMapInScreenSpace > 0.5)
        return mix (texture2D (_ShadowMapTexture, screenPos.xy / screenPos.w * 0.5 + 0.5).r, 1.0, shadowFade ());
#endif
    vec4 coord = _World2Shadow * vec4 (worldPos, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    float lit = mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    float lit = texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
    return mix (lit, 1.0, shadowFade ());
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float shadowAttenuation ()
{
    vec3 toPoint = worldPos - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    float lit = casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
    return mix (lit, 1.0, shadowFade ());
}
#endif
#if !defined (SHADOWS_DEPTH) && !defined (SHADOWS_SCREEN) && !defined (SHADOWS_CUBE)
float shadowAttenuation () { return 1.0; }
#endif
vec3 vertexLight (vec3 n, float x, float y, float z, float atten, vec4 color)
{
    vec3 toLight = vec3 (x, y, z) - worldPos;
    float d2 = dot (toLight, toLight);
    return color.rgb * max (0.0, dot (n, toLight * inversesqrt (max (d2, 1e-8)))) / (1.0 + d2 * atten);
}
void main ()
{
    vec3 n = normalize (worldNormal);
    vec4 n4 = vec4 (n, 1.0);
    vec3 light = vec3 (dot (vorta_SHAr, n4), dot (vorta_SHAg, n4), dot (vorta_SHAb, n4));
    vec4 nn = n.xyzz * n.yzzx;
    light += vec3 (dot (vorta_SHBr, nn), dot (vorta_SHBg, nn), dot (vorta_SHBb, nn));
    light += vorta_SHC.rgb * (n.x * n.x - n.y * n.y);
    light += vertexLight (n, vorta_4LightPosX0.x, vorta_4LightPosY0.x, vorta_4LightPosZ0.x, vorta_4LightAtten0.x, vorta_LightColor0);
    light += vertexLight (n, vorta_4LightPosX0.y, vorta_4LightPosY0.y, vorta_4LightPosZ0.y, vorta_4LightAtten0.y, vorta_LightColor1);
    light += vertexLight (n, vorta_4LightPosX0.z, vorta_4LightPosY0.z, vorta_4LightPosZ0.z, vorta_4LightAtten0.z, vorta_LightColor2);
    light += vertexLight (n, vorta_4LightPosX0.w, vorta_4LightPosY0.w, vorta_4LightPosZ0.w, vorta_4LightAtten0.w, vorta_LightColor3);
    light += _LightColor0.rgb * max (0.0, dot (n, _WorldSpaceLightPos0.xyz)) * shadowAttenuation ();
    vec4 albedo = texture2D (_MainTex, uv) * _Color;
    gl_FragColor = vec4 (albedo.rgb * light, albedo.a);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_SCREEN" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                "!!GLES
#define SHADOWS_SCREEN
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
varying highp vec3 worldPos;
varying highp vec3 worldNormal;
varying highp vec2 uv;
varying highp float viewDepth;
varying highp vec4 screenPos;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    screenPos = gl_Position;
    worldPos = (_Object2World * _glesVertex).xyz;
    worldNormal = (vec4 (_glesNormal, 0.0) * _World2Object).xyz;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    viewDepth = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _LightColor0;
uniform vec4 _WorldSpaceLightPos0;
varying highp vec3 worldPos;
varying highp vec3 worldNormal;
varying highp vec2 uv;
varying highp float viewDepth;
varying highp vec4 screenPos;
uniform vec4 vorta_SHAr;
uniform vec4 vorta_SHAg;
uniform vec4 vorta_SHAb;
uniform vec4 vorta_SHBr;
uniform vec4 vorta_SHBg;
uniform vec4 vorta_SHBb;
uniform vec4 vorta_SHC;
uniform vec4 vorta_4LightPosX0;
uniform vec4 vorta_4LightPosY0;
uniform vec4 vorta_4LightPosZ0;
uniform vec4 vorta_4LightAtten0;
uniform vec4 vorta_LightColor0;
uniform vec4 vorta_LightColor1;
uniform vec4 vorta_LightColor2;
uniform vec4 vorta_LightColor3;
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float shadowFade ()
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (worldPos - vorta_ShadowFadeCenterAndType.xyz) : viewDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN)
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined (SHADOWS_SCREEN) && !defined (SHADOWS_NATIVE)
// 1 while _ShadowMapTexture holds the pre-pass's screen-space shadows of the main light (r the
// attenuation at each pixel) rather than its map.
uniform float _ShadowMapInScreenSpace;
#endif
float shadowAttenuation ()
{
#if defined (SHADOWS_SCREEN) && !defined (SHADOWS_NATIVE)
    if (_ShadowMapInScreenSpace > 0.5)
        return mix (texture2D (_ShadowMapTexture, screenPos.xy / screenPos.w * 0.5 + 0.5).r, 1.0, shadowFade ());
#endif
    vec4 coord = _World2Shadow * vec4 (worldPos, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    float lit = mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    float lit = texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
    return mix (lit, 1.0, shadowFade ());
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float shadowAttenuation ()
{
    vec3 toPoint = worldPos - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    float lit = casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
    return mix (lit, 1.0, shadowFade ());
}
#endif
#if !defined (SHADOWS_DEPTH) && !defined (SHADOWS_SCREEN) && !defined (SHADOWS_CUBE)
float shadowAttenuation () { return 1.0; }
#endif
vec3 vertexLight (vec3 n, float x, float y, float z, float atten, vec4 color)
{
    vec3 toLight = vec3 (x, y, z) - worldPos;
    float d2 = dot (toLight, toLight);
    return color.rgb * max (0.0, dot (n, toLight * inversesqrt (max (d2, 1e-8)))) / (1.0 + d2 * atten);
}
void main ()
{
    vec3 n = normalize (worldNormal);
    vec4 n4 = vec4 (n, 1.0);
    vec3 light = vec3 (dot (vorta_SHAr, n4), dot (vorta_SHAg, n4), dot (vorta_SHAb, n4));
    vec4 nn = n.xyzz * n.yzzx;
    light += vec3 (dot (vorta_SHBr, nn), dot (vorta_SHBg, nn), dot (vorta_SHBb, nn));
    light += vorta_SHC.rgb * (n.x * n.x - n.y * n.y);
    light += vertexLight (n, vorta_4LightPosX0.x, vorta_4LightPosY0.x, vorta_4LightPosZ0.x, vorta_4LightAtten0.x, vorta_LightColor0);
    light += vertexLight (n, vorta_4LightPosX0.y, vorta_4LightPosY0.y, vorta_4LightPosZ0.y, vorta_4LightAtten0.y, vorta_LightColor1);
    light += vertexLight (n, vorta_4LightPosX0.z, vorta_4LightPosY0.z, vorta_4LightPosZ0.z, vorta_4LightAtten0.z, vorta_LightColor2);
    light += vertexLight (n, vorta_4LightPosX0.w, vorta_4LightPosY0.w, vorta_4LightPosZ0.w, vorta_4LightAtten0.w, vorta_LightColor3);
    light += _LightColor0.rgb * max (0.0, dot (n, _WorldSpaceLightPos0.xyz)) * shadowAttenuation ();
    vec4 albedo = texture2D (_MainTex, uv) * _Color;
    gl_FragColor = vec4 (albedo.rgb * light, albedo.a);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_SCREEN" "SHADOWS_NATIVE" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                "!!GLES
#define SHADOWS_SCREEN
#define SHADOWS_NATIVE
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
varying highp vec3 worldPos;
varying highp vec3 worldNormal;
varying highp vec2 uv;
varying highp float viewDepth;
varying highp vec4 screenPos;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    screenPos = gl_Position;
    worldPos = (_Object2World * _glesVertex).xyz;
    worldNormal = (vec4 (_glesNormal, 0.0) * _World2Object).xyz;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    viewDepth = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _LightColor0;
uniform vec4 _WorldSpaceLightPos0;
varying highp vec3 worldPos;
varying highp vec3 worldNormal;
varying highp vec2 uv;
varying highp float viewDepth;
varying highp vec4 screenPos;
uniform vec4 vorta_SHAr;
uniform vec4 vorta_SHAg;
uniform vec4 vorta_SHAb;
uniform vec4 vorta_SHBr;
uniform vec4 vorta_SHBg;
uniform vec4 vorta_SHBb;
uniform vec4 vorta_SHC;
uniform vec4 vorta_4LightPosX0;
uniform vec4 vorta_4LightPosY0;
uniform vec4 vorta_4LightPosZ0;
uniform vec4 vorta_4LightAtten0;
uniform vec4 vorta_LightColor0;
uniform vec4 vorta_LightColor1;
uniform vec4 vorta_LightColor2;
uniform vec4 vorta_LightColor3;
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float shadowFade ()
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (worldPos - vorta_ShadowFadeCenterAndType.xyz) : viewDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN)
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined (SHADOWS_SCREEN) && !defined (SHADOWS_NATIVE)
// 1 while _ShadowMapTexture holds the pre-pass's screen-space shadows of the main light (r the
// attenuation at each pixel) rather than its map.
uniform float _ShadowMapInScreenSpace;
#endif
float shadowAttenuation ()
{
#if defined (SHADOWS_SCREEN) && !defined (SHADOWS_NATIVE)
    if (_ShadowMapInScreenSpace > 0.5)
        return mix (texture2D (_ShadowMapTexture, screenPos.xy / screenPos.w * 0.5 + 0.5).r, 1.0, shadowFade ());
#endif
    vec4 coord = _World2Shadow * vec4 (worldPos, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    float lit = mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    float lit = texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
    return mix (lit, 1.0, shadowFade ());
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float shadowAttenuation ()
{
    vec3 toPoint = worldPos - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    float lit = casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
    return mix (lit, 1.0, shadowFade ());
}
#endif
#if !defined (SHADOWS_DEPTH) && !defined (SHADOWS_SCREEN) && !defined (SHADOWS_CUBE)
float shadowAttenuation () { return 1.0; }
#endif
vec3 vertexLight (vec3 n, float x, float y, float z, float atten, vec4 color)
{
    vec3 toLight = vec3 (x, y, z) - worldPos;
    float d2 = dot (toLight, toLight);
    return color.rgb * max (0.0, dot (n, toLight * inversesqrt (max (d2, 1e-8)))) / (1.0 + d2 * atten);
}
void main ()
{
    vec3 n = normalize (worldNormal);
    vec4 n4 = vec4 (n, 1.0);
    vec3 light = vec3 (dot (vorta_SHAr, n4), dot (vorta_SHAg, n4), dot (vorta_SHAb, n4));
    vec4 nn = n.xyzz * n.yzzx;
    light += vec3 (dot (vorta_SHBr, nn), dot (vorta_SHBg, nn), dot (vorta_SHBb, nn));
    light += vorta_SHC.rgb * (n.x * n.x - n.y * n.y);
    light += vertexLight (n, vorta_4LightPosX0.x, vorta_4LightPosY0.x, vorta_4LightPosZ0.x, vorta_4LightAtten0.x, vorta_LightColor0);
    light += vertexLight (n, vorta_4LightPosX0.y, vorta_4LightPosY0.y, vorta_4LightPosZ0.y, vorta_4LightAtten0.y, vorta_LightColor1);
    light += vertexLight (n, vorta_4LightPosX0.z, vorta_4LightPosY0.z, vorta_4LightPosZ0.z, vorta_4LightAtten0.z, vorta_LightColor2);
    light += vertexLight (n, vorta_4LightPosX0.w, vorta_4LightPosY0.w, vorta_4LightPosZ0.w, vorta_4LightAtten0.w, vorta_LightColor3);
    light += _LightColor0.rgb * max (0.0, dot (n, _WorldSpaceLightPos0.xyz)) * shadowAttenuation ();
    vec4 albedo = texture2D (_MainTex, uv) * _Color;
    gl_FragColor = vec4 (albedo.rgb * light, albedo.a);
}
#endif
"
            }
        }
        Program "fp" {
            SubProgram "gles " {
                "!!GLES"
            }
        }
    }
    Pass {
        Name "FORWARD"
        Tags { "LightMode" = "ForwardAdd" }
        ZWrite Off Blend One One
        Program "vp" {
            SubProgram "gles " {
                Keywords { "POINT" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                "!!GLES
#define POINT
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
varying highp vec3 worldPos;
varying highp vec3 worldNormal;
varying highp vec2 uv;
varying highp float viewDepth;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    worldPos = (_Object2World * _glesVertex).xyz;
    worldNormal = (vec4 (_glesNormal, 0.0) * _World2Object).xyz;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    viewDepth = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _LightColor0;
uniform vec4 _WorldSpaceLightPos0;
varying highp vec3 worldPos;
varying highp vec3 worldNormal;
varying highp vec2 uv;
varying highp float viewDepth;
uniform mat4 _LightMatrix0;
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float shadowFade ()
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (worldPos - vorta_ShadowFadeCenterAndType.xyz) : viewDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN)
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float shadowAttenuation ()
{
    vec4 coord = _World2Shadow * vec4 (worldPos, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    float lit = mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    float lit = texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
    return mix (lit, 1.0, shadowFade ());
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float shadowAttenuation ()
{
    vec3 toPoint = worldPos - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    float lit = casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
    return mix (lit, 1.0, shadowFade ());
}
#endif
#if !defined (SHADOWS_DEPTH) && !defined (SHADOWS_SCREEN) && !defined (SHADOWS_CUBE)
float shadowAttenuation () { return 1.0; }
#endif
void main ()
{
    vec3 n = normalize (worldNormal);
#ifdef DIRECTIONAL
    vec3 toLight = _WorldSpaceLightPos0.xyz;
    float atten = 1.0;
#else
    vec3 toLight = normalize (_WorldSpaceLightPos0.xyz - worldPos);
    vec4 inLight = _LightMatrix0 * vec4 (worldPos, 1.0);
    float atten = max (0.0, 1.0 - dot (inLight.xyz, inLight.xyz));
#ifdef SPOT
    atten = inLight.w > 0.0 && length (inLight.xy / inLight.w) < 0.5 ? atten : 0.0;
#endif
#endif
    vec4 albedo = texture2D (_MainTex, uv) * _Color;
    float lit = max (0.0, dot (n, toLight)) * atten * shadowAttenuation ();
    gl_FragColor = vec4 (albedo.rgb * _LightColor0.rgb * lit, 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SPOT" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                "!!GLES
#define SPOT
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
varying highp vec3 worldPos;
varying highp vec3 worldNormal;
varying highp vec2 uv;
varying highp float viewDepth;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    worldPos = (_Object2World * _glesVertex).xyz;
    worldNormal = (vec4 (_glesNormal, 0.0) * _World2Object).xyz;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    viewDepth = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _LightColor0;
uniform vec4 _WorldSpaceLightPos0;
varying highp vec3 worldPos;
varying highp vec3 worldNormal;
varying highp vec2 uv;
varying highp float viewDepth;
uniform mat4 _LightMatrix0;
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float shadowFade ()
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (worldPos - vorta_ShadowFadeCenterAndType.xyz) : viewDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN)
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float shadowAttenuation ()
{
    vec4 coord = _World2Shadow * vec4 (worldPos, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    float lit = mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    float lit = texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
    return mix (lit, 1.0, shadowFade ());
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float shadowAttenuation ()
{
    vec3 toPoint = worldPos - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    float lit = casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
    return mix (lit, 1.0, shadowFade ());
}
#endif
#if !defined (SHADOWS_DEPTH) && !defined (SHADOWS_SCREEN) && !defined (SHADOWS_CUBE)
float shadowAttenuation () { return 1.0; }
#endif
void main ()
{
    vec3 n = normalize (worldNormal);
#ifdef DIRECTIONAL
    vec3 toLight = _WorldSpaceLightPos0.xyz;
    float atten = 1.0;
#else
    vec3 toLight = normalize (_WorldSpaceLightPos0.xyz - worldPos);
    vec4 inLight = _LightMatrix0 * vec4 (worldPos, 1.0);
    float atten = max (0.0, 1.0 - dot (inLight.xyz, inLight.xyz));
#ifdef SPOT
    atten = inLight.w > 0.0 && length (inLight.xy / inLight.w) < 0.5 ? atten : 0.0;
#endif
#endif
    vec4 albedo = texture2D (_MainTex, uv) * _Color;
    float lit = max (0.0, dot (n, toLight)) * atten * shadowAttenuation ();
    gl_FragColor = vec4 (albedo.rgb * _LightColor0.rgb * lit, 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                "!!GLES
#define DIRECTIONAL
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
varying highp vec3 worldPos;
varying highp vec3 worldNormal;
varying highp vec2 uv;
varying highp float viewDepth;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    worldPos = (_Object2World * _glesVertex).xyz;
    worldNormal = (vec4 (_glesNormal, 0.0) * _World2Object).xyz;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    viewDepth = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _LightColor0;
uniform vec4 _WorldSpaceLightPos0;
varying highp vec3 worldPos;
varying highp vec3 worldNormal;
varying highp vec2 uv;
varying highp float viewDepth;
uniform mat4 _LightMatrix0;
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float shadowFade ()
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (worldPos - vorta_ShadowFadeCenterAndType.xyz) : viewDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN)
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float shadowAttenuation ()
{
    vec4 coord = _World2Shadow * vec4 (worldPos, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    float lit = mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    float lit = texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
    return mix (lit, 1.0, shadowFade ());
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float shadowAttenuation ()
{
    vec3 toPoint = worldPos - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    float lit = casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
    return mix (lit, 1.0, shadowFade ());
}
#endif
#if !defined (SHADOWS_DEPTH) && !defined (SHADOWS_SCREEN) && !defined (SHADOWS_CUBE)
float shadowAttenuation () { return 1.0; }
#endif
void main ()
{
    vec3 n = normalize (worldNormal);
#ifdef DIRECTIONAL
    vec3 toLight = _WorldSpaceLightPos0.xyz;
    float atten = 1.0;
#else
    vec3 toLight = normalize (_WorldSpaceLightPos0.xyz - worldPos);
    vec4 inLight = _LightMatrix0 * vec4 (worldPos, 1.0);
    float atten = max (0.0, 1.0 - dot (inLight.xyz, inLight.xyz));
#ifdef SPOT
    atten = inLight.w > 0.0 && length (inLight.xy / inLight.w) < 0.5 ? atten : 0.0;
#endif
#endif
    vec4 albedo = texture2D (_MainTex, uv) * _Color;
    float lit = max (0.0, dot (n, toLight)) * atten * shadowAttenuation ();
    gl_FragColor = vec4 (albedo.rgb * _LightColor0.rgb * lit, 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "POINT" "SHADOWS_CUBE" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                "!!GLES
#define POINT
#define SHADOWS_CUBE
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
varying highp vec3 worldPos;
varying highp vec3 worldNormal;
varying highp vec2 uv;
varying highp float viewDepth;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    worldPos = (_Object2World * _glesVertex).xyz;
    worldNormal = (vec4 (_glesNormal, 0.0) * _World2Object).xyz;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    viewDepth = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _LightColor0;
uniform vec4 _WorldSpaceLightPos0;
varying highp vec3 worldPos;
varying highp vec3 worldNormal;
varying highp vec2 uv;
varying highp float viewDepth;
uniform mat4 _LightMatrix0;
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float shadowFade ()
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (worldPos - vorta_ShadowFadeCenterAndType.xyz) : viewDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN)
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float shadowAttenuation ()
{
    vec4 coord = _World2Shadow * vec4 (worldPos, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    float lit = mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    float lit = texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
    return mix (lit, 1.0, shadowFade ());
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float shadowAttenuation ()
{
    vec3 toPoint = worldPos - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    float lit = casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
    return mix (lit, 1.0, shadowFade ());
}
#endif
#if !defined (SHADOWS_DEPTH) && !defined (SHADOWS_SCREEN) && !defined (SHADOWS_CUBE)
float shadowAttenuation () { return 1.0; }
#endif
void main ()
{
    vec3 n = normalize (worldNormal);
#ifdef DIRECTIONAL
    vec3 toLight = _WorldSpaceLightPos0.xyz;
    float atten = 1.0;
#else
    vec3 toLight = normalize (_WorldSpaceLightPos0.xyz - worldPos);
    vec4 inLight = _LightMatrix0 * vec4 (worldPos, 1.0);
    float atten = max (0.0, 1.0 - dot (inLight.xyz, inLight.xyz));
#ifdef SPOT
    atten = inLight.w > 0.0 && length (inLight.xy / inLight.w) < 0.5 ? atten : 0.0;
#endif
#endif
    vec4 albedo = texture2D (_MainTex, uv) * _Color;
    float lit = max (0.0, dot (n, toLight)) * atten * shadowAttenuation ();
    gl_FragColor = vec4 (albedo.rgb * _LightColor0.rgb * lit, 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SPOT" "SHADOWS_DEPTH" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                "!!GLES
#define SPOT
#define SHADOWS_DEPTH
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
varying highp vec3 worldPos;
varying highp vec3 worldNormal;
varying highp vec2 uv;
varying highp float viewDepth;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    worldPos = (_Object2World * _glesVertex).xyz;
    worldNormal = (vec4 (_glesNormal, 0.0) * _World2Object).xyz;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    viewDepth = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _LightColor0;
uniform vec4 _WorldSpaceLightPos0;
varying highp vec3 worldPos;
varying highp vec3 worldNormal;
varying highp vec2 uv;
varying highp float viewDepth;
uniform mat4 _LightMatrix0;
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float shadowFade ()
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (worldPos - vorta_ShadowFadeCenterAndType.xyz) : viewDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN)
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float shadowAttenuation ()
{
    vec4 coord = _World2Shadow * vec4 (worldPos, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    float lit = mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    float lit = texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
    return mix (lit, 1.0, shadowFade ());
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float shadowAttenuation ()
{
    vec3 toPoint = worldPos - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    float lit = casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
    return mix (lit, 1.0, shadowFade ());
}
#endif
#if !defined (SHADOWS_DEPTH) && !defined (SHADOWS_SCREEN) && !defined (SHADOWS_CUBE)
float shadowAttenuation () { return 1.0; }
#endif
void main ()
{
    vec3 n = normalize (worldNormal);
#ifdef DIRECTIONAL
    vec3 toLight = _WorldSpaceLightPos0.xyz;
    float atten = 1.0;
#else
    vec3 toLight = normalize (_WorldSpaceLightPos0.xyz - worldPos);
    vec4 inLight = _LightMatrix0 * vec4 (worldPos, 1.0);
    float atten = max (0.0, 1.0 - dot (inLight.xyz, inLight.xyz));
#ifdef SPOT
    atten = inLight.w > 0.0 && length (inLight.xy / inLight.w) < 0.5 ? atten : 0.0;
#endif
#endif
    vec4 albedo = texture2D (_MainTex, uv) * _Color;
    float lit = max (0.0, dot (n, toLight)) * atten * shadowAttenuation ();
    gl_FragColor = vec4 (albedo.rgb * _LightColor0.rgb * lit, 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                "!!GLES
#define SPOT
#define SHADOWS_DEPTH
#define SHADOWS_NATIVE
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
varying highp vec3 worldPos;
varying highp vec3 worldNormal;
varying highp vec2 uv;
varying highp float viewDepth;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    worldPos = (_Object2World * _glesVertex).xyz;
    worldNormal = (vec4 (_glesNormal, 0.0) * _World2Object).xyz;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    viewDepth = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _LightColor0;
uniform vec4 _WorldSpaceLightPos0;
varying highp vec3 worldPos;
varying highp vec3 worldNormal;
varying highp vec2 uv;
varying highp float viewDepth;
uniform mat4 _LightMatrix0;
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float shadowFade ()
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (worldPos - vorta_ShadowFadeCenterAndType.xyz) : viewDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN)
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float shadowAttenuation ()
{
    vec4 coord = _World2Shadow * vec4 (worldPos, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    float lit = mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    float lit = texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
    return mix (lit, 1.0, shadowFade ());
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float shadowAttenuation ()
{
    vec3 toPoint = worldPos - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    float lit = casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
    return mix (lit, 1.0, shadowFade ());
}
#endif
#if !defined (SHADOWS_DEPTH) && !defined (SHADOWS_SCREEN) && !defined (SHADOWS_CUBE)
float shadowAttenuation () { return 1.0; }
#endif
void main ()
{
    vec3 n = normalize (worldNormal);
#ifdef DIRECTIONAL
    vec3 toLight = _WorldSpaceLightPos0.xyz;
    float atten = 1.0;
#else
    vec3 toLight = normalize (_WorldSpaceLightPos0.xyz - worldPos);
    vec4 inLight = _LightMatrix0 * vec4 (worldPos, 1.0);
    float atten = max (0.0, 1.0 - dot (inLight.xyz, inLight.xyz));
#ifdef SPOT
    atten = inLight.w > 0.0 && length (inLight.xy / inLight.w) < 0.5 ? atten : 0.0;
#endif
#endif
    vec4 albedo = texture2D (_MainTex, uv) * _Color;
    float lit = max (0.0, dot (n, toLight)) * atten * shadowAttenuation ();
    gl_FragColor = vec4 (albedo.rgb * _LightColor0.rgb * lit, 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                "!!GLES
#define DIRECTIONAL
#define SHADOWS_SCREEN
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
varying highp vec3 worldPos;
varying highp vec3 worldNormal;
varying highp vec2 uv;
varying highp float viewDepth;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    worldPos = (_Object2World * _glesVertex).xyz;
    worldNormal = (vec4 (_glesNormal, 0.0) * _World2Object).xyz;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    viewDepth = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _LightColor0;
uniform vec4 _WorldSpaceLightPos0;
varying highp vec3 worldPos;
varying highp vec3 worldNormal;
varying highp vec2 uv;
varying highp float viewDepth;
uniform mat4 _LightMatrix0;
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float shadowFade ()
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (worldPos - vorta_ShadowFadeCenterAndType.xyz) : viewDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN)
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float shadowAttenuation ()
{
    vec4 coord = _World2Shadow * vec4 (worldPos, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    float lit = mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    float lit = texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
    return mix (lit, 1.0, shadowFade ());
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float shadowAttenuation ()
{
    vec3 toPoint = worldPos - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    float lit = casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
    return mix (lit, 1.0, shadowFade ());
}
#endif
#if !defined (SHADOWS_DEPTH) && !defined (SHADOWS_SCREEN) && !defined (SHADOWS_CUBE)
float shadowAttenuation () { return 1.0; }
#endif
void main ()
{
    vec3 n = normalize (worldNormal);
#ifdef DIRECTIONAL
    vec3 toLight = _WorldSpaceLightPos0.xyz;
    float atten = 1.0;
#else
    vec3 toLight = normalize (_WorldSpaceLightPos0.xyz - worldPos);
    vec4 inLight = _LightMatrix0 * vec4 (worldPos, 1.0);
    float atten = max (0.0, 1.0 - dot (inLight.xyz, inLight.xyz));
#ifdef SPOT
    atten = inLight.w > 0.0 && length (inLight.xy / inLight.w) < 0.5 ? atten : 0.0;
#endif
#endif
    vec4 albedo = texture2D (_MainTex, uv) * _Color;
    float lit = max (0.0, dot (n, toLight)) * atten * shadowAttenuation ();
    gl_FragColor = vec4 (albedo.rgb * _LightColor0.rgb * lit, 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" "SHADOWS_NATIVE" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                "!!GLES
#define DIRECTIONAL
#define SHADOWS_SCREEN
#define SHADOWS_NATIVE
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
varying highp vec3 worldPos;
varying highp vec3 worldNormal;
varying highp vec2 uv;
varying highp float viewDepth;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    worldPos = (_Object2World * _glesVertex).xyz;
    worldNormal = (vec4 (_glesNormal, 0.0) * _World2Object).xyz;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    viewDepth = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _LightColor0;
uniform vec4 _WorldSpaceLightPos0;
varying highp vec3 worldPos;
varying highp vec3 worldNormal;
varying highp vec2 uv;
varying highp float viewDepth;
uniform mat4 _LightMatrix0;
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float shadowFade ()
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (worldPos - vorta_ShadowFadeCenterAndType.xyz) : viewDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN)
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float shadowAttenuation ()
{
    vec4 coord = _World2Shadow * vec4 (worldPos, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    float lit = mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    float lit = texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
    return mix (lit, 1.0, shadowFade ());
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float shadowAttenuation ()
{
    vec3 toPoint = worldPos - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    float lit = casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
    return mix (lit, 1.0, shadowFade ());
}
#endif
#if !defined (SHADOWS_DEPTH) && !defined (SHADOWS_SCREEN) && !defined (SHADOWS_CUBE)
float shadowAttenuation () { return 1.0; }
#endif
void main ()
{
    vec3 n = normalize (worldNormal);
#ifdef DIRECTIONAL
    vec3 toLight = _WorldSpaceLightPos0.xyz;
    float atten = 1.0;
#else
    vec3 toLight = normalize (_WorldSpaceLightPos0.xyz - worldPos);
    vec4 inLight = _LightMatrix0 * vec4 (worldPos, 1.0);
    float atten = max (0.0, 1.0 - dot (inLight.xyz, inLight.xyz));
#ifdef SPOT
    atten = inLight.w > 0.0 && length (inLight.xy / inLight.w) < 0.5 ? atten : 0.0;
#endif
#endif
    vec4 albedo = texture2D (_MainTex, uv) * _Color;
    float lit = max (0.0, dot (n, toLight)) * atten * shadowAttenuation ();
    gl_FragColor = vec4 (albedo.rgb * _LightColor0.rgb * lit, 0.0);
}
#endif
"
            }
        }
        Program "fp" {
            SubProgram "gles " {
                "!!GLES"
            }
        }
    }
    Pass {
        Name "SHADOWCASTER"
        Tags { "LightMode" = "ShadowCaster" }
        Cull Front
        Program "vp" {
            SubProgram "gles " {
                Keywords { "SHADOWS_DEPTH" }
                Bind "vertex" Vertex
                "!!GLES
#define SHADOWS_DEPTH
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
#ifdef SHADOWS_CUBE
uniform mat4 _Object2World;
varying highp vec3 worldPos;
#else
uniform vec4 vorta_LightShadowBias;
#endif
void main ()
{
    vec4 p = glstate_matrix_mvp * _glesVertex;
#ifdef SHADOWS_CUBE
    worldPos = (_Object2World * _glesVertex).xyz;
#else
    p.z += vorta_LightShadowBias.x;
    p.z = mix (p.z, max (p.z, -p.w), vorta_LightShadowBias.y);
#endif
    gl_Position = p;
}
#endif
#ifdef FRAGMENT
precision highp float;
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
varying highp vec3 worldPos;
#endif
void main ()
{
#ifdef SHADOWS_CUBE
    float d = length (worldPos - _LightPositionRange.xyz) * _LightPositionRange.w;
    gl_FragColor = vec4 (floor (d * 255.0) / 255.0, floor (fract (d * 255.0) * 255.0) / 255.0, fract (d * 65025.0), 1.0);
#else
    gl_FragColor = vec4 (0.0);
#endif
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_CUBE" }
                Bind "vertex" Vertex
                "!!GLES
#define SHADOWS_CUBE
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
#ifdef SHADOWS_CUBE
uniform mat4 _Object2World;
varying highp vec3 worldPos;
#else
uniform vec4 vorta_LightShadowBias;
#endif
void main ()
{
    vec4 p = glstate_matrix_mvp * _glesVertex;
#ifdef SHADOWS_CUBE
    worldPos = (_Object2World * _glesVertex).xyz;
#else
    p.z += vorta_LightShadowBias.x;
    p.z = mix (p.z, max (p.z, -p.w), vorta_LightShadowBias.y);
#endif
    gl_Position = p;
}
#endif
#ifdef FRAGMENT
precision highp float;
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
varying highp vec3 worldPos;
#endif
void main ()
{
#ifdef SHADOWS_CUBE
    float d = length (worldPos - _LightPositionRange.xyz) * _LightPositionRange.w;
    gl_FragColor = vec4 (floor (d * 255.0) / 255.0, floor (fract (d * 255.0) * 255.0) / 255.0, fract (d * 65025.0), 1.0);
#else
    gl_FragColor = vec4 (0.0);
#endif
}
#endif
"
            }
        }
        Program "fp" {
            SubProgram "gles " {
                "!!GLES"
            }
        }
    }
    Pass {
        Name "VERTEX"
        Tags { "LightMode" = "Vertex" }
        Lighting On
        Material { Diffuse [_Color] Ambient [_Color] }
        SetTexture [_MainTex] { combine texture * primary Double, texture * primary }
    }
    Pass {
        Name "PREPASS"
        Tags { "LightMode" = "PrePassBase" }
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
                Bind "normal" Normal
                "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _World2Object;
varying highp vec3 worldNormal;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    worldNormal = (vec4 (_glesNormal, 0.0) * _World2Object).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec3 worldNormal;
void main ()
{
    gl_FragColor = vec4 (normalize (worldNormal) * 0.5 + 0.5, 1.0);
}
#endif
"
            }
        }
        Program "fp" {
            SubProgram "gles " {
                "!!GLES"
            }
        }
    }
    Pass {
        Name "PREPASS"
        Tags { "LightMode" = "PrePassFinal" }
        ZWrite Off
        Program "vp" {
            SubProgram "gles " {
                Keywords {  }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
varying highp vec4 screen;
varying highp vec3 worldNormal;
varying highp vec2 uv;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    screen = gl_Position;
    worldNormal = (vec4 (_glesNormal, 0.0) * _World2Object).xyz;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform sampler2D _LightBuffer;
uniform vec4 _Color;
uniform vec4 vorta_SHAr;
uniform vec4 vorta_SHAg;
uniform vec4 vorta_SHAb;
uniform vec4 vorta_SHBr;
uniform vec4 vorta_SHBg;
uniform vec4 vorta_SHBb;
uniform vec4 vorta_SHC;
varying highp vec4 screen;
varying highp vec3 worldNormal;
varying highp vec2 uv;
void main ()
{
    vec3 n = normalize (worldNormal);
    vec4 n4 = vec4 (n, 1.0);
    vec3 light = vec3 (dot (vorta_SHAr, n4), dot (vorta_SHAg, n4), dot (vorta_SHAb, n4));
    vec4 nn = n.xyzz * n.yzzx;
    light += vec3 (dot (vorta_SHBr, nn), dot (vorta_SHBg, nn), dot (vorta_SHBb, nn));
    light += vorta_SHC.rgb * (n.x * n.x - n.y * n.y);
    vec3 buffer = texture2D (_LightBuffer, screen.xy / screen.w * 0.5 + 0.5).rgb;
#ifdef HDR_LIGHT_PREPASS_ON
    light += buffer;
#else
    // The buffer holds exp2(-light); a texel of 0 (more light than 8 bits hold) stays finite.
    light += -log2 (max (buffer, vec3 (1.0 / 1024.0)));
#endif
    vec4 albedo = texture2D (_MainTex, uv) * _Color;
    gl_FragColor = vec4 (albedo.rgb * light, albedo.a);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "HDR_LIGHT_PREPASS_ON" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                "!!GLES
#define HDR_LIGHT_PREPASS_ON
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
varying highp vec4 screen;
varying highp vec3 worldNormal;
varying highp vec2 uv;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    screen = gl_Position;
    worldNormal = (vec4 (_glesNormal, 0.0) * _World2Object).xyz;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform sampler2D _LightBuffer;
uniform vec4 _Color;
uniform vec4 vorta_SHAr;
uniform vec4 vorta_SHAg;
uniform vec4 vorta_SHAb;
uniform vec4 vorta_SHBr;
uniform vec4 vorta_SHBg;
uniform vec4 vorta_SHBb;
uniform vec4 vorta_SHC;
varying highp vec4 screen;
varying highp vec3 worldNormal;
varying highp vec2 uv;
void main ()
{
    vec3 n = normalize (worldNormal);
    vec4 n4 = vec4 (n, 1.0);
    vec3 light = vec3 (dot (vorta_SHAr, n4), dot (vorta_SHAg, n4), dot (vorta_SHAb, n4));
    vec4 nn = n.xyzz * n.yzzx;
    light += vec3 (dot (vorta_SHBr, nn), dot (vorta_SHBg, nn), dot (vorta_SHBb, nn));
    light += vorta_SHC.rgb * (n.x * n.x - n.y * n.y);
    vec3 buffer = texture2D (_LightBuffer, screen.xy / screen.w * 0.5 + 0.5).rgb;
#ifdef HDR_LIGHT_PREPASS_ON
    light += buffer;
#else
    // The buffer holds exp2(-light); a texel of 0 (more light than 8 bits hold) stays finite.
    light += -log2 (max (buffer, vec3 (1.0 / 1024.0)));
#endif
    vec4 albedo = texture2D (_MainTex, uv) * _Color;
    gl_FragColor = vec4 (albedo.rgb * light, albedo.a);
}
#endif
"
            }
        }
        Program "fp" {
            SubProgram "gles " {
                "!!GLES"
            }
        }
    }
}
Fallback Off
}
