#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <map>
#include <string>
#include <vector>

class BinaryWriteTransfer;
struct CommonScriptingClasses;

// Values for a script object's serialized fields, given by field name, for tools that write
// script data (the data builder) without a script of their own: the fields are found by the
// same selection and classification as the script field walk, so the data always matches the
// compiled script class.
struct ScriptFieldValue
{
    enum Kind
    {
        kNumber,    // bool (0 or not), byte, int, float, double, an enumeration's value, LayerMask
        kString,
        kComponents, // Vector2/3/4, Quaternion, Rect, Color, Color32 (0..255), Bounds (centre,
                     // extent), Matrix4x4 (column by column); elements that are all numbers
                     // are taken as components too
        kReference, // an instance ID; 0 for none
        kElements,  // a list or an array
        kObject,    // a nested serializable object, by its own fields
    };

    Kind kind = kNumber;
    double number = 0.0;
    std::string text;
    std::vector<float> components;
    int instanceID = 0;
    std::vector<ScriptFieldValue> elements;
    std::map<std::string, ScriptFieldValue> fields;

    static ScriptFieldValue Number(double value);
    static ScriptFieldValue String(const std::string& value);
    static ScriptFieldValue Components(std::vector<float> values);
    static ScriptFieldValue Reference(int instanceID);
    static ScriptFieldValue Elements(std::vector<ScriptFieldValue> values);
    static ScriptFieldValue Object(std::map<std::string, ScriptFieldValue> values);
};
using ScriptFieldValues = std::map<std::string, ScriptFieldValue>;

// Sets the named fields of the instance (of klass or a class derived from it). A name that is
// no serialized field, a value that does not fit the field's kind, or a reference to an object
// of another class is reported as one line in errors and leaves that field as it was; the other
// fields are still set. True when nothing was reported.
bool ApplyScriptFieldValues(MonoObject* instance, MonoClass* klass, const ScriptFieldValues& values,
                            const CommonScriptingClasses& common, std::string& errors);

// A new instance of the class (its constructor run), its named fields set, written by the
// script field walk through the transfer. False, with the reasons in errors, when a value was
// refused (the fields are written all the same) or the class cannot be instantiated (nothing
// is written).
bool WriteScriptFieldsFromValues(MonoClass* klass, const ScriptFieldValues& values, BinaryWriteTransfer& transfer,
                                 std::string& errors);
