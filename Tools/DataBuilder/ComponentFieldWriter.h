#pragma once

#include "Tools/DataBuilder/SceneDescription.h"

#include <functional>
#include <string>

class Object;

// Sets an engine component's fields from its description through the component's own setters.
// The fields each class takes are listed in one table by class and field name; a field the table
// does not list for the component's class, or a value of the wrong shape, fails the build with a
// message naming where. A mesh is named by its asset name in the same scene.
using MeshByName = std::function<int(const std::string& name)>;
bool SetComponentFields(Object& component, const DescribedFields& fields, const std::string& where,
                        const MeshByName& findMesh);
