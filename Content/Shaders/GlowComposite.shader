// The glow's composite: the blurred buffer added onto the target, weighted by "_Color"'s alpha.
Shader "Glow Composite" {
Properties {
    _MainTex ("Glow", 2D) = "black" {}
    _Color ("Weight", Color) = (1, 1, 1, 1)
}

SubShader {
    Pass {
        ZTest Always Cull Off ZWrite Off
        Blend One One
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
varying mediump vec2 uv;
void main ()
{
    uv = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 uv;
void main ()
{
    gl_FragColor = texture2D (_MainTex, uv) * _Color.a * vec4 (_Color.rgb, 1.0);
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
