// GUI textures and boxes: drawn over everything in submission order.
Shader "Vorta/GUI" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
}

Category {
    Tags { "Queue" = "Overlay" "IgnoreProjector" = "True" }
    Lighting Off
    Cull Off
    ZWrite Off
    ZTest Always
    Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha

    SubShader {
        Pass {
            Name "GUI"
            BindChannels {
                Bind "vertex", vertex
                Bind "color", color
                Bind "TexCoord", texcoord
            }
            SetTexture [_MainTex] { combine primary * texture }
        }
    }
}

Fallback "Hidden/Internal-Error"
}
