#pragma once

#include "Tools/DataBuilder/NearestNames.h"

#include "Tools/DataBuilder/SceneDescription.h"

#include <functional>
#include <string>
#include <vector>

class Object;

// The instance ID a described reference names, for a reference field declared to hold objects of
// `fieldClassID`: a string names an asset, {"ref": ...} a game object or one of its components,
// null the empty reference. False with the reason; a named object of a class the field cannot
// hold is refused with both classes, so it never reaches the field.
using SerializedReferenceResolver =
    std::function<bool(const DescribedValue& value, int fieldClassID, int& instanceID, std::string& reason)>;

// Sets fields of an engine object by the names its class serializes them under ("m_Enabled",
// "m_Color", "m_Shadows": {"m_Strength": 0.5}) without any code for the class: the object is
// written through its own Transfer, the named fields are replaced in that stream by the described
// values (laid out by the class's type tree), and the object reads the stream back through the
// same Transfer. A name the class does not transfer is refused with the nearest names it does; a
// value of the wrong shape or range is refused with the field's path. Nothing is set unless every
// field is accepted. Messages start with `where`.
bool SetSerializedFields(Object& object, const DescribedFields& fields, const std::string& where,
                         const SerializedReferenceResolver& resolve);

// The names of the fields the object's class transfers at the top level, in transfer order.
std::vector<std::string> SerializedFieldNames(Object& object);
