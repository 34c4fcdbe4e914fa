/*
 * Interns property names: each distinct string gets one integer id, and the id leads back to the
 * string. Both lookups use a table created on first use and guarded by one mutex. It starts with
 * the built-in names under fixed ids; other names are numbered from 0 in order of first use.
 */
#include "Runtime/Shading/FastPropertyName.h"

#include "Runtime/Core/Mutex.h"

#include <map>
#include <memory>
#include <string>

namespace
{
struct NameTable
{
    std::map<std::string, int32_t> ids;
    std::map<int32_t, const std::string*> names;
};

Mutex s_NameMutex;
std::unique_ptr<NameTable> s_Names;
int32_t s_NextOrdinaryID = 0;

// The built-in vector parameters pass states read; the rest of the built-in registry arrives with
// the GPU program parameters.
struct BuiltinName
{
    const char* name;
    int32_t id;
};
const BuiltinName kBuiltinVectors[] = {
    {"vorta_FogStart", 73 | 0x40000000},
    {"vorta_FogEnd", 74 | 0x40000000},
    {"vorta_FogDensity", 75 | 0x40000000},
    {"vorta_FogColor", 76 | 0x40000000},
};

void CreateTableLocked()
{
    s_Names = std::make_unique<NameTable>();
    for (const BuiltinName& builtin : kBuiltinVectors)
    {
        auto inserted = s_Names->ids.emplace(builtin.name, builtin.id).first;
        // The pointer refers to the key inside ids; std::map nodes do not move, so it holds until
        // the table is reset.
        s_Names->names[builtin.id] = &inserted->first;
    }
}
} // namespace

void FastPropertyName::Init(const char* name)
{
    if (name == nullptr)
    {
        index = -1;
        return;
    }
    Mutex::AutoLock lock(s_NameMutex);
    if (!s_Names)
        CreateTableLocked();
    auto found = s_Names->ids.find(name);
    if (found != s_Names->ids.end())
    {
        index = found->second;
        return;
    }
    index = s_NextOrdinaryID++;
    auto inserted = s_Names->ids.emplace(name, index).first;
    s_Names->names[index] = &inserted->first;
}

const char* FastPropertyName::GetName() const
{
    Mutex::AutoLock lock(s_NameMutex);
    if (!s_Names)
        return "";
    auto found = s_Names->names.find(index);
    return found == s_Names->names.end() ? "" : found->second->c_str();
}

void CleanupFastPropertyNames()
{
    Mutex::AutoLock lock(s_NameMutex);
    // s_NextOrdinaryID keeps running, so ids given out before a cleanup are not reused for other
    // names afterwards.
    s_Names.reset();
}
