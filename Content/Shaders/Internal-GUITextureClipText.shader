// GUI text: the glyph coverage in the vertex colour (times _Color); the GUI clip rectangle does not cut it yet.
Shader "Hidden/Internal-GUITextureClipText" {
Properties {
    _MainTex ("Font Texture", 2D) = "white" {}
    _Color ("Text Color", Color) = (1,1,1,1)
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
        SetTexture [_MainTex] { constantColor [_Color] combine primary * constant, primary alpha * texture alpha }
    }
}
}
