// Lines and debug geometry in vertex colours, with the blend and depth settings the caller sets.
Shader "Hidden/Internal-Colored" {
Properties {
    _SrcBlend ("Source blend", Int) = 5
    _DstBlend ("Destination blend", Int) = 10
    _ZWrite ("Depth write", Int) = 1
    _ZTest ("Depth test", Int) = 4
    _Cull ("Cull", Int) = 2
}

SubShader {
    Tags { "Queue" = "Transparent" }
    Pass {
        Blend [_SrcBlend] [_DstBlend]
        ZWrite [_ZWrite]
        ZTest [_ZTest]
        Cull [_Cull]
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
                Bind "color" Color
                "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
void main ()
{
    xlv_COLOR = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying lowp vec4 xlv_COLOR;
void main ()
{
    gl_FragColor = xlv_COLOR;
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
        Blend [_SrcBlend] [_DstBlend]
        ZWrite [_ZWrite]
        ZTest [_ZTest]
        Cull [_Cull]
        BindChannels {
            Bind "vertex", vertex
            Bind "color", color
        }
    }
}
Fallback Off
}
