/*
 * Checks the string rules of the path helpers: joining, extensions, last components, folder
 * containment, splitting at a separator and resolving against a base folder. The larger tests walk
 * a table of literal rows and print or trace the inputs, so a failure names its row. The base
 * folder is state that outlives a call, so the test that sets it also clears it.
 */
#include "Runtime/Core/PathNameUtility.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
struct TwoPathCase
{
    const char* a;
    const char* b;
    const char* expected;
};

TEST(PathNameUtility, JoinPathComponentsLeavesExactlyOneSlashBetweenNonEmptySides)
{
    // A slash is added or dropped only when both sides have text: "a/" + "/b" loses one, while
    // "a/" + "" keeps its own. A lone "/" counts as a non-empty side, so "/" + "/b" gives "/b",
    // not "//b".
    const TwoPathCase cases[] = {
        {"a/", "/b", "a/b"},   {"a", "b", "a/b"},   {"", "b", "b"},     {"a", "", "a"},
        {"a/", "b", "a/b"},    {"a", "/b", "a/b"},  {"", "", ""},       {"/", "/b", "/b"},
        {"", "/b", "/b"},      {"a/", "", "a/"},    {"/x/y", "z/w", "/x/y/z/w"},
    };
    for (const TwoPathCase& c : cases)
        EXPECT_EQ(JoinPathComponents(c.a, c.b), c.expected) << '"' << c.a << "\" + \"" << c.b << '"';
}

TEST(PathNameUtility, AppendPathExtensionSkipsAnEmptyExtension)
{
    EXPECT_EQ(AppendPathExtension("dir/file", "txt"), "dir/file.txt");
    EXPECT_EQ(AppendPathExtension("dir/file", ""), "dir/file");
    // An extension already there is kept, not replaced.
    EXPECT_EQ(AppendPathExtension("f.tar", "gz"), "f.tar.gz");
}

struct OnePathCase
{
    const char* path;
    const char* extension;
    const char* withoutExtension;
    const char* withoutLastComponent;
    const char* lastComponent;
};

TEST(PathNameUtility, ExtensionsAndComponentsLookOnlyAtTheLastComponent)
{
    // A dot counts only after the last slash, and the last such dot wins: "f.tar.gz" yields "gz".
    // A trailing dot gives an empty extension, yet removing the extension still drops the dot. A
    // leading dot also starts an extension, so ".hidden" is left empty. Removing the last
    // component takes its slash along, which turns "/" into "".
    const OnePathCase cases[] = {
        // path           extension  without extension  without last    last
        {"dir.x/file", "", "dir.x/file", "dir.x", "file"},
        {"f.tar.gz", "gz", "f.tar", "", "f.tar.gz"},
        {"a/b/c.txt", "txt", "a/b/c", "a/b", "c.txt"},
        {"noext", "", "noext", "", "noext"},
        {"dir/", "", "dir/", "dir", ""},
        {"/abs/file.", "", "/abs/file", "/abs", "file."},
        {".hidden", "hidden", "", "", ".hidden"},
        {"a.b/c.d/e", "", "a.b/c.d/e", "a.b/c.d", "e"},
        {"/", "", "/", "", ""},
        {"", "", "", "", ""},
    };
    for (const OnePathCase& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetPathExtension(c.path), c.extension);
        EXPECT_EQ(DeletePathExtension(c.path), c.withoutExtension);
        EXPECT_EQ(DeleteLastPathComponent(c.path), c.withoutLastComponent);
        EXPECT_EQ(LastPathComponent(c.path), c.lastComponent);
        EXPECT_STREQ(LastPathComponentCString(c.path, strlen(c.path)), c.lastComponent);
    }
}

TEST(PathNameUtility, LastPathComponentCStringStaysInsideTheGivenRange)
{
    // Only the first 5 characters count: the slash after them is outside the range.
    const char text[] = "ab/cd/ef";
    // These compare addresses, not text: the result points into the caller's buffer. In "ab/cd"
    // the last slash is at index 2, hence text + 3; "ab" has none, hence the start.
    EXPECT_EQ(LastPathComponentCString(text, 5), text + 3);
    EXPECT_EQ(LastPathComponentCString(text, 2), text);
}

struct FolderCase
{
    const char* path;
    const char* folder;
    bool inFolder;
};

TEST(PathNameUtility, IsPathInFolderIgnoresLetterCaseAndNeedsAComponentBoundary)
{
    // A matching prefix is not enough: after it the path must end or continue with a slash, so
    // "Assets/TexturesB" is outside "Assets/Textures". An empty folder contains every path here,
    // even the empty one.
    const FolderCase cases[] = {
        {"Assets/Textures/a", "assets/textures", true},
        {"Assets/TexturesB", "Assets/Textures", false},
        {"Assets/Textures", "Assets/Textures", true},
        {"Assets/Textures", "ASSETS/TEXTURES", true},
        {"Assets/Textures/a", "Assets/Textures/", true},
        {"Assets/Tex", "Assets/Textures", false},
        {"anything", "", true},
        {"", "", true},
        {"Assets/Textures/a", "Assets/Meshes", false},
        {"Assets_Textures/a", "Assets/Textures", false},
    };
    for (const FolderCase& c : cases)
        EXPECT_EQ(IsPathInFolder(c.path, c.folder), c.inFolder)
            << '"' << c.path << "\" in \"" << c.folder << '"';
}

TEST(PathNameUtility, SplitAtSeparatorKeepsOnlyNonEmptyPiecesAndAppends)
{
    // Starts with an element to show that splitting appends and does not clear the vector.
    std::vector<std::string> pieces = {"kept"};
    const char text[] = "//a/bc//d/";
    SplitAtSeparator(text, strlen(text), '/', pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"kept", "a", "bc", "d"}));

    std::vector<std::string> none;
    SplitAtSeparator("///", 3, '/', none);
    SplitAtSeparator("", 0, '/', none);
    EXPECT_TRUE(none.empty());

    // The length bounds the range, not a terminating zero.
    std::vector<std::string> bounded;
    // The range is "x;y", so "z" is never reached and "y" ends at the range's end without a
    // separator.
    SplitAtSeparator("x;y;z", 3, ';', bounded);
    EXPECT_EQ(bounded, (std::vector<std::string>{"x", "y"}));
}

TEST(PathNameUtility, RelativePathsResolveAgainstTheBaseFolderUntilItIsCleared)
{
    EXPECT_FALSE(IsAbsolutePath(""));
    EXPECT_FALSE(IsAbsolutePath("Data/file"));
    EXPECT_TRUE(IsAbsolutePath("/Data/file"));

    SetBaseFolder("/app/Data/");
    EXPECT_EQ(GetBaseFolder(), "/app/Data/");
    EXPECT_EQ(PathToAbsolutePath("mainData"), "/app/Data/mainData");
    EXPECT_EQ(PathToAbsolutePath("/etc/other"), "/etc/other");
    // Without a base folder a relative path comes back unchanged. Clearing also keeps the folder
    // from reaching later tests in the same process.
    ClearBaseFolder();
    EXPECT_EQ(GetBaseFolder(), "");
    EXPECT_EQ(PathToAbsolutePath("mainData"), "mainData");
}
}
