#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Object;
class PreloadManagerOperation;

// What the script bindings ask of the asset-bundle loader. Bundles are engine objects of class
// AssetBundle (142). Names arrive lowered to ASCII lower case; types as engine class IDs. The
// bundle module publishes one object through the holder below in its initialiser and clears
// it in its cleanup; while the holder is null the bindings report that the module is missing.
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
    // The first object under the name whose class derives from the class ID, or null.
    virtual Object* Load(Object& bundle, const std::string& lowerName, int classID) = 0;
    // A load operation for the name (a finished, empty one when nothing is found); the caller
    // owns one reference.
    virtual PreloadManagerOperation* LoadAsync(Object& bundle, const std::string& lowerName, int classID) = 0;
    virtual std::vector<Object*> LoadAll(Object& bundle, int classID) = 0;
    virtual void Unload(Object& bundle, bool unloadAllLoadedObjects) = 0;
};

// Null until the bundle module's initialiser runs and after its cleanup.
IAssetBundleModule* GetIAssetBundleModule();
void SetIAssetBundleModule(IAssetBundleModule* module);
