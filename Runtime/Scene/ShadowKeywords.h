#pragma once

class RenderTexture;

// The global keywords a light's passes pick their shadow variant by, and the blur that softens
// a screen-space shadow texture.

// "SHADOWS_OFF" on, the six other shadow keywords off.
void SetNoShadowsKeywords();
// The keywords for a light of the type (0 spot, 1 directional, 2 point) and shadow type (0 none,
// 1 hard, 2 soft); screenSpace for passes that read a screen-space shadow texture, softAllowed
// whether soft filtering may be used at all.
void SetShadowsKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed);

// A new temporary texture of the window's size holding the source blurred by eight taps (the
// rotated blur when its shader runs here), each tap kept only where its depth is near the
// centre's; the source goes back to the temporary pool. Without a blur shader the source itself
// comes back (logged); null, the source kept, without a device, a pool or a target.
RenderTexture* BlurScreenShadowMap(RenderTexture* source, float farClip, float softness, float softnessFade);

// The taps' spread in texels for a window: softness x min(2, window area / 640 x 480), not
// below softness; x 0.8 for the rotated blur.
float ShadowBlurScale(float windowWidth, float windowHeight);
// The eight tap directions (z and w are 0).
extern const float kShadowBlurOffsets[8][2];
