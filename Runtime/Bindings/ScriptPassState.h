#pragma once

namespace Glyphon
{
struct VertexChannelMap;
}

// The pass a script set up with Material.SetPass for drawing right away: the shader it belongs
// to and the channels the pass reads. The channels are valid only while that shader exists, so
// a user checks the shader first.
struct ScriptPassState
{
    int shaderInstanceID = 0;
    const Glyphon::VertexChannelMap* channels = nullptr;
};

ScriptPassState& GetScriptPassState();
