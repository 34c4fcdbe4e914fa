/*
 * Resolves the instance ID at the moment the texture is set, and answers the query by whether an
 * entry exists under the name, not by its texture.
 */
#include "Runtime/Scene/GlobalShaderTextures.h"

#include "Runtime/Core/PPtr.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Textures/Texture.h"

void SetGlobalShaderTexture(const char* name, int textureInstanceID)
{
    Texture* texture = PPtr<Texture>(textureInstanceID).Deref();
    Glyphon::GetGlobalPropertySheet().SetTexture(FastPropertyName(name), texture);
}

bool HasGlobalShaderTexture(const char* name)
{
    return Glyphon::GetGlobalPropertySheet().GetTextureEntry(FastPropertyName(name)) != nullptr;
}
