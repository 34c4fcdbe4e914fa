// What the pre-pass collects a directional light's shadows with, drawn over the screen into a
// texture cleared to white: each pixel's point, rebuilt from the camera's depth texture along
// its ray to the far plane (the quad's texture coordinates, in the camera's frame, +z ahead),
// is taken into the light's map through _World2Shadow; r = 1 - strength (_LightShadowData.x)
// where the map's depth there is below the point's, else 1; g = the view depth over the far
// plane (for the blur), b and a 1. Pixels at the far plane (nothing drawn) stay lit. The fade
// is the lighting pass's, not applied here.
// The two programs differ only in their #define lines: edit them alike.
Shader "Hidden/Internal-PrePassCollectShadows" {
SubShader {
    Pass {
        ZTest Always Cull Off ZWrite Off
        Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
                Keywords { "SHADOWS_DEPTH" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define SHADOWS_DEPTH 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying highp vec2 xlv_UV;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_UV = _glesVertex.xy;
    xlv_RAY = _glesMultiTexCoord0.xyz;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform mat4 _CameraToWorld;
uniform mat4 _World2Shadow;
uniform vec4 _ZBufferParams;
uniform vec4 _LightShadowData;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
varying highp vec2 xlv_UV;
varying highp vec3 xlv_RAY;
void main ()
{
    float depth = texture2D (_CameraDepthTexture, xlv_UV).x;
    float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    float lit = 1.0;
    if (depth < 1.0)
    {
        vec3 world = (_CameraToWorld * vec4 (xlv_RAY * linear01, 1.0)).xyz;
        vec4 coord = _World2Shadow * vec4 (world, 1.0);
        vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
        lit = mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
        lit = texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
    }
    gl_FragColor = vec4 (lit, linear01, 1.0, 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define SHADOWS_DEPTH 1
#define SHADOWS_NATIVE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying highp vec2 xlv_UV;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_UV = _glesVertex.xy;
    xlv_RAY = _glesMultiTexCoord0.xyz;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform mat4 _CameraToWorld;
uniform mat4 _World2Shadow;
uniform vec4 _ZBufferParams;
uniform vec4 _LightShadowData;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
varying highp vec2 xlv_UV;
varying highp vec3 xlv_RAY;
void main ()
{
    float depth = texture2D (_CameraDepthTexture, xlv_UV).x;
    float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    float lit = 1.0;
    if (depth < 1.0)
    {
        vec3 world = (_CameraToWorld * vec4 (xlv_RAY * linear01, 1.0)).xyz;
        vec4 coord = _World2Shadow * vec4 (world, 1.0);
        vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
        lit = mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
        lit = texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
    }
    gl_FragColor = vec4 (lit, linear01, 1.0, 1.0);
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
