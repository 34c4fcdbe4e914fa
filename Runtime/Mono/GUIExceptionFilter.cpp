/*
 * Asks the managed GUIUtility class whether an exception that left GUI code was the GUI's own
 * control flow. The method is looked up once per engine image, kept in statics and invoked with
 * the exception as its single argument.
 */
#include "Runtime/Mono/GUIExceptionFilter.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

bool CallEndGUIFromException(MonoObject* exception)
{
    // Looked up again whenever the engine assembly was loaded anew.
    static MonoMethod* s_Method = nullptr;
    static MonoImage* s_Image = nullptr;
    MonoManager* manager = GetMonoManagerPtr();
    MonoImage* image = manager != nullptr ? manager->GetEngineImage() : nullptr;
    if (image != s_Image)
    {
        s_Image = image;
        s_Method = nullptr;
        if (MonoClass* klass = image != nullptr ? mono_class_from_name(image, "VortaEngine", "GUIUtility") : nullptr)
            s_Method = mono_class_get_method_from_name(klass, "EndGUIFromException", 1);
    }
    // Also the outcome without a manager or an engine image: the image is null then, and no method
    // was looked up.
    if (s_Method == nullptr)
        return false;
    void* slots[1] = {exception};
    MonoObject* thrown = nullptr;
    MonoObject* result = mono_runtime_invoke(s_Method, nullptr, slots, &thrown);
    if (thrown != nullptr || result == nullptr)
        return false;
    return *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0;
}
