// What the object glow's hidden camera draws with: objects whose shader gives the tag "GlowType"
// the value "Glow" in their own colour ("_Color" times "_MainTex"); every other object is left
// out, so the picture is black but for them.
Shader "Glow Replacement" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
    _Color ("Glow colour", Color) = (1, 1, 1, 1)
}

SubShader {
    Tags { "GlowType" = "Glow" }
    Pass {
        Cull Off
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
    gl_FragColor = texture2D (_MainTex, uv) * _Color;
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
