// libFuzzer target over the reader of uncompressed bundle files: the input is the bundle file,
// opened from disk as the player opens one. A bundle that opens has every asset and its main
// asset loaded, and is then unloaded with its objects, so that nothing stays open between runs.
#include "Fuzz/Support/FuzzObjectSystem.h"
#include "Runtime/Core/File.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/AssetBundleLoading.h"
#include "Runtime/Loading/LoadingClassList.h"
#include "Runtime/Loading/PersistentManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
class AnyObjectFilter : public AssetTypeFilter
{
public:
    bool IsOfType(Object&) const override { return true; }
    Object* FindComponentOfType(Vorta::GameObject&) const override { return nullptr; }
};

const std::string& BundleFilePath()
{
    static std::string path;
    if (path.empty())
    {
        char pattern[] = "/tmp/AssetBundleFileFuzzer.XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            abort();
        static std::string folder = pattern;
        atexit([] { DeleteFileOrDirectory(folder); });
        path = folder + "/bundle.vorta3d";
    }
    return path;
}

bool StartBundleReading()
{
    StartFuzzObjectSystem(RegisterAllLoadingClasses);
    CreatePersistentManager();
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = StartBundleReading();
    (void)s_Started;
    if (!WriteWholeFile(data, size, BundleFilePath()))
        return 0;
    if (AssetBundle* bundle = CreateAssetBundleFromFile(BundleFilePath()))
    {
        std::vector<Object*> objects;
        LoadAllFromAssetBundle(*bundle, AnyObjectFilter(), objects);
        LoadMainObjectFromAssetBundle(*bundle);
        UnloadAssetBundle(*bundle, true);
    }
    return 0;
}
