#pragma once

// The names of the built-in shader parameters, whose values the graphics device keeps itself.
// Lookups are exact and case-sensitive; aliases give the index of their main entry. The
// name-by-index accessors read constant tables and work before the registry exists; the
// lookups build it on first use.

// Per-draw matrices, looked up only when a program binds its uniforms (15 entries).
bool IsBuiltinInstanceMatrixParam(const char* name, int& outIndex);
// "vorta_Scale" (1 entry).
bool IsBuiltinInstanceVectorParam(const char* name, int& outIndex);
// Built-in vectors (118 entries and 16 aliases), matrices (15 and 5) and textures (14).
bool IsBuiltinVectorParam(const char* name, int& outIndex);
bool IsBuiltinMatrixParam(const char* name, int& outIndex);
bool IsBuiltinTextureParam(const char* name, int& outIndex);

// Main names by index; null for an index outside the table.
const char* GetBuiltinInstanceMatrixParamName(int index);
const char* GetBuiltinVectorParamName(int index);
const char* GetBuiltinMatrixParamName(int index);
const char* GetBuiltinTextureParamName(int index);

constexpr int kBuiltinVectorNameCount = 118;
constexpr int kBuiltinMatrixNameCount = 15;
constexpr int kBuiltinTextureNameCount = 14;
constexpr int kBuiltinInstanceMatrixNameCount = 15;

// Builds and frees the sorted lookup lists; building twice keeps the first lists.
void InitializeBuiltinShaderParamNames();
void CleanupBuiltinShaderParamNames();
