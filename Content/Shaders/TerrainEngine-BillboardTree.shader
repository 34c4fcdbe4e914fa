// What a terrain's far trees are drawn with: camera-facing quads of the imposter texture. Every
// corner carries the tree's world base position; the corner is spread from it along the imposter
// camera's right and up axes by its second texture coordinate (x and y offsets in world units).
// The first texture coordinate holds the imposter u and the signed half height, whose sign picks
// the bottom (v = 0) or top (v = 1) of the slot. Seen from above (k1 = 1 - cos pitch in
// "_TreeBillboardCameraPos".w), the quad is pulled towards the camera by k1 times its half height
// so that its lower half does not sink into the ground. The imposter's cleared texels have alpha 0
// and its painted ones at least 0.5 where the leaves pass their cut-off: below 0.5 is cut. Over
// the last tenth of the tree distance ("_TreeBillboardDistances".x is its square) the alpha is
// lowered towards 0, so a tree is cut away there before it is dropped. k2 ("_TreeBillboardCameraUp".w)
// is not read here: the renderer uses it for the mesh trees' squash plane.
Shader "Hidden/TerrainEngine/BillboardTree" {
Properties {
    _MainTex ("Imposter", 2D) = "white" {}
}

SubShader {
    Tags { "Queue" = "Transparent-100" "IgnoreProjector" = "true" "RenderType" = "TreeBillboard" }
    Pass {
        Cull Off ZWrite On
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
                Bind "color" Color
                Bind "texcoord" TexCoord0
                Bind "texcoord1" TexCoord1
                "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _TreeBillboardCameraRight;
uniform vec4 _TreeBillboardCameraUp;
uniform vec4 _TreeBillboardCameraFront;
uniform vec4 _TreeBillboardCameraPos;
uniform vec4 _TreeBillboardDistances;
varying lowp vec4 tint;
varying mediump vec2 uv;
void main ()
{
    vec3 base = _glesVertex.xyz;
    vec3 corner = base + _TreeBillboardCameraRight.xyz * _glesMultiTexCoord1.x
                       + _TreeBillboardCameraUp.xyz * _glesMultiTexCoord1.y;
    corner -= _TreeBillboardCameraFront.xyz * (_TreeBillboardCameraPos.w * abs(_glesMultiTexCoord0.y));
    gl_Position = glstate_matrix_mvp * vec4 (corner, 1.0);
    uv = vec2 (_glesMultiTexCoord0.x, _glesMultiTexCoord0.y > 0.0 ? 1.0 : 0.0);
    vec2 offset = base.xz - _TreeBillboardCameraPos.xz;
    float farthest = max (_TreeBillboardDistances.x, 0.0001);
    float fade = clamp ((farthest - dot (offset, offset)) / (0.1 * farthest), 0.0, 1.0);
    tint = vec4 (_glesColor.rgb, fade);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
varying lowp vec4 tint;
varying mediump vec2 uv;
void main ()
{
    vec4 picture = texture2D (_MainTex, uv);
    if (picture.a * tint.a < 0.5)
        discard;
    gl_FragColor = vec4 (picture.rgb * tint.rgb, 1.0);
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
