#pragma once

#include "Runtime/Mono/ScriptingAPI.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// Reads a script instance's fields by name, for tests that check what a built or loaded
// behaviour holds.
inline MonoClassField* ManagedField(MonoObject* object, const char* name)
{
    if (object == nullptr)
        return nullptr;
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name);
    EXPECT_NE(field, nullptr) << "no field " << name;
    return field;
}

// A field of a reference type (an object, an array, a string); null when it holds none.
inline MonoObject* ManagedObjectField(MonoObject* object, const char* name)
{
    MonoObject* value = nullptr;
    if (MonoClassField* field = ManagedField(object, name))
        mono_field_get_value(object, field, &value);
    return value;
}

template <typename T>
T ManagedValueField(MonoObject* object, const char* name)
{
    T value{};
    if (MonoClassField* field = ManagedField(object, name))
        mono_field_get_value(object, field, &value);
    return value;
}

inline std::string ManagedStringField(MonoObject* object, const char* name)
{
    MonoObject* text = ManagedObjectField(object, name);
    return text == nullptr ? std::string("(null)") : ScriptingStringToUTF8(reinterpret_cast<MonoString*>(text));
}

inline size_t ManagedArrayLength(MonoObject* array)
{
    return array == nullptr ? 0 : GetScriptingArrayLength(reinterpret_cast<MonoArray*>(array));
}

// Element i of an array of value types of the size of T (Vector3 as float[3] and the like).
template <typename T>
T ManagedArrayValue(MonoObject* array, size_t index)
{
    return *static_cast<T*>(GetScriptingArrayElementAddress(reinterpret_cast<MonoArray*>(array), index, sizeof(T)));
}

inline MonoObject* ManagedArrayObject(MonoObject* array, size_t index)
{
    return GetScriptingArrayElement(reinterpret_cast<MonoArray*>(array), index);
}

// The engine object a managed reference stands for (0 for none).
inline int ManagedInstanceID(MonoObject* object)
{
    return object == nullptr ? 0 : GetManagedObjectInstanceID(object);
}

// A clip library's clips as "name fps wrap loop [atlas:id ...];" per clip, the atlas by its
// atlasName; a frame with an event adds "!text/number/value".
inline std::string DescribeClips(MonoObject* library)
{
    static const char* const kWrapModes[] = {"Repeat",      "RepeatFromFrame",   "PlayOnce",  "BackAndForth",
                                             "RandomStill", "RandomStartRepeat", "StillFrame"};
    std::string text;
    MonoObject* clips = ManagedObjectField(library, "clips");
    for (size_t c = 0; c < ManagedArrayLength(clips); ++c)
    {
        MonoObject* clip = ManagedArrayObject(clips, c);
        const int wrap = ManagedValueField<int>(clip, "wrapMode");
        char fps[32];
        std::snprintf(fps, sizeof fps, "%g", double(ManagedValueField<float>(clip, "fps")));
        text += ManagedStringField(clip, "name") + " " + fps + " " +
                (wrap >= 0 && wrap < 7 ? kWrapModes[wrap] : "?") + " " +
                std::to_string(ManagedValueField<int>(clip, "loopStartFrame")) + " [";
        MonoObject* frames = ManagedObjectField(clip, "frames");
        for (size_t f = 0; f < ManagedArrayLength(frames); ++f)
        {
            MonoObject* frame = ManagedArrayObject(frames, f);
            MonoObject* atlas = ManagedObjectField(frame, "atlas");
            text += " " + (atlas == nullptr ? std::string("none") : ManagedStringField(atlas, "atlasName")) + ":" +
                    std::to_string(ManagedValueField<int>(frame, "spriteId"));
            if (ManagedValueField<bool>(frame, "raisesEvent"))
            {
                char value[32];
                std::snprintf(value, sizeof value, "%g", double(ManagedValueField<float>(frame, "eventValue")));
                text += "!" + ManagedStringField(frame, "eventText") + "/" +
                        std::to_string(ManagedValueField<int>(frame, "eventNumber")) + "/" + value;
            }
        }
        text += " ];";
    }
    return text;
}
