#include "Runtime/Loading/GUIInputEvent.h"

#include "Runtime/Core/MemoryManager.h"

#include <cstring>

namespace
{
// Null for null, or when the memory cannot be had (the allocator has reported it).
char* DuplicateName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    size_t size = strlen(name) + 1;
    char* copy = static_cast<char*>(VORTA_MALLOC(kMemDefault, size));
    if (copy != nullptr)
        memcpy(copy, name, size);
    return copy;
}
} // namespace

GUIInputEvent& GUIInputEvent::operator=(const GUIInputEvent& other)
{
    CopyFrom(other);
    return *this;
}

GUIInputEvent::~GUIInputEvent()
{
    if (commandString != nullptr)
        VORTA_FREE(kMemDefault, commandString);
}

void GUIInputEvent::CopyFrom(const GUIInputEvent& other)
{
    if (this == &other)
        return;
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    SetCommandName(other.commandString);
}

void GUIInputEvent::SetCommandName(const char* name)
{
    // Duplicated before the old name goes, so that a name taken from this record survives.
    char* copy = DuplicateName(name);
    if (commandString != nullptr)
        VORTA_FREE(kMemDefault, commandString);
    commandString = copy;
}
