// What the flare manager draws lens flares with: quads in camera space, each vertex carrying the
// element's colour and its place in the flare's atlas "_FlareTexture". A fragment is the vertex
// colour times the atlas's colour, added to what is there; flares are drawn over the scene
// (occlusion is the manager's ray test), neither write depth nor are fogged by the device.
Shader "Hidden/Internal-Flare" {
SubShader {
    Tags { "Queue" = "Overlay" "IgnoreProjector" = "true" }
    Pass {
        Cull Off ZWrite Off ZTest Always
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
varying lowp vec4 flareColor;
varying mediump vec2 flareUV;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    flareColor = _glesColor;
    flareUV = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _FlareTexture;
varying lowp vec4 flareColor;
varying mediump vec2 flareUV;
void main ()
{
    gl_FragColor = flareColor * texture2D (_FlareTexture, flareUV);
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
