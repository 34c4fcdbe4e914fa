#pragma once

namespace Glyphon
{
// Sets up the shader language's process-wide state once (later calls return at once): the global
// maximum LOD and the global property sheet. Shader construction and engine start-up call it.
void InitializeGlobals();
// Releases that state when the shader system shuts down: the name, tag and keyword tables and
// the parser's shader name; a later InitializeGlobals sets it up again.
void CleanupGlobals();
} // namespace Glyphon
