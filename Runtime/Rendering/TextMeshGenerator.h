#pragma once

class CachedTextMesh;

// Lays out one cache entry's text with its font: one quad per character (four vertices each,
// plus four behind the last), triangles per material, caret positions and bounds.
class TextMeshGenerator
{
public:
    static void Generate(CachedTextMesh& entry);
};
