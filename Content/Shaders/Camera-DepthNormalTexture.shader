// What a camera's depth-normals texture is drawn with: per pixel of the visible opaque objects,
// the view-space normal in red and green and the linear depth in blue and alpha.
//   normal: n (unit, view space, +z towards the camera) stored as (n.xy / (n.z + 1)) / 1.7777
//           mapped from [-1, 1] to [0, 1]; (0.5, 0.5) faces the camera.
//   depth:  d = view depth / far plane in [0, 1), stored in two bytes: d = b + a / 255.
// Where nothing is drawn the texture keeps its clear colour (0.5, 0.5, 1, 1): facing the camera
// at the far plane. Objects whose shader has another "RenderType" are left out.
Shader "Hidden/Camera-DepthNormalTexture" {
SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
        Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
                Bind "normal" Normal
                "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
varying highp vec4 xlv_TEXCOORD0;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // Meshes reach the shaders with at most a uniform scale left in the world matrix.
    xlv_TEXCOORD0.xyz = mat3 (glstate_matrix_modelview0) * _glesNormal;
    xlv_TEXCOORD0.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying highp vec4 xlv_TEXCOORD0;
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
    gl_FragColor = vec4 (EncodeViewNormal (normalize (xlv_TEXCOORD0.xyz)), EncodeDepth (xlv_TEXCOORD0.w));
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
