// What the pre-pass adds each light to the light buffer with, one draw per light: a screen quad or
// the light's volume. Per pixel, from the camera's depth texture and the normals buffer (world
// normal n as n / 2 + 1/2), the light l = 0.5 x _LightColor x max(0, n . L) x attenuation, where
// L points to the light; a point or spot light attenuates by its distance d over its range r,
// with x = d^2 / r^2: 1 / (1 + 25 x), faded linearly to 0 from x = 0.64 to 1, 0 beyond (the
// built-in attenuation texture's values); a spot light also by its cookie's alpha at the pixel's
// projection through _LightMatrix0. (_LightColor is the light's colour times twice its
// intensity, so l is the light as the forward passes see it.)
// A shadowed light's attenuation is also multiplied by S = mix(s, 1, f): s is 1 - strength
// (_LightShadowData.x) where the pixel is shadowed, else 1, from the spot light's depth map
// (SHADOWS_DEPTH, through _World2Shadow), the point light's cube of distances (SHADOWS_CUBE,
// compared at 0.97 of the distance) or the directional light's screen-space texture
// (SHADOWS_SCREEN: s is its red channel at the pixel, collected by
// "Hidden/Internal-PrePassCollectShadows"); f is the shadow fade of _LightShadowData.zw.
// The buffer: without HDR it starts white and each light multiplies it by exp2(-l) (pass 0), so
// it holds exp2(-sum l) and white means no light; with HDR it starts black and each light adds l
// (pass 1).
// The programs of the light and shadow keywords differ only in their #define lines: edit them
// alike.
Shader "Hidden/Internal-PrePassLighting" {
SubShader {
    Pass {
        Name "LDR"
        ZWrite Off
        Blend DstColor Zero
        Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
                Keywords { "SPOT" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define SPOT 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    // A volume's ray is its point seen from the camera; a quad's comes with its corner.
    xlv_RAY = mix ((glstate_matrix_modelview0 * _glesVertex).xyz, _glesMultiTexCoord0.xyz, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
float Attenuation (float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    return x > 1.0 ? 0.0 : (x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36));
}
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float ShadowFade (vec3 world, float eyeDepth)
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (world - vorta_ShadowFadeCenterAndType.xyz) : eyeDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#ifdef SHADOWS_DEPTH
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float Shadow (vec3 world, vec2 uv)
{
    vec4 coord = _World2Shadow * vec4 (world, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    return mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    return texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
}
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    return texture2D (_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    vec3 toPoint = world - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    return casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
}
#endif
void main ()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D (_CameraDepthTexture, uv).x + _ZBufferParams.w);
    vec3 local = vec3 (xlv_RAY.xy * (eyeDepth / abs (xlv_RAY.z)), eyeDepth);
    vec3 world = (_CameraToWorld * vec4 (local, 1.0)).xyz;
    vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#if defined (DIRECTIONAL) || defined (DIRECTIONAL_COOKIE)
    vec3 toLight = -_LightDir.xyz;
#else
    vec3 d = _LightPos.xyz - world;
    atten = Attenuation (dot (d, d) * _LightPos.w);
    vec3 toLight = normalize (d);
#endif
#ifdef SPOT
    // The spot matrix's w is minus the distance along the light's axis: negative in front.
    vec4 cookie = _LightMatrix0 * vec4 (world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D (_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten *= texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
    atten *= mix (Shadow (world, uv), 1.0, ShadowFade (world, eyeDepth));
#endif
    vec3 light = 0.5 * _LightColor.rgb * max (0.0, dot (n, toLight)) * atten;
    gl_FragColor = vec4 (exp2 (-light), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define DIRECTIONAL 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    // A volume's ray is its point seen from the camera; a quad's comes with its corner.
    xlv_RAY = mix ((glstate_matrix_modelview0 * _glesVertex).xyz, _glesMultiTexCoord0.xyz, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
float Attenuation (float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    return x > 1.0 ? 0.0 : (x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36));
}
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float ShadowFade (vec3 world, float eyeDepth)
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (world - vorta_ShadowFadeCenterAndType.xyz) : eyeDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#ifdef SHADOWS_DEPTH
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float Shadow (vec3 world, vec2 uv)
{
    vec4 coord = _World2Shadow * vec4 (world, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    return mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    return texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
}
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    return texture2D (_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    vec3 toPoint = world - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    return casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
}
#endif
void main ()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D (_CameraDepthTexture, uv).x + _ZBufferParams.w);
    vec3 local = vec3 (xlv_RAY.xy * (eyeDepth / abs (xlv_RAY.z)), eyeDepth);
    vec3 world = (_CameraToWorld * vec4 (local, 1.0)).xyz;
    vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#if defined (DIRECTIONAL) || defined (DIRECTIONAL_COOKIE)
    vec3 toLight = -_LightDir.xyz;
#else
    vec3 d = _LightPos.xyz - world;
    atten = Attenuation (dot (d, d) * _LightPos.w);
    vec3 toLight = normalize (d);
#endif
#ifdef SPOT
    // The spot matrix's w is minus the distance along the light's axis: negative in front.
    vec4 cookie = _LightMatrix0 * vec4 (world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D (_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten *= texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
    atten *= mix (Shadow (world, uv), 1.0, ShadowFade (world, eyeDepth));
#endif
    vec3 light = 0.5 * _LightColor.rgb * max (0.0, dot (n, toLight)) * atten;
    gl_FragColor = vec4 (exp2 (-light), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "DIRECTIONAL_COOKIE" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define DIRECTIONAL_COOKIE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    // A volume's ray is its point seen from the camera; a quad's comes with its corner.
    xlv_RAY = mix ((glstate_matrix_modelview0 * _glesVertex).xyz, _glesMultiTexCoord0.xyz, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
float Attenuation (float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    return x > 1.0 ? 0.0 : (x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36));
}
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float ShadowFade (vec3 world, float eyeDepth)
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (world - vorta_ShadowFadeCenterAndType.xyz) : eyeDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#ifdef SHADOWS_DEPTH
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float Shadow (vec3 world, vec2 uv)
{
    vec4 coord = _World2Shadow * vec4 (world, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    return mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    return texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
}
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    return texture2D (_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    vec3 toPoint = world - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    return casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
}
#endif
void main ()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D (_CameraDepthTexture, uv).x + _ZBufferParams.w);
    vec3 local = vec3 (xlv_RAY.xy * (eyeDepth / abs (xlv_RAY.z)), eyeDepth);
    vec3 world = (_CameraToWorld * vec4 (local, 1.0)).xyz;
    vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#if defined (DIRECTIONAL) || defined (DIRECTIONAL_COOKIE)
    vec3 toLight = -_LightDir.xyz;
#else
    vec3 d = _LightPos.xyz - world;
    atten = Attenuation (dot (d, d) * _LightPos.w);
    vec3 toLight = normalize (d);
#endif
#ifdef SPOT
    // The spot matrix's w is minus the distance along the light's axis: negative in front.
    vec4 cookie = _LightMatrix0 * vec4 (world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D (_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten *= texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
    atten *= mix (Shadow (world, uv), 1.0, ShadowFade (world, eyeDepth));
#endif
    vec3 light = 0.5 * _LightColor.rgb * max (0.0, dot (n, toLight)) * atten;
    gl_FragColor = vec4 (exp2 (-light), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "POINT" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define POINT 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    // A volume's ray is its point seen from the camera; a quad's comes with its corner.
    xlv_RAY = mix ((glstate_matrix_modelview0 * _glesVertex).xyz, _glesMultiTexCoord0.xyz, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
float Attenuation (float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    return x > 1.0 ? 0.0 : (x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36));
}
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float ShadowFade (vec3 world, float eyeDepth)
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (world - vorta_ShadowFadeCenterAndType.xyz) : eyeDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#ifdef SHADOWS_DEPTH
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float Shadow (vec3 world, vec2 uv)
{
    vec4 coord = _World2Shadow * vec4 (world, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    return mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    return texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
}
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    return texture2D (_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    vec3 toPoint = world - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    return casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
}
#endif
void main ()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D (_CameraDepthTexture, uv).x + _ZBufferParams.w);
    vec3 local = vec3 (xlv_RAY.xy * (eyeDepth / abs (xlv_RAY.z)), eyeDepth);
    vec3 world = (_CameraToWorld * vec4 (local, 1.0)).xyz;
    vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#if defined (DIRECTIONAL) || defined (DIRECTIONAL_COOKIE)
    vec3 toLight = -_LightDir.xyz;
#else
    vec3 d = _LightPos.xyz - world;
    atten = Attenuation (dot (d, d) * _LightPos.w);
    vec3 toLight = normalize (d);
#endif
#ifdef SPOT
    // The spot matrix's w is minus the distance along the light's axis: negative in front.
    vec4 cookie = _LightMatrix0 * vec4 (world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D (_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten *= texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
    atten *= mix (Shadow (world, uv), 1.0, ShadowFade (world, eyeDepth));
#endif
    vec3 light = 0.5 * _LightColor.rgb * max (0.0, dot (n, toLight)) * atten;
    gl_FragColor = vec4 (exp2 (-light), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "POINT_COOKIE" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define POINT_COOKIE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    // A volume's ray is its point seen from the camera; a quad's comes with its corner.
    xlv_RAY = mix ((glstate_matrix_modelview0 * _glesVertex).xyz, _glesMultiTexCoord0.xyz, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
float Attenuation (float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    return x > 1.0 ? 0.0 : (x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36));
}
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float ShadowFade (vec3 world, float eyeDepth)
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (world - vorta_ShadowFadeCenterAndType.xyz) : eyeDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#ifdef SHADOWS_DEPTH
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float Shadow (vec3 world, vec2 uv)
{
    vec4 coord = _World2Shadow * vec4 (world, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    return mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    return texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
}
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    return texture2D (_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    vec3 toPoint = world - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    return casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
}
#endif
void main ()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D (_CameraDepthTexture, uv).x + _ZBufferParams.w);
    vec3 local = vec3 (xlv_RAY.xy * (eyeDepth / abs (xlv_RAY.z)), eyeDepth);
    vec3 world = (_CameraToWorld * vec4 (local, 1.0)).xyz;
    vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#if defined (DIRECTIONAL) || defined (DIRECTIONAL_COOKIE)
    vec3 toLight = -_LightDir.xyz;
#else
    vec3 d = _LightPos.xyz - world;
    atten = Attenuation (dot (d, d) * _LightPos.w);
    vec3 toLight = normalize (d);
#endif
#ifdef SPOT
    // The spot matrix's w is minus the distance along the light's axis: negative in front.
    vec4 cookie = _LightMatrix0 * vec4 (world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D (_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten *= texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
    atten *= mix (Shadow (world, uv), 1.0, ShadowFade (world, eyeDepth));
#endif
    vec3 light = 0.5 * _LightColor.rgb * max (0.0, dot (n, toLight)) * atten;
    gl_FragColor = vec4 (exp2 (-light), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SPOT" "SHADOWS_DEPTH" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define SPOT 1
#define SHADOWS_DEPTH 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    // A volume's ray is its point seen from the camera; a quad's comes with its corner.
    xlv_RAY = mix ((glstate_matrix_modelview0 * _glesVertex).xyz, _glesMultiTexCoord0.xyz, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
float Attenuation (float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    return x > 1.0 ? 0.0 : (x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36));
}
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float ShadowFade (vec3 world, float eyeDepth)
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (world - vorta_ShadowFadeCenterAndType.xyz) : eyeDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#ifdef SHADOWS_DEPTH
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float Shadow (vec3 world, vec2 uv)
{
    vec4 coord = _World2Shadow * vec4 (world, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    return mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    return texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
}
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    return texture2D (_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    vec3 toPoint = world - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    return casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
}
#endif
void main ()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D (_CameraDepthTexture, uv).x + _ZBufferParams.w);
    vec3 local = vec3 (xlv_RAY.xy * (eyeDepth / abs (xlv_RAY.z)), eyeDepth);
    vec3 world = (_CameraToWorld * vec4 (local, 1.0)).xyz;
    vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#if defined (DIRECTIONAL) || defined (DIRECTIONAL_COOKIE)
    vec3 toLight = -_LightDir.xyz;
#else
    vec3 d = _LightPos.xyz - world;
    atten = Attenuation (dot (d, d) * _LightPos.w);
    vec3 toLight = normalize (d);
#endif
#ifdef SPOT
    // The spot matrix's w is minus the distance along the light's axis: negative in front.
    vec4 cookie = _LightMatrix0 * vec4 (world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D (_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten *= texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
    atten *= mix (Shadow (world, uv), 1.0, ShadowFade (world, eyeDepth));
#endif
    vec3 light = 0.5 * _LightColor.rgb * max (0.0, dot (n, toLight)) * atten;
    gl_FragColor = vec4 (exp2 (-light), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define SPOT 1
#define SHADOWS_DEPTH 1
#define SHADOWS_NATIVE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    // A volume's ray is its point seen from the camera; a quad's comes with its corner.
    xlv_RAY = mix ((glstate_matrix_modelview0 * _glesVertex).xyz, _glesMultiTexCoord0.xyz, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
float Attenuation (float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    return x > 1.0 ? 0.0 : (x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36));
}
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float ShadowFade (vec3 world, float eyeDepth)
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (world - vorta_ShadowFadeCenterAndType.xyz) : eyeDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#ifdef SHADOWS_DEPTH
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float Shadow (vec3 world, vec2 uv)
{
    vec4 coord = _World2Shadow * vec4 (world, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    return mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    return texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
}
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    return texture2D (_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    vec3 toPoint = world - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    return casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
}
#endif
void main ()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D (_CameraDepthTexture, uv).x + _ZBufferParams.w);
    vec3 local = vec3 (xlv_RAY.xy * (eyeDepth / abs (xlv_RAY.z)), eyeDepth);
    vec3 world = (_CameraToWorld * vec4 (local, 1.0)).xyz;
    vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#if defined (DIRECTIONAL) || defined (DIRECTIONAL_COOKIE)
    vec3 toLight = -_LightDir.xyz;
#else
    vec3 d = _LightPos.xyz - world;
    atten = Attenuation (dot (d, d) * _LightPos.w);
    vec3 toLight = normalize (d);
#endif
#ifdef SPOT
    // The spot matrix's w is minus the distance along the light's axis: negative in front.
    vec4 cookie = _LightMatrix0 * vec4 (world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D (_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten *= texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
    atten *= mix (Shadow (world, uv), 1.0, ShadowFade (world, eyeDepth));
#endif
    vec3 light = 0.5 * _LightColor.rgb * max (0.0, dot (n, toLight)) * atten;
    gl_FragColor = vec4 (exp2 (-light), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define DIRECTIONAL 1
#define SHADOWS_SCREEN 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    // A volume's ray is its point seen from the camera; a quad's comes with its corner.
    xlv_RAY = mix ((glstate_matrix_modelview0 * _glesVertex).xyz, _glesMultiTexCoord0.xyz, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
float Attenuation (float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    return x > 1.0 ? 0.0 : (x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36));
}
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float ShadowFade (vec3 world, float eyeDepth)
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (world - vorta_ShadowFadeCenterAndType.xyz) : eyeDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#ifdef SHADOWS_DEPTH
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float Shadow (vec3 world, vec2 uv)
{
    vec4 coord = _World2Shadow * vec4 (world, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    return mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    return texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
}
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    return texture2D (_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    vec3 toPoint = world - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    return casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
}
#endif
void main ()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D (_CameraDepthTexture, uv).x + _ZBufferParams.w);
    vec3 local = vec3 (xlv_RAY.xy * (eyeDepth / abs (xlv_RAY.z)), eyeDepth);
    vec3 world = (_CameraToWorld * vec4 (local, 1.0)).xyz;
    vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#if defined (DIRECTIONAL) || defined (DIRECTIONAL_COOKIE)
    vec3 toLight = -_LightDir.xyz;
#else
    vec3 d = _LightPos.xyz - world;
    atten = Attenuation (dot (d, d) * _LightPos.w);
    vec3 toLight = normalize (d);
#endif
#ifdef SPOT
    // The spot matrix's w is minus the distance along the light's axis: negative in front.
    vec4 cookie = _LightMatrix0 * vec4 (world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D (_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten *= texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
    atten *= mix (Shadow (world, uv), 1.0, ShadowFade (world, eyeDepth));
#endif
    vec3 light = 0.5 * _LightColor.rgb * max (0.0, dot (n, toLight)) * atten;
    gl_FragColor = vec4 (exp2 (-light), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "DIRECTIONAL_COOKIE" "SHADOWS_SCREEN" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define DIRECTIONAL_COOKIE 1
#define SHADOWS_SCREEN 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    // A volume's ray is its point seen from the camera; a quad's comes with its corner.
    xlv_RAY = mix ((glstate_matrix_modelview0 * _glesVertex).xyz, _glesMultiTexCoord0.xyz, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
float Attenuation (float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    return x > 1.0 ? 0.0 : (x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36));
}
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float ShadowFade (vec3 world, float eyeDepth)
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (world - vorta_ShadowFadeCenterAndType.xyz) : eyeDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#ifdef SHADOWS_DEPTH
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float Shadow (vec3 world, vec2 uv)
{
    vec4 coord = _World2Shadow * vec4 (world, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    return mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    return texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
}
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    return texture2D (_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    vec3 toPoint = world - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    return casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
}
#endif
void main ()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D (_CameraDepthTexture, uv).x + _ZBufferParams.w);
    vec3 local = vec3 (xlv_RAY.xy * (eyeDepth / abs (xlv_RAY.z)), eyeDepth);
    vec3 world = (_CameraToWorld * vec4 (local, 1.0)).xyz;
    vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#if defined (DIRECTIONAL) || defined (DIRECTIONAL_COOKIE)
    vec3 toLight = -_LightDir.xyz;
#else
    vec3 d = _LightPos.xyz - world;
    atten = Attenuation (dot (d, d) * _LightPos.w);
    vec3 toLight = normalize (d);
#endif
#ifdef SPOT
    // The spot matrix's w is minus the distance along the light's axis: negative in front.
    vec4 cookie = _LightMatrix0 * vec4 (world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D (_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten *= texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
    atten *= mix (Shadow (world, uv), 1.0, ShadowFade (world, eyeDepth));
#endif
    vec3 light = 0.5 * _LightColor.rgb * max (0.0, dot (n, toLight)) * atten;
    gl_FragColor = vec4 (exp2 (-light), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "POINT" "SHADOWS_CUBE" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define POINT 1
#define SHADOWS_CUBE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    // A volume's ray is its point seen from the camera; a quad's comes with its corner.
    xlv_RAY = mix ((glstate_matrix_modelview0 * _glesVertex).xyz, _glesMultiTexCoord0.xyz, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
float Attenuation (float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    return x > 1.0 ? 0.0 : (x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36));
}
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float ShadowFade (vec3 world, float eyeDepth)
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (world - vorta_ShadowFadeCenterAndType.xyz) : eyeDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#ifdef SHADOWS_DEPTH
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float Shadow (vec3 world, vec2 uv)
{
    vec4 coord = _World2Shadow * vec4 (world, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    return mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    return texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
}
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    return texture2D (_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    vec3 toPoint = world - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    return casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
}
#endif
void main ()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D (_CameraDepthTexture, uv).x + _ZBufferParams.w);
    vec3 local = vec3 (xlv_RAY.xy * (eyeDepth / abs (xlv_RAY.z)), eyeDepth);
    vec3 world = (_CameraToWorld * vec4 (local, 1.0)).xyz;
    vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#if defined (DIRECTIONAL) || defined (DIRECTIONAL_COOKIE)
    vec3 toLight = -_LightDir.xyz;
#else
    vec3 d = _LightPos.xyz - world;
    atten = Attenuation (dot (d, d) * _LightPos.w);
    vec3 toLight = normalize (d);
#endif
#ifdef SPOT
    // The spot matrix's w is minus the distance along the light's axis: negative in front.
    vec4 cookie = _LightMatrix0 * vec4 (world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D (_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten *= texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
    atten *= mix (Shadow (world, uv), 1.0, ShadowFade (world, eyeDepth));
#endif
    vec3 light = 0.5 * _LightColor.rgb * max (0.0, dot (n, toLight)) * atten;
    gl_FragColor = vec4 (exp2 (-light), 1.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "POINT_COOKIE" "SHADOWS_CUBE" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define POINT_COOKIE 1
#define SHADOWS_CUBE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    // A volume's ray is its point seen from the camera; a quad's comes with its corner.
    xlv_RAY = mix ((glstate_matrix_modelview0 * _glesVertex).xyz, _glesMultiTexCoord0.xyz, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
float Attenuation (float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    return x > 1.0 ? 0.0 : (x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36));
}
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float ShadowFade (vec3 world, float eyeDepth)
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (world - vorta_ShadowFadeCenterAndType.xyz) : eyeDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#ifdef SHADOWS_DEPTH
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float Shadow (vec3 world, vec2 uv)
{
    vec4 coord = _World2Shadow * vec4 (world, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    return mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    return texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
}
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    return texture2D (_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    vec3 toPoint = world - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    return casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
}
#endif
void main ()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D (_CameraDepthTexture, uv).x + _ZBufferParams.w);
    vec3 local = vec3 (xlv_RAY.xy * (eyeDepth / abs (xlv_RAY.z)), eyeDepth);
    vec3 world = (_CameraToWorld * vec4 (local, 1.0)).xyz;
    vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#if defined (DIRECTIONAL) || defined (DIRECTIONAL_COOKIE)
    vec3 toLight = -_LightDir.xyz;
#else
    vec3 d = _LightPos.xyz - world;
    atten = Attenuation (dot (d, d) * _LightPos.w);
    vec3 toLight = normalize (d);
#endif
#ifdef SPOT
    // The spot matrix's w is minus the distance along the light's axis: negative in front.
    vec4 cookie = _LightMatrix0 * vec4 (world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D (_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten *= texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
    atten *= mix (Shadow (world, uv), 1.0, ShadowFade (world, eyeDepth));
#endif
    vec3 light = 0.5 * _LightColor.rgb * max (0.0, dot (n, toLight)) * atten;
    gl_FragColor = vec4 (exp2 (-light), 1.0);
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
        Name "HDR"
        ZWrite Off
        Blend One One
        Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
                Keywords { "SPOT" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define SPOT 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    // A volume's ray is its point seen from the camera; a quad's comes with its corner.
    xlv_RAY = mix ((glstate_matrix_modelview0 * _glesVertex).xyz, _glesMultiTexCoord0.xyz, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
float Attenuation (float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    return x > 1.0 ? 0.0 : (x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36));
}
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float ShadowFade (vec3 world, float eyeDepth)
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (world - vorta_ShadowFadeCenterAndType.xyz) : eyeDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#ifdef SHADOWS_DEPTH
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float Shadow (vec3 world, vec2 uv)
{
    vec4 coord = _World2Shadow * vec4 (world, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    return mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    return texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
}
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    return texture2D (_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    vec3 toPoint = world - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    return casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
}
#endif
void main ()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D (_CameraDepthTexture, uv).x + _ZBufferParams.w);
    vec3 local = vec3 (xlv_RAY.xy * (eyeDepth / abs (xlv_RAY.z)), eyeDepth);
    vec3 world = (_CameraToWorld * vec4 (local, 1.0)).xyz;
    vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#if defined (DIRECTIONAL) || defined (DIRECTIONAL_COOKIE)
    vec3 toLight = -_LightDir.xyz;
#else
    vec3 d = _LightPos.xyz - world;
    atten = Attenuation (dot (d, d) * _LightPos.w);
    vec3 toLight = normalize (d);
#endif
#ifdef SPOT
    // The spot matrix's w is minus the distance along the light's axis: negative in front.
    vec4 cookie = _LightMatrix0 * vec4 (world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D (_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten *= texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
    atten *= mix (Shadow (world, uv), 1.0, ShadowFade (world, eyeDepth));
#endif
    vec3 light = 0.5 * _LightColor.rgb * max (0.0, dot (n, toLight)) * atten;
    gl_FragColor = vec4 (light, 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define DIRECTIONAL 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    // A volume's ray is its point seen from the camera; a quad's comes with its corner.
    xlv_RAY = mix ((glstate_matrix_modelview0 * _glesVertex).xyz, _glesMultiTexCoord0.xyz, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
float Attenuation (float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    return x > 1.0 ? 0.0 : (x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36));
}
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float ShadowFade (vec3 world, float eyeDepth)
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (world - vorta_ShadowFadeCenterAndType.xyz) : eyeDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#ifdef SHADOWS_DEPTH
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float Shadow (vec3 world, vec2 uv)
{
    vec4 coord = _World2Shadow * vec4 (world, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    return mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    return texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
}
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    return texture2D (_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    vec3 toPoint = world - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    return casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
}
#endif
void main ()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D (_CameraDepthTexture, uv).x + _ZBufferParams.w);
    vec3 local = vec3 (xlv_RAY.xy * (eyeDepth / abs (xlv_RAY.z)), eyeDepth);
    vec3 world = (_CameraToWorld * vec4 (local, 1.0)).xyz;
    vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#if defined (DIRECTIONAL) || defined (DIRECTIONAL_COOKIE)
    vec3 toLight = -_LightDir.xyz;
#else
    vec3 d = _LightPos.xyz - world;
    atten = Attenuation (dot (d, d) * _LightPos.w);
    vec3 toLight = normalize (d);
#endif
#ifdef SPOT
    // The spot matrix's w is minus the distance along the light's axis: negative in front.
    vec4 cookie = _LightMatrix0 * vec4 (world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D (_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten *= texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
    atten *= mix (Shadow (world, uv), 1.0, ShadowFade (world, eyeDepth));
#endif
    vec3 light = 0.5 * _LightColor.rgb * max (0.0, dot (n, toLight)) * atten;
    gl_FragColor = vec4 (light, 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "DIRECTIONAL_COOKIE" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define DIRECTIONAL_COOKIE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    // A volume's ray is its point seen from the camera; a quad's comes with its corner.
    xlv_RAY = mix ((glstate_matrix_modelview0 * _glesVertex).xyz, _glesMultiTexCoord0.xyz, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
float Attenuation (float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    return x > 1.0 ? 0.0 : (x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36));
}
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float ShadowFade (vec3 world, float eyeDepth)
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (world - vorta_ShadowFadeCenterAndType.xyz) : eyeDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#ifdef SHADOWS_DEPTH
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float Shadow (vec3 world, vec2 uv)
{
    vec4 coord = _World2Shadow * vec4 (world, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    return mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    return texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
}
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    return texture2D (_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    vec3 toPoint = world - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    return casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
}
#endif
void main ()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D (_CameraDepthTexture, uv).x + _ZBufferParams.w);
    vec3 local = vec3 (xlv_RAY.xy * (eyeDepth / abs (xlv_RAY.z)), eyeDepth);
    vec3 world = (_CameraToWorld * vec4 (local, 1.0)).xyz;
    vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#if defined (DIRECTIONAL) || defined (DIRECTIONAL_COOKIE)
    vec3 toLight = -_LightDir.xyz;
#else
    vec3 d = _LightPos.xyz - world;
    atten = Attenuation (dot (d, d) * _LightPos.w);
    vec3 toLight = normalize (d);
#endif
#ifdef SPOT
    // The spot matrix's w is minus the distance along the light's axis: negative in front.
    vec4 cookie = _LightMatrix0 * vec4 (world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D (_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten *= texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
    atten *= mix (Shadow (world, uv), 1.0, ShadowFade (world, eyeDepth));
#endif
    vec3 light = 0.5 * _LightColor.rgb * max (0.0, dot (n, toLight)) * atten;
    gl_FragColor = vec4 (light, 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "POINT" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define POINT 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    // A volume's ray is its point seen from the camera; a quad's comes with its corner.
    xlv_RAY = mix ((glstate_matrix_modelview0 * _glesVertex).xyz, _glesMultiTexCoord0.xyz, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
float Attenuation (float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    return x > 1.0 ? 0.0 : (x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36));
}
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float ShadowFade (vec3 world, float eyeDepth)
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (world - vorta_ShadowFadeCenterAndType.xyz) : eyeDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#ifdef SHADOWS_DEPTH
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float Shadow (vec3 world, vec2 uv)
{
    vec4 coord = _World2Shadow * vec4 (world, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    return mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    return texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
}
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    return texture2D (_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    vec3 toPoint = world - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    return casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
}
#endif
void main ()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D (_CameraDepthTexture, uv).x + _ZBufferParams.w);
    vec3 local = vec3 (xlv_RAY.xy * (eyeDepth / abs (xlv_RAY.z)), eyeDepth);
    vec3 world = (_CameraToWorld * vec4 (local, 1.0)).xyz;
    vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#if defined (DIRECTIONAL) || defined (DIRECTIONAL_COOKIE)
    vec3 toLight = -_LightDir.xyz;
#else
    vec3 d = _LightPos.xyz - world;
    atten = Attenuation (dot (d, d) * _LightPos.w);
    vec3 toLight = normalize (d);
#endif
#ifdef SPOT
    // The spot matrix's w is minus the distance along the light's axis: negative in front.
    vec4 cookie = _LightMatrix0 * vec4 (world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D (_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten *= texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
    atten *= mix (Shadow (world, uv), 1.0, ShadowFade (world, eyeDepth));
#endif
    vec3 light = 0.5 * _LightColor.rgb * max (0.0, dot (n, toLight)) * atten;
    gl_FragColor = vec4 (light, 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "POINT_COOKIE" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define POINT_COOKIE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    // A volume's ray is its point seen from the camera; a quad's comes with its corner.
    xlv_RAY = mix ((glstate_matrix_modelview0 * _glesVertex).xyz, _glesMultiTexCoord0.xyz, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
float Attenuation (float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    return x > 1.0 ? 0.0 : (x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36));
}
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float ShadowFade (vec3 world, float eyeDepth)
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (world - vorta_ShadowFadeCenterAndType.xyz) : eyeDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#ifdef SHADOWS_DEPTH
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float Shadow (vec3 world, vec2 uv)
{
    vec4 coord = _World2Shadow * vec4 (world, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    return mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    return texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
}
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    return texture2D (_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    vec3 toPoint = world - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    return casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
}
#endif
void main ()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D (_CameraDepthTexture, uv).x + _ZBufferParams.w);
    vec3 local = vec3 (xlv_RAY.xy * (eyeDepth / abs (xlv_RAY.z)), eyeDepth);
    vec3 world = (_CameraToWorld * vec4 (local, 1.0)).xyz;
    vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#if defined (DIRECTIONAL) || defined (DIRECTIONAL_COOKIE)
    vec3 toLight = -_LightDir.xyz;
#else
    vec3 d = _LightPos.xyz - world;
    atten = Attenuation (dot (d, d) * _LightPos.w);
    vec3 toLight = normalize (d);
#endif
#ifdef SPOT
    // The spot matrix's w is minus the distance along the light's axis: negative in front.
    vec4 cookie = _LightMatrix0 * vec4 (world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D (_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten *= texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
    atten *= mix (Shadow (world, uv), 1.0, ShadowFade (world, eyeDepth));
#endif
    vec3 light = 0.5 * _LightColor.rgb * max (0.0, dot (n, toLight)) * atten;
    gl_FragColor = vec4 (light, 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SPOT" "SHADOWS_DEPTH" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define SPOT 1
#define SHADOWS_DEPTH 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    // A volume's ray is its point seen from the camera; a quad's comes with its corner.
    xlv_RAY = mix ((glstate_matrix_modelview0 * _glesVertex).xyz, _glesMultiTexCoord0.xyz, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
float Attenuation (float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    return x > 1.0 ? 0.0 : (x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36));
}
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float ShadowFade (vec3 world, float eyeDepth)
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (world - vorta_ShadowFadeCenterAndType.xyz) : eyeDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#ifdef SHADOWS_DEPTH
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float Shadow (vec3 world, vec2 uv)
{
    vec4 coord = _World2Shadow * vec4 (world, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    return mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    return texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
}
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    return texture2D (_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    vec3 toPoint = world - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    return casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
}
#endif
void main ()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D (_CameraDepthTexture, uv).x + _ZBufferParams.w);
    vec3 local = vec3 (xlv_RAY.xy * (eyeDepth / abs (xlv_RAY.z)), eyeDepth);
    vec3 world = (_CameraToWorld * vec4 (local, 1.0)).xyz;
    vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#if defined (DIRECTIONAL) || defined (DIRECTIONAL_COOKIE)
    vec3 toLight = -_LightDir.xyz;
#else
    vec3 d = _LightPos.xyz - world;
    atten = Attenuation (dot (d, d) * _LightPos.w);
    vec3 toLight = normalize (d);
#endif
#ifdef SPOT
    // The spot matrix's w is minus the distance along the light's axis: negative in front.
    vec4 cookie = _LightMatrix0 * vec4 (world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D (_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten *= texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
    atten *= mix (Shadow (world, uv), 1.0, ShadowFade (world, eyeDepth));
#endif
    vec3 light = 0.5 * _LightColor.rgb * max (0.0, dot (n, toLight)) * atten;
    gl_FragColor = vec4 (light, 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define SPOT 1
#define SHADOWS_DEPTH 1
#define SHADOWS_NATIVE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    // A volume's ray is its point seen from the camera; a quad's comes with its corner.
    xlv_RAY = mix ((glstate_matrix_modelview0 * _glesVertex).xyz, _glesMultiTexCoord0.xyz, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
float Attenuation (float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    return x > 1.0 ? 0.0 : (x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36));
}
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float ShadowFade (vec3 world, float eyeDepth)
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (world - vorta_ShadowFadeCenterAndType.xyz) : eyeDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#ifdef SHADOWS_DEPTH
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float Shadow (vec3 world, vec2 uv)
{
    vec4 coord = _World2Shadow * vec4 (world, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    return mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    return texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
}
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    return texture2D (_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    vec3 toPoint = world - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    return casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
}
#endif
void main ()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D (_CameraDepthTexture, uv).x + _ZBufferParams.w);
    vec3 local = vec3 (xlv_RAY.xy * (eyeDepth / abs (xlv_RAY.z)), eyeDepth);
    vec3 world = (_CameraToWorld * vec4 (local, 1.0)).xyz;
    vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#if defined (DIRECTIONAL) || defined (DIRECTIONAL_COOKIE)
    vec3 toLight = -_LightDir.xyz;
#else
    vec3 d = _LightPos.xyz - world;
    atten = Attenuation (dot (d, d) * _LightPos.w);
    vec3 toLight = normalize (d);
#endif
#ifdef SPOT
    // The spot matrix's w is minus the distance along the light's axis: negative in front.
    vec4 cookie = _LightMatrix0 * vec4 (world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D (_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten *= texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
    atten *= mix (Shadow (world, uv), 1.0, ShadowFade (world, eyeDepth));
#endif
    vec3 light = 0.5 * _LightColor.rgb * max (0.0, dot (n, toLight)) * atten;
    gl_FragColor = vec4 (light, 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define DIRECTIONAL 1
#define SHADOWS_SCREEN 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    // A volume's ray is its point seen from the camera; a quad's comes with its corner.
    xlv_RAY = mix ((glstate_matrix_modelview0 * _glesVertex).xyz, _glesMultiTexCoord0.xyz, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
float Attenuation (float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    return x > 1.0 ? 0.0 : (x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36));
}
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float ShadowFade (vec3 world, float eyeDepth)
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (world - vorta_ShadowFadeCenterAndType.xyz) : eyeDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#ifdef SHADOWS_DEPTH
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float Shadow (vec3 world, vec2 uv)
{
    vec4 coord = _World2Shadow * vec4 (world, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    return mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    return texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
}
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    return texture2D (_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    vec3 toPoint = world - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    return casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
}
#endif
void main ()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D (_CameraDepthTexture, uv).x + _ZBufferParams.w);
    vec3 local = vec3 (xlv_RAY.xy * (eyeDepth / abs (xlv_RAY.z)), eyeDepth);
    vec3 world = (_CameraToWorld * vec4 (local, 1.0)).xyz;
    vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#if defined (DIRECTIONAL) || defined (DIRECTIONAL_COOKIE)
    vec3 toLight = -_LightDir.xyz;
#else
    vec3 d = _LightPos.xyz - world;
    atten = Attenuation (dot (d, d) * _LightPos.w);
    vec3 toLight = normalize (d);
#endif
#ifdef SPOT
    // The spot matrix's w is minus the distance along the light's axis: negative in front.
    vec4 cookie = _LightMatrix0 * vec4 (world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D (_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten *= texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
    atten *= mix (Shadow (world, uv), 1.0, ShadowFade (world, eyeDepth));
#endif
    vec3 light = 0.5 * _LightColor.rgb * max (0.0, dot (n, toLight)) * atten;
    gl_FragColor = vec4 (light, 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "DIRECTIONAL_COOKIE" "SHADOWS_SCREEN" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define DIRECTIONAL_COOKIE 1
#define SHADOWS_SCREEN 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    // A volume's ray is its point seen from the camera; a quad's comes with its corner.
    xlv_RAY = mix ((glstate_matrix_modelview0 * _glesVertex).xyz, _glesMultiTexCoord0.xyz, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
float Attenuation (float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    return x > 1.0 ? 0.0 : (x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36));
}
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float ShadowFade (vec3 world, float eyeDepth)
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (world - vorta_ShadowFadeCenterAndType.xyz) : eyeDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#ifdef SHADOWS_DEPTH
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float Shadow (vec3 world, vec2 uv)
{
    vec4 coord = _World2Shadow * vec4 (world, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    return mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    return texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
}
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    return texture2D (_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    vec3 toPoint = world - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    return casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
}
#endif
void main ()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D (_CameraDepthTexture, uv).x + _ZBufferParams.w);
    vec3 local = vec3 (xlv_RAY.xy * (eyeDepth / abs (xlv_RAY.z)), eyeDepth);
    vec3 world = (_CameraToWorld * vec4 (local, 1.0)).xyz;
    vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#if defined (DIRECTIONAL) || defined (DIRECTIONAL_COOKIE)
    vec3 toLight = -_LightDir.xyz;
#else
    vec3 d = _LightPos.xyz - world;
    atten = Attenuation (dot (d, d) * _LightPos.w);
    vec3 toLight = normalize (d);
#endif
#ifdef SPOT
    // The spot matrix's w is minus the distance along the light's axis: negative in front.
    vec4 cookie = _LightMatrix0 * vec4 (world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D (_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten *= texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
    atten *= mix (Shadow (world, uv), 1.0, ShadowFade (world, eyeDepth));
#endif
    vec3 light = 0.5 * _LightColor.rgb * max (0.0, dot (n, toLight)) * atten;
    gl_FragColor = vec4 (light, 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "POINT" "SHADOWS_CUBE" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define POINT 1
#define SHADOWS_CUBE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    // A volume's ray is its point seen from the camera; a quad's comes with its corner.
    xlv_RAY = mix ((glstate_matrix_modelview0 * _glesVertex).xyz, _glesMultiTexCoord0.xyz, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
float Attenuation (float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    return x > 1.0 ? 0.0 : (x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36));
}
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float ShadowFade (vec3 world, float eyeDepth)
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (world - vorta_ShadowFadeCenterAndType.xyz) : eyeDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#ifdef SHADOWS_DEPTH
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float Shadow (vec3 world, vec2 uv)
{
    vec4 coord = _World2Shadow * vec4 (world, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    return mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    return texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
}
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    return texture2D (_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    vec3 toPoint = world - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    return casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
}
#endif
void main ()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D (_CameraDepthTexture, uv).x + _ZBufferParams.w);
    vec3 local = vec3 (xlv_RAY.xy * (eyeDepth / abs (xlv_RAY.z)), eyeDepth);
    vec3 world = (_CameraToWorld * vec4 (local, 1.0)).xyz;
    vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#if defined (DIRECTIONAL) || defined (DIRECTIONAL_COOKIE)
    vec3 toLight = -_LightDir.xyz;
#else
    vec3 d = _LightPos.xyz - world;
    atten = Attenuation (dot (d, d) * _LightPos.w);
    vec3 toLight = normalize (d);
#endif
#ifdef SPOT
    // The spot matrix's w is minus the distance along the light's axis: negative in front.
    vec4 cookie = _LightMatrix0 * vec4 (world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D (_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten *= texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
    atten *= mix (Shadow (world, uv), 1.0, ShadowFade (world, eyeDepth));
#endif
    vec3 light = 0.5 * _LightColor.rgb * max (0.0, dot (n, toLight)) * atten;
    gl_FragColor = vec4 (light, 0.0);
}
#endif
"
            }
            SubProgram "gles " {
                Keywords { "POINT_COOKIE" "SHADOWS_CUBE" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#define POINT_COOKIE 1
#define SHADOWS_CUBE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    // A volume's ray is its point seen from the camera; a quad's comes with its corner.
    xlv_RAY = mix ((glstate_matrix_modelview0 * _glesVertex).xyz, _glesMultiTexCoord0.xyz, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTexture0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
float Attenuation (float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    return x > 1.0 ? 0.0 : (x < 0.64 ? a : a * (1.0 - (x - 0.64) / 0.36));
}
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
uniform vec4 _LightShadowData;
uniform vec4 vorta_ShadowFadeCenterAndType;
float ShadowFade (vec3 world, float eyeDepth)
{
    float d = vorta_ShadowFadeCenterAndType.w > 0.5 ? length (world - vorta_ShadowFadeCenterAndType.xyz) : eyeDepth;
    return clamp (d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
#endif
#ifdef SHADOWS_DEPTH
uniform mat4 _World2Shadow;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
float Shadow (vec3 world, vec2 uv)
{
    vec4 coord = _World2Shadow * vec4 (world, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
#ifdef SHADOWS_NATIVE
    return mix (_LightShadowData.x, 1.0, shadow2DEXT (_ShadowMapTexture, p));
#else
    return texture2D (_ShadowMapTexture, p.xy).r < p.z ? _LightShadowData.x : 1.0;
#endif
}
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    return texture2D (_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_CUBE
uniform vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
float Shadow (vec3 world, vec2 uv)
{
    vec3 toPoint = world - _LightPositionRange.xyz;
    vec4 stored = textureCube (_ShadowMapTexture, toPoint);
    float casterDistance = stored.r + stored.g / 255.0 + stored.b / 65025.0;
    return casterDistance < length (toPoint) * _LightPositionRange.w * 0.97 ? _LightShadowData.x : 1.0;
}
#endif
void main ()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D (_CameraDepthTexture, uv).x + _ZBufferParams.w);
    vec3 local = vec3 (xlv_RAY.xy * (eyeDepth / abs (xlv_RAY.z)), eyeDepth);
    vec3 world = (_CameraToWorld * vec4 (local, 1.0)).xyz;
    vec3 n = normalize (texture2D (_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    float atten = 1.0;
#if defined (DIRECTIONAL) || defined (DIRECTIONAL_COOKIE)
    vec3 toLight = -_LightDir.xyz;
#else
    vec3 d = _LightPos.xyz - world;
    atten = Attenuation (dot (d, d) * _LightPos.w);
    vec3 toLight = normalize (d);
#endif
#ifdef SPOT
    // The spot matrix's w is minus the distance along the light's axis: negative in front.
    vec4 cookie = _LightMatrix0 * vec4 (world, 1.0);
    atten *= cookie.w < 0.0 ? texture2D (_LightTexture0, cookie.xy / cookie.w).w : 0.0;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten *= texture2D (_LightTexture0, (_LightMatrix0 * vec4 (world, 1.0)).xy).w;
#endif
#if defined (SHADOWS_DEPTH) || defined (SHADOWS_SCREEN) || defined (SHADOWS_CUBE)
    atten *= mix (Shadow (world, uv), 1.0, ShadowFade (world, eyeDepth));
#endif
    vec3 light = 0.5 * _LightColor.rgb * max (0.0, dot (n, toLight)) * atten;
    gl_FragColor = vec4 (light, 0.0);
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
