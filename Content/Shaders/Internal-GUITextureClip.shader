// GUI backgrounds and images: the texture in the vertex colour; the GUI clip rectangle does not cut it yet.
Shader "Hidden/Internal-GUITextureClip" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
}

SubShader {
    Tags { "Queue" = "Overlay" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Lighting Off Cull Off ZTest Always ZWrite Off Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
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
