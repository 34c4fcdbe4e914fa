#pragma once

#include "Tools/DataBuilder/SceneDescription.h"
#include "Tools/DataBuilder/SerializedFieldWriter.h"

#include <functional>
#include <string>

class Object;

// Sets an engine component's fields from its description: the names of one table by class and
// field name through the component's own setters, every other name the class serializes
// ("m_Enabled", "m_Color") through its Transfer (SetSerializedFields). A name the class neither
// lists nor serializes, or a value of the wrong shape, fails the build with a message naming where. Meshes and materials are named by their asset names in the same scene:
// the lookup gives the instance ID of the scene's asset of that class and name, 0 for none.
using AssetByName = std::function<int(int classID, const std::string& name)>;
bool SetComponentFields(Object& component, const DescribedFields& fields, const std::string& where,
                        const AssetByName& findAsset, const SerializedReferenceResolver& resolve);
