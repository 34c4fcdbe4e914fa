// The shader materials get when they name none: one texture tinted by a colour.
// GLSL ES programs find their uniforms and samplers in the compiled program, so their blocks
// only bind vertex channels.
Shader "Vorta/Default" {
Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
}

SubShader {
    Tags { "Queue" = "Geometry" "RenderType" = "Opaque" }
    LOD 100
    Pass {
        Name "BASE"
        Program "vp" {
            SubProgram "gles " {
                Keywords { }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
varying vec2 xlv_TEXCOORD0;
void main ()
{
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
varying vec2 xlv_TEXCOORD0;
void main ()
{
    gl_FragColor = texture2D (_MainTex, xlv_TEXCOORD0) * _Color;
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

// Devices without GPU programs draw the same picture with one texture stage.
SubShader {
    Tags { "Queue" = "Geometry" }
    LOD 100
    Pass {
        Name "BASE"
        Material { Diffuse [_Color] Ambient [_Color] }
        Lighting Off
        SetTexture [_MainTex] { constantColor [_Color] combine texture * constant }
    }
}

Fallback Off
}
