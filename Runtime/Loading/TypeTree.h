#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One node of a description of a class's serialized fields; a tree of them describes the class.
// A node owns its children.
class TypeTree
{
public:
    TypeTree() = default;
    // Deep copies; the copied children's parent is the copy.
    TypeTree(const TypeTree& other);
    TypeTree& operator=(const TypeTree& other);
    ~TypeTree() = default;

    // Appends a default child whose parent is this node and returns it.
    TypeTree& AddChild();
    // Descends from this node along field names separated by "."; null when a part has no child
    // of that name. The empty path is the node itself.
    const TypeTree* FindByPath(std::string_view path) const;

    // Byte sizes, field names, type names, versions, the 0x4000 metaflag bit and the children,
    // pairwise in order; indices, offsets, other metaflags and data pointers are not compared.
    static bool IsEqual(const TypeTree& a, const TypeTree& b);

    std::vector<std::unique_ptr<TypeTree>> m_Children;
    TypeTree* m_Father = nullptr;
    std::string m_Type;
    std::string m_Name;
    // Bytes of a fixed-size field; -1 when the size varies.
    int32_t m_ByteSize = -1;
    int32_t m_Index = -1;
    int32_t m_IsArray = 0;
    int32_t m_Version = 1;
    uint32_t m_MetaFlag = 0;
    // Offset of the field inside the object, -1 when it is not inside it.
    int32_t m_ByteOffset = -1;
    // The address the field was described from; only meaningful while that object lives.
    const void* m_DirectPtr = nullptr;
};
