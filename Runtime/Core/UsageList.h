#pragma once

#include "Runtime/Core/MessageDescriptor.h"

#include <vector>

class Object;
class UsageList;

// One side of a link that belongs to at most one list.
class UsageNode
{
public:
    explicit UsageNode(Object* owner) : m_Owner(owner) {}
    ~UsageNode() { Detach(); }
    UsageNode(const UsageNode&) = delete;
    UsageNode& operator=(const UsageNode&) = delete;

    void Detach();
    Object* GetOwner() const { return m_Owner; }
    UsageList* GetList() const { return m_List; }
    int GetIndex() const { return m_Index; }

private:
    friend class UsageList;
    Object* m_Owner;
    UsageList* m_List = nullptr;
    int m_Index = -1;
};

// Links from an object to its users (or the objects it uses). Every entry's counterpart points
// back at it, so any entry is removed in constant time.
class UsageList
{
public:
    struct Entry
    {
        void* other;   // a UsageNode when index is -1, else a UsageList
        int index;     // the matching entry in the other list, or -1
    };

    explicit UsageList(Object* owner) : m_Owner(owner) {}
    ~UsageList() { Clear(); }
    UsageList(const UsageList&) = delete;
    UsageList& operator=(const UsageList&) = delete;

    void AddNode(UsageNode& node);
    static void Link(UsageList& a, UsageList& b);
    void RemoveEntry(size_t index);
    void Clear();
    void Reserve(size_t count) { m_Entries.reserve(count); }
    // Delivers the message to the owner of each entry's other side, last entry first.
    void SendMessage(const MessageDescriptor& message, MessageData& data);

    Object* GetOwner() const { return m_Owner; }
    size_t Size() const { return m_Entries.size(); }
    const Entry& GetEntry(size_t index) const { return m_Entries[index]; }

private:
    void SetCounterpartIndex(const Entry& entry, int newIndex);

    Object* m_Owner;
    std::vector<Entry> m_Entries;
};
