/*
 * Turns names into CRC-32 identifiers and looks them up again by identifier.
 */
#include "Runtime/Animator/NameTable.h"

#include "Runtime/Core/CRC32.h"

std::uint32_t AddToTOS(NameTable& table, std::string_view name)
{
    const std::uint32_t id = ComputeCRC32(name.data(), name.size());
    table.emplace(id, std::string(name));
    return id;
}

const std::string& StringFromID(const NameTable& table, std::uint32_t id)
{
    // Static, because the returned reference must outlive the call.
    static const std::string kEmpty;
    const auto found = table.lower_bound(id);
    return found != table.end() && found->first == id ? found->second : kEmpty;
}
