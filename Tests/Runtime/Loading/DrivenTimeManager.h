#pragma once

#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/TimeManager.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"

// While it lives, a time manager on a clock the test drives stands in the manager table; Frame
// advances the clock and runs one frame of the real player loop.
class DrivenTimeManager
{
public:
    DrivenTimeManager()
    {
        m_Time->SetRealTimeSource([this] { return m_Now; });
        m_Time->ResetTime();
        ManagerTable::SetManager(kTimeManagerSlot, m_Time.get());
    }
    ~DrivenTimeManager()
    {
        ManagerTable::SetManager(kTimeManagerSlot, nullptr);
        DestroyPreloadManager();
    }
    DrivenTimeManager(const DrivenTimeManager&) = delete;
    DrivenTimeManager& operator=(const DrivenTimeManager&) = delete;

    void Frame(double seconds)
    {
        m_Now += seconds;
        PlayerLoop();
    }
    TimeManager* operator->() const { return m_Time.get(); }

private:
    double m_Now = 10.0;
    ScopedManager<TimeManager> m_Time;
};
