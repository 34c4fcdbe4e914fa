// libFuzzer target over the data builder's OBJ reader: any text either fails with a message or
// gives a geometry whose triangles reference its own vertices and whose channels match them.
#include "Tools/DataBuilder/MeshAssetDescription.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    MeshGeometry geometry;
    std::string error;
    if (!ParseObjMesh(text, "fuzz.obj", geometry, error))
    {
        if (error.empty())
            abort();
        return 0;
    }
    const size_t n = geometry.positions.size();
    if (geometry.triangles.empty() || geometry.triangles.size() % 3 != 0)
        abort();
    for (uint32_t index : geometry.triangles)
        if (index >= n)
            abort();
    if ((!geometry.uv.empty() && geometry.uv.size() != n) || (!geometry.normals.empty() && geometry.normals.size() != n))
        abort();
    return 0;
}
