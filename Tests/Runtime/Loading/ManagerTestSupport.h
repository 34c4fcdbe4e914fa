#pragma once

#include "Runtime/Core/Object.h"

// The object system runs for the whole test program (the core tests' global environment), with the core
// classes and the managers of this folder in place of the core's stand-ins.

// Defined by a test program that needs module classes besides the managers (weak, empty otherwise).
void EnrolHostTestProgramClasses();

// A manager made from code and destroyed through the object model when the holder goes.
template <typename T>
class ScopedManager
{
public:
    ScopedManager() : m_Manager(CreateObjectFromCode<T>()) {}
    ~ScopedManager()
    {
        if (m_Manager != nullptr)
            DestroyObjectNow(m_Manager);
    }
    ScopedManager(const ScopedManager&) = delete;
    ScopedManager& operator=(const ScopedManager&) = delete;

    T* operator->() const { return m_Manager; }
    T& operator*() const { return *m_Manager; }
    T* get() const { return m_Manager; }

private:
    T* m_Manager;
};
