#pragma once

#include "Runtime/Core/GUID.h"
#include "Tools/DataBuilder/SceneDescription.h"

#include <string>

class Object;

// Sets a manager's fields from its description through the manager's own setters (so their
// checks and clamps apply). The fields a manager takes are listed in one table by class and
// field name; a field the table does not list for the manager's class, or a value the setter
// refuses, fails the build with a message naming where (the manager's entry in its file).
bool SetManagerFields(Object& manager, const DescribedFields& fields, const std::string& where);

// The table lists the field for the manager's class.
bool IsManagerTableField(Object& manager, const std::string& fieldName);

// The GUID network instantiation names a prefab by: the MD5 digest of its lower-case name
// ("net/ball" for "Net/Ball") as four little-endian words, so builds stay byte-identical.
GUID NetworkPrefabGUID(const std::string& prefabName);
