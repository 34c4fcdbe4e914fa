// One four-tap pass of the glow's blur: the taps come as texture coordinates 0 to 3 (the
// multi-tap blit's offsets); their sum is weighted by "_Color"'s alpha, a quarter for a plain
// average and more to let the glow grow.
Shader "Glow Blur" {
Properties {
    _MainTex ("Buffer", 2D) = "white" {}
    _Color ("Weight", Color) = (1, 1, 1, 0.25)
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
attribute vec4 _glesMultiTexCoord1;
attribute vec4 _glesMultiTexCoord2;
attribute vec4 _glesMultiTexCoord3;
uniform mat4 glstate_matrix_mvp;
varying highp vec2 uv0;
varying highp vec2 uv1;
varying highp vec2 uv2;
varying highp vec2 uv3;
void main ()
{
    uv0 = _glesMultiTexCoord0.xy;
    uv1 = _glesMultiTexCoord1.xy;
    uv2 = _glesMultiTexCoord2.xy;
    uv3 = _glesMultiTexCoord3.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying highp vec2 uv0;
varying highp vec2 uv1;
varying highp vec2 uv2;
varying highp vec2 uv3;
void main ()
{
    vec4 sum = texture2D (_MainTex, uv0) + texture2D (_MainTex, uv1) + texture2D (_MainTex, uv2) + texture2D (_MainTex, uv3);
    gl_FragColor = sum * _Color.a * vec4 (_Color.rgb, 1.0);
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
