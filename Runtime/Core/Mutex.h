#pragma once

#include <pthread.h>

// A recursive mutex: the thread that holds it may lock it again, and must unlock it as many
// times as it locked it.
class Mutex
{
public:
    Mutex();
    ~Mutex();

    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock();
    void Unlock();
    // True when the lock was taken (always, for the thread that already holds it).
    bool TryLock();
    // True when another thread holds the mutex. The holder itself gets false, since its try
    // succeeds on a recursive mutex.
    bool IsLocked();

    // Holds the mutex for the scope it lives in.
    class AutoLock
    {
    public:
        explicit AutoLock(Mutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
        ~AutoLock() { m_Mutex.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        Mutex& m_Mutex;
    };

private:
    void InitRecursive();

    pthread_mutex_t m_Mutex;
};
