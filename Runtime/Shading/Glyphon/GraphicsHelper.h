#pragma once

#include "Runtime/Shading/Glyphon/ParserRecords.h"

#include <cstdint>
#include <vector>

class GfxDevice;
class GpuProgramParameters;
struct CachedBlendState;

namespace Glyphon
{
class PropertySheet;
class SubProgram;

// The draw-time settings passes read besides their material: the scene's fog mode, which a pass
// with fog mode -1 follows (0 at start), and whether passes may set stencil state (set at start;
// cleared while a render loop draws something that must keep the stencil buffer).
int GetGlobalFogMode();
void SetGlobalFogMode(int mode);
bool IsStencilAllowed();
void SetStencilAllowed(bool allowed);

// A value, colour or texture environment of a pass read through a property sheet.
float ResolveValue(const FloatOrProperty& value, const PropertySheet& sheet);
void ResolveColor(const ColorOrProperty& color, const PropertySheet& sheet, float out[4]);

// Writes the values buffer the parameters describe (GetValuesSize bytes) from the sheet: each
// value parameter in sorted order (16 bytes for a scalar or vector, else a float count and the
// floats), then one texture environment per texture parameter, then one ID per buffer.
void PrepareGpuProgramValues(GpuProgramParameters& parameters, const PropertySheet& sheet, std::vector<uint8_t>& buffer);
} // namespace Glyphon

// The calls with which a pass hands its resolved values to the device.
namespace GraphicsHelper
{
void EnableFog(GfxDevice& device, int mode, const Glyphon::FloatOrProperty& start, const Glyphon::FloatOrProperty& end,
               const Glyphon::FloatOrProperty& density, const Glyphon::ColorOrProperty& color,
               const Glyphon::PropertySheet& sheet);
void SetMaterial(GfxDevice& device, const Glyphon::ColorOrProperty& ambient, const Glyphon::ColorOrProperty& diffuse,
                 const Glyphon::ColorOrProperty& specular, const Glyphon::ColorOrProperty& emission,
                 const Glyphon::FloatOrProperty& shininess, const Glyphon::PropertySheet& sheet);
void SetColor(GfxDevice& device, const Glyphon::ColorOrProperty& color, const Glyphon::PropertySheet& sheet);
void SetBlendState(GfxDevice& device, const CachedBlendState* blend, const Glyphon::FloatOrProperty& alphaReference,
                   const Glyphon::PropertySheet& sheet);
// Makes the sub-programs of the six slots current with their values from the sheet. The
// parameters of the device's fog mode are made on first use.
void SetShaders(GfxDevice& device, Glyphon::SubProgram* const subPrograms[6], const Glyphon::PropertySheet& sheet);
} // namespace GraphicsHelper
