#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Object;

// (instance ID) -> the reference's file form in the file being written: file ID 0 for the file
// itself, i for its i-th external; path ID 0 for the null reference. False when the target is
// not written to any file.
using ReferenceToFile = std::function<bool(int instanceID, int32_t& fileID, int32_t& pathID)>;

// The object's bytes as its class's transfer writes them for the player, references in file
// form. False (logged, naming the file) when a reference has no file location.
bool WriteObjectBytes(Object& object, const ReferenceToFile& toFileReference, std::vector<uint8_t>& bytes,
                      const std::string& fileName);

// Class-specific fields the builder fills from the layout of the build.
bool SetPreloadAssets(Object& preloadData, const std::vector<int>& assetInstanceIDs);
bool SetBuildSettingsLevels(Object& buildSettings, const std::vector<std::string>& levelPaths);
// The script manager's assembly list (file names in Data/Managed, the engine's first).
bool SetScriptAssemblies(Object& monoManager, const std::vector<std::string>& assemblyNames);
