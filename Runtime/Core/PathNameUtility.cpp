#include "Runtime/Core/PathNameUtility.h"

namespace
{
// Never destroyed: the runtime's shut-down at exit clears it, also when a start-up stage ends
// the process, and no order of static destructors and exit handlers can then free it first.
std::string& BaseFolder()
{
    static std::string* const folder = new std::string();
    return *folder;
}

char ToLowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}

bool IsAbsolutePath(std::string_view path)
{
    return !path.empty() && path.front() == '/';
}

std::string PathToAbsolutePath(std::string_view path)
{
    if (IsAbsolutePath(path))
        return std::string(path);
    return JoinPathComponents(BaseFolder(), path);
}

void SetBaseFolder(std::string_view path)
{
    BaseFolder().assign(path);
}

void ClearBaseFolder()
{
    BaseFolder().clear();
}

const std::string& GetBaseFolder()
{
    return BaseFolder();
}

std::string JoinPathComponents(std::string_view a, std::string_view b)
{
    if (a.empty())
        return std::string(b);
    if (b.empty())
        return std::string(a);

    bool aEndsWithSlash = a.back() == '/';
    bool bStartsWithSlash = b.front() == '/';
    std::string result;
    result.reserve(a.size() + b.size() + 1);
    result.append(a);
    if (aEndsWithSlash && bStartsWithSlash)
        result.append(b.substr(1));
    else
    {
        if (!aEndsWithSlash && !bStartsWithSlash)
            result.push_back('/');
        result.append(b);
    }
    return result;
}

std::string AppendPathExtension(std::string_view path, std::string_view extension)
{
    std::string result(path);
    if (!extension.empty())
    {
        result.push_back('.');
        result.append(extension);
    }
    return result;
}

std::string GetPathExtension(std::string_view path)
{
    std::string_view last = path;
    size_t slash = path.rfind('/');
    if (slash != std::string_view::npos)
        last = path.substr(slash + 1);
    size_t dot = last.rfind('.');
    if (dot == std::string_view::npos)
        return std::string();
    return std::string(last.substr(dot + 1));
}

std::string DeletePathExtension(std::string_view path)
{
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return std::string(path);
    size_t slash = path.rfind('/');
    if (slash != std::string_view::npos && slash > dot)
        return std::string(path);
    return std::string(path.substr(0, dot));
}

std::string DeleteLastPathComponent(std::string_view path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return std::string();
    return std::string(path.substr(0, slash));
}

std::string LastPathComponent(std::string_view path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return std::string(path);
    return std::string(path.substr(slash + 1));
}

const char* LastPathComponentCString(const char* characters, size_t length)
{
    for (size_t i = length; i > 0; --i)
    {
        if (characters[i - 1] == '/')
            return characters + i;
    }
    return characters;
}

bool IsPathInFolder(std::string_view path, std::string_view folder)
{
    if (path.size() < folder.size())
        return false;
    for (size_t i = 0; i < folder.size(); ++i)
    {
        if (ToLowerAscii(path[i]) != ToLowerAscii(folder[i]))
            return false;
    }
    return path.size() == folder.size() || folder.empty() || path[folder.size()] == '/' ||
           folder.back() == '/';
}

void SplitAtSeparator(const char* characters, size_t length, char separator,
                      std::vector<std::string>& pieces)
{
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i)
    {
        if (i == length || characters[i] == separator)
        {
            if (i > start)
                pieces.emplace_back(characters + start, i - start);
            start = i + 1;
        }
    }
}

std::string ToPlatformPath(std::string_view path)
{
    return std::string(path);
}
