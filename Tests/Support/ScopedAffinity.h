/*
 * Narrows the mask to its lowest-numbered processors. Both calls pass 0, the calling thread, so
 * the guard must be destroyed on the thread that made it.
 */
#pragma once

#include <sched.h>

// Restricts the calling thread to some of the processors it may use now, and puts the mask
// back afterwards.
class ScopedAffinity
{
public:
    explicit ScopedAffinity(int processors)
    {
        CPU_ZERO(&m_Old);
        m_Saved = sched_getaffinity(0, sizeof(m_Old), &m_Old) == 0;
        if (!m_Saved)
            return;
        cpu_set_t narrower;
        CPU_ZERO(&narrower);
        // With 2, 3 and 6 allowed, asking for two keeps 2 and 3; asking for five keeps all three,
        // and Count returns 3.
        for (int cpu = 0; cpu < CPU_SETSIZE && m_Count < processors; ++cpu)
        {
            if (CPU_ISSET(cpu, &m_Old))
            {
                CPU_SET(cpu, &narrower);
                ++m_Count;
            }
        }
        m_Applied = sched_setaffinity(0, sizeof(narrower), &narrower) == 0;
    }
    ~ScopedAffinity()
    {
        // Without a successful read, m_Old is no mask to restore.
        if (m_Saved)
            sched_setaffinity(0, sizeof(m_Old), &m_Old);
    }
    ScopedAffinity(const ScopedAffinity&) = delete;
    ScopedAffinity& operator=(const ScopedAffinity&) = delete;

    bool Applied() const { return m_Applied; }
    int Count() const { return m_Count; }

private:
    cpu_set_t m_Old;
    bool m_Saved = false;
    bool m_Applied = false;
    int m_Count = 0;
};
