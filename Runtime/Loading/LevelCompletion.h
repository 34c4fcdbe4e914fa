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

// Closes the level's file unless it was opened as a stream by path, then awakes the queue's
// objects (mode 3).
void CloseLevelFileAndAwake(const std::string& path, AwakeQueue& queue);
// An additively loaded level: registers and awakes its objects, then merges its lightmap
// settings into the current ones.
void IntegrateAdditiveLevel(const std::string& path, AwakeQueue& queue);
// The global managers' file read through a level load.
void IntegrateMainData(AwakeQueue& queue);
// A full level load, after UnloadScene: registers the objects, binds the level managers,
// awakes, then cleans up after the load.
void FinishLevelLoad(const std::string& path, AwakeQueue& queue);
void AfterLevelLoadCleanup();
// The first lightmap settings of the queue are merged into the current ones and destroyed.
void MergeLoadedLightmapSettings(AwakeQueue& queue);
// Destroys every loaded object of the file, then forgets the file's instance IDs.
void UnloadFileObjects(const std::string& path);
