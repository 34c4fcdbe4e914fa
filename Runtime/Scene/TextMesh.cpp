/*
 * Lays out a string with a font and keeps the result in a mesh that the text component owns and
 * gives to the mesh renderer on the same game object. Setters, loading and font refreshes all lead
 * to UpdateMesh, which takes a generated mesh from the shared cache, scales and places it, and
 * copies it into the owned mesh. The owned mesh is made on first need and tracked by pointer and
 * instance ID together, because it can be destroyed from elsewhere. Float settings are kept finite
 * both on load and in their setters, before they reach the layout.
 */
#include "Runtime/Scene/TextMesh.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/TextMeshCache.h"
#include "Runtime/Rendering/UTF16String.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Scene/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Meant for values already found not to be finite; a finite one would be named as an infinity too.
// NaN is tested first because NaN > 0 is false and would read as "-Infinity".
const char* NonFiniteName(float value)
{
    return std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
}

// A stored setting that is not a number, or infinite, reads as its default: it would make the
// text's geometry and bounds meaningless.
void KeepStoredValueFinite(float& field, float defaultValue, const char* name, const TextMesh& text)
{
    if (std::isfinite(field))
        return;
    VORTA_WARNING("TextMesh '%s': the stored %s is %s; it reads as %g", text.GetName(), name, NonFiniteName(field),
                  static_cast<double>(defaultValue));
    field = defaultValue;
}
} // namespace

TextMesh::TextMesh(MemLabelId label, int mode) : Vorta::Component(label, mode) {}

TextMesh::~TextMesh()
{
    // The pointer is compared, not followed, until the lookup shows that this mesh is still the
    // one loaded under its ID. A mesh destroyed earlier is thus not destroyed twice.
    if (m_Mesh != nullptr && Object::FindLoaded(m_MeshInstanceID) == m_Mesh)
        DestroyObjectNow(m_Mesh);
}

void TextMesh::RegisterClass()
{
    if (Object::FindClassInfo(Vorta::Component::kClassID) == nullptr)
        Vorta::Component::RegisterClass();
    Object::RegisterClassType(kClassID, Vorta::Component::kClassID, "TextMesh", sizeof(TextMesh),
                              ProduceObject<TextMesh>, false);
    ::RegisterTransferFunctions<TextMesh>();
}

void TextMesh::InitializeClass()
{
    GetMessageDispatchTable().RegisterClassHandler(
        kClassID, kOnDidAddComponent, [](Object* o, int, MessageData&) { static_cast<TextMesh*>(o)->OnDidAddComponent(); },
        kOnDidAddComponent.parameterClass);
    // Lets the font code refresh text meshes through a hook.
    Font::SetRefreshAllTextMeshesHook(RefreshAllTextMeshObjects);
}

void TextMesh::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

// Restores the layout settings; text, font, font size, style, rich text and colour are not touched
// here.
void TextMesh::Reset()
{
    Vorta::Component::Reset();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

template <class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    // Reading and writing run through this one sequence, so the order of the fields and the
    // alignment steps are part of the stored format. Moving a line changes how existing data is
    // read.
    transfer.SetVersion(3);
    Vorta::Component::Transfer(transfer);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Align();
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_RichText, "m_RichText", kAlignBytesMetaFlag);
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Color, "m_Color");
}

// The template is defined in this file, so the transfer kinds used elsewhere have to be
// instantiated here.
template void TextMesh::Transfer(BinaryReadTransfer&);
template void TextMesh::Transfer(BinaryWriteTransfer&);
template void TextMesh::Transfer(PPtrRemapTransfer&);
template void TextMesh::Transfer(TypeTreeTransfer&);

Mesh* TextMesh::GetMesh()
{
    // Also true when the mesh was destroyed from outside, in which case a new one takes its place
    // under a new ID.
    if (m_Mesh == nullptr || Object::FindLoaded(m_MeshInstanceID) != m_Mesh)
    {
        m_Mesh = CreateObjectFromCode<Mesh>();
        m_Mesh->Reset();
        m_Mesh->AwakeAfterLoad(4);
        m_Mesh->SetHideFlags(13);
        m_MeshInstanceID = m_Mesh->GetInstanceID();
    }
    return m_Mesh;
}

Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font.Deref())
        return font;
    // Covers both an unset font and one that no longer resolves. The result can still be null,
    // which UpdateMesh checks.
    return GetDefaultFont();
}

// Rebuilds at once and does not ask whether the game object is active. Without a game object the
// mesh is still updated, but no renderer is given it.
void TextMesh::UpdateMesh()
{
    Mesh* mesh = GetMesh();
    Font* font = GetFont();
    if (font == nullptr)
        return; // nothing to lay the text out with; the mesh keeps what it had
    const UTF16String text(m_Text);
    // The entry is used at once: another text mesh's refresh or an atlas rebuild may drop it.
    CachedTextMesh* generated = GetCachedTextMesh(text, font, m_Anchor, m_Alignment, 0.0f, m_TabSize, m_LineSpacing,
                                                  m_RichText, false, m_Color, std::max(m_FontSize, 0), m_FontStyle);
    const float w = generated->bounds.width;
    const float h = generated->bounds.height;
    Vector2f origin = generated->GetAlignedOrigin(Rectf{0, 0, -w, 2 * h});
    // Alignment 1 moves the origin by half the text width and 2 by the full width; other values
    // leave it alone. For a width of 40 the shifts are 20 and 40.
    if (m_Alignment == 1)
        origin.x += w / 2;
    else if (m_Alignment == 2)
        origin.x += w;
    // Converts layout units to local units. A character size of 2 with a pixel scale of 0.1 gives
    // k = 0.2.
    const float k = m_CharacterSize * font->GetPixelScale();
    Matrix4x4f translation, scale;
    translation.SetTranslate(Vector3f(origin.x * k, origin.y * k, m_OffsetZ));
    scale.SetScale(Vector3f(k, -k, k));
    // Scales first, then translates; y is flipped, and m_OffsetZ is not multiplied by k. With k =
    // 0.2, origin (-5, 3) and offset 1, the point (10, 4, 0) becomes (2 - 1, -0.8 + 0.6, 1) = (1,
    // -0.2, 1).
    const Matrix4x4f matrix = translation * scale;
    // When nothing was generated the owned mesh keeps its content, and the renderer is still given
    // it below.
    if (generated->mesh != nullptr)
    {
        mesh->CopyTransformed(*generated->mesh, matrix);
        mesh->SetBounds(TransformAABB(generated->mesh->GetBounds(), matrix));
    }
    Vorta::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return;
    if (auto* renderer = static_cast<MeshRenderer*>(gameObject->FindComponentExact(MeshRenderer::kClassID)))
        renderer->SetSharedMesh(mesh->GetInstanceID());
}

// Hands over the mesh without laying out the text. GetMesh is called only once a renderer is
// found, so no mesh is created here without one.
void TextMesh::ApplyToMeshRenderer()
{
    Vorta::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    if (auto* renderer = static_cast<MeshRenderer*>(gameObject->FindComponentExact(MeshRenderer::kClassID)))
        renderer->SetSharedMesh(GetMesh()->GetInstanceID());
}

void TextMesh::OnDidAddComponent()
{
    ApplyToMeshRenderer();
}

void TextMesh::AwakeAfterLoad(int awakeMode)
{
    Vorta::Component::AwakeAfterLoad(awakeMode);
    // Stored values bypass the setters and their checks, so they are repaired before UpdateMesh
    // can use them.
    KeepStoredValueFinite(m_OffsetZ, 0.0f, "offsetZ", *this);
    KeepStoredValueFinite(m_CharacterSize, 1.0f, "characterSize", *this);
    KeepStoredValueFinite(m_LineSpacing, 1.0f, "lineSpacing", *this);
    KeepStoredValueFinite(m_TabSize, 4.0f, "tabSize", *this);
    Vorta::GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && gameObject->IsActive())
    {
        ApplyToMeshRenderer();
        UpdateMesh();
    }
}

void TextMesh::SetText(const std::string& text)
{
    // The lengths are compared first, so memcmp reads the same number of bytes from both. Zero
    // bytes inside the text count like any others.
    if (text.size() == m_Text.size() && std::memcmp(text.data(), m_Text.data(), text.size()) == 0)
        return;
    m_Text = text;
    UpdateMesh();
}

// An unchanged value returns early, which matters because a change lays the whole text out again
// immediately. Setting three properties in turn rebuilds the mesh three times.
#define VORTA_TEXTMESH_SETTER(NAME, TYPE, FIELD) \
    void TextMesh::NAME(TYPE value)              \
    {                                            \
        if (FIELD == value)                      \
            return;                              \
        FIELD = value;                           \
        UpdateMesh();                            \
    }
VORTA_TEXTMESH_SETTER(SetFontSize, int, m_FontSize)
VORTA_TEXTMESH_SETTER(SetFontStyle, int, m_FontStyle)
VORTA_TEXTMESH_SETTER(SetAlignment, int16_t, m_Alignment)
VORTA_TEXTMESH_SETTER(SetAnchor, int16_t, m_Anchor)
VORTA_TEXTMESH_SETTER(SetRichText, bool, m_RichText)
VORTA_TEXTMESH_SETTER(SetColor, ColorRGBA32, m_Color)
#undef VORTA_TEXTMESH_SETTER

// A value that is not a number, or infinite, is refused with a warning and the setting stays.
#define VORTA_TEXTMESH_FINITE_SETTER(NAME, FIELD, SCRIPT_NAME)                                            \
    void TextMesh::NAME(float value)                                                                      \
    {                                                                                                     \
        if (!std::isfinite(value))                                                                        \
        {                                                                                                 \
            VORTA_WARNING("TextMesh." SCRIPT_NAME " can't be set to %s; it stays %g", NonFiniteName(value), \
                          static_cast<double>(FIELD));                                                    \
            return;                                                                                       \
        }                                                                                                 \
        if (FIELD == value)                                                                               \
            return;                                                                                       \
        FIELD = value;                                                                                    \
        UpdateMesh();                                                                                     \
    }
VORTA_TEXTMESH_FINITE_SETTER(SetOffsetZ, m_OffsetZ, "offsetZ")
VORTA_TEXTMESH_FINITE_SETTER(SetCharacterSize, m_CharacterSize, "characterSize")
VORTA_TEXTMESH_FINITE_SETTER(SetLineSpacing, m_LineSpacing, "lineSpacing")
VORTA_TEXTMESH_FINITE_SETTER(SetTabSize, m_TabSize, "tabSize")
#undef VORTA_TEXTMESH_FINITE_SETTER

void TextMesh::SetFont(int fontInstanceID)
{
    // Compares IDs without resolving the font. An ID that resolves to nothing is accepted, and
    // GetFont then falls back to the default.
    if (m_Font.GetInstanceID() == fontInstanceID)
        return;
    m_Font.SetInstanceID(fontInstanceID);
    UpdateMesh();
}

// Installed as the font code's refresh hook by InitializeClass. The IDs are collected in full
// before the first refresh, so objects that come or go meanwhile do not disturb the loop.
void RefreshAllTextMeshObjects()
{
    std::vector<int> ids;
    Object::FindObjectsOfType(TextMesh::kClassID, &ids, 0);
    // By instance ID: a refresh may run scripts' font callbacks that destroy text meshes.
    for (int id : ids)
        if (auto* textMesh = ObjectCast<TextMesh>(Object::FindLoaded(id)))
            textMesh->UpdateMesh();
}
