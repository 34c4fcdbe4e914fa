// The object glow's last step: the frame with the glowing objects' glow ("_GlowTex") added.
Shader "Glow Final" {
Properties {
    _MainTex ("Frame", 2D) = "white" {}
    _GlowTex ("Glow", 2D) = "black" {}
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
uniform sampler2D _GlowTex;
varying mediump vec2 uv;
void main ()
{
    gl_FragColor = texture2D (_MainTex, uv) + texture2D (_GlowTex, uv);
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
