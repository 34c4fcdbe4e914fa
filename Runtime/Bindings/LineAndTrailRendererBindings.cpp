/*
 * Lets managed code configure trail and line renderers. Every call resolves its receiver first and
 * does nothing further when that yields null, apart from returning 0 where a value is expected.
 * The trail's float properties share two templates, while its flag and all line members are
 * written out. RegisterLineAndTrailRendererBindings ties each function to its managed name.
 */
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Scene/LineRenderer.h"
#include "Runtime/Scene/TrailRenderer.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <cstdint>

// VortaEngine.TrailRenderer and VortaEngine.LineRenderer: thin setters over the native renderers,
// which check what they are given themselves.

namespace
{
using InternalCalls::Add;

// Callers test for null, since a missing or destroyed receiver raises and leaves no trail to work
// on.
TrailRenderer* TrailOf(MonoObject* self)
{
    return ScriptingObjectToNativeOrRaise<TrailRenderer>(&self);
}

LineRenderer* LineOf(MonoObject* self)
{
    return ScriptingObjectToNativeOrRaise<LineRenderer>(&self);
}

// Get is fixed at compile time, so each property yields a separate function that takes just the
// receiver, which is the shape an internal call needs.
template <float (TrailRenderer::*Get)() const>
float TrailFloat(MonoObject* self)
{
    TrailRenderer* trail = TrailOf(self);
    return trail != nullptr ? (trail->*Get)() : 0.0F;
}

// The setter form of TrailFloat; the value is passed on unchanged.
template <void (TrailRenderer::*Set)(float)>
void SetTrailFloat(MonoObject* self, float value)
{
    if (TrailRenderer* trail = TrailOf(self))
        (trail->*Set)(value);
}

// The test for null comes first, so GetAutodestruct runs only on a live trail.
MonoBoolean TrailRenderer_get_autodestruct(MonoObject* self)
{
    TrailRenderer* trail = TrailOf(self);
    return trail != nullptr && trail->GetAutodestruct() ? 1 : 0;
}

void TrailRenderer_set_autodestruct(MonoObject* self, MonoBoolean value)
{
    // Any nonzero byte from managed code counts as true.
    if (TrailRenderer* trail = TrailOf(self))
        trail->SetAutodestruct(value != 0);
}

// Converts each channel on its own from float to byte, alpha included. Steps finer than one byte
// are lost, so two nearly equal colours can end up the same.
ColorRGBA32 PackColor(const ColorRGBAf& color)
{
    return ColorRGBA32(UnitFloatToByte(color.r), UnitFloatToByte(color.g), UnitFloatToByte(color.b), UnitFloatToByte(color.a));
}

void LineRenderer_INTERNAL_CALL_SetWidth(MonoObject* self, float start, float end)
{
    if (LineRenderer* line = LineOf(self))
        line->SetWidth(start, end);
}

// Managed code passes float colours by reference, and the line takes them as bytes. The pointers
// are read only once the receiver is resolved.
void LineRenderer_INTERNAL_CALL_SetColors(MonoObject* self, const ColorRGBAf* start, const ColorRGBAf* end)
{
    if (LineRenderer* line = LineOf(self))
        line->SetColors(PackColor(*start), PackColor(*end));
}

// Sets how many points the line has, while SetPosition fills them one at a time by index.
void LineRenderer_INTERNAL_CALL_SetVertexCount(MonoObject* self, int count)
{
    if (LineRenderer* line = LineOf(self))
        line->SetVertexCount(count);
}

// The index and position reach the line as given; no range check is made at this level.
void LineRenderer_INTERNAL_CALL_SetPosition(MonoObject* self, int index, const Vector3f* position)
{
    if (LineRenderer* line = LineOf(self))
        line->SetPosition(index, *position);
}

MonoBoolean LineRenderer_get_useWorldSpace(MonoObject* self)
{
    LineRenderer* line = LineOf(self);
    return line != nullptr && line->GetUseWorldSpace() ? 1 : 0;
}

void LineRenderer_set_useWorldSpace(MonoObject* self, MonoBoolean value)
{
    if (LineRenderer* line = LineOf(self))
        line->SetUseWorldSpace(value != 0);
}
} // namespace

// Width, colours, vertex count and positions of a line have setters but no getters here, so
// managed code can't read them back through these calls. The line names keep their INTERNAL_CALL_
// prefix because the text must equal the managed method's name.
void RegisterLineAndTrailRendererBindings()
{
    Add("VortaEngine.TrailRenderer::get_time", reinterpret_cast<const void*>(&TrailFloat<&TrailRenderer::GetTime>));
    Add("VortaEngine.TrailRenderer::set_time", reinterpret_cast<const void*>(&SetTrailFloat<&TrailRenderer::SetTime>));
    Add("VortaEngine.TrailRenderer::get_startWidth",
        reinterpret_cast<const void*>(&TrailFloat<&TrailRenderer::GetStartWidth>));
    Add("VortaEngine.TrailRenderer::set_startWidth",
        reinterpret_cast<const void*>(&SetTrailFloat<&TrailRenderer::SetStartWidth>));
    Add("VortaEngine.TrailRenderer::get_endWidth", reinterpret_cast<const void*>(&TrailFloat<&TrailRenderer::GetEndWidth>));
    Add("VortaEngine.TrailRenderer::set_endWidth",
        reinterpret_cast<const void*>(&SetTrailFloat<&TrailRenderer::SetEndWidth>));
    Add("VortaEngine.TrailRenderer::get_autodestruct", reinterpret_cast<const void*>(&TrailRenderer_get_autodestruct));
    Add("VortaEngine.TrailRenderer::set_autodestruct", reinterpret_cast<const void*>(&TrailRenderer_set_autodestruct));
    Add("VortaEngine.LineRenderer::INTERNAL_CALL_SetWidth", reinterpret_cast<const void*>(&LineRenderer_INTERNAL_CALL_SetWidth));
    Add("VortaEngine.LineRenderer::INTERNAL_CALL_SetColors",
        reinterpret_cast<const void*>(&LineRenderer_INTERNAL_CALL_SetColors));
    Add("VortaEngine.LineRenderer::INTERNAL_CALL_SetVertexCount",
        reinterpret_cast<const void*>(&LineRenderer_INTERNAL_CALL_SetVertexCount));
    Add("VortaEngine.LineRenderer::INTERNAL_CALL_SetPosition",
        reinterpret_cast<const void*>(&LineRenderer_INTERNAL_CALL_SetPosition));
    Add("VortaEngine.LineRenderer::get_useWorldSpace", reinterpret_cast<const void*>(&LineRenderer_get_useWorldSpace));
    Add("VortaEngine.LineRenderer::set_useWorldSpace", reinterpret_cast<const void*>(&LineRenderer_set_useWorldSpace));
}
