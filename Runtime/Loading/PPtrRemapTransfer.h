#pragma once

#include "Runtime/Core/Math/MathSerializeTraits.h"
#include "Runtime/Core/SerializeTraits.h"

#include <cstdint>
#include <vector>

// Decides, for one visited reference, the instance ID to store in it.
class GenerateIDFunctor
{
public:
    virtual int GenerateID(int instanceID, uint32_t metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};

// Visits every object reference of an object: each one's instance ID and the metaflags in force
// go to the functor and, with write-back, the functor's answer replaces the reference (unresolved
// for LazyPPtr). Fields whose type holds no reference are not visited at all.
class PPtrRemapTransfer
{
public:
    // The functor stays the caller's and must outlive the transfer.
    PPtrRemapTransfer(uint32_t flags, bool writeBack, GenerateIDFunctor* functor = nullptr);

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }

    uint32_t GetFlags() const { return m_Flags; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }
    bool IsRemapPPtrTransfer() const { return true; }
    bool IsTypeTreeTransfer() const { return false; }
    bool IsCopyThroughMemory() const { return (m_Flags & kCopyThroughMemory) != 0; }
    bool IsWritingBack() const { return m_WriteBack; }
    bool HasFailed() const { return false; }

    void SetVersion(int) {}
    void AddMetaFlag(uint32_t) {}
    void Align() {}

    // Pushes (metaFlags | the current top) and makes it current.
    void PushMetaFlag(uint32_t metaFlags);
    void PopMetaFlag();
    uint32_t GetMetaFlags() const { return m_CurrentMetaFlags; }

    template <class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = kNoMetaFlags)
    {
        if constexpr (SerializeTraits<T>::kMightContainPPtr)
        {
            if (metaFlags != kNoMetaFlags)
            {
                PushMetaFlag(metaFlags);
                SerializeTraits<T>::Transfer(data, *this);
                PopMetaFlag();
            }
            else
            {
                SerializeTraits<T>::Transfer(data, *this);
            }
        }
    }

    template <class T>
    void TransferBasicData(T&)
    {
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data, uint32_t metaFlags = kNoMetaFlags)
    {
        using Element = typename Container::value_type;
        if constexpr (SerializeTraits<Element>::kMightContainPPtr)
        {
            for (auto& element : data)
                Transfer(element, "data", metaFlags);
        }
    }

    template <class Reference>
    void TransferPPtr(Reference& reference)
    {
        if (m_Functor == nullptr)
            return;
        const int instanceID = m_Functor->GenerateID(reference.GetInstanceID(), m_CurrentMetaFlags);
        if (m_WriteBack)
            reference.SetInstanceID(instanceID);
    }

    void TransferTypeless(uint32_t&, const char*, uint32_t = kNoMetaFlags) {}
    void TransferTypelessData(uint32_t, const void*) {}

private:
    uint32_t m_Flags;
    GenerateIDFunctor* m_Functor;
    std::vector<uint32_t> m_MetaFlagStack;
    uint32_t m_CurrentMetaFlags = kNoMetaFlags;
    bool m_WriteBack;
};
