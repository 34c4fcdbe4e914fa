// The screen-point effect: a radial blur towards "_Center" (x, y as shares of the screen). Each
// pixel averages eight taps on the way to the centre; "_Strength" is how far they reach, in
// hundredths of that way.
Shader "Screen Point Effect" {
Properties {
    _MainTex ("Frame", 2D) = "white" {}
    _Strength ("Strength", Float) = 1
    _Center ("Center", Vector) = (0.5, 0.5, 0, 0)
}

SubShader {
    Pass {
        ZTest Always Cull Off ZWrite Off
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
uniform float _Strength;
uniform vec4 _Center;
varying mediump vec2 uv;
void main ()
{
    vec2 step = (_Center.xy - uv) * (_Strength * 0.01 / 7.0);
    vec4 sum = vec4 (0.0);
    for (int k = 0; k < 8; ++k)
        sum += texture2D (_MainTex, uv + step * float (k));
    gl_FragColor = sum * 0.125;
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
