/*
 * Copies, extends, searches and compares trees of field descriptions. Children are owned through
 * unique_ptr while m_Father is a plain back pointer, so AddChild and assignment both set it
 * themselves. Copying recurses through the copy constructor, which runs the assignment again for
 * each level.
 */
#include "Runtime/Loading/TypeTree.h"

#include "Runtime/Core/SerializeTraits.h"

TypeTree::TypeTree(const TypeTree& other)
{
    *this = other;
}

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    if (this == &other)
        return *this;
    // Copy first: other may be a descendant of this node.
    std::vector<std::unique_ptr<TypeTree>> children;
    children.reserve(other.m_Children.size());
    for (const std::unique_ptr<TypeTree>& child : other.m_Children)
        children.push_back(std::make_unique<TypeTree>(*child));
    m_Type = other.m_Type;
    m_Name = other.m_Name;
    m_ByteSize = other.m_ByteSize;
    m_Index = other.m_Index;
    m_IsArray = other.m_IsArray;
    m_Version = other.m_Version;
    m_MetaFlag = other.m_MetaFlag;
    m_ByteOffset = other.m_ByteOffset;
    m_DirectPtr = other.m_DirectPtr;
    // If other lies below this node, this line destroys it, so every read of other has to come
    // before. m_Father is not copied: the node keeps its own place in its tree.
    m_Children = std::move(children);
    for (std::unique_ptr<TypeTree>& child : m_Children)
        child->m_Father = this;
    return *this;
}

TypeTree& TypeTree::AddChild()
{
    m_Children.push_back(std::make_unique<TypeTree>());
    TypeTree& child = *m_Children.back();
    child.m_Father = this;
    return child;
}

const TypeTree* TypeTree::FindByPath(std::string_view path) const
{
    const TypeTree* node = this;
    while (!path.empty())
    {
        // For "a.b", dot is 1: part is "a" and "b" is left for the next turn, where find gives
        // npos and substr takes the rest.
        const size_t dot = path.find('.');
        const std::string_view part = path.substr(0, dot);
        const TypeTree* next = nullptr;
        for (const std::unique_ptr<TypeTree>& child : node->m_Children)
        {
            if (child->m_Name == part)
            {
                next = child.get();
                break;
            }
        }
        if (next == nullptr)
            return nullptr;
        node = next;
        // Without this break, npos + 1 would wrap to 0, nothing would be removed and the last part
        // would be looked up again below its own node.
        if (dot == std::string_view::npos)
            break;
        path.remove_prefix(dot + 1);
    }
    return node;
}

bool TypeTree::IsEqual(const TypeTree& a, const TypeTree& b)
{
    if (a.m_ByteSize != b.m_ByteSize || a.m_Name != b.m_Name || a.m_Type != b.m_Type || a.m_Version != b.m_Version ||
        (a.m_MetaFlag & kAlignBytesMetaFlag) != (b.m_MetaFlag & kAlignBytesMetaFlag) ||
        a.m_Children.size() != b.m_Children.size())
        return false;
    // The child counts were found equal above, which keeps i valid in both lists.
    for (size_t i = 0; i < a.m_Children.size(); ++i)
    {
        if (!IsEqual(*a.m_Children[i], *b.m_Children[i]))
            return false;
    }
    return true;
}
