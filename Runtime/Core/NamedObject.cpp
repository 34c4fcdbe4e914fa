#include "Runtime/Core/NamedObject.h"

#include <cstring>

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    // Keeps a shared name shared.
    if (strcmp(m_Name.c_str(), name) == 0)
        return;
    m_Name.Assign(name, GetMemoryLabel());
}

void NamedObject::RegisterClass()
{
    if (Object::FindClassInfo(EditorExtension::kClassID) == nullptr)
        EditorExtension::RegisterClass();
    Object::RegisterClassType(kClassID, EditorExtension::kClassID, "NamedObject", sizeof(NamedObject),
                              nullptr, true);
}
