// What a camera's depth texture is drawn with: the visible opaque objects, depth only. The
// texture holds the depth buffer's values (0 at the near plane, 1 at the far plane; linear in
// view depth for orthographic cameras, 1/z-shaped for perspective ones). Objects whose shader
// has another "RenderType" are left out. Shaders reading it declare it "highp sampler2D": a
// lower precision sampler gives fewer bits than the texture holds.
Shader "Hidden/Camera-DepthTexture" {
SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
        Fog { Mode Off }
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
                "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
void main ()
{
    gl_FragColor = vec4 (0.0);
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
