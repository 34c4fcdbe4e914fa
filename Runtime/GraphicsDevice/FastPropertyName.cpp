#include "Runtime/GraphicsDevice/FastPropertyName.h"

#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParamNames.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace
{
// Ordered by byte-wise comparison of the text, as the hash lookup's "last in name order" needs.
using NameTable = std::map<std::string, int32_t>;

// Guards the table and the counter: names are made on the preload thread as well as the main one.
// The table lives as long as the process (statics hold its IDs across an engine restart).
Mutex s_NameMutex;
std::unique_ptr<NameTable> s_Names;
int32_t s_NextOrdinaryID = 0;

const char* const kNotInitialised = "<noninit>";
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
    {
        InitializeBuiltinShaderParamNames();
        s_Names = std::make_unique<NameTable>();
    }
    auto found = s_Names->find(name);
    if (found != s_Names->end())
    {
        index = found->second;
        return;
    }
    int builtin = 0;
    if (IsBuiltinVectorParam(name, builtin))
        index = static_cast<int32_t>(static_cast<uint32_t>(builtin) | kFastPropertyBuiltinVector);
    else if (IsBuiltinMatrixParam(name, builtin))
        index = static_cast<int32_t>(static_cast<uint32_t>(builtin) | kFastPropertyBuiltinMatrix);
    else if (IsBuiltinTextureParam(name, builtin))
        index = static_cast<int32_t>(static_cast<uint32_t>(builtin) | kFastPropertyBuiltinTexture);
    else
        index = s_NextOrdinaryID++;
    s_Names->emplace(name, index);
}

void FastPropertyName::InitFromHash(uint32_t hash)
{
    index = -1;
    Mutex::AutoLock lock(s_NameMutex);
    if (!s_Names)
        return;
    for (const auto& [name, id] : *s_Names)
        if (GetPropertyNameHash(name.c_str()) == hash)
            index = id;
}

const char* FastPropertyName::GetName() const
{
    if (index == -1)
        return kNotInitialised;
    const uint32_t bits = static_cast<uint32_t>(index);
    const int builtin = static_cast<int>(bits & kFastPropertyIndexMask);
    const char* name = nullptr;
    switch (bits & kFastPropertyKindMask)
    {
    case kFastPropertyBuiltinVector: name = GetBuiltinVectorParamName(builtin); break;
    case kFastPropertyBuiltinMatrix: name = GetBuiltinMatrixParamName(builtin); break;
    case kFastPropertyBuiltinTexture: name = GetBuiltinTextureParamName(builtin); break;
    default:
    {
        Mutex::AutoLock lock(s_NameMutex);
        if (s_Names)
            for (const auto& [text, id] : *s_Names)
                if (id == index)
                    return text.c_str(); // map nodes stay put for the life of the process
        break;
    }
    }
    return name != nullptr ? name : kNotInitialised;
}

uint32_t GetPropertyNameHash(const char* name)
{
    return ComputeCRC32(name) & 0x0FFFFFFFu;
}

void CleanupFastPropertyNames()
{
    Mutex::AutoLock lock(s_NameMutex);
    CleanupBuiltinShaderParamNames();
}
