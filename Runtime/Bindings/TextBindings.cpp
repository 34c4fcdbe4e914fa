/*
 * Native side of the managed text, font and legacy GUI members: free functions that Mono calls by
 * name. In an instance member the receiver first goes through NativeOf, and a null result ends the
 * call with a neutral value or no effect. Otherwise arguments are converted, one or a few native
 * methods run, and the result is turned back into a managed string, array, wrapper or plain value.
 * Font_Internal_CreateFont is different: it makes the native object and connects it to the managed
 * one. RegisterTextBindings ties each function to its managed name and must run before managed
 * code calls these members.
 */
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Bindings/OwnedNativeRecord.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Rendering/UTF16String.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/GUIElement.h"
#include "Runtime/Scene/GUIText.h"
#include "Runtime/Scene/GUITexture.h"
#include "Runtime/Scene/TextMesh.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// VortaEngine.TextMesh, VortaEngine.GUIElement, VortaEngine.GUITexture, VortaEngine.GUIText,
// VortaEngine.Font and VortaEngine.GUILayer: each instance member converts its receiver to the
// native object (a dead one raises System.NullReferenceException with an empty message).

namespace
{
using InternalCalls::Add;

// Takes the reference by value and hands on the address of that local copy, because the conversion
// expects a pointer to the reference. The result can be null after the exception has been raised,
// so a caller must test it and return at once instead of relying on the raise to leave the
// function.
template <class T>
T* NativeOf(MonoObject* self)
{
    return ScriptingObjectToNativeOrRaise<T>(&self);
}

// Bytes to floats by dividing by 255; floats to bytes clamped (a NaN counts as 0), times 255,
// plus 0.5, truncated.
ColorRGBAf ToColor(ColorRGBA32 c)
{
    return ColorRGBAf{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// Scales one channel to a byte, rounding to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives
// 255.5, cut to 255. A byte that goes through ToColor and back is unchanged, for example 128 / 255
// * 255 + 0.5 = 128.5, cut to 128.
uint8_t ToByte(float value)
{
    // Written as a negated test so that NaN, for which every comparison is false, also lands here.
    // With value <= 0 a NaN would slip through to the cast, where its conversion to an integer is
    // undefined.
    if (!(value > 0.0f))
        return 0;
    // Keeps the cast in range: 2.0 would otherwise become 510.5, which does not fit a uint8_t.
    if (value > 1.0f)
        value = 1.0f;
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

// Loses precision and range, since each channel ends up as one of 256 steps. Colours set through
// it do not read back exactly: 0.25 becomes 64 and returns as about 0.251, and anything above 1
// returns as 1.
ColorRGBA32 ToColor32(const ColorRGBAf& c)
{
    return ColorRGBA32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
}

// Turns a native result into the managed object that scripts see. Callers pass the pointer they
// got from a native getter without testing it first.
MonoObject* Wrap(Object* object)
{
    return GetManagedWrapperForObject(object);
}

// For setters that take an instance ID instead of a native pointer: the ID is read from the
// managed object and the native object is not looked up here. A null reference becomes ID 0.
int InstanceIDOf(MonoObject* object)
{
    return object != nullptr ? GetManagedObjectInstanceID(object) : 0;
}

// Looks up a managed engine class by its short name. It gives null when there is no MonoManager,
// so callers check the class before they allocate an object or array of it.
MonoClass* EngineClass(const char* name)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->GetEngineClass(name, true) : nullptr;
}

// --- TextMesh ---------------------------------------------------------------------------

MonoString* TextMesh_get_text(MonoObject* self)
{
    TextMesh* text = NativeOf<TextMesh>(self);
    return text != nullptr ? NewScriptingStringFromStdString(text->GetText()) : nullptr;
}

// A null managed string is stored as empty text, and the UTF-8 conversion is not called for it.
void TextMesh_set_text(MonoObject* self, MonoString* value)
{
    if (TextMesh* text = NativeOf<TextMesh>(self))
        text->SetText(value != nullptr ? ScriptingStringToUTF8(value) : std::string());
}

MonoObject* TextMesh_get_font(MonoObject* self)
{
    TextMesh* text = NativeOf<TextMesh>(self);
    return text != nullptr ? Wrap(text->GetFont()) : nullptr;
}

// The font is passed on by instance ID, so a null font reaches SetFont as 0.
void TextMesh_set_font(MonoObject* self, MonoObject* font)
{
    if (TextMesh* text = NativeOf<TextMesh>(self))
        text->SetFont(InstanceIDOf(font));
}

// Makes one plain function per property. The getter is a template argument, not a runtime one,
// because an internal call is a bare function pointer with no room for extra state. Get must be a
// const member returning exactly Value. For a dead receiver the result is Value(), which is 0 for
// the int and float properties registered below.
template <class Value, Value (TextMesh::*Get)() const>
Value TextMeshGet(MonoObject* self)
{
    TextMesh* text = NativeOf<TextMesh>(self);
    return text != nullptr ? (text->*Get)() : Value();
}

// Counterpart of TextMeshGet: the setter is fixed at compile time and must take exactly Value, by
// value. A dead receiver leaves everything unchanged.
template <class Value, void (TextMesh::*Set)(Value)>
void TextMeshSet(MonoObject* self, Value value)
{
    if (TextMesh* text = NativeOf<TextMesh>(self))
        (text->*Set)(value);
}

int TextMesh_get_alignment(MonoObject* self)
{
    TextMesh* text = NativeOf<TextMesh>(self);
    return text != nullptr ? text->GetAlignment() : 0;
}

// Written out instead of using TextMeshSet because the managed int is narrowed to int16_t on the
// way to the setter. The anchor setter below and the GUIText versions of both do the same.
void TextMesh_set_alignment(MonoObject* self, int value)
{
    if (TextMesh* text = NativeOf<TextMesh>(self))
        text->SetAlignment(static_cast<int16_t>(value));
}

int TextMesh_get_anchor(MonoObject* self)
{
    TextMesh* text = NativeOf<TextMesh>(self);
    return text != nullptr ? text->GetAnchor() : 0;
}

void TextMesh_set_anchor(MonoObject* self, int value)
{
    if (TextMesh* text = NativeOf<TextMesh>(self))
        text->SetAnchor(static_cast<int16_t>(value));
}

// Separate from the TextMeshGet template because the managed side exchanges a MonoBoolean, while
// the native accessors are used with bool. The setter maps every nonzero value to true.
MonoBoolean TextMesh_get_richText(MonoObject* self)
{
    TextMesh* text = NativeOf<TextMesh>(self);
    return text != nullptr && text->GetRichText();
}

void TextMesh_set_richText(MonoObject* self, MonoBoolean value)
{
    if (TextMesh* text = NativeOf<TextMesh>(self))
        text->SetRichText(value != 0);
}

// The colour travels through a pointer supplied by the caller instead of the return value. When
// the receiver is dead, *out is not written, so it keeps whatever the caller put there.
void TextMesh_INTERNAL_get_color(MonoObject* self, ColorRGBAf* out)
{
    if (TextMesh* text = NativeOf<TextMesh>(self))
        *out = ToColor(text->GetColor());
}

// Colours of this type pass through bytes, so channels are clamped to 0..1 and rounded. GUITexture
// below hands its float colour on without that step.
void TextMesh_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
{
    if (TextMesh* text = NativeOf<TextMesh>(self))
        text->SetColor(ToColor32(*value));
}

// --- GUIElement and GUILayer ---------------------------------------------------------------

MonoBoolean GUIElement_INTERNAL_CALL_HitTest(MonoObject* self, const Vector3f* position, MonoObject* camera)
{
    // The element is checked before the camera is converted, so a dead receiver ends the call
    // before any viewport is worked out.
    GUIElement* element = NativeOf<GUIElement>(self);
    if (element == nullptr)
        return false;
    // The camera goes through ScriptingObjectToNative, not the OrRaise form used for receivers,
    // and its result is passed on unchecked. GetScreenViewportRect therefore has to accept
    // whatever comes out for a missing camera.
    const Rectf rect = GetScreenViewportRect(ScriptingObjectToNative<Camera>(&camera));
    // The test is two-dimensional: x and y of the position are used and z is ignored.
    return element->HitTest(Vector2f(position->x, position->y), rect);
}

// Returns the rectangle by value, unlike the members that write through a pointer. It uses the
// same viewport rectangle as the hit test, so both work from the same area for a given camera. A
// dead receiver yields a value-initialised Rectf.
Rectf GUIElement_GetScreenRect(MonoObject* self, MonoObject* camera)
{
    GUIElement* element = NativeOf<GUIElement>(self);
    return element != nullptr ? element->GetScreenRect(GetScreenViewportRect(ScriptingObjectToNative<Camera>(&camera)))
                              : Rectf{};
}

// As with the element hit test, z is dropped. No camera is passed here, and the element that the
// layer reports is wrapped for the script.
MonoObject* GUILayer_INTERNAL_CALL_HitTest(MonoObject* self, const Vector3f* position)
{
    GUILayer* layer = NativeOf<GUILayer>(self);
    if (layer == nullptr)
        return nullptr;
    return Wrap(layer->HitTest(Vector2f(position->x, position->y)));
}

// --- GUITexture ------------------------------------------------------------------------------

void GUITexture_INTERNAL_get_color(MonoObject* self, ColorRGBAf* out)
{
    if (GUITexture* element = NativeOf<GUITexture>(self))
        *out = element->GetColor();
}

void GUITexture_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
{
    if (GUITexture* element = NativeOf<GUITexture>(self))
        element->SetColor(*value);
}

MonoObject* GUITexture_get_texture(MonoObject* self)
{
    GUITexture* element = NativeOf<GUITexture>(self);
    return element != nullptr ? Wrap(element->GetTexture()) : nullptr;
}

// The texture is resolved to a native pointer here, whereas the font setters pass an instance ID.
// The result goes to SetTexture unchecked.
void GUITexture_set_texture(MonoObject* self, MonoObject* texture)
{
    if (GUITexture* element = NativeOf<GUITexture>(self))
        element->SetTexture(ScriptingObjectToNative<Texture>(&texture));
}

void GUITexture_INTERNAL_get_pixelInset(MonoObject* self, Rectf* out)
{
    if (GUITexture* element = NativeOf<GUITexture>(self))
        *out = element->GetPixelInset();
}

void GUITexture_INTERNAL_set_pixelInset(MonoObject* self, const Rectf* value)
{
    if (GUITexture* element = NativeOf<GUITexture>(self))
        element->SetPixelInset(*value);
}

// The returned RectOffset is a snapshot: changing it does not change the texture's borders until
// it is assigned back through GUITexture_set_border. A dead receiver or a missing RectOffset class
// gives null, and the test comes before the allocation so that no half-made object is created.
MonoObject* GUITexture_get_border(MonoObject* self)
{
    GUITexture* element = NativeOf<GUITexture>(self);
    MonoClass* klass = EngineClass("RectOffset");
    if (element == nullptr || klass == nullptr)
        return nullptr;
    // Made without its constructor: the new object owns a record of its own with the values.
    MonoObject* offset = mono_object_new(mono_domain_get(), klass);
    // The record has to be created before the borders can be written, since the object's
    // constructor, which would normally set it up, has not run.
    RectOffset* record = GUIRecordHandle<RectOffset>::Create(offset);
    record->m_Left = element->GetLeftBorder();
    record->m_Right = element->GetRightBorder();
    record->m_Top = element->GetTopBorder();
    record->m_Bottom = element->GetBottomBorder();
    return offset;
}

void GUITexture_set_border(MonoObject* self, MonoObject* offset)
{
    GUITexture* element = NativeOf<GUITexture>(self);
    if (element == nullptr)
        return;
    // The argument is checked as strictly as the receiver: a RectOffset with no usable record
    // raises. Since a dead receiver has already returned, one call does not try to raise for both.
    RectOffset* record = GUIRecordHandle<RectOffset>::OrRaise(offset);
    if (record == nullptr)
        return;
    // The order is left, right, top, bottom, the same as in GUITexture_get_border. All four are
    // plain values of one kind, so a swap would compile without complaint.
    element->SetBorders(record->m_Left, record->m_Right, record->m_Top, record->m_Bottom);
}

// --- GUIText ---------------------------------------------------------------------------------

MonoString* GUIText_get_text(MonoObject* self)
{
    GUIText* text = NativeOf<GUIText>(self);
    return text != nullptr ? NewScriptingStringFromStdString(text->GetText()) : nullptr;
}

void GUIText_set_text(MonoObject* self, MonoString* value)
{
    if (GUIText* text = NativeOf<GUIText>(self))
        text->SetText(value != nullptr ? ScriptingStringToUTF8(value) : std::string());
}

// Reading this property can change the text. It starts from the text's own material, or the
// built-in Font.mat if there is none, asks for an instance tied to this text's instance ID, and
// stores that instance on the text. A script that then edits the returned material edits the one
// the text now holds.
MonoObject* GUIText_get_material(MonoObject* self)
{
    GUIText* text = NativeOf<GUIText>(self);
    if (text == nullptr)
        return nullptr;
    Material* material = text->GetMaterial();
    if (material == nullptr)
        material = ResourceManager::GetBuiltinResource<Material>("Font.mat");
    // With no material anywhere there is nothing to hand out: null, and nothing is stored (a
    // copy of the default material would make the text draw with it from then on).
    if (material == nullptr)
        return nullptr;
    // GetInstantiated may hand back the material it was given. Storing happens only for a
    // different, non-null object, so in that case the text is left as it was.
    Material* instance = Material::GetInstantiated(material, text->GetInstanceID(), true);
    if (instance != nullptr && instance != material)
        text->SetMaterial(instance);
    return Wrap(instance);
}

// Assigns the given material as it is and makes no copy; an instance is requested only when the
// property is read.
void GUIText_set_material(MonoObject* self, MonoObject* material)
{
    if (GUIText* text = NativeOf<GUIText>(self))
        text->SetMaterial(ScriptingObjectToNative<Material>(&material));
}

// Like the colour getters, this leaves *out untouched when the receiver is dead.
void GUIText_Internal_GetPixelOffset(MonoObject* self, Vector2f* out)
{
    if (GUIText* text = NativeOf<GUIText>(self))
        *out = text->GetPixelOffset();
}

void GUIText_INTERNAL_CALL_Internal_SetPixelOffset(MonoObject* self, const Vector2f* value)
{
    if (GUIText* text = NativeOf<GUIText>(self))
        text->SetPixelOffset(*value);
}

MonoObject* GUIText_get_font(MonoObject* self)
{
    GUIText* text = NativeOf<GUIText>(self);
    return text != nullptr ? Wrap(text->GetFont()) : nullptr;
}

void GUIText_set_font(MonoObject* self, MonoObject* font)
{
    if (GUIText* text = NativeOf<GUIText>(self))
        text->SetFontID(InstanceIDOf(font));
}

// Same scheme as TextMeshGet, for GUIText: one instantiation per property, with zero as the answer
// for a dead receiver.
template <class Value, Value (GUIText::*Get)() const>
Value GUITextGet(MonoObject* self)
{
    GUIText* text = NativeOf<GUIText>(self);
    return text != nullptr ? (text->*Get)() : Value();
}

template <class Value, void (GUIText::*Set)(Value)>
void GUITextSet(MonoObject* self, Value value)
{
    if (GUIText* text = NativeOf<GUIText>(self))
        (text->*Set)(value);
}

int GUIText_get_alignment(MonoObject* self)
{
    GUIText* text = NativeOf<GUIText>(self);
    return text != nullptr ? text->GetAlignment() : 0;
}

void GUIText_set_alignment(MonoObject* self, int value)
{
    if (GUIText* text = NativeOf<GUIText>(self))
        text->SetAlignment(static_cast<int16_t>(value));
}

int GUIText_get_anchor(MonoObject* self)
{
    GUIText* text = NativeOf<GUIText>(self);
    return text != nullptr ? text->GetAnchor() : 0;
}

void GUIText_set_anchor(MonoObject* self, int value)
{
    if (GUIText* text = NativeOf<GUIText>(self))
        text->SetAnchor(static_cast<int16_t>(value));
}

MonoBoolean GUIText_get_richText(MonoObject* self)
{
    GUIText* text = NativeOf<GUIText>(self);
    return text != nullptr && text->GetRichText();
}

void GUIText_set_richText(MonoObject* self, MonoBoolean value)
{
    if (GUIText* text = NativeOf<GUIText>(self))
        text->SetRichText(value != 0);
}

void GUIText_INTERNAL_get_color(MonoObject* self, ColorRGBAf* out)
{
    if (GUIText* text = NativeOf<GUIText>(self))
        *out = ToColor(text->GetColor());
}

// Rounds and clamps through bytes just as the TextMesh colour does, so out-of-range channels are
// not kept.
void GUIText_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
{
    if (GUIText* text = NativeOf<GUIText>(self))
        text->SetColor(ToColor32(*value));
}

// --- Font ------------------------------------------------------------------------------------

// The managed CharacterInfo, field by field.
struct ManagedCharacterInfo
{
    // Array elements are copied to and from this struct as raw bytes, with its size as the stride.
    // Field order, types and padding must therefore match the managed struct exactly; changing one
    // side alone would shift every later field and every later element.
    int32_t codePoint;
    Rectf texRect;
    Rectf vertRect;
    float advance;
    int32_t glyphSize;
    int32_t glyphStyle;
    MonoBoolean isFlipped;
};

// Here self has no native object yet, so it is not converted with NativeOf; it is the object the
// new font gets attached to. The font is reset and awakened before it is named, and the wrapper is
// connected last, so the managed object is tied to a font that is already set up. If creation
// fails, self stays unconnected. A null name becomes an empty one.
void Font_Internal_CreateFont(MonoObject* self, MonoString* name)
{
    Font* font = CreateObjectFromCode<Font>(kMemFont);
    if (font == nullptr)
        return;
    font->Reset();
    font->AwakeAfterLoad(0);
    // Kept in a named local so that the pointer from c_str() stays valid during SetName.
    const std::string utf8 = name != nullptr ? ScriptingStringToUTF8(name) : std::string();
    font->SetName(utf8.c_str());
    if (self != nullptr)
        ConnectManagedWrapper(self, *font);
}

MonoObject* Font_get_material(MonoObject* self)
{
    Font* font = NativeOf<Font>(self);
    return font != nullptr ? Wrap(font->GetMaterial()) : nullptr;
}

// Passes the material by instance ID, with 0 for null, in contrast to GUIText_set_material, which
// resolves the pointer.
void Font_set_material(MonoObject* self, MonoObject* material)
{
    if (Font* font = NativeOf<Font>(self))
        font->SetMaterialID(InstanceIDOf(material));
}

// The character is a single UTF-16 unit, so a code point above 0xFFFF cannot be asked for in one
// call.
MonoBoolean Font_HasCharacter(MonoObject* self, uint16_t c)
{
    Font* font = NativeOf<Font>(self);
    return font != nullptr && font->HasCharacter(c);
}

MonoArray* Font_get_fontNames(MonoObject* self)
{
    Font* font = NativeOf<Font>(self);
    if (font == nullptr)
        return nullptr;
    const std::vector<std::string>& names = font->GetFontNames();
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), names.size());
    // The elements are object references, so they are stored with mono_array_setref, which tells
    // the garbage collector about each write. A raw copy, as used for CharacterInfo below, would
    // bypass that.
    for (size_t i = 0; i < names.size(); ++i)
        mono_array_setref(array, i, NewScriptingStringFromStdString(names[i]));
    return array;
}

void Font_set_fontNames(MonoObject* self, MonoArray* names)
{
    Font* font = NativeOf<Font>(self);
    if (font == nullptr)
        return;
    std::vector<std::string> list;
    // A null array counts as length 0, so it replaces the font's names with an empty list instead
    // of leaving them alone.
    const size_t count = names != nullptr ? GetScriptingArrayLength(names) : 0;
    for (size_t i = 0; i < count; ++i)
    {
        auto* element = reinterpret_cast<MonoString*>(GetScriptingArrayElement(names, i));
        // A null element becomes an empty string instead of being skipped, so positions and count
        // are preserved: {"A", null, "B"} arrives as {"A", "", "B"}.
        list.push_back(element != nullptr ? ScriptingStringToUTF8(element) : std::string());
    }
    font->SetFontNames(list);
}

// Builds a managed array with one element per native character record, in the same order. A font
// without records gives an empty array; null is returned for a dead receiver or when the
// CharacterInfo class is not found.
MonoArray* Font_get_characterInfo(MonoObject* self)
{
    Font* font = NativeOf<Font>(self);
    MonoClass* klass = EngineClass("CharacterInfo");
    if (font == nullptr || klass == nullptr)
        return nullptr;
    const std::vector<CharacterInfo>& rects = font->GetCharacterRects();
    MonoArray* array = mono_array_new(mono_domain_get(), klass, rects.size());
    for (size_t i = 0; i < rects.size(); ++i)
    {
        const CharacterInfo& r = rects[i];
        // The values follow the declaration order of ManagedCharacterInfo, where uv fills texRect
        // and comes before vert. Both are rectangles, so exchanging them would still compile. The
        // cast on index is needed because braces reject an implicit unsigned-to-signed narrowing.
        const ManagedCharacterInfo info{static_cast<int32_t>(r.index), r.uv, r.vert, r.width, r.size, r.style,
                                        r.flipped};
        // A byte copy is enough because the struct holds numbers and rectangles but no managed
        // references, so the garbage collector need not be told.
        std::memcpy(mono_array_addr_with_size(array, sizeof(ManagedCharacterInfo), i), &info, sizeof(info));
    }
    return array;
}

// Reverse of Font_get_characterInfo: it replaces the font's whole record list and does not merge.
// A null or empty array therefore sets an empty list.
void Font_set_characterInfo(MonoObject* self, MonoArray* infos)
{
    Font* font = NativeOf<Font>(self);
    if (font == nullptr)
        return;
    const size_t count = infos != nullptr ? GetScriptingArrayLength(infos) : 0;
    std::vector<CharacterInfo> rects(count);
    for (size_t i = 0; i < count; ++i)
    {
        // Each element is copied into a local before its fields are read, so the managed memory is
        // never accessed through a native struct pointer.
        ManagedCharacterInfo info;
        std::memcpy(&info, mono_array_addr_with_size(infos, sizeof(ManagedCharacterInfo), i), sizeof(info));
        CharacterInfo& r = rects[i];
        r.index = static_cast<unsigned int>(info.codePoint);
        r.uv = info.texRect;
        r.vert = info.vertRect;
        r.width = info.advance;
        r.size = info.glyphSize;
        r.style = info.glyphStyle;
        // Any nonzero managed byte counts as true.
        r.flipped = info.isFlipped != 0;
    }
    font->SetCharacterRects(rects);
}

void Font_RequestCharactersInTexture(MonoObject* self, MonoString* characters, int size, int style)
{
    Font* font = NativeOf<Font>(self);
    // A null string is quietly ignored, but the receiver has been converted first, so a dead font
    // raises even then.
    if (font == nullptr || characters == nullptr)
        return;
    // The length counts UTF-16 units, not characters: a code point outside the basic plane takes
    // two, for example 3 for one such character followed by one letter.
    const UTF16String text(reinterpret_cast<const uint16_t*>(mono_string_chars(characters)),
                           mono_string_length(characters));
    font->RequestCharacters(text.GetText(), text.GetLength(), size, style);
}

// Looks up one glyph for an exact character, size and style. False means that combination is not
// available, and *info is then left unwritten, so the caller must not use it. It does not request
// the glyph; that is the job of Font_RequestCharactersInTexture.
MonoBoolean Font_GetCharacterInfo(MonoObject* self, uint16_t ch, ManagedCharacterInfo* info, int size, int style)
{
    Font* font = NativeOf<Font>(self);
    if (font == nullptr || !font->HasCharacterInfo(ch, size, style))
        return false;
    Rectf vert, uv;
    // The render call fills a native bool, so a local is used and then converted to the
    // MonoBoolean field.
    bool flipped = false;
    font->GetCharacterRenderInfo(ch, size, style, vert, uv, flipped);
    info->codePoint = ch;
    info->glyphSize = size;
    info->glyphStyle = style;
    info->vertRect = vert;
    info->texRect = uv;
    info->isFlipped = flipped;
    // The advance is not among the values GetCharacterRenderInfo fills, so it is fetched
    // separately with the same character, size and style.
    info->advance = font->GetCharacterWidth(ch, size, style);
    return true;
}

// CLASS and MEMBER must be string literals, because they are joined at compile time: "TextMesh"
// and "get_text" give "VortaEngine.TextMesh::get_text". The cast to const void* discards the
// function's signature, so the compiler cannot notice a mismatch with the managed declaration;
// parameters and return type have to be kept in step by hand.
#define ADD(CLASS, MEMBER, FUNCTION) Add("VortaEngine." CLASS "::" MEMBER, reinterpret_cast<const void*>(&FUNCTION))
} // namespace

// The names are the contract with the managed assembly: each must equal the managed class and
// method name. A new member needs both a function above and a line here.
void RegisterTextBindings()
{
    ADD("TextMesh", "get_text", TextMesh_get_text);
    ADD("TextMesh", "set_text", TextMesh_set_text);
    ADD("TextMesh", "get_font", TextMesh_get_font);
    ADD("TextMesh", "set_font", TextMesh_set_font);
    // Template instantiations stand in parentheses because the preprocessor would otherwise split
    // them at the comma and see too many macro arguments.
    ADD("TextMesh", "get_fontSize", (TextMeshGet<int, &TextMesh::GetFontSize>));
    ADD("TextMesh", "set_fontSize", (TextMeshSet<int, &TextMesh::SetFontSize>));
    ADD("TextMesh", "get_fontStyle", (TextMeshGet<int, &TextMesh::GetFontStyle>));
    ADD("TextMesh", "set_fontStyle", (TextMeshSet<int, &TextMesh::SetFontStyle>));
    ADD("TextMesh", "get_offsetZ", (TextMeshGet<float, &TextMesh::GetOffsetZ>));
    ADD("TextMesh", "set_offsetZ", (TextMeshSet<float, &TextMesh::SetOffsetZ>));
    ADD("TextMesh", "get_alignment", TextMesh_get_alignment);
    ADD("TextMesh", "set_alignment", TextMesh_set_alignment);
    ADD("TextMesh", "get_anchor", TextMesh_get_anchor);
    ADD("TextMesh", "set_anchor", TextMesh_set_anchor);
    ADD("TextMesh", "get_characterSize", (TextMeshGet<float, &TextMesh::GetCharacterSize>));
    ADD("TextMesh", "set_characterSize", (TextMeshSet<float, &TextMesh::SetCharacterSize>));
    ADD("TextMesh", "get_lineSpacing", (TextMeshGet<float, &TextMesh::GetLineSpacing>));
    ADD("TextMesh", "set_lineSpacing", (TextMeshSet<float, &TextMesh::SetLineSpacing>));
    ADD("TextMesh", "get_tabSize", (TextMeshGet<float, &TextMesh::GetTabSize>));
    ADD("TextMesh", "set_tabSize", (TextMeshSet<float, &TextMesh::SetTabSize>));
    ADD("TextMesh", "get_richText", TextMesh_get_richText);
    ADD("TextMesh", "set_richText", TextMesh_set_richText);
    ADD("TextMesh", "INTERNAL_get_color", TextMesh_INTERNAL_get_color);
    ADD("TextMesh", "INTERNAL_set_color", TextMesh_INTERNAL_set_color);

    ADD("GUIElement", "INTERNAL_CALL_HitTest", GUIElement_INTERNAL_CALL_HitTest);
    ADD("GUIElement", "GetScreenRect", GUIElement_GetScreenRect);

    ADD("GUITexture", "INTERNAL_get_color", GUITexture_INTERNAL_get_color);
    ADD("GUITexture", "INTERNAL_set_color", GUITexture_INTERNAL_set_color);
    ADD("GUITexture", "get_texture", GUITexture_get_texture);
    ADD("GUITexture", "set_texture", GUITexture_set_texture);
    ADD("GUITexture", "INTERNAL_get_pixelInset", GUITexture_INTERNAL_get_pixelInset);
    ADD("GUITexture", "INTERNAL_set_pixelInset", GUITexture_INTERNAL_set_pixelInset);
    ADD("GUITexture", "get_border", GUITexture_get_border);
    ADD("GUITexture", "set_border", GUITexture_set_border);

    ADD("GUIText", "get_text", GUIText_get_text);
    ADD("GUIText", "set_text", GUIText_set_text);
    ADD("GUIText", "get_material", GUIText_get_material);
    ADD("GUIText", "set_material", GUIText_set_material);
    ADD("GUIText", "Internal_GetPixelOffset", GUIText_Internal_GetPixelOffset);
    ADD("GUIText", "INTERNAL_CALL_Internal_SetPixelOffset", GUIText_INTERNAL_CALL_Internal_SetPixelOffset);
    ADD("GUIText", "get_font", GUIText_get_font);
    ADD("GUIText", "set_font", GUIText_set_font);
    ADD("GUIText", "get_alignment", GUIText_get_alignment);
    ADD("GUIText", "set_alignment", GUIText_set_alignment);
    ADD("GUIText", "get_anchor", GUIText_get_anchor);
    ADD("GUIText", "set_anchor", GUIText_set_anchor);
    ADD("GUIText", "get_lineSpacing", (GUITextGet<float, &GUIText::GetLineSpacing>));
    ADD("GUIText", "set_lineSpacing", (GUITextSet<float, &GUIText::SetLineSpacing>));
    ADD("GUIText", "get_tabSize", (GUITextGet<float, &GUIText::GetTabSize>));
    ADD("GUIText", "set_tabSize", (GUITextSet<float, &GUIText::SetTabSize>));
    ADD("GUIText", "get_fontSize", (GUITextGet<int, &GUIText::GetFontSize>));
    ADD("GUIText", "set_fontSize", (GUITextSet<int, &GUIText::SetFontSize>));
    ADD("GUIText", "get_fontStyle", (GUITextGet<int, &GUIText::GetFontStyle>));
    ADD("GUIText", "set_fontStyle", (GUITextSet<int, &GUIText::SetFontStyle>));
    ADD("GUIText", "get_richText", GUIText_get_richText);
    ADD("GUIText", "set_richText", GUIText_set_richText);
    ADD("GUIText", "INTERNAL_get_color", GUIText_INTERNAL_get_color);
    ADD("GUIText", "INTERNAL_set_color", GUIText_INTERNAL_set_color);

    ADD("Font", "Internal_CreateFont", Font_Internal_CreateFont);
    ADD("Font", "get_material", Font_get_material);
    ADD("Font", "set_material", Font_set_material);
    ADD("Font", "HasCharacter", Font_HasCharacter);
    ADD("Font", "get_fontNames", Font_get_fontNames);
    ADD("Font", "set_fontNames", Font_set_fontNames);
    ADD("Font", "get_characterInfo", Font_get_characterInfo);
    ADD("Font", "set_characterInfo", Font_set_characterInfo);
    ADD("Font", "RequestCharactersInTexture", Font_RequestCharactersInTexture);
    ADD("Font", "GetCharacterInfo", Font_GetCharacterInfo);

    ADD("GUILayer", "INTERNAL_CALL_HitTest", GUILayer_INTERNAL_CALL_HitTest);
}
