/*
 * Joins managed styles, style states and rectangle offsets to their native records, and runs the
 * native drawing and measuring of GUI controls. Calls arrive either with a managed object,
 * resolved through GUIRecordHandle, or with a raw style address, checked by StyleOrRaise; on
 * failure both routes raise and fall back to a neutral result. Drawing and measuring turn the
 * managed content into a shared native record just before the style uses it. Setters of
 * layout-relevant fields report the change, and the automatic layout reads the style's metrics and
 * the address of the style revision here.
 */
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Bindings/GUIContentConversion.h"
#include "Runtime/Bindings/InternalCalls.h"
#include "Runtime/Bindings/OwnedNativeRecord.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Textures/Texture2D.h"

#include <mono/metadata/object.h>

#include <cstdint>
#include <vector>

// VortaEngine.RectOffset, VortaEngine.GUIStyleState and VortaEngine.GUIStyle: each managed object
// points through its first field at a native record, its own or one inside a style. Also the
// GUI's native controls (VortaEngine.GUI) that draw with a style, and the GUIContent conversion.

namespace
{
// These counts bound the index checks and size the tables in StateAt and OffsetAt. The error
// messages spell the ranges out as 0 to 7 and 0 to 3, so a change here must reach them too.
constexpr int kStyleStateCount = 8;
constexpr int kRectOffsetCount = 4;

// Two floats, x first, laid out like the managed vector that is passed by address.
struct GUIVector2
{
    float x;
    float y;
};

// Filled by the managed side and passed by address, so field order and sizes must match its
// record. The flags are four-byte integers, not one-byte booleans, and are tested against 0 when
// used.
struct DrawArguments
{
    GUIStyle* target;
    Rectf position;
    int isHover;
    int isActive;
    int on;
    int hasKeyboardFocus;
};

// The counterpart of DrawArguments for text with a selection, under the same layout rule. The
// target comes first in both.
struct DrawWithTextSelectionArguments
{
    GUIStyle* target;
    Rectf position;
    int firstPos;
    int lastPos;
    ColorRGBAf cursorColor;
    ColorRGBAf selectionColor;
    int isHover;
    int isActive;
    int on;
    int hasKeyboardFocus;
    int drawSelectionAsComposition;
};

// Gives the managed object a native record of its own. One template serves RectOffset,
// GUIStyleState and GUIStyle, and each instance is registered as that class's Init.
template <class Record>
void InitRecord(MonoObject* self)
{
    GUIRecordHandle<Record>::Create(self);
}

// The counterpart of InitRecord, registered as Cleanup for the same three classes.
template <class Record>
void CleanupRecord(MonoObject* self)
{
    GUIRecordHandle<Record>::Destroy(self);
}

// The shared native contents: one for every conversion, a second for prefix labels. Their texts
// are views of buffers of their own, which keep their memory from one control to the next.
GUIContent s_Content;
// Being separate, it lets a prefix label be converted without disturbing what s_Content holds.
GUIContent s_PrefixContent;

// Kept outside GUIContent on purpose: ConvertContent resets the whole content each time, and
// buffers stored inside it would lose their memory with every reset.
struct ContentBuffers
{
    std::vector<uint16_t> text;
    std::vector<uint16_t> tooltip;
};

// The content is recognised by its address. Whatever is not s_PrefixContent gets the general
// buffers, so a third shared content would need a branch and buffers of its own, or its text would
// overwrite that of s_Content.
ContentBuffers& BuffersOf(const GUIContent& content)
{
    static ContentBuffers s_Buffers;
    static ContentBuffers s_PrefixBuffers;
    return &content == &s_PrefixContent ? s_PrefixBuffers : s_Buffers;
}

// The fields of the managed content class, looked up by name once per class (every control
// converts its content).
// Offsets into the object (header included) of the three reference fields.
struct ContentFields
{
    MonoClass* klass = nullptr;
    uint32_t text = 0;
    uint32_t tooltip = 0;
    uint32_t image = 0;
};

// Remembers one class at a time. Content of another class, such as a subclass, replaces the entry,
// so alternating between two classes repeats the lookup on each call. The fields are found by
// their managed names, which therefore cannot be renamed on one side alone.
const ContentFields& FieldsOf(MonoObject* content)
{
    static ContentFields s_Fields;
    MonoClass* klass = mono_object_get_class(content);
    // The remembered class starts as null, so the first content fills the offsets.
    if (s_Fields.klass != klass)
    {
        s_Fields.klass = klass;
        s_Fields.text = mono_field_get_offset(mono_class_get_field_from_name(klass, "m_Text"));
        s_Fields.tooltip = mono_field_get_offset(mono_class_get_field_from_name(klass, "m_Tooltip"));
        s_Fields.image = mono_field_get_offset(mono_class_get_field_from_name(klass, "m_Image"));
    }
    return s_Fields;
}

// Reads a reference field straight out of the object. The offset is in bytes, hence the char
// pointer, and nothing verifies that the field really holds a T.
template <class T>
T* ReferenceAt(MonoObject* object, uint32_t offset)
{
    return *reinterpret_cast<T**>(reinterpret_cast<char*>(object) + offset);
}

// The string field's characters copied into the buffer (the managed string may move), and the
// target made a view of them.
void CopyString(MonoObject* content, uint32_t offset, std::vector<uint16_t>& buffer, UTF16String& target)
{
    MonoString* text = ReferenceAt<MonoString>(content, offset);
    const int length = text != nullptr ? mono_string_length(text) : 0;
    // Leaves the target alone, which means empty, because ConvertContent has just reset it. The
    // buffer may still hold older text, but no view points to it.
    if (length <= 0)
        return;
    const auto* chars = reinterpret_cast<const uint16_t*>(mono_string_chars(text));
    // assign reuses the memory the vector already has when the new text fits.
    buffer.assign(chars, chars + length);
    // The view is taken after the copy because assign may move the buffer. It holds until the next
    // text is copied into the same buffer.
    target.Borrow(buffer.data(), length);
}

// The managed content in a shared native record; a null content is a warning and empty.
GUIContent& ConvertContent(MonoObject* managed, GUIContent& out)
{
    // Clearing first keeps the previous control's text, tooltip and image from showing through
    // where this content has none.
    out = GUIContent();
    if (managed == nullptr)
    {
        VORTA_WARNING("GUIContent is null. Use GUIContent.none.");
        return out;
    }
    // Offsets are fetched per content, since the object may be of another class than the last one.
    const ContentFields& fields = FieldsOf(managed);
    ContentBuffers& buffers = BuffersOf(out);
    CopyString(managed, fields.text, buffers.text, out.text);
    CopyString(managed, fields.tooltip, buffers.tooltip, out.tooltip);
    MonoObject* image = ReferenceAt<MonoObject>(managed, fields.image);
    // The image is stored as an instance ID, not a pointer. Without an image, or without a native
    // texture behind it, the ID keeps the value the reset gave it.
    if (Texture* texture = image != nullptr ? ScriptingObjectToNative<Texture>(&image) : nullptr)
        out.image = texture->GetInstanceID();
    return out;
}

// For calls that receive a style's address instead of its managed object. Zero raises a null
// reference exception; any other value is taken as a style without further checks.
GUIStyle* StyleOrRaise(intptr_t address)
{
    if (address == 0)
        RaiseNullReferenceExceptionNoMessage();
    // For address 0 this yields null, which is why the callers still test the result after the
    // raise.
    return reinterpret_cast<GUIStyle*>(address);
}

// RectOffset.
template <int32_t RectOffset::*Field>
int RectOffset_Get(MonoObject* self)
{
    // The field is a template argument, so each of the four sides gets a function, and thus an
    // address, of its own to register. A missing record raises and reads as 0.
    RectOffset* record = GUIRecordHandle<RectOffset>::OrRaise(self);
    return record != nullptr ? record->*Field : 0;
}

// Writes through to whatever record the managed object points at, either its own or one embedded
// in a style.
template <int32_t RectOffset::*Field>
void RectOffset_Set(MonoObject* self, int value)
{
    if (RectOffset* record = GUIRecordHandle<RectOffset>::OrRaise(self))
    {
        // The record may be a style's margin or padding.
        record->*Field = value;
        NoteGUIStyleChanged();
    }
}

// A derived value without a setter: the record computes it from its sides.
int RectOffset_get_horizontal(MonoObject* self)
{
    RectOffset* record = GUIRecordHandle<RectOffset>::OrRaise(self);
    return record != nullptr ? record->GetHorizontal() : 0;
}

int RectOffset_get_vertical(MonoObject* self)
{
    RectOffset* record = GUIRecordHandle<RectOffset>::OrRaise(self);
    return record != nullptr ? record->GetVertical() : 0;
}

// Works on the rectangle passed in and returns a new one; the script's rectangle is not modified.
// Without a record the result is a default rectangle.
Rectf RectOffset_Add(MonoObject* self, const Rectf* rect)
{
    RectOffset* record = GUIRecordHandle<RectOffset>::OrRaise(self);
    return record != nullptr ? record->Add(*rect) : Rectf();
}

Rectf RectOffset_Remove(MonoObject* self, const Rectf* rect)
{
    RectOffset* record = GUIRecordHandle<RectOffset>::OrRaise(self);
    return record != nullptr ? record->Remove(*rect) : Rectf();
}

// GUIStyleState.
void GUIStyleState_SetBackgroundInternal(MonoObject* self, MonoObject* texture)
{
    GUIStyleState* record = GUIRecordHandle<GUIStyleState>::OrRaise(self);
    if (record == nullptr)
        return;
    Texture2D* native = texture != nullptr ? ScriptingObjectToNative<Texture2D>(&texture) : nullptr;
    // ID 0 stands for no background, and GUIStyleState_GetBackgroundInternal reads it back as
    // null.
    record->m_Background.SetInstanceID(native != nullptr ? native->GetInstanceID() : 0);
}

MonoObject* GUIStyleState_GetBackgroundInternal(MonoObject* self)
{
    GUIStyleState* record = GUIRecordHandle<GUIStyleState>::OrRaise(self);
    if (record == nullptr || record->m_Background.GetInstanceID() == 0)
        return nullptr;
    // The state holds just an ID, so reading the background may have to load the texture. If it
    // cannot be found, the script gets null.
    Object* texture = Object::FindOrLoadThreadSafe(record->m_Background.GetInstanceID());
    return texture != nullptr ? GetManagedWrapperForObject(texture) : nullptr;
}

// When the record is missing, `out` is left as the caller had it.
void GUIStyleState_GetTextColor(MonoObject* self, ColorRGBAf* out)
{
    if (GUIStyleState* record = GUIRecordHandle<GUIStyleState>::OrRaise(self))
        *out = record->m_TextColor;
}

void GUIStyleState_SetTextColor(MonoObject* self, const ColorRGBAf* value)
{
    if (GUIStyleState* record = GUIRecordHandle<GUIStyleState>::OrRaise(self))
        record->m_TextColor = *value;
}

// GUIStyle.
void GUIStyle_InitCopy(MonoObject* self, MonoObject* other)
{
    // The source is checked before self is touched, so a bad source leaves self's record
    // unchanged.
    GUIStyle* source = GUIRecordHandle<GUIStyle>::OrRaise(other);
    if (source == nullptr)
        return;
    // Self gets a style record of its own, so later changes to either style's fields do not show
    // in the other.
    GUIRecordHandle<GUIStyle>::Set(self, new GUIStyle(*source));
}

MonoString* GUIStyle_get_name(MonoObject* self)
{
    GUIStyle* style = GUIRecordHandle<GUIStyle>::OrRaise(self);
    return style != nullptr ? NewScriptingStringFromStdString(style->m_Name) : nullptr;
}

// A null name is stored as an empty one.
void GUIStyle_set_name(MonoObject* self, MonoString* name)
{
    if (GUIStyle* style = GUIRecordHandle<GUIStyle>::OrRaise(self))
        style->m_Name = name != nullptr ? ScriptingStringToUTF8(name) : std::string();
}

// The index order is a contract with the managed side: 0 normal, 1 hover, 2 active, 3 focused,
// then the On variants in the same order. An On state is therefore its base plus 4, so 5 is
// on-hover. The caller must have checked the range.
GUIStyleState* StateAt(GUIStyle& style, int index)
{
    GUIStyleState* states[kStyleStateCount] = {&style.m_Normal,   &style.m_Hover,   &style.m_Active,
                                               &style.m_Focused,  &style.m_OnNormal, &style.m_OnHover,
                                               &style.m_OnActive, &style.m_OnFocused};
    return states[index];
}

// Again a fixed order: 0 border, 1 margin, 2 padding, 3 overflow. The index must already be within
// range.
RectOffset* OffsetAt(GUIStyle& style, int index)
{
    RectOffset* offsets[kRectOffsetCount] = {&style.m_Border, &style.m_Margin, &style.m_Padding, &style.m_Overflow};
    return offsets[index];
}

// An index outside the record would address past it: refused.
intptr_t GUIStyle_GetStyleStatePtr(MonoObject* self, int index)
{
    GUIStyle* style = GUIRecordHandle<GUIStyle>::OrRaise(self);
    if (style == nullptr)
        return 0;
    // Checked before StateAt, which indexes its table without a test of its own.
    if (index < 0 || index >= kStyleStateCount)
    {
        RaiseArgumentException("Style state index %d is outside 0 to 7", index);
        return 0;
    }
    // The address points into the style itself. It is no separate allocation, so it is valid only
    // as long as the style's record and must not be freed on its own.
    return reinterpret_cast<intptr_t>(StateAt(*style, index));
}

// Copies the whole state by value, so the source can change or go away afterwards. Checks run in
// the order style, index, source, and the first to fail decides which exception is raised.
void GUIStyle_AssignStyleState(MonoObject* self, int index, intptr_t source)
{
    GUIStyle* style = GUIRecordHandle<GUIStyle>::OrRaise(self);
    if (style == nullptr)
        return;
    if (index < 0 || index >= kStyleStateCount)
    {
        RaiseArgumentException("Style state index %d is outside 0 to 7", index);
        return;
    }
    // The source arrives as a raw address, and zero is the one bad value that can be recognised.
    if (source == 0)
    {
        RaiseNullReferenceExceptionNoMessage();
        return;
    }
    *StateAt(*style, index) = *reinterpret_cast<const GUIStyleState*>(source);
}

// Works like GUIStyle_GetStyleStatePtr: the result lies inside the style and shares its lifetime.
// A RectOffset object wrapping it edits the style directly.
intptr_t GUIStyle_GetRectOffsetPtr(MonoObject* self, int index)
{
    GUIStyle* style = GUIRecordHandle<GUIStyle>::OrRaise(self);
    if (style == nullptr)
        return 0;
    if (index < 0 || index >= kRectOffsetCount)
    {
        RaiseArgumentException("Rectangle offset index %d is outside 0 to 3", index);
        return 0;
    }
    return reinterpret_cast<intptr_t>(OffsetAt(*style, index));
}

// Copies the four sides into the style; the source record stays independent of it.
void GUIStyle_AssignRectOffset(MonoObject* self, int index, intptr_t source)
{
    GUIStyle* style = GUIRecordHandle<GUIStyle>::OrRaise(self);
    if (style == nullptr)
        return;
    if (index < 0 || index >= kRectOffsetCount)
    {
        RaiseArgumentException("Rectangle offset index %d is outside 0 to 3", index);
        return;
    }
    if (source == 0)
    {
        RaiseNullReferenceExceptionNoMessage();
        return;
    }
    *OffsetAt(*style, index) = *reinterpret_cast<const RectOffset*>(source);
    // Margin and padding feed the layout metrics below. Border and overflow go through the same
    // line and are reported as well.
    NoteGUIStyleChanged();
}

// The field is fixed at compile time, so each property has its own function to register. A missing
// record raises and reads as T(), which is 0 for the int32_t and float fields used here.
template <class T, T GUIStyle::*Field>
T GUIStyle_Get(MonoObject* self)
{
    GUIStyle* style = GUIRecordHandle<GUIStyle>::OrRaise(self);
    return style != nullptr ? style->*Field : T();
}

// Each successful call reports a change, even if the value is the one already stored. Values are
// not checked for range.
template <class T, T GUIStyle::*Field>
void GUIStyle_Set(MonoObject* self, T value)
{
    if (GUIStyle* style = GUIRecordHandle<GUIStyle>::OrRaise(self))
    {
        style->*Field = value;
        NoteGUIStyleChanged();
    }
}

// Separate from GUIStyle_Get because the native bool has to cross as a MonoBoolean.
template <bool GUIStyle::*Field>
MonoBoolean GUIStyle_GetBool(MonoObject* self)
{
    GUIStyle* style = GUIRecordHandle<GUIStyle>::OrRaise(self);
    // Groups as (style exists and field set) ? 1 : 0, so the field is not read when the style is
    // missing.
    return style != nullptr && style->*Field ? 1 : 0;
}

template <bool GUIStyle::*Field>
void GUIStyle_SetBool(MonoObject* self, MonoBoolean value)
{
    if (GUIStyle* style = GUIRecordHandle<GUIStyle>::OrRaise(self))
    {
        // Normalises the incoming byte: any non-zero value is stored as true.
        style->*Field = value != 0;
        NoteGUIStyleChanged();
    }
}

// Returns its result through the pointer, which stays unwritten if the style is missing.
template <Vector2f GUIStyle::*Field>
void GUIStyle_GetVector(MonoObject* self, GUIVector2* out)
{
    if (GUIStyle* style = GUIRecordHandle<GUIStyle>::OrRaise(self))
        *out = GUIVector2{(style->*Field).x, (style->*Field).y};
}

// Reports no change, unlike GUIStyle_Set: the two offsets set this way are not among the layout
// metrics.
template <Vector2f GUIStyle::*Field>
void GUIStyle_SetVector(MonoObject* self, const GUIVector2* value)
{
    if (GUIStyle* style = GUIRecordHandle<GUIStyle>::OrRaise(self))
        style->*Field = Vector2f(value->x, value->y);
}

float GUIStyle_Internal_GetLineHeight(intptr_t target)
{
    GUIStyle* style = StyleOrRaise(target);
    return style != nullptr ? style->GetLineHeight() : 0.0F;
}

void GUIStyle_SetFontInternal(MonoObject* self, MonoObject* font)
{
    GUIStyle* style = GUIRecordHandle<GUIStyle>::OrRaise(self);
    if (style == nullptr)
        return;
    Font* native = font != nullptr ? ScriptingObjectToNative<Font>(&font) : nullptr;
    // As with a state's background, 0 means that no font is set, and GUIStyle_GetFontInternal
    // returns null for it.
    style->m_Font.SetInstanceID(native != nullptr ? native->GetInstanceID() : 0);
}

MonoObject* GUIStyle_GetFontInternal(MonoObject* self)
{
    GUIStyle* style = GUIRecordHandle<GUIStyle>::OrRaise(self);
    if (style == nullptr || style->m_Font.GetInstanceID() == 0)
        return nullptr;
    // The font is known by ID alone and may be loaded by this read.
    Object* font = Object::FindOrLoadThreadSafe(style->m_Font.GetInstanceID());
    return font != nullptr ? GetManagedWrapperForObject(font) : nullptr;
}

// Draws with the hover, active, on and focus flags supplied by the script. The content is
// converted after the style check, so a null style touches no shared state.
void GUIStyle_Internal_Draw(MonoObject* content, const DrawArguments* arguments)
{
    GUIStyle* style = StyleOrRaise(reinterpret_cast<intptr_t>(arguments->target));
    if (style == nullptr)
        return;
    style->Draw(arguments->position, ConvertContent(content, s_Content), arguments->isHover != 0,
                arguments->isActive != 0, arguments->on != 0, arguments->hasKeyboardFocus != 0);
}

// Takes a control ID in place of the separate hover, active and focus flags of
// GUIStyle_Internal_Draw.
void GUIStyle_Internal_Draw2(intptr_t target, const Rectf* position, MonoObject* content, int controlID, MonoBoolean on)
{
    if (GUIStyle* style = StyleOrRaise(target))
        style->DrawWithControlID(*position, ConvertContent(content, s_Content), controlID, on != 0);
}

// The same drawing as GUIStyle_Internal_Draw2, but through s_PrefixContent, so a label does not
// overwrite a content that was just converted for another control.
void GUIStyle_Internal_DrawPrefixLabel(intptr_t target, const Rectf* position, MonoObject* content, int controlID,
                                       MonoBoolean on)
{
    if (GUIStyle* style = StyleOrRaise(target))
        style->DrawWithControlID(*position, ConvertContent(content, s_PrefixContent), controlID, on != 0);
}

void GUIStyle_Internal_DrawCursor(intptr_t target, const Rectf* position, MonoObject* content, int index,
                                  const ColorRGBAf* cursorColor)
{
    if (GUIStyle* style = StyleOrRaise(target))
        style->DrawCursor(*position, ConvertContent(content, s_Content), index, *cursorColor);
}

void GUIStyle_Internal_DrawWithTextSelection(MonoObject* content, const DrawWithTextSelectionArguments* arguments)
{
    GUIStyle* style = StyleOrRaise(reinterpret_cast<intptr_t>(arguments->target));
    if (style == nullptr)
        return;
    // The order of arguments differs from the order of the fields: drawSelectionAsComposition is
    // last in the record but goes before the two positions here.
    style->DrawWithTextSelection(arguments->position, ConvertContent(content, s_Content), arguments->isHover != 0,
                                 arguments->isActive != 0, arguments->on != 0, arguments->hasKeyboardFocus != 0,
                                 arguments->drawSelectionAsComposition != 0, arguments->firstPos, arguments->lastPos,
                                 arguments->cursorColor, arguments->selectionColor);
}

// Gives the seconds since the last input, on the real-time clock: at 12.5 with the last input at
// 12.0 the result is 0.5. It is 0 when either manager is missing.
float GUIStyle_Internal_GetCursorFlashOffset()
{
    OnGUIManager* manager = GetOnGUIManager();
    TimeManager* time = GetTimeManagerPtr();
    if (manager == nullptr || time == nullptr)
        return 0.0F;
    return static_cast<float>(time->GetRealtimeSinceStartup()) - manager->GetLastInputTime();
}

// A null font is passed on as null.
void GUIStyle_SetDefaultFont(MonoObject* font)
{
    SetDefaultGUIStyleFont(font != nullptr ? ScriptingObjectToNative<Font>(&font) : nullptr);
}

// Maps a character index to a position; GUIStyle_Internal_GetCursorStringIndex goes the other way.
void GUIStyle_Internal_GetCursorPixelPosition(intptr_t target, const Rectf* position, MonoObject* content, int index,
                                              GUIVector2* out)
{
    GUIStyle* style = StyleOrRaise(target);
    if (style == nullptr)
        return;
    const Vector2f p = style->GetCursorPixelPosition(*position, ConvertContent(content, s_Content), index);
    *out = GUIVector2{p.x, p.y};
}

// Maps a point to a character index. A missing style raises and gives 0, the same number as the
// first position.
int GUIStyle_Internal_GetCursorStringIndex(intptr_t target, const Rectf* position, MonoObject* content,
                                           const GUIVector2* point)
{
    GUIStyle* style = StyleOrRaise(target);
    return style != nullptr
               ? style->GetCursorStringIndex(*position, ConvertContent(content, s_Content), Vector2f(point->x, point->y))
               : 0;
}

// Takes a plain string instead of a GUIContent, so the shared contents are not involved. A null
// text gives 0 without raising, while a null style raises.
int GUIStyle_Internal_GetNumCharactersThatFitWithinWidth(intptr_t target, MonoString* text, float width)
{
    GUIStyle* style = StyleOrRaise(target);
    if (style == nullptr || text == nullptr)
        return 0;
    const UTF16String view(reinterpret_cast<const uint16_t*>(mono_string_chars(text)), mono_string_length(text));
    return style->GetNumCharactersThatFitWithinWidth(view, width);
}

// The content is converted anew on each call, so measuring and then drawing the same control
// converts it twice.
void GUIStyle_Internal_CalcSize(intptr_t target, MonoObject* content, GUIVector2* out)
{
    GUIStyle* style = StyleOrRaise(target);
    if (style == nullptr)
        return;
    const Vector2f size = style->CalcSize(ConvertContent(content, s_Content));
    *out = GUIVector2{size.x, size.y};
}

// The width is an input: the height is the one the content needs at that width.
float GUIStyle_Internal_CalcHeight(intptr_t target, MonoObject* content, float width)
{
    GUIStyle* style = StyleOrRaise(target);
    return style != nullptr ? style->CalcHeight(ConvertContent(content, s_Content), width) : 0.0F;
}

void GUIStyle_Internal_CalcMinMaxWidth(intptr_t target, MonoObject* content, float* minWidth, float* maxWidth)
{
    GUIStyle* style = StyleOrRaise(target);
    if (style == nullptr)
        return;
    // The style writes both results straight into the caller's variables, which stay as they were
    // if the style was null.
    style->CalcMinMaxWidth(ConvertContent(content, s_Content), *minWidth, *maxWidth);
}

// The automatic layout's read of a style, in the managed record's field order.
struct GUIAutoLayoutStyleMetrics
{
    float fixedWidth;
    float fixedHeight;
    // The style's booleans are widened to 32 bits, so each field takes four bytes and the record
    // is 56 bytes long: two floats, four integers and two arrays of four.
    int32_t stretchWidth;
    int32_t stretchHeight;
    int32_t wordWrap;
    int32_t imagePosition;
    // Order within both arrays: left, right, top, bottom.
    int32_t margin[4];
    int32_t padding[4];
};

// Copies what the layout needs in one call instead of one call per property. A field added here
// needs a setter that calls NoteGUIStyleChanged, as the setters of the present fields do;
// otherwise layouts that rely on the revision could keep an old value.
void GUIAutoLayoutEntry_GetStyleMetrics(intptr_t target, GUIAutoLayoutStyleMetrics* out)
{
    GUIStyle* style = StyleOrRaise(target);
    if (style == nullptr)
        return;
    out->fixedWidth = style->m_FixedWidth;
    out->fixedHeight = style->m_FixedHeight;
    out->stretchWidth = style->m_StretchWidth ? 1 : 0;
    out->stretchHeight = style->m_StretchHeight ? 1 : 0;
    out->wordWrap = style->m_WordWrap ? 1 : 0;
    out->imagePosition = style->m_ImagePosition;
    const RectOffset* offsets[2] = {&style->m_Margin, &style->m_Padding};
    int32_t* targets[2] = {out->margin, out->padding};
    // Margin first, then padding. Sides of 1 left, 2 right, 3 top and 4 bottom arrive as {1, 2, 3,
    // 4}.
    for (int i = 0; i < 2; ++i)
    {
        targets[i][0] = offsets[i]->m_Left;
        targets[i][1] = offsets[i]->m_Right;
        targets[i][2] = offsets[i]->m_Top;
        targets[i][3] = offsets[i]->m_Bottom;
    }
}

// Handing out the address lets managed code read the revision directly from memory, without a
// native call for each check.
intptr_t GUIAutoLayoutEntry_Internal_GetStyleRevisionAddress()
{
    return reinterpret_cast<intptr_t>(&g_GUIStyleRevision);
}

// GUI's native controls.
void GUI_DoLabel(const Rectf* position, MonoObject* content, intptr_t style)
{
    if (GUIStyle* native = StyleOrRaise(style))
        DoLabel(*position, ConvertContent(content, s_Content), *native);
}

// The caption is drawn in repaints only: other events (an automatically laid-out button has a
// layout event each frame) skip converting it; a missing one still warns.
MonoBoolean GUI_DoButton(const Rectf* position, MonoObject* content, intptr_t style)
{
    GUIStyle* native = StyleOrRaise(style);
    if (native == nullptr)
        return 0;
    // Shared by every button call that skips the conversion, and never written to.
    static const GUIContent kNoCaption;
    // A null content goes through ConvertContent in any event, since that is where the warning
    // comes from. The null test also comes first, so the current event is looked at only when
    // there is content; it must be set then.
    const bool drawn = content == nullptr || GetGUIState().m_CurrentEvent->type == GUIState::kRepaint;
    // During a layout event with valid content the button works with the empty caption, and
    // s_Content keeps what it held before.
    return DoButton(*position, drawn ? ConvertContent(content, s_Content) : kNoCaption, *native) ? 1 : 0;
}

MonoBoolean GUI_DoToggle(const Rectf* position, int id, MonoBoolean value, MonoObject* content, intptr_t style)
{
    GUIStyle* native = StyleOrRaise(style);
    // A missing style returns the value passed in, so the toggle does not flip.
    if (native == nullptr)
        return value;
    return DoToggle(*position, id, value != 0, ConvertContent(content, s_Content), *native) ? 1 : 0;
}

void GUI_InitializeGUIClipTexture()
{
    InitializeGUIClipTexture();
}

// The script gets the managed wrapper of the material, or null when there is no material.
MonoObject* GUI_get_blendMaterial()
{
    Material* material = GetGUIBlendMaterial();
    return material != nullptr ? GetManagedWrapperForObject(material) : nullptr;
}

MonoObject* GUI_get_blitMaterial()
{
    Material* material = GetGUIBlitMaterial();
    return material != nullptr ? GetManagedWrapperForObject(material) : nullptr;
}

using InternalCalls::Add;

// Drops the function's signature so that it fits the table. It also takes template instances,
// whose type is deduced from the address given.
template <class Function>
const void* StyleCall(Function function)
{
    return reinterpret_cast<const void*>(function);
}
} // namespace

// Lets the other bindings use the conversion. The result is the same s_Content that the labels,
// buttons and measuring calls here write to, so use it up before any of them runs.
const GUIContent& GUIContentFromManaged(MonoObject* managed)
{
    return ConvertContent(managed, s_Content);
}

// The names are the lookup keys of the managed methods. Every getter and setter made from a
// template is its own function, so a new property needs its own pair of lines.
void RegisterGUIStyleBindings()
{
    // Init and Cleanup form a pair per class. A class with one but not the other could create
    // records it has no way to release.
    Add("VortaEngine.RectOffset::Init", StyleCall(&InitRecord<RectOffset>));
    Add("VortaEngine.RectOffset::Cleanup", StyleCall(&CleanupRecord<RectOffset>));
    Add("VortaEngine.RectOffset::get_left", StyleCall(&RectOffset_Get<&RectOffset::m_Left>));
    Add("VortaEngine.RectOffset::set_left", StyleCall(&RectOffset_Set<&RectOffset::m_Left>));
    Add("VortaEngine.RectOffset::get_right", StyleCall(&RectOffset_Get<&RectOffset::m_Right>));
    Add("VortaEngine.RectOffset::set_right", StyleCall(&RectOffset_Set<&RectOffset::m_Right>));
    Add("VortaEngine.RectOffset::get_top", StyleCall(&RectOffset_Get<&RectOffset::m_Top>));
    Add("VortaEngine.RectOffset::set_top", StyleCall(&RectOffset_Set<&RectOffset::m_Top>));
    Add("VortaEngine.RectOffset::get_bottom", StyleCall(&RectOffset_Get<&RectOffset::m_Bottom>));
    Add("VortaEngine.RectOffset::set_bottom", StyleCall(&RectOffset_Set<&RectOffset::m_Bottom>));
    Add("VortaEngine.RectOffset::get_horizontal", StyleCall(&RectOffset_get_horizontal));
    Add("VortaEngine.RectOffset::get_vertical", StyleCall(&RectOffset_get_vertical));
    Add("VortaEngine.RectOffset::INTERNAL_CALL_Add", StyleCall(&RectOffset_Add));
    Add("VortaEngine.RectOffset::INTERNAL_CALL_Remove", StyleCall(&RectOffset_Remove));

    Add("VortaEngine.GUIStyleState::Init", StyleCall(&InitRecord<GUIStyleState>));
    Add("VortaEngine.GUIStyleState::Cleanup", StyleCall(&CleanupRecord<GUIStyleState>));
    Add("VortaEngine.GUIStyleState::SetBackgroundInternal", StyleCall(&GUIStyleState_SetBackgroundInternal));
    Add("VortaEngine.GUIStyleState::GetBackgroundInternal", StyleCall(&GUIStyleState_GetBackgroundInternal));
    Add("VortaEngine.GUIStyleState::INTERNAL_get_textColor", StyleCall(&GUIStyleState_GetTextColor));
    Add("VortaEngine.GUIStyleState::INTERNAL_set_textColor", StyleCall(&GUIStyleState_SetTextColor));

    Add("VortaEngine.GUIStyle::Init", StyleCall(&InitRecord<GUIStyle>));
    Add("VortaEngine.GUIStyle::InitCopy", StyleCall(&GUIStyle_InitCopy));
    Add("VortaEngine.GUIStyle::Cleanup", StyleCall(&CleanupRecord<GUIStyle>));
    Add("VortaEngine.GUIStyle::get_name", StyleCall(&GUIStyle_get_name));
    Add("VortaEngine.GUIStyle::set_name", StyleCall(&GUIStyle_set_name));
    Add("VortaEngine.GUIStyle::GetStyleStatePtr", StyleCall(&GUIStyle_GetStyleStatePtr));
    Add("VortaEngine.GUIStyle::AssignStyleState", StyleCall(&GUIStyle_AssignStyleState));
    Add("VortaEngine.GUIStyle::GetRectOffsetPtr", StyleCall(&GUIStyle_GetRectOffsetPtr));
    Add("VortaEngine.GUIStyle::AssignRectOffset", StyleCall(&GUIStyle_AssignRectOffset));
    // The type argument has to equal the declared type of the field, or the member pointer does
    // not compile.
    Add("VortaEngine.GUIStyle::get_imagePosition", StyleCall(&GUIStyle_Get<int32_t, &GUIStyle::m_ImagePosition>));
    Add("VortaEngine.GUIStyle::set_imagePosition", StyleCall(&GUIStyle_Set<int32_t, &GUIStyle::m_ImagePosition>));
    Add("VortaEngine.GUIStyle::get_alignment", StyleCall(&GUIStyle_Get<int32_t, &GUIStyle::m_Alignment>));
    Add("VortaEngine.GUIStyle::set_alignment", StyleCall(&GUIStyle_Set<int32_t, &GUIStyle::m_Alignment>));
    Add("VortaEngine.GUIStyle::get_wordWrap", StyleCall(&GUIStyle_GetBool<&GUIStyle::m_WordWrap>));
    Add("VortaEngine.GUIStyle::set_wordWrap", StyleCall(&GUIStyle_SetBool<&GUIStyle::m_WordWrap>));
    Add("VortaEngine.GUIStyle::get_clipping", StyleCall(&GUIStyle_Get<int32_t, &GUIStyle::m_TextClipping>));
    Add("VortaEngine.GUIStyle::set_clipping", StyleCall(&GUIStyle_Set<int32_t, &GUIStyle::m_TextClipping>));
    // Vectors use the INTERNAL_ names because they pass through a pointer, whereas numbers and
    // booleans are passed by value.
    Add("VortaEngine.GUIStyle::INTERNAL_get_contentOffset", StyleCall(&GUIStyle_GetVector<&GUIStyle::m_ContentOffset>));
    Add("VortaEngine.GUIStyle::INTERNAL_set_contentOffset", StyleCall(&GUIStyle_SetVector<&GUIStyle::m_ContentOffset>));
    Add("VortaEngine.GUIStyle::INTERNAL_get_Internal_clipOffset", StyleCall(&GUIStyle_GetVector<&GUIStyle::m_ClipOffset>));
    Add("VortaEngine.GUIStyle::INTERNAL_set_Internal_clipOffset", StyleCall(&GUIStyle_SetVector<&GUIStyle::m_ClipOffset>));
    Add("VortaEngine.GUIStyle::get_fixedWidth", StyleCall(&GUIStyle_Get<float, &GUIStyle::m_FixedWidth>));
    Add("VortaEngine.GUIStyle::set_fixedWidth", StyleCall(&GUIStyle_Set<float, &GUIStyle::m_FixedWidth>));
    Add("VortaEngine.GUIStyle::get_fixedHeight", StyleCall(&GUIStyle_Get<float, &GUIStyle::m_FixedHeight>));
    Add("VortaEngine.GUIStyle::set_fixedHeight", StyleCall(&GUIStyle_Set<float, &GUIStyle::m_FixedHeight>));
    Add("VortaEngine.GUIStyle::get_stretchWidth", StyleCall(&GUIStyle_GetBool<&GUIStyle::m_StretchWidth>));
    Add("VortaEngine.GUIStyle::set_stretchWidth", StyleCall(&GUIStyle_SetBool<&GUIStyle::m_StretchWidth>));
    Add("VortaEngine.GUIStyle::get_stretchHeight", StyleCall(&GUIStyle_GetBool<&GUIStyle::m_StretchHeight>));
    Add("VortaEngine.GUIStyle::set_stretchHeight", StyleCall(&GUIStyle_SetBool<&GUIStyle::m_StretchHeight>));
    Add("VortaEngine.GUIStyle::Internal_GetLineHeight", StyleCall(&GUIStyle_Internal_GetLineHeight));
    Add("VortaEngine.GUIStyle::SetFontInternal", StyleCall(&GUIStyle_SetFontInternal));
    Add("VortaEngine.GUIStyle::GetFontInternal", StyleCall(&GUIStyle_GetFontInternal));
    Add("VortaEngine.GUIStyle::get_fontSize", StyleCall(&GUIStyle_Get<int32_t, &GUIStyle::m_FontSize>));
    Add("VortaEngine.GUIStyle::set_fontSize", StyleCall(&GUIStyle_Set<int32_t, &GUIStyle::m_FontSize>));
    Add("VortaEngine.GUIStyle::get_fontStyle", StyleCall(&GUIStyle_Get<int32_t, &GUIStyle::m_FontStyle>));
    Add("VortaEngine.GUIStyle::set_fontStyle", StyleCall(&GUIStyle_Set<int32_t, &GUIStyle::m_FontStyle>));
    Add("VortaEngine.GUIStyle::get_richText", StyleCall(&GUIStyle_GetBool<&GUIStyle::m_RichText>));
    Add("VortaEngine.GUIStyle::set_richText", StyleCall(&GUIStyle_SetBool<&GUIStyle::m_RichText>));
    Add("VortaEngine.GUIStyle::Internal_Draw", StyleCall(&GUIStyle_Internal_Draw));
    Add("VortaEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2", StyleCall(&GUIStyle_Internal_Draw2));
    Add("VortaEngine.GUIStyle::INTERNAL_CALL_Internal_DrawPrefixLabel", StyleCall(&GUIStyle_Internal_DrawPrefixLabel));
    Add("VortaEngine.GUIStyle::Internal_GetCursorFlashOffset", StyleCall(&GUIStyle_Internal_GetCursorFlashOffset));
    Add("VortaEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor", StyleCall(&GUIStyle_Internal_DrawCursor));
    Add("VortaEngine.GUIStyle::Internal_DrawWithTextSelection", StyleCall(&GUIStyle_Internal_DrawWithTextSelection));
    Add("VortaEngine.GUIStyle::SetDefaultFont", StyleCall(&GUIStyle_SetDefaultFont));
    Add("VortaEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition",
        StyleCall(&GUIStyle_Internal_GetCursorPixelPosition));
    Add("VortaEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex",
        StyleCall(&GUIStyle_Internal_GetCursorStringIndex));
    Add("VortaEngine.GUIStyle::Internal_GetNumCharactersThatFitWithinWidth",
        StyleCall(&GUIStyle_Internal_GetNumCharactersThatFitWithinWidth));
    Add("VortaEngine.GUIStyle::Internal_CalcSize", StyleCall(&GUIStyle_Internal_CalcSize));
    Add("VortaEngine.GUIStyle::Internal_CalcHeight", StyleCall(&GUIStyle_Internal_CalcHeight));
    Add("VortaEngine.GUIStyle::Internal_CalcMinMaxWidth", StyleCall(&GUIStyle_Internal_CalcMinMaxWidth));

    // These belong to the managed GUI class, whose other members are registered by
    // RegisterGUIStateBindings. Both functions must run for the class to be complete.
    Add("VortaEngine.GUI::INTERNAL_CALL_DoLabel", StyleCall(&GUI_DoLabel));
    Add("VortaEngine.GUI::INTERNAL_CALL_DoButton", StyleCall(&GUI_DoButton));
    Add("VortaEngine.GUI::INTERNAL_CALL_DoToggle", StyleCall(&GUI_DoToggle));
    Add("VortaEngine.GUI::InitializeGUIClipTexture", StyleCall(&GUI_InitializeGUIClipTexture));
    Add("VortaEngine.GUI::get_blendMaterial", StyleCall(&GUI_get_blendMaterial));
    Add("VortaEngine.GUI::get_blitMaterial", StyleCall(&GUI_get_blitMaterial));

    // The layout uses these two together: the metrics to fill its entries, and the revision
    // address to tell whether styles have changed since.
    Add("VortaEngine.GUIAutoLayoutEntry::INTERNAL_CALL_GetStyleMetrics", StyleCall(&GUIAutoLayoutEntry_GetStyleMetrics));
    Add("VortaEngine.GUIAutoLayoutEntry::Internal_GetStyleRevisionAddress",
        StyleCall(&GUIAutoLayoutEntry_Internal_GetStyleRevisionAddress));
}
