// Softens a screen-space shadow texture (r: the light's shadow attenuation, g: view depth over the
// far plane). Each pixel averages its own r with eight taps at "_BlurOffsets0" to 7 (texture
// space), each tap weighted by how near its depth is to the pixel's: w = saturate(1 - |g - g0| / t)
// with t = vorta_ShadowBlurParams.x + vorta_ShadowBlurParams.y x g0, so shadows do not bleed across
// depth edges. g, b and a are the pixel's own.
Shader "Hidden/Shadow-ScreenBlur" {
Properties { _MainTex ("", 2D) = "white" {} }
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
varying highp vec2 uv;
void main ()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 vorta_ShadowBlurParams;
uniform vec4 _BlurOffsets0;
uniform vec4 _BlurOffsets1;
uniform vec4 _BlurOffsets2;
uniform vec4 _BlurOffsets3;
uniform vec4 _BlurOffsets4;
uniform vec4 _BlurOffsets5;
uniform vec4 _BlurOffsets6;
uniform vec4 _BlurOffsets7;
varying highp vec2 uv;
void Tap (vec2 offset, vec4 c, float t, inout float sum, inout float weight)
{
    vec4 s = texture2D (_MainTex, uv + offset);
    float w = clamp (1.0 - abs (s.g - c.g) / t, 0.0, 1.0);
    sum += s.r * w;
    weight += w;
}
void main ()
{
    vec4 c = texture2D (_MainTex, uv);
    float t = vorta_ShadowBlurParams.x + vorta_ShadowBlurParams.y * c.g;
    float sum = c.r;
    float weight = 1.0;
    highp vec2 flip = vec2(1.0);
    Tap(_BlurOffsets0.xy * flip, c, t, sum, weight);
    Tap(_BlurOffsets1.xy * flip, c, t, sum, weight);
    Tap(_BlurOffsets2.xy * flip, c, t, sum, weight);
    Tap(_BlurOffsets3.xy * flip, c, t, sum, weight);
    Tap(_BlurOffsets4.xy * flip, c, t, sum, weight);
    Tap(_BlurOffsets5.xy * flip, c, t, sum, weight);
    Tap(_BlurOffsets6.xy * flip, c, t, sum, weight);
    Tap(_BlurOffsets7.xy * flip, c, t, sum, weight);
    gl_FragColor = vec4 (sum / weight, c.g, c.b, c.a);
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
