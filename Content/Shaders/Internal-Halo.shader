// What the halo manager draws all halos of a camera with: one strip of fans in camera space, each
// vertex carrying the halo's colour and its place in the falloff texture "_HaloFalloff" (the
// render settings' halo texture). A fragment is the vertex colour times the falloff's alpha,
// added to what is there; the halos neither write depth nor are fogged.
Shader "Hidden/Internal-Halo" {
SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "true" }
    Pass {
        Cull Off ZWrite Off ZTest LEqual
        Blend One One
        Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
                Bind "color" Color
                Bind "texcoord" TexCoord0
                "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying lowp vec4 haloColor;
varying mediump vec2 haloUV;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    haloColor = _glesColor;
    haloUV = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _HaloFalloff;
varying lowp vec4 haloColor;
varying mediump vec2 haloUV;
void main ()
{
    gl_FragColor = haloColor * texture2D (_HaloFalloff, haloUV).a;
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
