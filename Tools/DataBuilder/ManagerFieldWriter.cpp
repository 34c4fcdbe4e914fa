#include "Tools/DataBuilder/ManagerFieldWriter.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Loading/TimeManager.h"

#include <cmath>
#include <string>

namespace
{
// Reason empty: set. Otherwise the reason the value was refused.
using FieldSetter = std::string (*)(Object& manager, const DescribedValue& value);

struct ManagerField
{
    const char* className;
    const char* fieldName;
    FieldSetter set;
};

bool IsNumber(const DescribedValue& value)
{
    return value.kind == DescribedValue::kNumber;
}

template <class T>
T* As(Object& manager)
{
    return dynamic_cast<T*>(&manager);
}

std::string SetFixedDeltaTime(Object& manager, const DescribedValue& value)
{
    if (!IsNumber(value) || value.number <= 0.0)
        return "expects a positive number of seconds";
    return As<TimeManager>(manager)->SetFixedDeltaTime(static_cast<float>(value.number)) ? "" : "was refused";
}

std::string SetTimeScale(Object& manager, const DescribedValue& value)
{
    if (!IsNumber(value) || value.number < 0.0 || value.number > TimeManager::kMaximumTimeScale)
        return "expects a number from 0 to 100";
    return As<TimeManager>(manager)->SetTimeScale(static_cast<float>(value.number)) ? "" : "was refused";
}

std::string SetMaximumDeltaTime(Object& manager, const DescribedValue& value)
{
    if (!IsNumber(value) || value.number <= 0.0)
        return "expects a positive number of seconds";
    return As<TimeManager>(manager)->SetMaximumAllowedTimestep(static_cast<float>(value.number)) ? ""
                                                                                                   : "was refused";
}

std::string SetCurrentQuality(Object& manager, const DescribedValue& value)
{
    auto* settings = As<QualitySettings>(manager);
    const int count = settings->GetLevelCount();
    if (!IsNumber(value) || std::floor(value.number) != value.number || value.number < 0 || value.number >= count)
        return "expects a quality level from 0 to " + std::to_string(count - 1);
    settings->SetCurrentLevel(static_cast<int>(value.number), false);
    return "";
}

std::string SetCompanyName(Object& manager, const DescribedValue& value)
{
    if (value.kind != DescribedValue::kString)
        return "expects a string";
    As<PlayerSettings>(manager)->companyName = value.text;
    return "";
}

std::string SetProductName(Object& manager, const DescribedValue& value)
{
    if (value.kind != DescribedValue::kString)
        return "expects a string";
    As<PlayerSettings>(manager)->productName = value.text;
    return "";
}

const ManagerField kManagerFields[] = {
    {"TimeManager", "fixedDeltaTime", SetFixedDeltaTime},
    {"TimeManager", "timeScale", SetTimeScale},
    {"TimeManager", "maximumDeltaTime", SetMaximumDeltaTime},
    {"QualitySettings", "currentQuality", SetCurrentQuality},
    {"PlayerSettings", "companyName", SetCompanyName},
    {"PlayerSettings", "productName", SetProductName},
};

// The manager's C++ class is the one the setters expect (not the core's stand-in).
bool IsSettable(Object& manager, const char* className)
{
    const std::string name = className;
    if (name == "TimeManager")
        return As<TimeManager>(manager) != nullptr;
    if (name == "QualitySettings")
        return As<QualitySettings>(manager) != nullptr;
    if (name == "PlayerSettings")
        return As<PlayerSettings>(manager) != nullptr;
    return false;
}

std::string SettableFieldsOf(const std::string& className)
{
    std::string names;
    for (const ManagerField& field : kManagerFields)
        if (className == field.className)
            names += std::string(names.empty() ? "" : ", ") + "\"" + field.fieldName + "\"";
    return names.empty() ? std::string("none") : names;
}
} // namespace

bool SetManagerFields(Object& manager, const DescribedFields& fields, const std::string& where)
{
    const std::string className = manager.GetClassName();
    for (const auto& [name, value] : fields)
    {
        const ManagerField* found = nullptr;
        for (const ManagerField& field : kManagerFields)
            if (className == field.className && name == field.fieldName)
                found = &field;
        if (found == nullptr || !IsSettable(manager, found->className))
        {
            VORTA_ERROR("%s.fields.%s: %s has no field of that name the builder can set (settable: %s)", where.c_str(),
                        name.c_str(), className.c_str(), SettableFieldsOf(className).c_str());
            return false;
        }
        const std::string reason = found->set(manager, value);
        if (!reason.empty())
        {
            VORTA_ERROR("%s.fields.%s: %s", where.c_str(), name.c_str(), reason.c_str());
            return false;
        }
    }
    return true;
}
