// What a terrain's billboard grass is drawn with: each blade's four corners share its base point
// and are spread across the view plane by the tangent's x and y along "_CameraRight" and
// "_CameraUp", then sway and fade as the waving grass does ("_WaveAndDistance", "_WavingTint",
// "_CameraPosition"). Texels below "_Cutoff" after the fade are cut. Both faces drawn.
Shader "Hidden/TerrainEngine/Details/BillboardWavingDoublePass" {
Properties {
    _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
    _Cutoff ("Cutoff", float) = 0.5
}

SubShader {
    Tags { "Queue" = "Geometry+200" "IgnoreProjector" = "true" "RenderType" = "Grass" }
    Pass {
        Name "FORWARD"
        Tags { "LightMode" = "ForwardBase" }
        Cull Off
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "color" Color
                Bind "texcoord" TexCoord0
                Bind "tangent" TexCoord2
                "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesTANGENT;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _WaveAndDistance;
uniform vec4 _WavingTint;
uniform vec4 _CameraPosition;
// Sways a vertex along x and z by a few summed waves travelling over the terrain; the waving
// weight is the vertex colour's alpha (0 at the foot of the built-in grass quad), so the foot
// stays put. The tint is blended in where the wave is high.
vec4 waveGrass (vec4 vertex, inout vec4 color, float weight)
{
    vec4 phase = fract ((vertex.x * vec4 (0.012, 0.02, 0.06, 0.024) + vertex.z * vec4 (0.006, 0.02, 0.02, 0.05))
                        * _WaveAndDistance.y + _WaveAndDistance.x * vec4 (1.2, 2.0, 1.6, 4.8));
    vec4 s = sin ((phase * 2.0 - 1.0) * 3.14159265);
    s = s * s;
    s = s * s;
    float amount = weight * _WaveAndDistance.z;
    vertex.x -= dot (s, vec4 (0.024, 0.04, -0.12, 0.096)) * amount;
    vertex.z -= dot (s, vec4 (0.006, 0.02, -0.02, 0.1)) * amount;
    float lighten = dot (s, vec4 (0.3, 0.3, 0.3, 0.3));
    color.rgb = mix (color.rgb, color.rgb * _WavingTint.rgb * 2.0, lighten * weight);
    return vertex;
}
// 1 near the camera, falling to 0 at the detail distance (_CameraPosition.w is 1 / distance squared).
float distanceFade (vec3 position)
{
    vec3 offset = position - _CameraPosition.xyz;
    return clamp (2.0 * (1.0 - dot (offset, offset) * _CameraPosition.w), 0.0, 1.0);
}
uniform vec4 _CameraRight;
uniform vec4 _CameraUp;
uniform vec4 _LightColor0;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 vorta_SHAr;
uniform vec4 vorta_SHAg;
uniform vec4 vorta_SHAb;
// The ambient and probe light (its first two bands) and the main directional light.
vec3 detailLight (vec3 n)
{
    vec4 n4 = vec4 (n, 1.0);
    vec3 light = vec3 (dot (vorta_SHAr, n4), dot (vorta_SHAg, n4), dot (vorta_SHAb, n4));
    return light + _LightColor0.rgb * max (0.0, dot (n, _WorldSpaceLightPos0.xyz));
}
varying lowp vec4 tint;
varying mediump vec2 uv;
void main ()
{
    // Every corner of a blade carries the blade's base point; its offset across and up the view
    // plane is in the tangent's x and y.
    vec4 corner = _glesVertex;
    corner.xyz += _glesTANGENT.x * _CameraRight.xyz + _glesTANGENT.y * _CameraUp.xyz;
    vec4 color = _glesColor;
    corner = waveGrass (corner, color, _glesColor.a);
    gl_Position = glstate_matrix_mvp * corner;
    uv = _glesMultiTexCoord0.xy;
    tint = vec4 (color.rgb * detailLight (normalize (_glesNormal)), distanceFade (_glesVertex.xyz));
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform float _Cutoff;
varying lowp vec4 tint;
varying mediump vec2 uv;
void main ()
{
    vec4 albedo = texture2D (_MainTex, uv) * tint;
    if (albedo.a < _Cutoff)
        discard;
    gl_FragColor = vec4 (albedo.rgb, 1.0);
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
