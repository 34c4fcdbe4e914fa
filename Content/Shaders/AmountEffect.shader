// The amount effect: the frame turned towards its grey by "_Amount" (0 leaves it as it is, 1 is
// all grey; values outside are clamped).
Shader "Amount Effect" {
Properties {
    _MainTex ("Frame", 2D) = "white" {}
    _Amount ("Amount", Float) = 0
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
uniform float _Amount;
varying mediump vec2 uv;
void main ()
{
    vec4 c = texture2D (_MainTex, uv);
    float grey = dot (c.rgb, vec3 (0.299, 0.587, 0.114));
    gl_FragColor = vec4 (mix (c.rgb, vec3 (grey), clamp (_Amount, 0.0, 1.0)), c.a);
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
