#pragma once

#include <string_view>

class Texture2D;

// The built-in 2-D textures whose pixels the builder makes itself. "Soft.psd", the default
// cookie of spot lights, is a 64 x 64 alpha texture: fully lit at the centre, falling smoothly
// to nothing at the rim of the inscribed circle, and 0 on the whole border so that clamped
// lookups outside the cone stay dark. "WarningSign.psd", the authorization dialog's icon, is a
// 32 x 32 RGBA picture: a yellow triangle with a dark exclamation mark on a transparent ground.
// False for a name it does not make (the texture is left as it is).
bool BuildBuiltinTexture(Texture2D& texture, std::string_view builtinName);

struct WarningSignTexel
{
    unsigned char r, g, b, a;
};

// The warning sign's colour at texel (x, y), rows counted from the bottom as textures store them.
WarningSignTexel WarningSignColor(int x, int yFromBottom, int size);

// The soft cookie's alpha at texel (x, y) of its `size` x `size` image.
unsigned char SoftCookieAlpha(int x, int y, int size);
