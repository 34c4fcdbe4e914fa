// The textured effect: the frame displaced by the overlay texture's red and green (0.5: none) by
// up to "_OverlayAmount" pixels, with the overlay's colour, weighted by its alpha, added at
// "_Strength" hundredths.
Shader "Textured Effect" {
Properties {
    _MainTex ("Frame", 2D) = "white" {}
    _OverlayTex ("Overlay", 2D) = "grey" {}
    _OverlayAmount ("Displacement", Float) = 3
    _Strength ("Overlay share", Float) = 5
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
uniform sampler2D _OverlayTex;
uniform highp vec4 _MainTex_TexelSize;
uniform float _OverlayAmount;
uniform float _Strength;
varying mediump vec2 uv;
void main ()
{
    vec4 o = texture2D (_OverlayTex, uv);
    vec2 d = (o.rg * 2.0 - 1.0) * _OverlayAmount * _MainTex_TexelSize.xy;
    vec4 c = texture2D (_MainTex, uv + d);
    gl_FragColor = vec4 (c.rgb + o.rgb * o.a * (_Strength * 0.01), c.a);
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
