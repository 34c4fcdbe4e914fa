/*
 * Walks a class's own fields through the runtime's iterator and collects the non-static ones for
 * the caller.
 */
#include "Runtime/Mono/ScriptingInstanceFields.h"

#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>

bool GetScriptingInstanceFields(MonoClass* klass, MonoClassField** outFields, int count)
{
    void* iterator = nullptr;
    int found = 0;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
    {
        if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) != 0)
            continue;
        // Tested before the write, so outFields needs room for just count entries.
        if (found == count)
            return false;
        outFields[found++] = field;
    }
    return found == count;
}
