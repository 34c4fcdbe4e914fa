#pragma once

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Runtime/LoadingEngine/EngineEnvironment.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/ObjectWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// Resolves file-form references of the file being read to the builder's objects.
class BuiltReferences : public InMemoryFiles
{
public:
    BuiltReferences(const DataBuilder& builder, const SerializedFile& file, size_t fileIndex)
        : m_Builder(builder), m_File(file), m_FileIndex(fileIndex)
    {
    }
    bool LocationToInstanceID(const FileIdentifier& location, int& outInstanceID) override
    {
        outInstanceID = 0;
        size_t target = m_FileIndex;
        if (location.fileID != 0)
        {
            const SerializedExternal* external = m_File.FindExternalForFileID(location.fileID);
            if (external == nullptr)
                return false;
            target = SIZE_MAX;
            for (size_t i = 0; i < m_Builder.GetFiles().size(); ++i)
                if (m_Builder.GetFiles()[i].externalName == std::string(external->pathName))
                    target = i;
            if (target == SIZE_MAX)
                return false;
        }
        for (const BuiltFile::Entry& entry : m_Builder.GetFiles()[target].objects)
            if (entry.pathID == location.pathID)
                outInstanceID = entry.instanceID;
        return outInstanceID != 0;
    }

private:
    const DataBuilder& m_Builder;
    const SerializedFile& m_File;
    size_t m_FileIndex;
};

template <typename T>
T* ReadBack(const SerializedFile& file, const SerializedObjectInfo& info)
{
    auto* object = static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    BinaryReadTransfer transfer(kReadWriteFromSerializedFile);
    transfer.GetReader().Open(file.GetBlockSource(), info.byteStart, info.byteSize);
    object->SerializeRead(transfer);
    EXPECT_FALSE(transfer.HasFailed());
    EXPECT_EQ(transfer.GetBytesLeft(), 0u);
    transfer.GetReader().End();
    return object;
}

// The objects that exist when it is made (the builder's and the test program's), so that a test
// can tell the ones a load makes afterwards.
class ObjectsBefore
{
public:
    ObjectsBefore()
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfTypeArray(Object::kClassID, &objects, 0);
        for (Object* object : objects)
            m_Before.insert(object->GetInstanceID());
    }

    // The objects of the class (or a class derived from it) made since.
    std::vector<Object*> MadeSince(int classID) const
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfTypeArray(classID, &objects, 0);
        objects.erase(std::remove_if(objects.begin(), objects.end(),
                                     [this](Object* object) { return m_Before.count(object->GetInstanceID()) != 0; }),
                      objects.end());
        return objects;
    }

    // Destroys what was made since: the game objects by instance ID (a root takes its children
    // with it), then the rest.
    void DestroyMadeSince() const
    {
        std::vector<int> gameObjects;
        for (Object* gameObject : MadeSince(Vorta::GameObject::kClassID))
            gameObjects.push_back(gameObject->GetInstanceID());
        for (int id : gameObjects)
            if (Object* object = Object::FindLoaded(id))
                DestroyObjectImmediateChecked(object, true);
        for (Object* object : MadeSince(Object::kClassID))
            DestroyObjectNow(object);
    }

private:
    std::set<int> m_Before;
};

// The object's bytes as the file stores them.
// Reads a level of the base folder's built data (by default the first, its "mainData" and shared
// assets) with the engine's own level loading, additively so that the test program's objects stay:
// the preload thread reads, the main thread activates. True when the load completed.
inline bool LoadBuiltLevelAdditively(const char* levelFile = "mainData", const char* sharedAssets = "sharedassets0.assets",
                                     int levelIndex = 0)
{
    PreloadLevelOperation* operation =
        CreateLevelOperation(levelFile, sharedAssets, levelIndex, kLoadAdditiveLevel, false);
    for (int frame = 0; frame < 5000 && !operation->IsDone(); ++frame)
    {
        GetPreloadManager().UpdatePreloading();
        Thread::Sleep(0.001);
    }
    const bool done = operation->IsDone();
    operation->Release();
    DestroyPreloadManager();
    return done;
}

inline std::vector<uint8_t> StoredBytes(const SerializedFile& file, const SerializedObjectInfo& info)
{
    std::vector<uint8_t> bytes(info.byteSize);
    BinaryReadTransfer transfer(kReadWriteFromSerializedFile);
    transfer.GetReader().Open(file.GetBlockSource(), info.byteStart, info.byteSize);
    transfer.GetReader().Read(bytes.data(), bytes.size());
    transfer.GetReader().End();
    return bytes;
}

// The file form a reference of the file at fileIndex takes: file ID 0 for the file itself, else
// the number of the external that names the target's file.
inline ReferenceToFile ReferencesOfFile(const DataBuilder& builder, const SerializedFile& file, size_t fileIndex)
{
    return [&builder, &file, fileIndex](int instanceID, int32_t& fileID, int32_t& pathID) {
        fileID = 0;
        pathID = 0;
        if (instanceID == 0)
            return true;
        size_t target = 0;
        if (!builder.LocationOf(instanceID, target, pathID))
            return false;
        if (target == fileIndex)
            return true;
        for (int32_t id = 1; const SerializedExternal* external = file.FindExternalForFileID(id); ++id)
            if (builder.GetFiles()[target].externalName == std::string(external->pathName))
            {
                fileID = id;
                return true;
            }
        return false;
    };
}

// What the behaviour's script says of itself through its Describe method.
inline std::string Describe(MonoBehaviour& behaviour)
{
    if (behaviour.GetClass() == nullptr)
        return "(no class)";
    MonoMethod* method = mono_class_get_method_from_name(behaviour.GetClass(), "Describe", 0);
    if (method == nullptr || behaviour.GetInstance() == nullptr)
        return "(no instance)";
    MonoObject* exception = nullptr;
    MonoObject* text = mono_runtime_invoke(method, behaviour.GetInstance(), nullptr, &exception);
    if (exception != nullptr || text == nullptr)
        return "(Describe failed)";
    return ScriptingStringToUTF8(reinterpret_cast<MonoString*>(text));
}

// The global managers of the builder tests' small projects: what the player needs to start, and
// the script manager.
constexpr const char* kBuilderTestManagers = R"({"class": "PlayerSettings"}, {"class": "InputManager"},
    {"class": "BuildSettings"}, {"class": "GraphicsSettings"}, {"class": "QualitySettings"},
    {"class": "MonoManager"})";

// A builder test's project read from its content folder: the test managers and `extraManagers`
// (JSON objects, each after a comma), the script assemblies (a JSON array, or empty for none) and
// the levels (a JSON array). A project that does not parse fails the test.
inline bool ParseBuilderTestProject(const std::string& folder, const std::string& levels, ProjectDescription& project,
                                    const std::string& assemblies = R"(["BuilderTestScripts.dll"])",
                                    const std::string& extraManagers = "")
{
    std::string text = R"({"globalManagers": [)";
    text += kBuilderTestManagers;
    text += extraManagers;
    text += "]";
    if (!assemblies.empty())
        text += R"(, "scriptAssemblies": )" + assemblies;
    text += R"(, "levels": )" + levels + "}";
    std::string error;
    const bool read = ParseProjectDescription(text, "Project.json", folder, project, error);
    EXPECT_TRUE(read) << error;
    return read;
}
