// A texture tinted by a colour under the ambient light and the main directional light; the
// terrain draws its far patches with it, the base map as the texture.
Shader "Diffuse" {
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
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
varying highp vec2 uv;
varying highp vec3 worldNormal;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    worldNormal = (vec4 (_glesNormal, 0.0) * _World2Object).xyz;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _LightColor0;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 vorta_SHAr;
uniform vec4 vorta_SHAg;
uniform vec4 vorta_SHAb;
// The ambient and probe light (its first two bands) and the main directional light.
vec3 terrainLight (vec3 n)
{
    vec4 n4 = vec4 (n, 1.0);
    vec3 light = vec3 (dot (vorta_SHAr, n4), dot (vorta_SHAg, n4), dot (vorta_SHAb, n4));
    return light + _LightColor0.rgb * max (0.0, dot (n, _WorldSpaceLightPos0.xyz));
}
varying highp vec2 uv;
varying highp vec3 worldNormal;
void main ()
{
    vec4 albedo = texture2D (_MainTex, uv) * _Color;
    gl_FragColor = vec4 (albedo.rgb * terrainLight (normalize (worldNormal)), albedo.a);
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
