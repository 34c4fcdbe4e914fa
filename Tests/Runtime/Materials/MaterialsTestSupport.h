/*
 * Makes textures that last as long as a test's scope; the template creates, sizes and destroys
 * them, and the derived types fix the texture class and image count.
 */
#pragma once

#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"

// A texture made from code, destroyed with the test (or earlier through Destroy).
template <class T>
struct ScopedTextureOf
{
    T* texture = nullptr;
    ScopedTextureOf(int width, int height, int images)
    {
        texture = CreateObjectFromCode<T>(kMemTexture);
        texture->Reset();
        texture->InitTexture(width, height, kTexFormatRGBA32, 0, images);
    }
    ~ScopedTextureOf() { Destroy(); }
    void Destroy()
    {
        if (texture)
            DestroyObjectNow(texture);
        // Clearing the pointer makes a second call harmless, as when the destructor follows an
        // explicit Destroy.
        texture = nullptr;
    }
};

struct ScopedTexture2D : ScopedTextureOf<Texture2D>
{
    ScopedTexture2D(int width, int height) : ScopedTextureOf(width, height, 1) {}
};

struct ScopedCubemap : ScopedTextureOf<Cubemap>
{
    // Six images, one for each cube face.
    ScopedCubemap() : ScopedTextureOf(4, 4, 6) {}
};
