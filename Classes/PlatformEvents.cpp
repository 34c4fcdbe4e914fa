/*
 * Platform callbacks leave flags and data in one shared object, and once per player-loop pass the
 * raised flags become calls of managed methods without arguments.
 */
#include "Classes/PlatformEvents.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"

void PlatformEvents::Deliver(Callback callback)
{
    for (int flag = 0; flag < kFlagCount; ++flag)
    {
        // The flag is cleared before its callback runs, so a signal raised again from inside the
        // callback waits for the next delivery instead of being lost.
        const bool raised = m_Flags[flag];
        m_Flags[flag] = false;
        if (raised && callback != nullptr)
            callback(static_cast<Flag>(flag));
    }
}

void PlatformEvents::SetRemoteNotificationError(const std::string& description)
{
    m_RegistrationError = description.empty() ? "unknown error" : description;
}

PlatformEvents& GetPlatformEvents()
{
    static PlatformEvents events;
    return events;
}

namespace
{
void CallManagedCallback(PlatformEvents::Flag flag)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return;
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    // The flag's value is the index, so this order must follow the enum: kBannerLoaded (2) picks
    // fireBannerWasLoaded.
    const ScriptingMethod* methods[] = {common.fireDisplaysUpdated, common.fireBannerWasClicked, common.fireBannerWasLoaded,
                                        common.fireInterstitialWasLoaded};
    if (methods[flag] == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(methods[flag]);
    invocation.Invoke();
}
} // namespace

void DeliverPlatformEvents()
{
    GetPlatformEvents().Deliver(&CallManagedCallback);
}
