#pragma once

#include "Runtime/Loading/PersistentManager.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The persistent manager that names files by path. Paths that differ only in ASCII letter case
// name one file, under the spelling of its first registration. Indices are never reused.
class PathNamePersistentManager : public PersistentManager
{
public:
    explicit PathNamePersistentManager(int cacheBlockCount) : PersistentManager(cacheBlockCount) {}

    int InsertPathName(std::string_view path, bool create) override;
    int InsertPathNameLowered(std::string_view path, bool create) override;
    void PathIndexToPathName(int fileIndex, std::string& path) const override;
    std::string PathIndexToPathName(int fileIndex) const override;

private:
    std::unordered_map<std::string, int> m_IndexOfLoweredPath;
    std::vector<std::string> m_Paths; // as first given, by file index
    // The path last looked up, exactly as given, and its index: a level's objects all name the
    // same file, and indices never change once given.
    std::string m_LastPath;
    int m_LastIndex = -1;
};
