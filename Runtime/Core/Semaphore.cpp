/*
 * Wraps a POSIX semaphore; m_Created tells whether one is live, and failed platform calls are
 * logged with their errno.
 */
#include "Runtime/Core/Semaphore.h"

#include "Runtime/Core/LogAssert.h"

#include <cerrno>

namespace
{
void ReportSemaphoreError(const char* operation)
{
    VORTA_ERROR("Failed to %s a semaphore (errno:%d)\n", operation, errno);
}
}

void Semaphore::Create()
{
    // Initializing a semaphore that is already live is undefined in POSIX, so the old one goes
    // first.
    Destroy();
    if (sem_init(&m_Semaphore, 0, 0) != 0)
    {
        ReportSemaphoreError("open");
        // m_Created stays false, so a later Destroy does not touch the uninitialized semaphore.
        return;
    }
    m_Created = true;
}

void Semaphore::Destroy()
{
    if (!m_Created)
        return;
    m_Created = false;
    if (sem_destroy(&m_Semaphore) != 0)
        ReportSemaphoreError("close");
}

void Semaphore::Signal()
{
    if (sem_post(&m_Semaphore) != 0)
        ReportSemaphoreError("post to");
}

void Semaphore::WaitForSignal()
{
    int result;
    do
    {
        result = sem_wait(&m_Semaphore);
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        ReportSemaphoreError("wait on");
}

void Semaphore::Reset()
{
    Destroy();
    Create();
}
