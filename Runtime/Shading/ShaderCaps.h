#pragma once

#include <cstdint>

// What pass selection needs to know of the device. Filled from the device's capability record
// when one exists; tests fill reduced records of their own.
struct ShaderCaps
{
    int32_t rendererKind = 8;
    bool hasFixedFunction = true;
    bool hasGrabPass = true;
    bool hasRenderTextures = true;
    int32_t npotRenderTextureSupport = 2;
    bool hasShadowSamplers = false;
    int32_t maxTextureUnits = 8;
    bool hasBlendSquare = true;
    bool hasSeparateAlphaBlend = true;
    bool hasBlendSubtract = true;
    bool hasBlendMinMax = true;
    bool hasBlendLogicOps = false;
    bool hasGLSL = true;

    // The OpenGL ES 2.0 record of this machine's Mesa driver.
    static ShaderCaps GLES20Mesa();
};

// The record pass selection reads; the device start-up replaces it.
ShaderCaps& GetShaderCaps();
void SetShaderCaps(const ShaderCaps& caps);
