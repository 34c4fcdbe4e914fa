#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// The text of the name identifiers an animation asset's constant holds (transform paths,
// parameters, states), kept beside the constant because the constant itself stores only the
// CRC-32 of each name. Ordered by identifier, one entry per identifier: the first name given for an
// identifier is kept. Stored as a "map" of ("first" identifier, "second" string) pairs.
using NameTable = std::map<std::uint32_t, std::string>;

// The name identifier of `name`, which is entered with it unless the identifier is there already.
std::uint32_t AddToTOS(NameTable& table, std::string_view name);

// The name of `id`, or the empty string when the table does not hold it. The reference stays valid
// while the entry does.
const std::string& StringFromID(const NameTable& table, std::uint32_t id);
