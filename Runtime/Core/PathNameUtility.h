#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// String operations on '/'-separated paths. None of them touches the file system.
// Inputs are views so that engine strings and plain strings both pass without a copy.

bool IsAbsolutePath(std::string_view path);

// Relative paths resolve against the base folder (the application's Data folder once the engine
// is initialised); an absolute path is returned as it is.
std::string PathToAbsolutePath(std::string_view path);

// Written only during engine initialisation and shut-down; read from any thread in between.
void SetBaseFolder(std::string_view path);
void ClearBaseFolder();
const std::string& GetBaseFolder();

// a and b with exactly one '/' between them; an empty side yields the other side unchanged.
std::string JoinPathComponents(std::string_view a, std::string_view b);

// path + "." + extension; the path unchanged when the extension is empty.
std::string AppendPathExtension(std::string_view path, std::string_view extension);

// The text after the last '.' of the last component, without the dot (empty when it has none).
std::string GetPathExtension(std::string_view path);

// The path without its extension; a '.' in a folder name is not an extension.
std::string DeletePathExtension(std::string_view path);

// The text before the last '/', or empty when there is none.
std::string DeleteLastPathComponent(std::string_view path);

// The text after the last '/', or the whole path.
std::string LastPathComponent(std::string_view path);
// Points into the given range at the start of its last component.
const char* LastPathComponentCString(const char* characters, size_t length);

// Whether the folder text, compared without regard to ASCII letter case, is a prefix of the path
// that ends at a component boundary ("a/bc" is not in "a/b").
bool IsPathInFolder(std::string_view path, std::string_view folder);

// Appends to the list every non-empty piece between separators.
void SplitAtSeparator(const char* characters, size_t length, char separator,
                      std::vector<std::string>& pieces);

// Engine paths are already in the platform's form here.
std::string ToPlatformPath(std::string_view path);
