#include "Runtime/Core/UsageList.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MessageDispatchTable.h"

void UsageNode::Detach()
{
    if (m_List != nullptr)
        m_List->RemoveEntry(static_cast<size_t>(m_Index));
    m_List = nullptr;
    m_Index = -1;
}

void UsageList::AddNode(UsageNode& node)
{
    node.Detach();
    m_Entries.push_back({&node, -1});
    node.m_List = this;
    node.m_Index = static_cast<int>(m_Entries.size() - 1);
}

void UsageList::Link(UsageList& a, UsageList& b)
{
    int indexInA = static_cast<int>(a.m_Entries.size());
    int indexInB = static_cast<int>(b.m_Entries.size()) + (&a == &b ? 1 : 0);
    a.m_Entries.push_back({&b, indexInB});
    b.m_Entries.push_back({&a, indexInA});
}

void UsageList::SetCounterpartIndex(const Entry& entry, int newIndex)
{
    if (entry.index == -1)
        static_cast<UsageNode*>(entry.other)->m_Index = newIndex;
    else
        static_cast<UsageList*>(entry.other)->m_Entries[static_cast<size_t>(entry.index)].index = newIndex;
}

void UsageList::RemoveEntry(size_t index)
{
    VORTA_FAIL_COND(index >= m_Entries.size(), "Usage list entry %zu is out of range (%zu entries)", index,
                    m_Entries.size());
    size_t last = m_Entries.size() - 1;
    if (index != last)
    {
        m_Entries[index] = m_Entries[last];
        SetCounterpartIndex(m_Entries[index], static_cast<int>(index));
    }
    m_Entries.pop_back();
}

void UsageList::Clear()
{
    // Removing a counterpart in another list never touches this list's entries, except for a
    // list linked with itself, which is handled by walking from the back.
    while (!m_Entries.empty())
    {
        Entry entry = m_Entries.back();
        m_Entries.pop_back();
        if (entry.index == -1)
        {
            auto* node = static_cast<UsageNode*>(entry.other);
            node->m_List = nullptr;
            node->m_Index = -1;
        }
        else
        {
            auto* other = static_cast<UsageList*>(entry.other);
            if (other == this)
            {
                if (static_cast<size_t>(entry.index) < m_Entries.size())
                    RemoveEntry(static_cast<size_t>(entry.index));
            }
            else
            {
                other->RemoveEntry(static_cast<size_t>(entry.index));
            }
        }
    }
    m_Entries.shrink_to_fit();
}

void UsageList::SendMessage(const MessageDescriptor& message, MessageData& data)
{
    for (size_t position = m_Entries.size(); position-- > 0;)
    {
        const Entry& entry = m_Entries[position];
        Object* owner = entry.index == -1 ? static_cast<UsageNode*>(entry.other)->GetOwner()
                                          : static_cast<UsageList*>(entry.other)->GetOwner();
        // Users are components (animators, renderers) or assets built on this one (a controller
        // on its clips, an override controller on its base); either hears what its class handles.
        if (owner != nullptr)
            SendMessageToObject(*owner, message, data);
        // A receiver may remove links.
        if (position > m_Entries.size())
            position = m_Entries.size();
    }
}
