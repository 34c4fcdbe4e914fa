#pragma once

#include "Runtime/Core/Object.h"

#include <cstdint>

// A persistent reference: the instance ID of its target. Dereferencing a reference whose
// object is not loaded reads it through the persistent manager.
template <typename T>
class PPtr
{
public:
    PPtr() = default;
    explicit PPtr(int instanceID) : m_InstanceID(instanceID) {}
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}

    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }

    T* Deref() const
    {
        if (m_InstanceID == 0)
            return nullptr;
        Object* object = Object::FindLoaded(m_InstanceID);
        if (object == nullptr)
            object = LoadObjectByInstanceID(m_InstanceID);
        return ObjectCast<T>(object);
    }
    T* operator->() const { return Deref(); }
    operator T*() const { return Deref(); }
    bool IsNull() const { return Deref() == nullptr; }

    friend bool operator==(const PPtr& a, const PPtr& b) { return a.m_InstanceID == b.m_InstanceID; }

private:
    int m_InstanceID = 0;
};

// One pointer-sized word: a resolved object pointer (bit 0 clear) or an instance ID shifted
// into the word with bit 0 set. Instance IDs are even, so the ID is the word with bit 0
// cleared. The first use resolves the word and writes the pointer back.
template <typename T>
class LazyPPtr
{
public:
    LazyPPtr() = default;
    LazyPPtr(T* object) : m_Word(reinterpret_cast<uintptr_t>(object)) {}

    static LazyPPtr FromInstanceID(int instanceID)
    {
        LazyPPtr reference;
        reference.SetInstanceID(instanceID);
        return reference;
    }

    void SetInstanceID(int instanceID)
    {
        m_Word = instanceID == 0 ? 0 : (static_cast<uintptr_t>(static_cast<uint32_t>(instanceID)) | 1u);
    }
    LazyPPtr& operator=(T* object)
    {
        m_Word = reinterpret_cast<uintptr_t>(object);
        return *this;
    }

    bool IsResolved() const { return (m_Word & 1u) == 0; }
    bool IsZero() const { return m_Word == 0; }
    uintptr_t GetWord() const { return m_Word; }

    int GetInstanceID() const
    {
        if ((m_Word & 1u) != 0 || m_Word == 0)
            return static_cast<int>(static_cast<uint32_t>(m_Word & ~static_cast<uintptr_t>(1)));
        return reinterpret_cast<T*>(m_Word)->GetInstanceID();
    }

    // Most words are resolved already: only the test is inlined into the loops over them, so
    // that they keep no registers for a lookup they seldom make.
    T* Resolve()
    {
        if ((m_Word & 1u) == 0)
            return reinterpret_cast<T*>(m_Word);
        return ResolveInstanceID();
    }
    T* operator->() { return Resolve(); }

private:
    __attribute__((noinline)) T* ResolveInstanceID()
    {
        int instanceID = static_cast<int>(static_cast<uint32_t>(m_Word & ~static_cast<uintptr_t>(1)));
        Object* object = Object::FindLoaded(instanceID);
        if (object == nullptr)
            object = LoadObjectByInstanceID(instanceID);
        T* resolved = ObjectCast<T>(object);
        m_Word = reinterpret_cast<uintptr_t>(resolved);
        return resolved;
    }

    uintptr_t m_Word = 0;
};
