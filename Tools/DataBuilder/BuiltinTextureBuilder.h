#pragma once

#include <string_view>

class Texture2D;

// The built-in 2-D textures whose pixels the builder makes itself. "Soft.psd", the default
// cookie of spot lights, is a 64 x 64 alpha texture: fully lit at the centre, falling smoothly
// to nothing at the rim of the inscribed circle, and 0 on the whole border so that clamped
// lookups outside the cone stay dark. False for a name it does not make (the texture is left
// as it is).
bool BuildBuiltinTexture(Texture2D& texture, std::string_view builtinName);

// The soft cookie's alpha at texel (x, y) of its `size` x `size` image.
unsigned char SoftCookieAlpha(int x, int y, int size);
