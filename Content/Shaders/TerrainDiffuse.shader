// The terrain material's shader: the first splat pass, with the add pass for layers past four
// and the base-map shader for the far patches.
Shader "Nature/Terrain/Diffuse" {
Properties {
    _Control ("Control (RGBA)", 2D) = "red" {}
    _Splat3 ("Layer 3 (A)", 2D) = "white" {}
    _Splat2 ("Layer 2 (B)", 2D) = "white" {}
    _Splat1 ("Layer 1 (G)", 2D) = "white" {}
    _Splat0 ("Layer 0 (R)", 2D) = "white" {}
    // The base map for the far patches, made by the terrain.
    _MainTex ("BaseMap (RGB)", 2D) = "white" {}
}

SubShader {
    Tags { "SplatCount" = "4" "Queue" = "Geometry-100" "RenderType" = "Opaque" }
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
uniform vec4 _Control_ST;
uniform vec4 _Splat0_ST;
uniform vec4 _Splat1_ST;
uniform vec4 _Splat2_ST;
uniform vec4 _Splat3_ST;
varying highp vec2 controlUV;
varying highp vec4 splatUV01;
varying highp vec4 splatUV23;
varying highp vec3 worldNormal;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    vec2 uv = _glesMultiTexCoord0.xy;
    controlUV = uv * _Control_ST.xy + _Control_ST.zw;
    splatUV01 = vec4 (uv * _Splat0_ST.xy + _Splat0_ST.zw, uv * _Splat1_ST.xy + _Splat1_ST.zw);
    splatUV23 = vec4 (uv * _Splat2_ST.xy + _Splat2_ST.zw, uv * _Splat3_ST.xy + _Splat3_ST.zw);
    worldNormal = (vec4 (_glesNormal, 0.0) * _World2Object).xyz;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _Control;
uniform sampler2D _Splat0;
uniform sampler2D _Splat1;
uniform sampler2D _Splat2;
uniform sampler2D _Splat3;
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
varying highp vec2 controlUV;
varying highp vec4 splatUV01;
varying highp vec4 splatUV23;
varying highp vec3 worldNormal;
void main ()
{
    vec4 weights = texture2D (_Control, controlUV);
    vec3 albedo = weights.r * texture2D (_Splat0, splatUV01.xy).rgb;
    albedo += weights.g * texture2D (_Splat1, splatUV01.zw).rgb;
    albedo += weights.b * texture2D (_Splat2, splatUV23.xy).rgb;
    albedo += weights.a * texture2D (_Splat3, splatUV23.zw).rgb;
    // Opaque: the frame's alpha reaches screenshots, and the add passes add none.
    gl_FragColor = vec4 (albedo * terrainLight (normalize (worldNormal)), 1.0);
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
Dependency "AddPassShader" = "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"
Dependency "BaseMapShader" = "Diffuse"

Fallback Off
}
