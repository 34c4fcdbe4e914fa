#pragma once

#include <cstddef>

// An intrusive node of a circular doubly linked list with a sentinel head. Three words:
// previous, next (both null while unlinked) and the object the node belongs to.
template <typename T>
class ListNode
{
public:
    explicit ListNode(T* owner = nullptr) : m_Owner(owner) {}
    ~ListNode() { RemoveFromList(); }
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;

    bool IsInList() const { return m_Prev != nullptr; }
    void RemoveFromList()
    {
        if (m_Prev == nullptr)
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = nullptr;
        m_Next = nullptr;
    }
    // Links this node before the given one (at the end, for a sentinel).
    void InsertBefore(ListNode& position)
    {
        RemoveFromList();
        m_Prev = position.m_Prev;
        m_Next = &position;
        m_Prev->m_Next = this;
        position.m_Prev = this;
    }

    T* GetOwner() const { return m_Owner; }
    void SetOwner(T* owner) { m_Owner = owner; }
    ListNode* GetNext() const { return m_Next; }
    ListNode* GetPrev() const { return m_Prev; }

private:
    template <typename>
    friend class List;

    ListNode* m_Prev = nullptr;
    ListNode* m_Next = nullptr;
    T* m_Owner;
};

// The sentinel head; an empty list points at itself.
template <typename T>
class List
{
public:
    List()
    {
        m_Root.m_Prev = &m_Root;
        m_Root.m_Next = &m_Root;
    }
    ~List() { Clear(); }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    bool IsEmpty() const { return m_Root.m_Next == &m_Root; }
    void PushBack(ListNode<T>& node) { node.InsertBefore(m_Root); }
    ListNode<T>* First() { return IsEmpty() ? nullptr : m_Root.m_Next; }
    const ListNode<T>* End() const { return &m_Root; }
    ListNode<T>* Begin() const { return m_Root.m_Next; }

    // Moves every node of other to the end of this list, in order.
    void AppendAllFrom(List& other)
    {
        if (other.IsEmpty())
            return;
        ListNode<T>* first = other.m_Root.m_Next;
        ListNode<T>* last = other.m_Root.m_Prev;
        first->m_Prev = m_Root.m_Prev;
        m_Root.m_Prev->m_Next = first;
        last->m_Next = &m_Root;
        m_Root.m_Prev = last;
        other.m_Root.m_Prev = &other.m_Root;
        other.m_Root.m_Next = &other.m_Root;
    }

    void Clear()
    {
        while (!IsEmpty())
            m_Root.m_Next->RemoveFromList();
    }

    size_t Count() const
    {
        size_t count = 0;
        for (const ListNode<T>* node = m_Root.m_Next; node != &m_Root; node = node->m_Next)
            ++count;
        return count;
    }

    template <typename F>
    void ForEach(F&& f) const
    {
        for (ListNode<T>* node = m_Root.m_Next; node != &m_Root; node = node->m_Next)
            f(node->GetOwner());
    }

private:
    ListNode<T> m_Root;
};
