#pragma once

#include <map>
#include <string>
#include <string_view>

class MonoBehaviour;
class MonoScript;
class Texture2D;

// The built-in GUI skin and its pictures, from the content folder's skin description
// ("Skin/GameSkin.json") and the pictures it names below "Art/".
namespace SkinAssetWriter
{
// The skin description's path below the content folder.
inline constexpr const char* kSkinDescriptionFile = "Skin/GameSkin.json";

// A built-in texture "GameSkin/<picture>.png" filled from "Art/GameSkin/<picture>.png" when the
// content folder holds it (filled set); false, logged, when the picture cannot be read.
bool FillSkinPicture(Texture2D& texture, std::string_view name, const std::string& contentFolder, bool& filled);

// True when the content folder describes a skin.
bool HasSkinDescription(const std::string& contentFolder);

// The skin's script asset, of the engine's skin class; null, logged, without the managed runtime.
MonoScript* CreateSkinScript();

// Sets the skin behaviour's fields from the description; backgrounds name the built-in textures
// (by name to instance ID), the font is none or the built-in "Arial.ttf". False, with one line per
// refused entry naming the file and the entry.
bool ApplySkinDescription(MonoBehaviour& skin, const std::string& contentFolder,
                          const std::map<std::string, int>& texturesByName, int builtinFontID);
} // namespace SkinAssetWriter
