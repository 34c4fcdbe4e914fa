#include "Runtime/Core/PlatformThread.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Thread.h"

#include <cerrno>
#include <sched.h>

namespace
{
const char* NameForMessages(const Thread* thread)
{
    return thread->GetName() != nullptr ? thread->GetName() : "";
}
}

bool PlatformThread::Create(Thread* thread, size_t stackSize, int processor)
{
    m_Processor = processor;
    m_DefaultPriority = 0;

    pthread_attr_t attributes;
    pthread_attr_t* usedAttributes = nullptr;
    if (stackSize != 0)
    {
        pthread_attr_init(&attributes);
        const int result = pthread_attr_setstacksize(&attributes, stackSize);
        if (result != 0)
        {
            pthread_attr_destroy(&attributes);
            VORTA_ERROR("Failed to start thread '%s': stack size %zu is not usable (error %d)",
                        NameForMessages(thread), stackSize, result);
            return false;
        }
        usedAttributes = &attributes;
    }

    // The handle is written before the new thread runs, so the thread may compare itself
    // with it (a thread joining itself).
    const int result = pthread_create(&m_Thread, usedAttributes, Thread::RunThreadWrapper, thread);
    if (usedAttributes != nullptr)
        pthread_attr_destroy(usedAttributes);
    if (result != 0)
    {
        m_Thread = 0;
        VORTA_ERROR("Failed to start thread '%s' (error %d)", NameForMessages(thread), result);
        return false;
    }

    int policy;
    sched_param param;
    if (pthread_getschedparam(m_Thread, &policy, &param) == 0)
        m_DefaultPriority = param.sched_priority;

    if (thread->GetPriority() != Thread::kNormalPriority)
        ApplyPriority(thread);
    return true;
}

int PlatformThread::TargetPriority(int priority, int minimum, int maximum, int defaultPriority)
{
    switch (priority)
    {
    case Thread::kHighPriority:
        return maximum;
    case Thread::kNormalPriority:
        return defaultPriority;
    case Thread::kBelowNormalPriority:
        return minimum + (defaultPriority - minimum) / 2;
    default:
        return minimum;
    }
}

void PlatformThread::ApplyPriority(const Thread* thread)
{
    if (!IsStarted())
        return;

    int policy;
    sched_param param;
    if (pthread_getschedparam(m_Thread, &policy, &param) != 0)
    {
        VORTA_ERROR_AT_LINE(137, "pthread_getschedparam(m_Thread, &policy, &param)");
        return;
    }

    // Under the default time-sharing policy the range is 0..0: every target is the current
    // priority and nothing is set.
    const int minimum = sched_get_priority_min(policy);
    const int maximum = sched_get_priority_max(policy);
    if (minimum == -1 || maximum == -1)
        return;

    const int target = TargetPriority(thread->GetPriority(), minimum, maximum, m_DefaultPriority);
    if (target == param.sched_priority)
        return;

    param.sched_priority = target;
    if (pthread_setschedparam(m_Thread, policy, &param) != 0)
        VORTA_ERROR_AT_LINE(174, "pthread_setschedparam(m_Thread, policy, &param)");
}

bool PlatformThread::IsCurrentThread() const
{
    return IsStarted() && pthread_equal(m_Thread, pthread_self());
}

bool PlatformThread::Join(const Thread* thread)
{
    if (IsCurrentThread())
    {
        // A thread cannot wait for its own end; the join is refused as the platform refuses
        // it (some platforms would hang instead), and the handle stays for the real joiner.
        VORTA_ERROR_AT_LINE(107, "***Thread '%s' tried to join itself!***", NameForMessages(thread));
        VORTA_ERROR_AT_LINE(114, "Error joining threads: %d", EDEADLK);
        return false;
    }
    if (!IsStarted())
        return true;

    const int result = pthread_join(m_Thread, nullptr);
    if (result != 0)
        VORTA_ERROR_AT_LINE(114, "Error joining threads: %d", result);
    m_Thread = 0;
    return true;
}
