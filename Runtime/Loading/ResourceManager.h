#pragma once

#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/MapSerializeTraits.h"
#include "Runtime/Core/PPtr.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Byte order over the shorter length, then the shorter string first.
struct ResourcePathLess
{
    bool operator()(const std::string& a, const std::string& b) const;
};

struct ResourceManager_Dependency
{
    PPtr<Object> m_Object;
    std::vector<PPtr<Object>> m_Dependencies;

    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Object, "m_Object");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }
};

// The contents of the project's resources folders: path -> object (an asset and its sub-assets
// share a path), and for each asset the objects it needs loaded with it. One instance, in
// manager slot 12, read from "mainData". Main thread only.
class ResourceManager : public GlobalGameManager
{
public:
    static constexpr int kClassID = 147;

    using Container = std::multimap<std::string, PPtr<Object>, ResourcePathLess>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;

    ResourceManager(MemLabelId label, int mode) : GlobalGameManager(label, mode) {}

    int GetClassID() const override { return kClassID; }
    bool HasClassTrait() const override { return true; }

    // The entries whose key equals the path lowered to ASCII lower case; the stored keys are
    // not lowered, so they must be stored lower case to be found.
    Range GetPathRange(std::string_view path) const;
    Range GetContainerRange() const { return {m_Container.begin(), m_Container.end()}; }

    // Loads every object the asset depends on, transitively; assets without an entry are
    // leaves, objects that fail to load are skipped.
    void PreloadDependencies(int instanceID);

    // Building and reading the tables.
    void AddAsset(const std::string& path, PPtr<Object> object);
    // Replaces the asset's entry; the list stays sorted.
    void SetDependencies(PPtr<Object> object, std::vector<PPtr<Object>> dependencies);
    const Container& GetContainer() const { return m_Container; }
    const std::vector<ResourceManager_Dependency>& GetDependentAssets() const { return m_DependentAssets; }
    // Restores the order the lookups rely on; run after every read.
    void SortDependentAssets();

    // Fills the built-in resource table; run once by the graphics initialisation.
    static void RegisterBuiltinResources();
    // The registered entry's object when it loads and derives from the class, else null (and an
    // error when the entry exists but its object does not load or has another class).
    static Object* GetBuiltinResource(int classID, std::string_view name);
    template <typename T>
    static T* GetBuiltinResource(std::string_view name)
    {
        return static_cast<T*>(GetBuiltinResource(T::kClassID, name));
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        GlobalGameManager::Transfer(transfer);
        transfer.Transfer(m_Container, "m_Container");
        transfer.Transfer(m_DependentAssets, "m_DependentAssets");
        if (transfer.IsReading())
            SortDependentAssets();
    }

    static void RegisterClass();
    // Replaces the core's stand-in for the class; before Object::RegisterAllClassTypes.
    static void EnrolClass();

protected:
    ~ResourceManager() override = default;

private:
    std::vector<ResourceManager_Dependency> m_DependentAssets;
    Container m_Container;
};

// Null before the global managers are loaded.
ResourceManager* GetResourceManagerPtr();
ResourceManager& GetResourceManager();

// The engine's own assets by (name, class), in the built-in resource file.
struct BuiltinResourceEntry
{
    const char* name;
    int classID;
    int32_t localFileID;
    int instanceID;
};

struct BuiltinResourceTable
{
    std::vector<BuiltinResourceEntry> entries;
    std::string resourceFilePath;
    bool registered = false;
};

constexpr const char* kBuiltinResourceFilePath = "Library/vorta default resources";
// The file name of the built-in resource file inside the Data folder.
constexpr const char* kBuiltinResourceFileName = "vorta default resources";

// Exists from the engine's static start-up to its shut-down.
BuiltinResourceTable& GetBuiltinResourceTable();

struct BuiltinResourceDefinition
{
    int32_t localFileID;
    const char* className;
    const char* name;
};
// Every built-in resource, in the order the table registers them.
const std::vector<BuiltinResourceDefinition>& GetBuiltinResourceDefinitions();
