/*
 * Sets the serialized fields of a managed object from a tree of named values, or writes such
 * values out through a binary transfer by way of a temporary instance. ApplyToClass looks up each
 * name among the class's classified fields and hands the value to ApplyOne, which stores plain
 * data directly in the object's memory and sends arrays, styles, curves and nested objects to
 * their own helpers. Nested objects come back into ApplyToClass one depth further down, sharing
 * one cache of classified fields and one error text. Two channels carry failures: a helper
 * describes its own refusal in "reason", and ApplyToClass turns that into a line of "errors" with
 * the field's dotted path. A refused field does not stop the fields after it.
 */
#include "Runtime/Mono/ScriptFieldWriter.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/StringUtility.h"

#include <cmath>
#include <cstring>

using namespace ScriptFieldTransferDetail;

// Each of these factories sets the kind together with the one member that kind uses. The store
// functions test the kind before they read a member, so a value whose kind and member disagree
// would be refused or read as empty.
ScriptFieldValue ScriptFieldValue::Number(double value)
{
    ScriptFieldValue result;
    result.kind = kNumber;
    result.number = value;
    return result;
}

ScriptFieldValue ScriptFieldValue::String(const std::string& value)
{
    ScriptFieldValue result;
    result.kind = kString;
    result.text = value;
    return result;
}

// Takes the vector by value and moves it in, so a caller passing a temporary pays for no copy. The
// number of components is not checked here but in StoreValue, where the field's kind is known.
ScriptFieldValue ScriptFieldValue::Components(std::vector<float> values)
{
    ScriptFieldValue result;
    result.kind = kComponents;
    result.components = std::move(values);
    return result;
}

// Instance ID 0 stands for a null reference: the code that resolves references accepts a null
// result for 0 and refuses it for other IDs.
ScriptFieldValue ScriptFieldValue::Reference(int instanceID)
{
    ScriptFieldValue result;
    result.kind = kReference;
    result.instanceID = instanceID;
    return result;
}

ScriptFieldValue ScriptFieldValue::Elements(std::vector<ScriptFieldValue> values)
{
    ScriptFieldValue result;
    result.kind = kElements;
    result.elements = std::move(values);
    return result;
}

ScriptFieldValue ScriptFieldValue::Object(std::map<std::string, ScriptFieldValue> values)
{
    ScriptFieldValue result;
    result.kind = kObject;
    result.fields = std::move(values);
    return result;
}

namespace
{
// Pairs a classified field with the context of the class that declares it. An inherited field
// therefore keeps its base class's context, while the depth, which the apply functions read back,
// is the same along the whole parent chain.
struct FieldEntry
{
    ScriptFieldInfo info;
    ScriptFieldContext context;
};

using ClassFields = std::map<std::string, FieldEntry>;

// The classified fields of each class met in one application, by class and depth: the elements
// of an array of nested objects all share theirs.
using FieldsByClass = std::map<std::pair<MonoClass*, int>, ClassFields>;

// The serialized fields of the class in walk order, by name.
void CollectFields(MonoClass* klass, const CommonScriptingClasses& common, int depth, std::map<std::string, FieldEntry>& out)
{
    // Base classes go first, so when a derived class has a serialized field of the same name, its
    // entry replaces the inherited one in the map. The climb ends before the two script base
    // classes, whose own fields are therefore not offered as names to set.
    MonoClass* parent = mono_class_get_parent(klass);
    if (parent != nullptr && parent != common.monoBehaviour && parent != common.scriptableObject)
        CollectFields(parent, common, depth, out);
    // Built anew for each class of the chain, because whether private fields count is decided per
    // class.
    ScriptFieldContext context;
    context.klass = klass;
    context.serializePrivate = ClassSerializesPrivateFields(klass, common);
    context.common = &common;
    context.depth = depth;
    // The iterator must start as null: Mono keeps its position in it and returns null after the
    // last field.
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
    {
        if (!ShouldSerializeScriptField(context, field))
            continue;
        // Classification can still turn down a field that passed the first test. Such a field is
        // left out of the map, so setting it is reported as an unknown name.
        ScriptFieldInfo info = ClassifyScriptField(context, field);
        if (info.kind != kScriptFieldSkipped)
            out[info.name] = FieldEntry{info, context};
    }
}

// How many numbers a kind is made of, with 0 meaning that it is not made of components. StoreValue
// uses the result both as that test and as the exact length it demands. Color32 counts 4 like
// Color, though its channels are stored as bytes.
size_t ComponentCount(ScriptFieldKind kind)
{
    switch (kind)
    {
    case kScriptFieldVector2:
        return 2;
    case kScriptFieldVector3:
        return 3;
    case kScriptFieldVector4:
    case kScriptFieldQuaternion:
    case kScriptFieldRect:
    case kScriptFieldColor:
    case kScriptFieldColor32:
        return 4;
    case kScriptFieldBounds:
        return 6;
    case kScriptFieldMatrix4x4:
        return 16;
    default:
        return 0;
    }
}

bool IsWhole(double value, double low, double high)
{
    return std::isfinite(value) && std::floor(value) == value && value >= low && value <= high;
}

// True for an empty list as well. StoreValue then refuses the empty list by its length, as no
// component kind has a count of 0.
bool ElementsAreNumbers(const ScriptFieldValue& value)
{
    for (const ScriptFieldValue& element : value.elements)
        if (element.kind != ScriptFieldValue::kNumber)
            return false;
    return true;
}

// Stores a value kind at its storage (a field inside an object or an array element).
bool StoreValue(ScriptFieldKind kind, const ScriptFieldValue& value, void* storage, std::string& reason)
{
    // Component kinds are settled entirely inside this block, so the code below it deals with
    // single values only.
    if (size_t count = ComponentCount(kind))
    {
        ScriptFieldValue fromElements;
        // A plain list of numbers is accepted in place of components. For a Vector3, [1, 2, 3]
        // becomes the components 1, 2, 3 and the function calls itself once; the new value is
        // already of the component kind, so it cannot come back here. A list holding anything but
        // numbers falls through to the refusal below.
        if (value.kind == ScriptFieldValue::kElements && ElementsAreNumbers(value))
        {
            for (const ScriptFieldValue& element : value.elements)
                fromElements.components.push_back(static_cast<float>(element.number));
            fromElements.kind = ScriptFieldValue::kComponents;
            return StoreValue(kind, fromElements, storage, reason);
        }
        if (value.kind != ScriptFieldValue::kComponents || value.components.size() != count)
        {
            reason = FormatString("expects %zu components", count);
            return false;
        }
        if (kind == kScriptFieldColor32)
        {
            // Color32 keeps one byte per channel, so the floats cannot be copied as they are. Each
            // one is checked and narrowed by itself: 255 is stored as the byte 255, while 0.5 is
            // refused, as channels are not scaled from the 0 to 1 range.
            uint8_t* bytes = static_cast<uint8_t*>(storage);
            for (size_t i = 0; i < 4; ++i)
            {
                if (!IsWhole(value.components[i], 0, 255))
                {
                    reason = "expects channels from 0 to 255";
                    return false;
                }
                bytes[i] = static_cast<uint8_t>(value.components[i]);
            }
            return true;
        }
        // Relies on the target being tightly packed floats in the order of the components. A
        // Matrix4x4 takes 16 * 4 = 64 bytes, and the length check above ensures that the source
        // has them.
        memcpy(storage, value.components.data(), count * sizeof(float));
        return true;
    }
    // Strings are managed objects that must be set by reference, so they have no raw storage form
    // here. The callers handle them before or instead of calling this function.
    if (kind == kScriptFieldString)
    {
        reason = "is a string";
        return false;
    }
    if (value.kind != ScriptFieldValue::kNumber)
    {
        reason = "expects a number";
        return false;
    }
    double number = value.number;
    switch (kind)
    {
    // A managed bool occupies one byte. Any number other than 0 is stored as exactly 1, so 0.5 and
    // -3 both mean true.
    case kScriptFieldBool:
        *static_cast<uint8_t*>(storage) = number != 0.0 ? 1 : 0;
        return true;
    case kScriptFieldByte:
        if (!IsWhole(number, 0, 255))
        {
            reason = "expects a whole number from 0 to 255";
            return false;
        }
        *static_cast<uint8_t*>(storage) = static_cast<uint8_t>(number);
        return true;
    case kScriptFieldInt:
        if (!IsWhole(number, INT32_MIN, INT32_MAX))
        {
            reason = "expects a 32-bit whole number";
            return false;
        }
        *static_cast<int32_t*>(storage) = static_cast<int32_t>(number);
        return true;
    // The mask is unsigned: 4294967295 sets all 32 bits, whereas -1 is refused.
    case kScriptFieldLayerMask:
        if (!IsWhole(number, 0, UINT32_MAX))
        {
            reason = "expects a 32-bit mask";
            return false;
        }
        *static_cast<uint32_t*>(storage) = static_cast<uint32_t>(number);
        return true;
    case kScriptFieldFloat:
        *static_cast<float*>(storage) = static_cast<float>(number);
        return true;
    case kScriptFieldDouble:
        *static_cast<double*>(storage) = number;
        return true;
    default:
        reason = "cannot hold a number";
        return false;
    }
}

// A curve's keys from {"m_Curve": [key, ...]}, each key an object of "time" and "value" and,
// when not 0, "inSlope" and "outSlope"; the times rise from key to key. The curve's wrap modes stay
// as the new curve has them. A refused value leaves the curve's keys as they were.
bool StoreAnimationCurve(AnimationCurve& curve, const ScriptFieldValue& value, std::string& reason)
{
    // For a value that is not an object, the end iterator stands in for a failed lookup, so the
    // single test below covers a wrong kind, a missing "m_Curve" and extra properties.
    auto keys = value.kind == ScriptFieldValue::kObject ? value.fields.find("m_Curve") : value.fields.end();
    if (keys == value.fields.end() || value.fields.size() != 1 || keys->second.kind != ScriptFieldValue::kElements)
    {
        reason = "expects an object whose only property \"m_Curve\" is a list of keys";
        return false;
    }
    // Keys are gathered here first and the curve is not touched until every one has passed, so a
    // bad key late in the list costs none of the existing keys.
    std::vector<AnimationCurve::Keyframe> made;
    for (size_t i = 0; i < keys->second.elements.size(); ++i)
    {
        const ScriptFieldValue& key = keys->second.elements[i];
        float number[4] = {0, 0, 0, 0};
        const char* names[4] = {"time", "value", "inSlope", "outSlope"};
        // Counts the recognised properties of the key. Comparing it with the number given exposes
        // unknown names without a separate search: a key with "time", "value" and "speed" has 2
        // known of 3 and is refused.
        size_t known = 0;
        for (int n = 0; n < 4 && key.kind == ScriptFieldValue::kObject; ++n)
        {
            auto given = key.fields.find(names[n]);
            if (given == key.fields.end())
                continue;
            ++known;
            // The limit lies just below the largest float, so the narrowing that follows cannot
            // yield infinity from a finite double.
            if (given->second.kind != ScriptFieldValue::kNumber || !std::isfinite(given->second.number) ||
                std::fabs(given->second.number) > 3.4e38)
            {
                reason = FormatString("key %zu: \"%s\" expects a finite number", i, names[n]);
                return false;
            }
            number[n] = static_cast<float>(given->second.number);
        }
        if (key.kind != ScriptFieldValue::kObject || known != key.fields.size() || key.fields.count("time") == 0 ||
            key.fields.count("value") == 0)
        {
            reason = FormatString("key %zu expects an object of \"time\", \"value\" and at most \"inSlope\" and "
                                  "\"outSlope\"",
                                  i);
            return false;
        }
        // Compares the times after narrowing to float, so two times that differ only as doubles
        // count as equal and are refused. Equal times are refused too: 0, 1, 1 fails at key 2.
        if (!made.empty() && !(number[0] > made.back().time))
        {
            reason = FormatString("key %zu: its time %g does not follow the time %g before it", i,
                                  static_cast<double>(number[0]), static_cast<double>(made.back().time));
            return false;
        }
        made.emplace_back(number[0], number[1], number[2], number[3]);
    }
    curve.RemoveKeys(0, curve.GetKeyCount());
    for (const AnimationCurve::Keyframe& key : made)
        if (curve.AddKey(key) < 0)
        {
            reason = "cannot hold the keys";
            return false;
        }
    return true;
}

// A style's record from an object of its properties: "name", the eight states ("normal", "hover",
// "active", "focused" and their "on" forms, each with a "background" reference and a
// "textColor"), the offsets "border", "margin", "padding" and "overflow" as [left, right, top,
// bottom], a "font" reference, "contentOffset" and the numbers and flags.
bool StoreGUIStyle(GUIStyle& style, const ScriptFieldValue& value, std::string& reason)
{
    if (value.kind != ScriptFieldValue::kObject)
    {
        reason = "expects an object of style properties";
        return false;
    }
    // Announced before the first property is stored, because properties are written straight into
    // the style as the loop meets them. A refusal ends the loop but does not undo those already
    // stored, which are the ones earlier in name order.
    NoteGUIStyleChanged();
    struct StateField
    {
        const char* name;
        GUIStyleState GUIStyle::*state;
    };
    // These tables tie property names to members, so a further state, offset, number or flag needs
    // only a row here and no new branch in the loop.
    static const StateField kStates[] = {
        {"normal", &GUIStyle::m_Normal},     {"hover", &GUIStyle::m_Hover},       {"active", &GUIStyle::m_Active},
        {"focused", &GUIStyle::m_Focused},   {"onNormal", &GUIStyle::m_OnNormal}, {"onHover", &GUIStyle::m_OnHover},
        {"onActive", &GUIStyle::m_OnActive}, {"onFocused", &GUIStyle::m_OnFocused},
    };
    struct OffsetField
    {
        const char* name;
        RectOffset GUIStyle::*offset;
    };
    static const OffsetField kOffsets[] = {
        {"border", &GUIStyle::m_Border},
        {"margin", &GUIStyle::m_Margin},
        {"padding", &GUIStyle::m_Padding},
        {"overflow", &GUIStyle::m_Overflow},
    };
    struct IntField
    {
        const char* name;
        int32_t GUIStyle::*number;
    };
    static const IntField kInts[] = {
        {"alignment", &GUIStyle::m_Alignment}, {"clipping", &GUIStyle::m_TextClipping},
        {"imagePosition", &GUIStyle::m_ImagePosition}, {"fontSize", &GUIStyle::m_FontSize},
        {"fontStyle", &GUIStyle::m_FontStyle},
    };
    struct FlagField
    {
        const char* name;
        bool GUIStyle::*flag;
    };
    static const FlagField kFlags[] = {
        {"wordWrap", &GUIStyle::m_WordWrap},
        {"richText", &GUIStyle::m_RichText},
        {"stretchWidth", &GUIStyle::m_StretchWidth},
        {"stretchHeight", &GUIStyle::m_StretchHeight},
    };
    // Puts the property's name in front of the cause and returns false, so that a caller can
    // refuse in one statement. A text colour of three numbers under "hover" reads "property
    // hover.textColor expects 4 components".
    auto refuse = [&reason](const std::string& name, const std::string& why) {
        reason = FormatString("property %s %s", name.c_str(), why.c_str());
        return false;
    };
    auto store = [](ScriptFieldKind kind, const ScriptFieldValue& given, void* storage, std::string& why) {
        return StoreValue(kind, given, storage, why);
    };
    for (const auto& [name, given] : value.fields)
    {
        std::string why;
        // Set by the table searches below. The properties handled by name before them go straight
        // on to the next one and do not need it.
        bool known = false;
        if (name == "name")
        {
            if (given.kind != ScriptFieldValue::kString)
                return refuse(name, "expects a string");
            style.m_Name = given.text;
            continue;
        }
        if (name == "font")
        {
            if (given.kind != ScriptFieldValue::kReference)
                return refuse(name, "expects a reference");
            style.m_Font.SetInstanceID(given.instanceID);
            continue;
        }
        if (name == "contentOffset")
        {
            if (!store(kScriptFieldVector2, given, &style.m_ContentOffset, why))
                return refuse(name, why);
            continue;
        }
        if (name == "fixedWidth" || name == "fixedHeight")
        {
            if (!store(kScriptFieldFloat, given, name == "fixedWidth" ? &style.m_FixedWidth : &style.m_FixedHeight, why))
                return refuse(name, why);
            continue;
        }
        for (const StateField& field : kStates)
        {
            if (name != field.name)
                continue;
            known = true;
            if (given.kind != ScriptFieldValue::kObject)
                return refuse(name, "expects an object with a background and a text colour");
            GUIStyleState& state = style.*field.state;
            // Only the parts that are given are written, so a state with just a "textColor" keeps
            // its background.
            for (const auto& [part, partValue] : given.fields)
            {
                if (part == "background")
                {
                    if (partValue.kind != ScriptFieldValue::kReference)
                        return refuse(name + "." + part, "expects a reference");
                    state.m_Background.SetInstanceID(partValue.instanceID);
                }
                else if (part == "textColor")
                {
                    if (!store(kScriptFieldColor, partValue, &state.m_TextColor, why))
                        return refuse(name + "." + part, why);
                }
                else
                {
                    return refuse(name + "." + part, "is no part of a style state");
                }
            }
        }
        for (const OffsetField& field : kOffsets)
        {
            if (name != field.name)
                continue;
            known = true;
            // The four sides go through the Vector4 path for its length check and are then turned
            // into integers one by one. With [4, 6, 2, 3] the left is 4, the right 6, the top 2
            // and the bottom 3; the order of the targets must match that of the list.
            float sides[4] = {};
            if (!store(kScriptFieldVector4, given, sides, why))
                return refuse(name, why + " (left, right, top, bottom)");
            RectOffset& offset = style.*field.offset;
            int32_t* targets[4] = {&offset.m_Left, &offset.m_Right, &offset.m_Top, &offset.m_Bottom};
            for (int i = 0; i < 4; ++i)
            {
                if (!IsWhole(sides[i], INT32_MIN, INT32_MAX))
                    return refuse(name, "expects whole pixels");
                *targets[i] = static_cast<int32_t>(sides[i]);
            }
        }
        for (const IntField& field : kInts)
        {
            if (name != field.name)
                continue;
            known = true;
            if (!store(kScriptFieldInt, given, &(style.*field.number), why))
                return refuse(name, why);
        }
        for (const FlagField& field : kFlags)
        {
            if (name != field.name)
                continue;
            known = true;
            // StoreValue writes a raw byte for a bool kind, so the flag is received in a byte and
            // converted, rather than writing through the address of a C++ bool.
            uint8_t flag = 0;
            if (!store(kScriptFieldBool, given, &flag, why))
                return refuse(name, why);
            style.*field.flag = flag != 0;
        }
        if (!known)
            return refuse(name, "is no style property");
    }
    return true;
}

// The wrapper the field (or array element) holds, with its record set from the value.
MonoObject* MakeStyleObject(MonoClass* styleClass, const ScriptFieldValue& value, std::string& reason)
{
    // A reference to instance 0 asks for a null element. It returns with the reason left empty,
    // which is how the caller tells it from a failure.
    if (value.kind == ScriptFieldValue::kReference && value.instanceID == 0)
        return nullptr;
    MonoObject* wrapper = NewConstructedObject(styleClass);
    void* record = wrapper != nullptr ? GetWrappedNativeRecord(wrapper) : nullptr;
    if (record == nullptr)
    {
        reason = "cannot make a style";
        return nullptr;
    }
    // The result shows only in the reason: the wrapper is returned even when the value was
    // refused, and ApplyElements discards it on seeing a reason.
    StoreGUIStyle(*static_cast<GUIStyle*>(record), value, reason);
    return wrapper;
}

// Tells whether a kind can be written by StoreValue as raw bytes. It is a range test on the
// enumerators, so a kind placed between bool and layer mask is treated as plain data unless it is
// excluded here as strings are.
bool IsValueKind(ScriptFieldKind kind)
{
    return kind >= kScriptFieldBool && kind <= kScriptFieldLayerMask && kind != kScriptFieldString;
}

bool ApplyToClass(MonoObject* instance, MonoClass* klass, const ScriptFieldValues& values,
                  const CommonScriptingClasses& common, int depth, const std::string& path, FieldsByClass& classes,
                  std::string& errors);

// Makes the object for one array slot of a kind that is not plain data. Null is a valid result,
// for instance for a reference to 0, so failure is signalled by a reason and not by the return
// value.
MonoObject* MakeElementObject(ScriptFieldKind kind, MonoClass* elementClass, const ScriptFieldValue& value,
                              const CommonScriptingClasses& common, int depth, const std::string& path,
                              FieldsByClass& classes, std::string& errors, std::string& reason)
{
    switch (kind)
    {
    case kScriptFieldString:
        if (value.kind != ScriptFieldValue::kString)
        {
            reason = "expects strings";
            return nullptr;
        }
        return UTF8ToManagedString(value.text);
    case kScriptFieldObjectReference:
    {
        if (value.kind != ScriptFieldValue::kReference)
        {
            reason = "expects references";
            return nullptr;
        }
        MonoObject* target = InstanceIDToScriptingObject(value.instanceID, false, elementClass);
        // Null is an error only for an ID other than 0. The lookup is given the element class,
        // which the message names too.
        if (target == nullptr && value.instanceID != 0)
            reason = FormatString("has no object of class %s with instance ID %d", mono_class_get_name(elementClass),
                            value.instanceID);
        return target;
    }
    case kScriptFieldGUIStyle:
        return MakeStyleObject(elementClass, value, reason);
    case kScriptFieldNestedObject:
    {
        if (value.kind != ScriptFieldValue::kObject)
        {
            reason = "expects objects";
            return nullptr;
        }
        MonoObject* element = NewConstructedObject(elementClass);
        // Fields inside the element are applied one level deeper, under a path that already holds
        // the index, so their errors read like "items[2].count".
        ApplyToClass(element, elementClass, value.fields, common, depth + 1, path, classes, errors);
        return element;
    }
    default:
        reason = "cannot hold these elements";
        return nullptr;
    }
}

bool ApplyElements(MonoObject* instance, const FieldEntry& entry, const ScriptFieldValue& value,
                   const CommonScriptingClasses& common, const std::string& path, FieldsByClass& classes,
                   std::string& errors, std::string& reason)
{
    const ScriptFieldInfo& info = entry.info;
    if (value.kind != ScriptFieldValue::kElements)
    {
        reason = "expects a list of elements";
        return false;
    }
    // A new array is filled on the side and put into the field only at the end. When an element is
    // refused with a reason, the function returns before that, and the field keeps the array it
    // had.
    MonoArray* array = mono_array_new(mono_domain_get(), info.elementClass, value.elements.size());
    size_t elementSize = GetArrayElementSize(info.elementClass);
    for (size_t i = 0; i < value.elements.size(); ++i)
    {
        if (IsValueKind(info.elementKind))
        {
            // The storage address is found from the element size in bytes: with 12-byte elements,
            // element 2 starts 24 bytes into the data.
            void* storage = mono_array_addr_with_size(array, static_cast<int>(elementSize), i);
            if (!StoreValue(info.elementKind, value.elements[i], storage, reason))
            {
                reason = FormatString("element %zu %s", i, reason.c_str());
                return false;
            }
            continue;
        }
        MonoObject* element =
            MakeElementObject(info.elementKind, info.elementClass, value.elements[i], common, entry.context.depth,
                              FormatString("%s[%zu]", path.c_str(), i), classes, errors, reason);
        // Depends on the reason being empty on entry, which ApplyToClass ensures with a new string
        // for each field. Text left over from elsewhere would make the first good element look
        // refused.
        if (!reason.empty())
        {
            reason = FormatString("element %zu %s", i, reason.c_str());
            return false;
        }
        // Object elements go through Mono's reference setter rather than a raw write, so that the
        // garbage collector learns of the new reference.
        mono_array_setref(array, i, element);
    }
    // A list keeps its elements in an inner array beside a separate count, and both must be set
    // together. For three values the array has length 3 and the count becomes 3; a stale count
    // would hide elements or reach past the array.
    if (info.isList)
    {
        MonoObject* list = GetOrCreateFieldObject(info.fieldClass, info.field, instance);
        SetFieldObject(list, info.listItemsField, reinterpret_cast<MonoObject*>(array));
        SetListCount(list, info.listSizeField, static_cast<int32_t>(value.elements.size()));
    }
    else
    {
        SetFieldObject(instance, info.field, reinterpret_cast<MonoObject*>(array));
    }
    return true;
}

bool ApplyOne(MonoObject* instance, const FieldEntry& entry, const ScriptFieldValue& value,
              const CommonScriptingClasses& common, const std::string& path, FieldsByClass& classes,
              std::string& errors, std::string& reason)
{
    const ScriptFieldInfo& info = entry.info;
    // The offset counts from the start of the object itself, so the pointer is good only while the
    // collector does not move the instance.
    char* storage = reinterpret_cast<char*>(instance) + info.offset;
    if (IsValueKind(info.kind))
        return StoreValue(info.kind, value, storage, reason);
    switch (info.kind)
    {
    case kScriptFieldString:
        if (value.kind != ScriptFieldValue::kString)
        {
            reason = "expects a string";
            return false;
        }
        SetFieldObject(instance, info.field, UTF8ToManagedString(value.text));
        return true;
    case kScriptFieldObjectReference:
    {
        if (value.kind != ScriptFieldValue::kReference)
        {
            reason = "expects a reference";
            return false;
        }
        MonoObject* target = InstanceIDToScriptingObject(value.instanceID, false, info.fieldClass);
        if (target == nullptr && value.instanceID != 0)
        {
            reason = FormatString("has no object of class %s with instance ID %d", mono_class_get_name(info.fieldClass),
                            value.instanceID);
            return false;
        }
        SetFieldObject(instance, info.field, target);
        return true;
    }
    case kScriptFieldNestedObject:
    {
        if (value.kind != ScriptFieldValue::kObject)
        {
            reason = "expects an object";
            return false;
        }
        // The depth limit is tested before the nested object is fetched, so refusing a class that
        // is too deep or not serializable leaves the field as it was.
        if (entry.context.depth > kScriptFieldMaxDepth || !IsSerializableScriptClass(info.fieldClass))
        {
            reason = "is not serialized";
            return false;
        }
        MonoObject* nested = GetOrCreateFieldObject(info.fieldClass, info.field, instance);
        // A false result from here comes with an empty reason, since the nested call has already
        // added its own lines to the errors. ApplyToClass then passes the failure up without
        // reporting it twice.
        return ApplyToClass(nested, info.fieldClass, value.fields, common, entry.context.depth + 1, path, classes,
                            errors);
    }
    case kScriptFieldGUIStyle:
    {
        // The field's style is changed in place, so properties that are not named keep their
        // values. An array element, by contrast, gets a newly constructed style.
        MonoObject* wrapper = GetOrCreateFieldObject(info.fieldClass, info.field, instance);
        void* record = wrapper != nullptr ? GetWrappedNativeRecord(wrapper) : nullptr;
        if (record == nullptr)
        {
            reason = "cannot make a style";
            return false;
        }
        return StoreGUIStyle(*static_cast<GUIStyle*>(record), value, reason);
    }
    case kScriptFieldAnimationCurve:
    {
        MonoObject* wrapper = GetOrCreateFieldObject(info.fieldClass, info.field, instance);
        void* record = wrapper != nullptr ? GetWrappedNativeRecord(wrapper) : nullptr;
        if (record == nullptr)
        {
            reason = "cannot make a curve";
            return false;
        }
        return StoreAnimationCurve(*static_cast<AnimationCurve*>(record), value, reason);
    }
    case kScriptFieldArray:
        return ApplyElements(instance, entry, value, common, path, classes, errors, reason);
    default:
        reason = "is of a kind tools cannot set";
        return false;
    }
}

bool ApplyToClass(MonoObject* instance, MonoClass* klass, const ScriptFieldValues& values,
                  const CommonScriptingClasses& common, int depth, const std::string& path, FieldsByClass& classes,
                  std::string& errors)
{
    // Fields are classified once per class and depth. The depth belongs to the key because it is
    // stored in each entry's context and decides how far nesting may go. The reference taken below
    // stays valid while nested calls add more classes, as inserting into a std::map does not move
    // its existing entries.
    auto [known, isNew] = classes.try_emplace({klass, depth});
    if (isNew)
        CollectFields(klass, common, depth, known->second);
    const ClassFields& fields = known->second;
    bool accepted = true;
    for (const auto& [name, value] : values)
    {
        // Builds the dotted path used in messages: "stats" and then "health" give "stats.health",
        // while a field at the root is just its name.
        std::string fieldPath = path.empty() ? name : path + "." + name;
        auto found = fields.find(name);
        if (found == fields.end())
        {
            errors += FormatString("%s: %s has no serialized field of that name\n", fieldPath.c_str(), mono_class_get_name(klass));
            accepted = false;
            continue;
        }
        std::string reason;
        if (!ApplyOne(instance, found->second, value, common, fieldPath, classes, errors, reason))
        {
            // An empty reason means that the lines were written further down, so only the result
            // is recorded here.
            if (!reason.empty())
                errors += FormatString("%s: the %s field %s\n", fieldPath.c_str(), ScriptFieldKindName(found->second.info.kind),
                                 reason.c_str());
            accepted = false;
        }
    }
    return accepted;
}
}

// Entry point for an object that already exists; fields not named in the values are not written.
// The cache of classified fields lives for this one call, so no class or field pointer is kept
// after it.
bool ApplyScriptFieldValues(MonoObject* instance, MonoClass* klass, const ScriptFieldValues& values,
                            const CommonScriptingClasses& common, std::string& errors)
{
    // Returns false without adding an error text, so a caller cannot count on a message for each
    // failure.
    if (instance == nullptr || klass == nullptr)
        return false;
    FieldsByClass classes;
    return ApplyToClass(instance, klass, values, common, 0, std::string(), classes, errors);
}

// Produces serialized data for a class without an existing object: it makes a temporary instance,
// applies the values and transfers the outcome. The order matters, as the constructor has to run
// before the values or its defaults would overwrite them.
bool WriteScriptFieldsFromValues(MonoClass* klass, const ScriptFieldValues& values, BinaryWriteTransfer& transfer,
                                 std::string& errors)
{
    MonoManager* manager = GetMonoManagerPtr();
    // Checked before any Mono object is made, as managed objects may be created only on a thread
    // attached to the runtime.
    if (manager == nullptr || klass == nullptr || !CheckCurrentThreadAttachedToScripting())
    {
        errors += "The script class cannot be instantiated: the managed runtime is not running\n";
        return false;
    }
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    MonoObject* instance = mono_object_new(mono_domain_get(), klass);
    if (instance == nullptr)
    {
        errors += FormatString("The script class %s cannot be instantiated\n", mono_class_get_name(klass));
        return false;
    }
    // Held by a pinned handle while native code writes into it.
    uint32_t handle = mono_gchandle_new(instance, true);
    // mono_object_new only allocates zeroed memory and runs no constructor. Running it here gives
    // fields that the values do not name their scripted defaults in the output.
    InvokeDefaultConstructorAndLog(instance);
    bool accepted = ApplyScriptFieldValues(instance, klass, values, common, errors);
    // Runs even when some values were refused: the output then holds the accepted values and, for
    // the rest, whatever the instance contains. A false result therefore does not mean that
    // nothing was written to the transfer.
    TransferScriptFields(MakeRootScriptFieldContext(instance, klass, common), transfer);
    // The handle roots the instance until it is freed, so a return added between its creation and
    // this line would have to free it too.
    mono_gchandle_free(handle);
    return accepted;
}
