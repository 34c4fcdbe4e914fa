/*
 * Turns paths into file indices in two steps: a one-entry cache compared by exact spelling, then a
 * map keyed by the lowercased path. A path seen for the first time takes the next index in
 * m_Paths.
 */
#include "Runtime/Loading/PathNamePersistentManager.h"

#include "Runtime/Core/LogAssert.h"

#include <climits>

int PathNamePersistentManager::InsertPathName(std::string_view path, bool create)
{
    if (m_LastIndex >= 0 && path == m_LastPath)
        return m_LastIndex;
    const int fileIndex = InsertPathNameLowered(path, create);
    // A miss (-1) leaves the previously cached path in place.
    if (fileIndex >= 0)
    {
        m_LastPath.assign(path);
        m_LastIndex = fileIndex;
    }
    return fileIndex;
}

int PathNamePersistentManager::InsertPathNameLowered(std::string_view path, bool create)
{
    std::string lowered(path);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    auto found = m_IndexOfLoweredPath.find(lowered);
    if (found != m_IndexOfLoweredPath.end())
        return found->second;
    if (!create)
        return -1;
    VORTA_FAIL_COND_V(m_Paths.size() >= static_cast<size_t>(INT_MAX), -1, "Too many serialized files");
    const int fileIndex = static_cast<int>(m_Paths.size());
    m_Paths.emplace_back(path);
    m_IndexOfLoweredPath.emplace(std::move(lowered), fileIndex);
    // Grows the base class's stream and file-ID tables in step with m_Paths, so fileIndex is valid
    // in all of them.
    AddFileSlot();
    return fileIndex;
}

void PathNamePersistentManager::PathIndexToPathName(int fileIndex, std::string& path) const
{
    path = PathIndexToPathName(fileIndex);
}

std::string PathNamePersistentManager::PathIndexToPathName(int fileIndex) const
{
    // OpenClosedStream takes the empty string as no file to open.
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Paths.size())
        return std::string();
    return m_Paths[static_cast<size_t>(fileIndex)];
}
