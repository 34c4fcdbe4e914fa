#pragma once

#include <semaphore.h>

// A counting semaphore that starts at 0. Every Signal lets exactly one WaitForSignal through,
// whether the wait comes before or after it. Failures of the platform calls are logged.
class Semaphore
{
public:
    Semaphore() { Create(); }
    ~Semaphore() { Destroy(); }

    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Create on a live semaphore starts it over at 0; Destroy on a destroyed one does nothing.
    void Create();
    void Destroy();
    void Signal();
    // Blocks until signalled. Signal handlers running on the waiting thread do not end the wait.
    void WaitForSignal();

private:
    sem_t m_Semaphore;
    bool m_Created = false;
};
