/*
 * Binds the script-side gizmo calls to native functions that hold no state. Parameters are left
 * unnamed because no body reads them, and the two getters write constants through the pointer they
 * receive. The registration function at the end is the only route by which scripts reach these
 * functions.
 */
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Bindings/InternalCalls.h"

// VortaEngine.Gizmos: gizmos belong to the editor, so in the player every draw call and both
// setters do nothing, and the colour and matrix always read their defaults.

namespace
{
// Only a pointer to this record appears below, in a signature, so its fields are never read here.
struct ScriptRect
{
    float x, y, width, height;
};

void Gizmos_DrawLine(const Vector3f*, const Vector3f*) {}
void Gizmos_DrawSphere(const Vector3f*, float) {}
void Gizmos_DrawCube(const Vector3f*, const Vector3f*) {}
void Gizmos_DrawIcon(const Vector3f*, MonoString*, MonoBoolean) {}
void Gizmos_DrawGUITexture(const ScriptRect*, MonoObject*, int, int, int, int, MonoObject*) {}
void Gizmos_DrawFrustum(const Vector3f*, float, float, float, float) {}
// A script that sets red and then reads the colour back still gets opaque white.
void Gizmos_get_color(ColorRGBAf* color) { *color = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F); }
void Gizmos_set_color(const ColorRGBAf*) {}
// Writes into the caller's storage without a null test, so the pointer must be valid.
void Gizmos_get_matrix(Matrix4x4f* matrix) { matrix->SetIdentity(); }
void Gizmos_set_matrix(const Matrix4x4f*) {}

using InternalCalls::Add;
} // namespace

// The casts discard each function's type, so the compiler cannot notice when a signature drifts
// from its script declaration.
void RegisterGizmoBindings()
{
    Add("VortaEngine.Gizmos::INTERNAL_CALL_DrawLine", reinterpret_cast<const void*>(&Gizmos_DrawLine));
    // Wire and solid shapes take the same arguments, so one empty body serves both names.
    Add("VortaEngine.Gizmos::INTERNAL_CALL_DrawWireSphere", reinterpret_cast<const void*>(&Gizmos_DrawSphere));
    Add("VortaEngine.Gizmos::INTERNAL_CALL_DrawSphere", reinterpret_cast<const void*>(&Gizmos_DrawSphere));
    Add("VortaEngine.Gizmos::INTERNAL_CALL_DrawWireCube", reinterpret_cast<const void*>(&Gizmos_DrawCube));
    Add("VortaEngine.Gizmos::INTERNAL_CALL_DrawCube", reinterpret_cast<const void*>(&Gizmos_DrawCube));
    Add("VortaEngine.Gizmos::INTERNAL_CALL_DrawIcon", reinterpret_cast<const void*>(&Gizmos_DrawIcon));
    Add("VortaEngine.Gizmos::INTERNAL_CALL_DrawGUITexture", reinterpret_cast<const void*>(&Gizmos_DrawGUITexture));
    Add("VortaEngine.Gizmos::INTERNAL_get_color", reinterpret_cast<const void*>(&Gizmos_get_color));
    Add("VortaEngine.Gizmos::INTERNAL_set_color", reinterpret_cast<const void*>(&Gizmos_set_color));
    Add("VortaEngine.Gizmos::INTERNAL_get_matrix", reinterpret_cast<const void*>(&Gizmos_get_matrix));
    Add("VortaEngine.Gizmos::INTERNAL_set_matrix", reinterpret_cast<const void*>(&Gizmos_set_matrix));
    Add("VortaEngine.Gizmos::INTERNAL_CALL_DrawFrustum", reinterpret_cast<const void*>(&Gizmos_DrawFrustum));
}
