#include "Runtime/Mono/MonoManager.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingMethodFactory_Mono.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"

#include "Platform/Host/HostSystem.h"
#include "Runtime/Core/File.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/PathNameUtility.h"

#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/mono-debug.h>
#include <mono/metadata/mono-gc.h>

#include <cstring>

namespace
{
MonoManager* s_MonoManager = nullptr;
constexpr int kLogModeAssemblyLoadError = 0x44;
}

MonoManager* GetMonoManagerPtr()
{
    return s_MonoManager;
}

MonoManager& GetMonoManager()
{
    return *s_MonoManager;
}

bool IsScriptingRuntimeAvailable()
{
    return s_MonoManager != nullptr;
}

MonoManager::MonoManager() : ScriptingManager(this, new ScriptingMethodFactory_Mono)
{
    s_MonoManager = this;
}

MonoManager::~MonoManager()
{
    if (s_MonoManager == this)
        s_MonoManager = nullptr;
}

void MonoManager::AwakeAfterLoad(int awakeMode)
{
    ReloadAssemblies(GetAvailableAssemblyMask());
}

std::vector<bool> MonoManager::GetAvailableAssemblyMask() const
{
    std::vector<bool> mask(m_AssemblyNames.size(), false);
    if (mask.empty())
        return mask;
    mask[0] = true;
    for (size_t i = 2; i < m_AssemblyNames.size(); ++i)
        mask[i] = FileExists(PathToAbsolutePath(GetAssemblyPath(i)));
    return mask;
}

int MonoManager::ReloadAssemblies(const std::vector<bool>& mask)
{
    double startTime = 0.0;
    if (BeginReloadAssembly(startTime) == kReloadEngineAssemblyFailed)
        return kReloadEngineAssemblyFailed;
    return EndReloadAssembly(startTime, mask);
}

int MonoManager::BeginReloadAssembly(double& startTime)
{
    PrintConsole("Begin MonoManager ReloadAssembly\n");
    startTime = GetTimeSinceStartup();
    if (!m_Images.empty())
        VORTA_ERROR("Reload Assembly may not be called multiple times in the player");

    ClearCommonScriptingClasses(m_CommonScriptingClasses);
    m_MethodRegistry->Clear();
    m_TypeRegistry->Clear();

    LoadAssemblies(std::vector<bool>{false, false});
    ConfigureRuntimeForScripts();
    bool engineFailed = LoadAssemblies(std::vector<bool>{true, false});
    mono_gc_collect(mono_gc_max_generation());

    if (engineFailed)
    {
        for (MonoImage*& image : m_Images)
            image = nullptr;
        m_ClassIDToMonoClass.clear();
        m_ScriptingClassToClassID.clear();
        m_ClassVTables.clear();
        ClearCommonScriptingClasses(m_CommonScriptingClasses);
        return kReloadEngineAssemblyFailed;
    }
    return kReloadSucceeded;
}

int MonoManager::EndReloadAssembly(double startTime, std::vector<bool> mask)
{
    bool failed = LoadAssemblies(mask);
    SetManagedObjectFieldOffsets(GetEngineClass("Object", true));
    AfterAssembliesLoaded();
    PrintConsole("- Completed reload, in %6.3f seconds\n", static_cast<float>(GetTimeSinceStartup() - startTime));
    return failed ? kReloadOtherAssemblyFailed : kReloadSucceeded;
}

bool MonoManager::LoadAssemblies(std::vector<bool> mask)
{
    bool anyFailed = false;
    bool processedFirstTwo = false;
    for (size_t i = 0; i < m_AssemblyNames.size() && i < mask.size(); ++i)
    {
        if (!mask[i])
        {
            if (i < m_Images.size())
                m_Images[i] = nullptr;
            continue;
        }
        if (m_Images.size() <= i)
            m_Images.resize(i + 1, nullptr);
        if (i < 2 && m_Images[i] != nullptr)
            continue;

        m_Images[i] = nullptr;
        std::string relativePath = GetAssemblyPath(i);
        std::string absolutePath = PathToAbsolutePath(relativePath);
        if (i < 2)
            processedFirstTwo = true;

        bool failed = true;
        TempString bytes;
        if (ReadWholeFile(bytes, absolutePath) && bytes.size() <= 0xFFFFFFFFu)
        {
            MonoImageOpenStatus status = MONO_IMAGE_OK;
            MonoImage* image = mono_image_open_from_data_with_name(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                                                   true, &status, false, absolutePath.c_str());
            if (image == nullptr || status != MONO_IMAGE_OK)
            {
                PrintConsole("Failed loading assembly %s\n", relativePath.c_str());
            }
            else
            {
                PrintConsole("Loading %s into Vorta Child Domain\n", absolutePath.c_str());
                MonoAssembly* assembly = mono_assembly_load_from_full(image, absolutePath.c_str(), &status, false);
                mono_image_close(image);
                if (assembly == nullptr)
                {
                    PrintConsole("Failed loading assembly '%s'\n", relativePath.c_str());
                }
                else
                {
                    m_Images[i] = mono_assembly_get_image(assembly);
                    failed = false;
                }
            }
        }

        if (failed || m_Images[i] == nullptr)
        {
            std::string message = "Loading script assembly \"" + relativePath + "\" failed!";
            LogMessage(message.c_str(), 0, "Runtime/Mono/MonoManager", __LINE__, kLogModeAssemblyLoadError, 0, 0);
            anyFailed = true;
        }
    }

    if (processedFirstTwo)
        CallStaticMethodByClassName("UnhandledExceptionHandler", "RegisterUECatcher", nullptr);
    return anyFailed;
}

std::string MonoManager::GetAssemblyPath(size_t index) const
{
    return JoinPathComponents("Managed", m_AssemblyNames[index]);
}

int MonoManager::GetAssemblyIndex(const std::string& name) const
{
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
        if (m_AssemblyNames[i] == name)
            return static_cast<int>(i);
    return -1;
}

int MonoManager::GetImageIndex(MonoImage* image) const
{
    for (size_t i = 0; i < m_Images.size(); ++i)
        if (m_Images[i] == image)
            return static_cast<int>(i);
    return -1;
}

MonoClass* MonoManager::FindClass(const char* ns, const char* name)
{
    MonoClass* klass = mono_class_from_name(mono_get_corlib(), ns, name);
    if (klass != nullptr)
        return klass;
    for (MonoImage* image : m_Images)
    {
        if (image == nullptr)
            continue;
        klass = mono_class_from_name(image, ns, name);
        if (klass != nullptr)
            return klass;
    }
    return nullptr;
}

MonoClass* MonoManager::GetEngineClass(const char* name, bool optional)
{
    MonoImage* image = GetEngineImage();
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, "VortaEngine", name) : nullptr;
    if (klass == nullptr && !optional)
        VORTA_ERROR("Mono Class %s couldn't be found! This might lead to random crashes later on!", name);
    return klass;
}

MonoClass* MonoManager::FindScriptClass(const char* className, const char* ns, const char* assemblyName)
{
    MonoImage* image = nullptr;
    int index = GetAssemblyIndex(assemblyName);
    if (index >= 0)
    {
        image = GetImage(static_cast<size_t>(index));
    }
    else
    {
        MonoAssemblyName* parsed = mono_assembly_name_new(assemblyName);
        if (parsed != nullptr)
        {
            MonoAssembly* assembly = mono_assembly_loaded(parsed);
            if (assembly != nullptr)
                image = mono_assembly_get_image(assembly);
            mono_assembly_name_free(parsed);
        }
    }
    if (image == nullptr)
        return nullptr;
    return mono_class_from_name(image, ns, className);
}

MonoVTable* MonoManager::GetClassVTable(int classID) const
{
    if (classID < 0 || static_cast<size_t>(classID) >= m_ClassVTables.size())
        return nullptr;
    return m_ClassVTables[static_cast<size_t>(classID)];
}

void MonoManager::AfterAssembliesLoaded()
{
    LookUpEngineManagedClasses(m_CommonScriptingClasses, *this);
    if (m_CommonScriptingClasses.setProjectFolder == nullptr)
        return;
    if (!CheckCurrentThreadAttachedToScripting())
        return;
    std::string folder = GetBaseFolder();
    if (!folder.empty())
        folder += "/";
    void* arguments[1] = {NewScriptingStringFromStdString(folder)};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(m_CommonScriptingClasses.setProjectFolder->monoMethod, nullptr, arguments, &exception);
    if (exception != nullptr)
        LogManagedException(exception, 0, "");
}
