#include "Runtime/Procedural/SubstanceArchive.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"

#include <algorithm>
#include <cstring>

void SubstanceArchive::RegisterClass()
{
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "SubstanceArchive", sizeof(SubstanceArchive),
                              ProduceObject<SubstanceArchive>, false);
    ::RegisterTransferFunctions<SubstanceArchive>();
}

void SubstanceArchive::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

SubstanceArchive::~SubstanceArchive()
{
    for (auto& [prototype, data] : m_LinkedData)
        VORTA_FREE(kMemSubstance, data);
}

const uint8_t* SubstanceArchive::GetLinkedData(const std::string& prototype) const
{
    auto found = m_LinkedData.find(prototype);
    return found != m_LinkedData.end() ? found->second : nullptr;
}

bool SubstanceArchive::SaveLinkedData(const std::string& prototype, const void* data, size_t size)
{
    if (HasLinkedData(prototype))
    {
        VORTA_WARNING("Trying to save linked substance data to a package that already has it");
        return false;
    }
    constexpr int kMayFail = 1;
    void* copy = MallocWithLabelAndOptions(std::max<size_t>(size, 1), 32, kMemSubstance, kMayFail, __FILE__, __LINE__);
    if (copy == nullptr)
    {
        VORTA_WARNING("Could not allocate memory for a Substance package linked data");
        return false;
    }
    if (size != 0)
        std::memcpy(copy, data, size);
    m_LinkedData[prototype] = static_cast<uint8_t*>(copy);
    return true;
}
