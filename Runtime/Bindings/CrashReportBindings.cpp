/*
 * Gives scripts the list of stored crash reports, the time and text of a named one, and a way to
 * remove it. Names are converted to UTF-8 and passed to the platform's report store, which does
 * the file work; nothing is cached here.
 */
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"

#include "Runtime/Core/DeviceServices.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <cstdint>
#include <string>

// VortaEngine.CrashReport, over the host's crash-report folder (which refuses names reaching
// outside it).

namespace
{
MonoArray* CrashReport_GetReports()
{
    return StringVectorToScriptingArray(GetPlatformCrashReports().ListCrashReports());
}

// A report that cannot be read leaves both outputs as they were.
void CrashReport_GetReportData(MonoString* name, double* secondsSinceUnixEpoch, MonoString** reportData)
{
    // Read into locals first, so the outputs are touched only after the read has succeeded.
    int64_t time = 0;
    std::string text;
    if (!GetPlatformCrashReports().ReadCrashReport(ScriptingStringToUTF8(name), time, text))
        return;
    *secondsSinceUnixEpoch = static_cast<double>(time);
    // The output is a managed reference whose location may lie in the garbage-collected heap, so
    // it is stored through the write barrier; a plain assignment could hide the new string from a
    // generational collection.
    mono_gc_wbarrier_generic_store(reportData, reinterpret_cast<MonoObject*>(NewScriptingStringFromStdString(text)));
}

MonoBoolean CrashReport_RemoveReport(MonoString* name)
{
    return BoolToScriptingBool(GetPlatformCrashReports().RemoveCrashReport(ScriptingStringToUTF8(name)));
}

using InternalCalls::Add;
} // namespace

void RegisterCrashReportBindings()
{
    Add("VortaEngine.CrashReport::GetReports", reinterpret_cast<const void*>(&CrashReport_GetReports));
    Add("VortaEngine.CrashReport::GetReportData", reinterpret_cast<const void*>(&CrashReport_GetReportData));
    Add("VortaEngine.CrashReport::RemoveReport", reinterpret_cast<const void*>(&CrashReport_RemoveReport));
}
