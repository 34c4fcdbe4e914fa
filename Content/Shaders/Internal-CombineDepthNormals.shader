// What the pre-pass makes a camera's depth-normals texture with, drawn over the screen: the
// normals buffer's world normal turned into view space and the depth texture's depth made linear,
// encoded as "Hidden/Camera-DepthNormalTexture" encodes them (normal n, +z towards the camera, as
// (n.xy / (n.z + 1)) / 1.7777 mapped to [0, 1]; depth over the far plane in blue and alpha,
// d = b + a / 255). Pixels the base pass did not draw keep the clear colour (0.5, 0.5, 1, 1).
Shader "Hidden/Internal-CombineDepthNormals" {
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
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
varying highp vec2 xlv_TEXCOORD0;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform mat4 _WorldToCamera;
uniform vec4 _ZBufferParams;
varying highp vec2 xlv_TEXCOORD0;
vec2 EncodeViewNormal (vec3 n)
{
    vec2 enc = n.xy / ((n.z + 1.0) * 1.7777);
    return enc * 0.5 + 0.5;
}
vec2 EncodeDepth (float d)
{
    vec2 enc = fract (vec2 (1.0, 255.0) * clamp (d, 0.0, 0.99998));
    enc.x -= enc.y / 255.0;
    return enc;
}
void main ()
{
    vec4 normals = texture2D (_CameraNormalsTexture, xlv_TEXCOORD0);
    if (normals.a == 0.0 && normals.xyz == vec3 (0.0))
        discard;
    // The camera's own frame looks along +z; the view space of the encoding along -z.
    vec3 n = (_WorldToCamera * vec4 (normalize (normals.xyz * 2.0 - 1.0), 0.0)).xyz * vec3 (1.0, 1.0, -1.0);
    float depth = 1.0 / (_ZBufferParams.x * texture2D (_CameraDepthTexture, xlv_TEXCOORD0).x + _ZBufferParams.y);
    gl_FragColor = vec4 (EncodeViewNormal (normalize (n)), EncodeDepth (depth));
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
