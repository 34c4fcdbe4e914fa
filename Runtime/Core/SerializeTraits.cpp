/*
 * Wraps a class's registered name into the type name of references to it.
 */
#include "Runtime/Core/SerializeTraits.h"

std::string MakePPtrTypeString(int classID)
{
    std::string name = "PPtr<";
    name += Object::ClassNameOf(classID);
    name += '>';
    return name;
}
