#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Type-name and field-name conversions that let stored data name a type or field by an earlier
// name. A process-wide singleton made and released through the start-up and shut-down
// callbacks. Nothing in this player consults the tables (files are read without type trees);
// they are kept so that the registrations classes make have a home.
class SerializationRenames
{
public:
    // Pairs (first type name, second type name), in registration order; duplicates allowed.
    using TypeNameConversions = std::multimap<std::string, std::string>;
    // (type name, current field name) -> the field's earlier names.
    using FieldNameConversions = std::map<std::pair<std::string, std::string>, std::set<std::string>>;

    // Null outside start-up .. shut-down.
    static SerializationRenames* Get();
    static void Create();
    static void Destroy();

    TypeNameConversions typeNames;
    FieldNameConversions fieldNames;
};

// Both refuse (logged) when called outside the singleton's lifetime.
void RegisterTypeNameConversion(const std::string& firstTypeName, const std::string& secondTypeName);
void RegisterFieldNameConversion(const std::string& typeName, const std::string& earlierFieldName,
                                 const std::string& currentFieldName);
// The 31 built-in type-name pairs; the persistent manager's constructor registers them.
void RegisterBuiltinTypeNameConversions();
// Empties both tables (persistent manager destructor).
void ClearNameConversions();

// The second type names registered for the first, in registration order.
std::vector<std::string> FindTypeNameConversions(const std::string& firstTypeName);
// The earlier names of the field, or none.
std::set<std::string> FindFieldNameConversions(const std::string& typeName, const std::string& currentFieldName);
