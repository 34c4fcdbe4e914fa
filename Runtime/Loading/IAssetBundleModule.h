#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Object;
class PreloadManagerOperation;
namespace Vorta
{
class GameObject;
}

// The managed type a load asks for. The loader lives below the scripting host, so the bindings
// answer for it: whether an object's managed class is the type or derives from it (script
// classes included), and a game object's first component of the type.
class AssetTypeFilter
{
public:
    virtual ~AssetTypeFilter() = default;
    virtual bool IsOfType(Object& object) const = 0;
    virtual Object* FindComponentOfType(Vorta::GameObject& gameObject) const = 0;
};

// What the script bindings ask of the asset-bundle loader. Bundles are engine objects of class
// AssetBundle (142). Names arrive lowered to ASCII lower case. The download module publishes one
// object through the holder below when it is registered; while the holder is null the bindings
// report that the module is missing.
class IAssetBundleModule
{
public:
    static constexpr int kAssetBundleClassID = 142;

    virtual ~IAssetBundleModule() = default;

    // A creation request over a copy of the bytes (the caller's storage may move once the call
    // returns), queued on the preload manager or already done with an error. The caller owns
    // one reference.
    virtual PreloadManagerOperation* CreateFromMemory(const uint8_t* bytes, size_t count) = 0;
    // The instance ID of the bundle a creation request made, 0 while there is none.
    virtual int GetCreatedBundle(PreloadManagerOperation& request) = 0;
    virtual void DisableCompatibilityChecks(PreloadManagerOperation& request) = 0;
    // Opens an uncompressed bundle file synchronously; null (logged) when it cannot.
    virtual Object* CreateFromFile(const std::string& path) = 0;
    virtual Object* GetMainAsset(Object& bundle) = 0;
    virtual bool Contains(Object& bundle, const std::string& lowerName) = 0;
    // The first object under the name that is of the type (or a game object's component of
    // it), or null.
    virtual Object* Load(Object& bundle, const std::string& lowerName, const AssetTypeFilter& type) = 0;
    // A load operation for the name (a finished, empty one when nothing is found); the caller
    // owns one reference. The type is applied when the request's asset is read.
    virtual PreloadManagerOperation* LoadAsync(Object& bundle, const std::string& lowerName) = 0;
    virtual std::vector<Object*> LoadAll(Object& bundle, const AssetTypeFilter& type) = 0;
    virtual void Unload(Object& bundle, bool unloadAllLoadedObjects) = 0;
};

// Null until the download module is registered.
IAssetBundleModule* GetIAssetBundleModule();
void SetIAssetBundleModule(IAssetBundleModule* module);
