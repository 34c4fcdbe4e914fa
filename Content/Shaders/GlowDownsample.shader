// The glow's tinted downsample into a quarter-size buffer: four bilinear taps one source texel
// off each diagonal cover the four by four texels under the pixel; their sum is weighted by
// "_Color"'s alpha (a quarter of the tint's) and tinted by its colour.
Shader "Glow Downsample" {
Properties {
    _MainTex ("Frame", 2D) = "white" {}
    _Color ("Tint", Color) = (1, 1, 1, 0.25)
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
uniform highp vec4 _MainTex_TexelSize;
varying highp vec2 uv0;
varying highp vec2 uv1;
varying highp vec2 uv2;
varying highp vec2 uv3;
void main ()
{
    highp vec2 t = _MainTex_TexelSize.xy;
    uv0 = _glesMultiTexCoord0.xy + vec2 (-t.x, -t.y);
    uv1 = _glesMultiTexCoord0.xy + vec2 (t.x, -t.y);
    uv2 = _glesMultiTexCoord0.xy + vec2 (-t.x, t.y);
    uv3 = _glesMultiTexCoord0.xy + vec2 (t.x, t.y);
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
