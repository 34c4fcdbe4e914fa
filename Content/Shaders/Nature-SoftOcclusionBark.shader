// The trunks of terrain trees drawn as meshes. The tree renderer sets, per tree: "_TerrainEngineBendTree"
// (the wind's bend and flutter, a rotation about the tree's base), "_Scale" (width, height, width),
// "_SquashPlaneNormal" (the camera's forward and the distance of the squash plane in front of the
// trunk) with "_SquashAmount" (1 whole, 0.04 flat onto that plane at the far end of the cross-fade)
// and "_Color" (the material colour times the tree's tint). Light is the ambient plus the four
// global tree lights ("_TerrainTreeLightDirections0..3" towards each light, "_TerrainTreeLightColors0..3"),
// darkened by the vertex colour's alpha (the mesh's baked occlusion). The imposter draws the same
// mesh through the "BillboardShader" dependency.
Shader "Nature/Soft Occlusion Bark" {
Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
}

SubShader {
    Tags { "Queue" = "Geometry" "RenderType" = "TreeBark" }
    Pass {
        Cull Back ZWrite On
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
uniform vec4 glstate_lightmodel_ambient;
uniform mat4 _TerrainEngineBendTree;
uniform vec4 _TerrainTreeLightDirections0;
uniform vec4 _TerrainTreeLightDirections1;
uniform vec4 _TerrainTreeLightDirections2;
uniform vec4 _TerrainTreeLightDirections3;
uniform vec4 _TerrainTreeLightColors0;
uniform vec4 _TerrainTreeLightColors1;
uniform vec4 _TerrainTreeLightColors2;
uniform vec4 _TerrainTreeLightColors3;
uniform vec4 _Color;
uniform vec4 _MainTex_ST;
varying lowp vec4 tint;
varying mediump vec2 uv;
vec3 TreeLight (vec3 n)
{
    vec3 light = glstate_lightmodel_ambient.rgb * 2.0;
    light += _TerrainTreeLightColors0.rgb * max (dot (n, _TerrainTreeLightDirections0.xyz), 0.0);
    light += _TerrainTreeLightColors1.rgb * max (dot (n, _TerrainTreeLightDirections1.xyz), 0.0);
    light += _TerrainTreeLightColors2.rgb * max (dot (n, _TerrainTreeLightDirections2.xyz), 0.0);
    light += _TerrainTreeLightColors3.rgb * max (dot (n, _TerrainTreeLightDirections3.xyz), 0.0);
    return light;
}
uniform vec4 _Scale;
uniform vec4 _SquashPlaneNormal;
uniform float _SquashAmount;
void main ()
{
    vec4 p = _TerrainEngineBendTree * vec4 (_glesVertex.xyz * _Scale.xyz, 1.0);
    // Flattened onto the plane across the view just in front of the trunk, as far as the fade asks.
    vec3 f = _SquashPlaneNormal.xyz;
    p.xyz -= f * ((dot (f, p.xyz) + _SquashPlaneNormal.w) * (1.0 - _SquashAmount));
    gl_Position = glstate_matrix_mvp * vec4 (p.xyz, 1.0);
    vec3 n = normalize (mat3 (_TerrainEngineBendTree) * _glesNormal);
    tint = vec4 (_Color.rgb * TreeLight (n) * _glesColor.a, _Color.a);
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
varying lowp vec4 tint;
varying mediump vec2 uv;
void main ()
{
    vec4 texel = texture2D (_MainTex, uv);
    gl_FragColor = vec4 (texel.rgb * tint.rgb, 1.0);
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
Dependency "BillboardShader" = "Hidden/TerrainEngine/Soft Occlusion Imposter"
Fallback Off
}
