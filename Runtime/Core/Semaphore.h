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
    // Destroys the semaphore and creates it again at 0, dropping every pending signal. Only the
    // one thread that waits on this semaphore may call it, right after its wait returned: with no
    // waiter left nothing can be blocked on the destroyed semaphore. The caller must also keep
    // other threads' Signal calls apart from it (a signal posted during the reset is otherwise
    // lost, or worse): the procedural worker does, by signalling under the lock it resets under. POSIX semaphores promise no first-in-first-out order of
    // waiters; with a single waiter there is no order to keep.
    void Reset();

private:
    sem_t m_Semaphore;
    bool m_Created = false;
};
