/*
 * Collects a font root and the folders below it as a sorted list and hands it to the font code.
 */
#include "Classes/HostFontFolders.h"

#include "Runtime/Rendering/Font.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

std::vector<std::string> ListHostFontFolders(const std::string& root)
{
    std::vector<std::string> folders;
    std::error_code error;
    if (!std::filesystem::is_directory(root, error))
        return folders;
    folders.push_back(root);
    // An error while stepping ends the walk without throwing, keeping the folders found so far.
    for (std::filesystem::recursive_directory_iterator it(root, std::filesystem::directory_options::skip_permission_denied,
                                                          error),
         end;
         !error && it != end; it.increment(error))
        if (it->is_directory(error))
            folders.push_back(it->path().string());
    // Directory order is unspecified, hence the sort; the root stays first.
    std::sort(folders.begin() + 1, folders.end());
    return folders;
}

void InstallHostFontFolders()
{
    SetSystemFontFolders(ListHostFontFolders());
}
