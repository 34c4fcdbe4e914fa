/*
 * Sets fields of an engine object by name by rebuilding its serialized bytes. The object is
 * written to memory and its type tree is walked along that stream: described fields are encoded
 * anew, the others are copied, and the result is read back into the object. Reading and writing
 * must both follow the tree exactly, since one wrong size or missed padding shifts everything
 * behind it. Messages about refused values are gathered over all fields, and the object is not
 * touched until the whole new stream has been built.
 */
#include "Tools/DataBuilder/SerializedFieldWriter.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/SerializeTraits.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Loading/TypeTree.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
// References stay instance IDs and the owner links stay out, as when objects are copied.
constexpr uint32_t kFieldStreamFlags = kCopyThroughMemory;

// The stream as the class wrote it; positions count from its start, as alignment does.
struct StreamReader
{
    // The bytes are not owned and must outlive the reader and the pointers that Take gives out. A
    // copy of the reader therefore works as a bookmark, which Encode uses to go over a field's old
    // bytes a second time.
    const uint8_t* data;
    size_t size;
    size_t position = 0;

    // Compares with the bytes left, because position + count could wrap for a huge count. Position
    // never passes size, so the subtraction cannot go below zero. On failure nothing moves.
    bool Take(size_t count, const uint8_t*& at)
    {
        if (count > size - position)
            return false;
        at = data + position;
        position += count;
        return true;
    }
    bool Align()
    {
        // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
        const size_t aligned = (position + 3) & ~size_t(3);
        if (aligned > size)
            return false;
        position = aligned;
        return true;
    }
};

// The new stream; null data discards (a replaced field's old bytes are only stepped over).
struct StreamWriter
{
    // Belongs to the caller. Writers are passed by value, and all copies append to the same
    // vector.
    std::vector<uint8_t>* bytes;

    void Put(const void* source, size_t count)
    {
        if (bytes != nullptr)
            bytes->insert(bytes->end(), static_cast<const uint8_t*>(source), static_cast<const uint8_t*>(source) + count);
    }
    void Align()
    {
        // Padding follows the length of the new stream, which differs from the old position once a
        // replaced string or list has changed its size.
        if (bytes != nullptr)
            bytes->resize((bytes->size() + 3) & ~size_t(3), 0);
    }
};

// A node is followed by padding when its own transfer asked for it; a child inherits its parent's
// flag in the tree, and the parent's padding then follows the parent.
bool AlignsAfter(const TypeTree& node)
{
    if ((node.m_MetaFlag & kAlignBytesMetaFlag) == 0)
        return false;
    // The array inside a string is the exception to the inherited flag: it is padded itself
    // although its parent carries the flag. If the string is then aligned as well, nothing is
    // added, because the position is already a multiple of four.
    return node.m_Father == nullptr || (node.m_Father->m_MetaFlag & kAlignBytesMetaFlag) == 0 ||
           node.m_Father->m_Type == "string";
}

bool IsReference(const TypeTree& node)
{
    return node.m_Type.rfind("PPtr<", 0) == 0;
}

// Moves one node's bytes from in to out. An array is a 4-byte count followed by its elements,
// whose type is child 1; a node without children is m_ByteSize raw bytes; any other node is its
// children in order. After a failure both streams may have stopped partway through the node, so
// the caller has to give up the walk.
bool Copy(const TypeTree& node, StreamReader& in, StreamWriter out)
{
    const uint8_t* at = nullptr;
    if (node.m_IsArray != 0)
    {
        if (node.m_Children.size() != 2 || !in.Take(4, at))
            return false;
        int32_t count = 0;
        std::memcpy(&count, at, 4);
        if (count < 0)
            return false;
        out.Put(&count, 4);
        const TypeTree& element = *node.m_Children[1];
        // Elements without children go over in one block: 6 elements of 2 bytes take 12 bytes.
        if (element.m_Children.empty() && element.m_ByteSize > 0)
        {
            const size_t bytes = size_t(count) * size_t(element.m_ByteSize);
            // Dividing back shows whether the multiplication wrapped, so a wrapped size never
            // reaches Take.
            if (bytes / size_t(element.m_ByteSize) != size_t(count) || !in.Take(bytes, at))
                return false;
            out.Put(at, bytes);
        }
        else
        {
            // Asks for at least one unread byte before each element, so a count larger than the
            // stream can hold fails at its end.
            for (int32_t i = 0; i < count; ++i)
                if (in.position >= in.size || !Copy(element, in, out))
                    return false;
        }
    }
    else if (node.m_Children.empty())
    {
        if (node.m_ByteSize < 0 || !in.Take(size_t(node.m_ByteSize), at))
            return false;
        out.Put(at, size_t(node.m_ByteSize));
    }
    else
    {
        for (const auto& child : node.m_Children)
            if (!Copy(*child, in, out))
                return false;
    }
    if (AlignsAfter(node))
    {
        if (!in.Align())
            return false;
        out.Align();
    }
    return true;
}

// The order of the tests matters. Bools and floats have no children and must be named before the
// whole-number answer, and a string has a child and must not reach the last line. For
// "PPtr<Texture2D>", dropping five characters in front and one behind leaves "Texture2D".
std::string KindOf(const TypeTree& node)
{
    if (node.m_Type == "bool")
        return "true or false";
    if (node.m_Type == "float" || node.m_Type == "double")
        return "a number";
    if (node.m_Type == "string")
        return "a string";
    if (IsReference(node))
        return "the name of a " + node.m_Type.substr(5, node.m_Type.size() - 6) + " asset, {\"ref\": ...} or null";
    if (node.m_IsArray != 0)
        return "a list";
    if (node.m_Children.empty())
        return "a whole number";
    return "an object of its fields or a list of its " + std::to_string(node.m_Children.size()) + " numbers";
}

// One basic value of the node's type from a number; reason set when it does not fit.
bool EncodeNumber(const TypeTree& node, const DescribedValue& value, StreamWriter out, std::string& reason)
{
    // Infinity and NaN are refused up front. A NaN would pass the float range test below, because
    // a comparison with it is false.
    if (value.kind != DescribedValue::kNumber || !std::isfinite(value.number))
    {
        reason = "expects " + KindOf(node);
        return false;
    }
    const double number = value.number;
    const std::string& type = node.m_Type;
    // The sample supplies only the type to store. The range is tested on the double before the
    // cast, since casting a value outside the target's range is undefined. For UInt8, 255 is
    // stored in one byte, while 256 and 1.5 are refused.
    auto whole = [&](double low, double high, auto sample) {
        if (std::floor(number) != number || number < low || number > high)
        {
            reason = "expects a whole number from " + std::to_string(static_cast<long long>(low)) + " to " +
                     std::to_string(static_cast<unsigned long long>(high));
            return false;
        }
        decltype(sample) stored = static_cast<decltype(sample)>(number);
        out.Put(&stored, sizeof stored);
        return true;
    };
    if (type == "float")
    {
        // Only the range is checked, and lost precision is accepted: 16777217 is stored as
        // 16777216.
        if (std::fabs(number) > std::numeric_limits<float>::max())
        {
            reason = "expects a number within the range of a float";
            return false;
        }
        const float stored = static_cast<float>(number);
        out.Put(&stored, 4);
        return true;
    }
    if (type == "double")
    {
        out.Put(&number, 8);
        return true;
    }
    if (type == "bool")
    {
        // A bool arrives as a number, and only 0 and 1 are taken; 2 and 0.5 are refused.
        if (number != 0.0 && number != 1.0)
        {
            reason = "expects true or false";
            return false;
        }
        const uint8_t stored = number != 0.0 ? 1 : 0;
        out.Put(&stored, 1);
        return true;
    }
    if (type == "int")
        return whole(-2147483648.0, 2147483647.0, int32_t());
    if (type == "unsigned int")
        return whole(0, 4294967295.0, uint32_t());
    if (type == "SInt16")
        return whole(-32768, 32767, int16_t());
    if (type == "UInt16")
        return whole(0, 65535, uint16_t());
    if (type == "SInt8")
        return whole(-128, 127, int8_t());
    if (type == "UInt8" || type == "char")
        return whole(0, 255, uint8_t());
    // 64-bit integers beyond 2^53 cannot come exactly through a description's number.
    if (type == "SInt64")
        return whole(-9007199254740992.0, 9007199254740992.0, int64_t());
    if (type == "UInt64")
        return whole(0, 9007199254740992.0, uint64_t());
    // Reached by a node without children whose type is none of those above.
    reason = "is of the type \"" + type + "\", which a description cannot give";
    return false;
}

// Reference fields stored as a wider class than they may hold.
struct NarrowedReference
{
    // The class of the object being written; objects of derived classes match too.
    const char* className;
    const char* fieldName;
    // The class the resolver is asked for in place of the one in the field's PPtr type.
    const char* holds;
};
constexpr NarrowedReference kNarrowedReferences[] = {
    {"RenderSettings", "m_SkyboxMaterial", "Material"},
};

// Counts a record stores beside fixed room for the entries: the room is the bound. (A gradient
// keeps eight colour and eight alpha keys; its reader only repairs counts below two.)
struct BoundedCount
{
    // Compared with the type of the count's parent node, so the bound applies wherever such a
    // record is nested.
    const char* recordType;
    const char* fieldName;
    // The largest count accepted: 8 passes and 9 is refused. It is a double because it is compared
    // with the described number before that is known to be whole.
    double most;
    const char* why;
};
// A count as the description gives it, a fraction or a number past any integer type included.
std::string CountText(double number)
{
    // Whole numbers below 1e15 are exact in a double and fit a long long, so 12 gives "12". Others
    // use %g: 9.5 gives "9.5" and 1e20 gives "1e+20".
    if (number == std::floor(number) && std::fabs(number) < 1e15)
        return std::to_string(static_cast<long long>(number));
    char text[32];
    std::snprintf(text, sizeof text, "%g", number);
    return text;
}

constexpr BoundedCount kBoundedCounts[] = {
    {"Gradient", "m_NumColorKeys", 8, "a gradient holds at most eight colour keys"},
    {"Gradient", "m_NumAlphaKeys", 8, "a gradient holds at most eight alpha keys"},
    {"GradientNEW", "m_NumColorKeys", 8, "a gradient holds at most eight colour keys"},
    {"GradientNEW", "m_NumAlphaKeys", 8, "a gradient holds at most eight alpha keys"},
};

// Encode is the entry for a node: it checks the bounds, steps over the old bytes, has EncodeValue
// write the new ones and adds the padding. EncodeValue calls back into Encode for children. The
// object, the resolver and the error text are held by reference and must outlive the encoder.
class FieldEncoder
{
public:
    FieldEncoder(const Object& object, const SerializedReferenceResolver& resolve, std::string& errors)
        : m_Object(object), m_Resolve(resolve), m_Errors(errors)
    {
    }

    // Writes the described value for the node; `in` (when not null) holds the node's old bytes,
    // which are stepped over and supply the parts of an object the description leaves out.
    bool Encode(const TypeTree& node, const DescribedValue& value, StreamReader* in, StreamWriter out,
                const std::string& path)
    {
        // Tested apart from the number's type, whose range may allow far more than the record has
        // room for.
        if (node.m_Father != nullptr && value.kind == DescribedValue::kNumber)
            for (const BoundedCount& bound : kBoundedCounts)
                if (node.m_Father->m_Type == bound.recordType && node.m_Name == bound.fieldName &&
                    value.number > bound.most)
                    return Fail(path, std::string("is ") + CountText(value.number) +
                                          ", but " + bound.why);
        if (in != nullptr)
        {
            // Step over the old bytes first; a compound reads its left-out parts from a copy.
            StreamReader old = *in;
            // The whole node is stepped over before its value is encoded. A value refused after
            // this still leaves `in` at the next field, so the caller can go on and collect the
            // messages of later fields.
            if (!Copy(node, *in, StreamWriter{nullptr}))
                return Fail(path, "cannot be read from the class's serialized form");
            if (!EncodeValue(node, value, &old, out, path))
                return false;
        }
        else if (!EncodeValue(node, value, nullptr, out, path))
        {
            return false;
        }
        // Padding the class's transfer puts after the field, whatever kind of value it is.
        if (AlignsAfter(node))
            out.Align();
        return true;
    }

private:
    // Returns false in every case, so a caller can report and leave in one statement.
    bool Fail(const std::string& path, const std::string& reason)
    {
        m_Errors += path + ": " + reason + "\n";
        return false;
    }

    // References and strings are handled before the general cases: a string node has a child of
    // its own and would otherwise be taken for a compound.
    bool EncodeValue(const TypeTree& node, const DescribedValue& value, StreamReader* old, StreamWriter out,
                     const std::string& path)
    {
        if (IsReference(node))
            return EncodeReference(node, value, out, path);
        if (node.m_Type == "string")
        {
            if (value.kind != DescribedValue::kString || node.m_Children.size() != 1)
                return Fail(path, "expects a string");
            // A 4-byte length, the text without a terminator, then zeros up to a multiple of four.
            // From an aligned start, "abc" takes 4 + 3 + 1 = 8 bytes.
            const int32_t count = static_cast<int32_t>(value.text.size());
            out.Put(&count, 4);
            out.Put(value.text.data(), value.text.size());
            out.Align();
            return true;
        }
        if (node.m_IsArray != 0)
            return EncodeArray(node, value, out, path);
        if (node.m_Children.empty())
        {
            std::string reason;
            return EncodeNumber(node, value, out, reason) || Fail(path, reason);
        }
        // A compound whose one child is an array ("vector") takes the list itself.
        if (node.m_Children.size() == 1 && node.m_Children[0]->m_IsArray != 0 && value.kind == DescribedValue::kList)
        {
            // The path stays that of the compound, so a message about the second element ends in
            // "[1]" right after the field's name, with no mention of the inner array node.
            if (!EncodeArray(*node.m_Children[0], value, out, path))
                return false;
        }
        else if (value.kind == DescribedValue::kList)
        {
            // Position alone ties an element to its child here, so the sizes must match: three
            // numbers for a node of four children are refused, not filled up.
            if (value.elements.size() != node.m_Children.size())
                return Fail(path, "expects " + KindOf(node));
            for (size_t i = 0; i < node.m_Children.size(); ++i)
                if (!Encode(*node.m_Children[i], value.elements[i], old, out, path + "[" + std::to_string(i) + "]"))
                    return false;
        }
        else if (value.kind == DescribedValue::kObject)
        {
            std::vector<std::string> names;
            for (const auto& child : node.m_Children)
                names.push_back(child->m_Name);
            // All unknown names are reported before the object is refused. Fail is evaluated first
            // and is false, so one unknown name is enough to clear the flag.
            bool known = true;
            for (const auto& [name, field] : value.fields)
                if (std::find(names.begin(), names.end(), name) == names.end())
                {
                    const std::string nearest = NearestNames(name, names);
                    known = Fail(path + "." + name, "the " + node.m_Type + " has no field of this name" +
                                                        (nearest.empty() ? "" : " (nearest: " + nearest + ")")) &&
                            known;
                }
            if (!known)
                return false;
            // Follows the tree's order and not the description's, because old and out both move
            // forward by one child per step.
            for (const auto& child : node.m_Children)
            {
                auto given = value.fields.find(child->m_Name);
                const std::string childPath = path + "." + child->m_Name;
                if (given != value.fields.end())
                {
                    if (!Encode(*child, given->second, old, out, childPath))
                        return false;
                }
                else if (old == nullptr)
                {
                    return Fail(childPath, "is needed: a new element has no value to keep");
                }
                else if (!Copy(*child, *old, out))
                {
                    return Fail(childPath, "cannot be read from the class's serialized form");
                }
            }
        }
        else
        {
            return Fail(path, "expects " + KindOf(node));
        }
        return true;
    }

    // A list replaces the whole array, and nothing is merged by index. Elements are encoded
    // without old bytes, so an element given as an object must name every field of its type.
    bool EncodeArray(const TypeTree& node, const DescribedValue& value, StreamWriter out, const std::string& path)
    {
        if (value.kind != DescribedValue::kList || node.m_Children.size() != 2)
            return Fail(path, "expects a list");
        const int32_t count = static_cast<int32_t>(value.elements.size());
        out.Put(&count, 4);
        for (size_t i = 0; i < value.elements.size(); ++i)
            if (!Encode(*node.m_Children[1], value.elements[i], nullptr, out, path + "[" + std::to_string(i) + "]"))
                return false;
        // A "vector"'s array node carries the padding of the transfer that wrote it.
        if (AlignsAfter(node))
            out.Align();
        return true;
    }

    bool EncodeReference(const TypeTree& node, const DescribedValue& value, StreamWriter out, const std::string& path)
    {
        std::string className = node.m_Type.substr(5, node.m_Type.size() - 6);
        // A node whose grandparent is null is a direct field of the object; the narrowing applies
        // only there, not to a nested field of the same name.
        if (node.m_Father != nullptr && node.m_Father->m_Father == nullptr)
            for (const NarrowedReference& narrowed : kNarrowedReferences)
                if (node.m_Name == narrowed.fieldName && m_Object.IsDerivedFromClass(Object::ClassIDOfName(narrowed.className)))
                    className = narrowed.holds;
        const int fieldClassID = Object::ClassIDOfName(className);
        if (value.kind != DescribedValue::kString && value.kind != DescribedValue::kReference &&
            value.kind != DescribedValue::kPrefab && value.kind != DescribedValue::kAsset &&
            value.kind != DescribedValue::kNullReference)
            return Fail(path, "expects " + KindOf(node));
        int instanceID = 0;
        std::string reason;
        if (value.kind != DescribedValue::kNullReference && !m_Resolve(value, fieldClassID, instanceID, reason))
            return Fail(path, reason);
        // A reference takes 8 bytes: the instance ID and a zero word. For null, the resolver is
        // skipped and both words are zero.
        const int32_t words[2] = {instanceID, 0};
        out.Put(words, 8);
        return true;
    }

    const Object& m_Object;
    const SerializedReferenceResolver& m_Resolve;
    std::string& m_Errors;
};
} // namespace

// Generates the tree with the same flags as SetSerializedFields, so the names listed are the ones
// it accepts.
std::vector<std::string> SerializedFieldNames(Object& object)
{
    TypeTree tree;
    GenerateTypeTreeOf(object, tree, kFieldStreamFlags);
    std::vector<std::string> names;
    for (const auto& child : tree.m_Children)
        names.push_back(child->m_Name);
    return names;
}

bool SetSerializedFields(Object& object, const DescribedFields& fields, const std::string& where,
                         const SerializedReferenceResolver& resolve)
{
    // With nothing to set, the object is neither written nor read back.
    if (fields.empty())
        return true;
    TypeTree tree;
    GenerateTypeTreeOf(object, tree, kFieldStreamFlags);
    std::vector<std::string> names;
    for (const auto& child : tree.m_Children)
        names.push_back(child->m_Name);

    std::string errors;
    // Every unknown name goes into one message, before the object is serialized at all.
    for (const auto& [name, value] : fields)
        if (std::find(names.begin(), names.end(), name) == names.end())
        {
            const std::string nearest = NearestNames(name, names);
            errors += where + ".fields." + name + ": " + object.GetClassName() + " has no serialized field \"" + name +
                      "\"" + (nearest.empty() ? "" : " (nearest: " + nearest + ")") + "\n";
        }
    if (!errors.empty())
    {
        errors.pop_back();
        VORTA_ERROR("%s", errors.c_str());
        return false;
    }

    dynamic_array<uint8_t> original;
    if (!WriteObjectToMemory(object, original, kFieldStreamFlags))
    {
        VORTA_ERROR("%s: the %s could not be written to take its fields", where.c_str(), object.GetClassName());
        return false;
    }
    // Points into original, which must stay unchanged during the walk and is also kept to restore
    // the object if the read at the end fails.
    StreamReader in{original.data(), original.size()};
    std::vector<uint8_t> rebuilt;
    FieldEncoder encoder(object, resolve, errors);
    bool ok = true;
    // Goes through the fields in tree order, so that `in` moves through the old stream one whole
    // field at a time. A field that cannot be copied ends the loop, because the start of the next
    // one is then unknown.
    for (const auto& child : tree.m_Children)
    {
        auto given = fields.find(child->m_Name);
        if (given == fields.end())
        {
            if (!Copy(*child, in, StreamWriter{&rebuilt}))
            {
                ok = false;
                break;
            }
            continue;
        }
        // Encode stands to the left of && so that later fields are still checked after a refused
        // one.
        ok = encoder.Encode(*child, given->second, &in, StreamWriter{&rebuilt}, where + ".fields." + child->m_Name) && ok;
    }
    if (!errors.empty())
    {
        errors.pop_back();
        VORTA_ERROR("%s", errors.c_str());
        return false;
    }
    // Bytes left over mean that the tree and the stream disagree, even if every step succeeded.
    // The rebuilt stream may then be cut at the wrong places, so it is not read into the object.
    if (!ok || in.position != in.size)
    {
        VORTA_ERROR("%s: the %s's serialized form does not follow its type tree (%zu of %zu bytes walked); its fields "
                    "cannot be set by name",
                    where.c_str(), object.GetClassName(), in.position, in.size);
        return false;
    }
    dynamic_array<uint8_t> stream;
    if (!stream.resize_uninitialized(rebuilt.size()))
        return false;
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!rebuilt.empty())
        std::memcpy(stream.data(), rebuilt.data(), rebuilt.size());
    // The read replaces every field; on a failed read the old stream puts the object back.
    if (!ReadObjectFromMemory(object, stream, kFieldStreamFlags))
    {
        ReadObjectFromMemory(object, original, kFieldStreamFlags);
        VORTA_ERROR("%s: the %s did not read its described fields back", where.c_str(), object.GetClassName());
        return false;
    }
    return true;
}
