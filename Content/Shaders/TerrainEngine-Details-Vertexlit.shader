// What a terrain's vertex-lit detail meshes (stones and the like) are drawn with: the texture
// times the vertex colour, lit by the ambient and main light through the mesh normals; no waving
// (the renderer gives this mode no amplitude). Texels below "_Cutoff" are cut.
Shader "Hidden/TerrainEngine/Details/Vertexlit" {
Properties {
    _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
    _Cutoff ("Cutoff", float) = 0.5
}

SubShader {
    Tags { "Queue" = "Geometry+200" "IgnoreProjector" = "true" "RenderType" = "Grass" }
    Pass {
        Name "FORWARD"
        Tags { "LightMode" = "ForwardBase" }
        Cull Back
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "color" Color
                Bind "texcoord" TexCoord0
                "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _CameraPosition;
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
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesMultiTexCoord0.xy;
    // Detail meshes are only moved, never turned, on the way to world space: their normals are
    // world normals. Mesh details keep full alpha: they are cut off by distance, not faded.
    tint = vec4 (_glesColor.rgb * detailLight (normalize (_glesNormal)), 1.0);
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
