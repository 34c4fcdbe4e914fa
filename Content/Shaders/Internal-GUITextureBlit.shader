// GUI images copied without blending; the GUI clip rectangle does not cut it yet.
Shader "Hidden/Internal-GUITextureBlit" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
}

SubShader {
    Tags { "Queue" = "Overlay" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Lighting Off Cull Off ZTest Always ZWrite Off Fog { Mode Off }
    Blend Off
    BindChannels {
        Bind "vertex", vertex
        Bind "color", color
        Bind "TexCoord", texcoord
    }
    Pass {
        SetTexture [_MainTex] { combine primary * texture }
    }
}
}
