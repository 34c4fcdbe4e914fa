// A texture copied as it is over the whole target: the display's lower-resolution stretch and
// full-screen copies. No blending, no depth, both faces.
Shader "Hidden/BlitCopy" {
Properties {
    _MainTex ("Texture", any) = "" {}
}

SubShader {
    Pass {
        ZTest Always
        Cull Off
        ZWrite Off
        Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying mediump vec2 xlv_TEXCOORD0;
void main ()
{
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
varying mediump vec2 xlv_TEXCOORD0;
void main ()
{
    gl_FragColor = texture2D (_MainTex, xlv_TEXCOORD0);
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

SubShader {
    Pass {
        ZTest Always
        Cull Off
        ZWrite Off
        Fog { Mode Off }
        BindChannels {
            Bind "vertex", vertex
            Bind "texcoord", texcoord
        }
        SetTexture [_MainTex] { combine texture }
    }
}
Fallback Off
}
