#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

#include <string>
#include <vector>

// The plain records a project description in Content/ is read into. Reading checks the shape
// and the value ranges; class names are checked against the engine when the objects are made.

struct TransformDescription
{
    Vector3f position{0.0F, 0.0F, 0.0F};
    Quaternionf rotation = Quaternionf::identity();
    // Given in degrees instead of the rotation; applied through the transform's Euler setter.
    bool hasEulerAngles = false;
    Vector3f eulerAngles{0.0F, 0.0F, 0.0F};
    Vector3f scale{1.0F, 1.0F, 1.0F};
};

struct GameObjectDescription
{
    std::string name;
    uint32_t layer = 0;
    uint16_t tag = 0;
    bool active = true;
    TransformDescription transform;
    // Further components by engine class name, attached after the transform in this order.
    std::vector<std::string> components;
    std::vector<GameObjectDescription> children;
    // Shared assets only: the path under which the resource manager lists the asset (lower case).
    std::string resourcePath;
};

// A manager by class name, with the defaults its class resets to.
struct ManagerDescription
{
    std::string className;
};

struct SceneDescription
{
    // The scene's path as the build settings list it, relative to the content folder.
    std::string path;
    std::vector<ManagerDescription> managers;
    std::vector<GameObjectDescription> gameObjects;
    // Written to the level's shared-assets file and listed in its preload data.
    std::vector<GameObjectDescription> sharedAssets;
};

struct ProjectDescription
{
    std::vector<ManagerDescription> globalManagers;
    // Level 0 first; it is written into "mainData" with the global managers.
    std::vector<SceneDescription> levels;
};

// Reads the project file and the scene files it names (paths relative to the project file's
// folder). False with the reason in errorText, naming the file and the offending entry.
bool ReadProjectDescription(const std::string& projectPath, ProjectDescription& out, std::string& errorText);
// The same for text already in memory; scene files are still read from disk relative to
// contentFolder.
bool ParseProjectDescription(const std::string& text, const std::string& sourceName, const std::string& contentFolder,
                             ProjectDescription& out, std::string& errorText);
bool ParseSceneDescription(const std::string& text, const std::string& sourceName, SceneDescription& out,
                           std::string& errorText);
