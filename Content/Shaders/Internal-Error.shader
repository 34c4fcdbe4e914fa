// What a material draws with when its own shader cannot run: plain magenta.
Shader "Hidden/Internal-Error" {
SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
        Cull Off
        SetTexture [_Dummy] { constantColor (1,0,1,1) combine constant }
    }
}
Fallback Off
}
