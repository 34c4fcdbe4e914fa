#pragma once

#include <string>
#include <vector>

class AwakeQueue;

// The steps a level load runs on the main thread around the objects it read, and the unloading
// of the scene before a new level becomes current. Main thread only.

// Every loaded game object that was not read from a file and is not marked to survive level
// loads (hide flag 4).
void CollectSceneGameObjectIDs(std::vector<int>& instanceIDs);

// Destroys the current scene: its root game objects with their hierarchies, then any game
// object left, then the level managers; prints "UnloadTime: %f ms". Objects that must survive
// carry hide flag 4 while it runs.
void UnloadScene();
