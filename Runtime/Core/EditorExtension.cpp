/*
 * Registers this class with Object as its base, registering Object first when its class info is
 * absent.
 */
#include "Runtime/Core/EditorExtension.h"

void EditorExtension::RegisterClass()
{
    if (Object::FindClassInfo(Object::kClassID) == nullptr)
        Object::RegisterType();
    Object::RegisterClassType(kClassID, Object::kClassID, "EditorExtension", sizeof(EditorExtension),
                              ProduceObject<EditorExtension>, false);
}
