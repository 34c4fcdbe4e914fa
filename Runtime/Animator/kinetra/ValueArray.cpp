/*
 * Allocates, copies, masks and blends sets of typed animation values that lie packed in one array
 * per kind. A constant turns an entry into a type and a slot, and value arrays and masks sized
 * from the same constant share those slots, so the blends walk plain slot numbers and never look
 * at the constant. Most whole-array operations go through a small layer of helpers that views a
 * record as a count and a byte pointer per kind, while the blends use the typed arrays for their
 * arithmetic. Layer blending also carries state between calls in a mask of slots not yet written,
 * which the caller sets before the first layer.
 */
#include "Runtime/Animator/kinetra/ValueArray.h"

#include "Runtime/Animator/kinetra/MathOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kinetra::animation
{
using math::float4;

namespace
{
// The six packed arrays of a value array, in field order.
enum Kind
{
    // Bools must stay first: the mask loops and the masked copy start at kIntKind to leave them
    // out.
    kBoolKind,
    kIntKind,
    kFloatKind,
    kPositionKind,
    kQuaternionKind,
    kScaleKind,
    kKindCount,
    kNoKind = -1,
};

// Bytes per element of a value array, indexed by Kind, so the order must follow the enum. Masks
// use one byte per slot whatever the kind, so these sizes don't apply to them, though the
// alignments below do.
constexpr std::uint32_t kElementSize[kKindCount] = {1, 4, 4, 16, 16, 16};
constexpr std::uint32_t kElementAlignment[kKindCount] = {1, 4, 4, 16, 16, 16};

// Bools and triggers share one array. Any type not listed, kNoneType included, gives kNoKind,
// which callers must test before using the result as an index.
int KindOf(std::uint32_t type)
{
    switch (type)
    {
    case kBoolType:
    case kTriggerType: return kBoolKind;
    case kIntType: return kIntKind;
    case kFloatType: return kFloatKind;
    case kPositionType: return kPositionKind;
    case kQuaternionType: return kQuaternionKind;
    case kScaleType: return kScaleKind;
    default: return kNoKind;
    }
}

// A kind's count and first byte, for the operations that treat every kind alike.
struct Slots
{
    // Elements, not bytes.
    std::uint32_t count;
    unsigned char* data;
};

// Inlined: in a loop over the kinds the switch folds away, which the per-frame mask operations need.
template <class Record>
[[gnu::always_inline]] inline Slots SlotsOf(const Record& record, int kind)
{
    auto raw = [](const auto& pointer) {
        return pointer.IsNull() ? nullptr : reinterpret_cast<unsigned char*>(pointer.Get());
    };
    switch (kind)
    {
    case kBoolKind: return {record.m_BoolCount, raw(record.m_BoolValues)};
    case kIntKind: return {record.m_IntCount, raw(record.m_IntValues)};
    case kFloatKind: return {record.m_FloatCount, raw(record.m_FloatValues)};
    case kPositionKind: return {record.m_PositionCount, raw(record.m_PositionValues)};
    case kQuaternionKind: return {record.m_QuaternionCount, raw(record.m_QuaternionValues)};
    // Anything that isn't an earlier kind lands here, kNoKind included, so callers have to filter
    // that out first.
    default: return {record.m_ScaleCount, raw(record.m_ScaleValues)};
    }
}

// Hands over the count by reference and the pointer with its element type, which lets the visitor
// allocate or free an array, something the byte view of SlotsOf can't do. It works for value
// arrays and masks because both use the same field names.
template <class Record, typename Visit>
void ForEachArray(Record& record, Visit visit)
{
    visit(record.m_BoolCount, record.m_BoolValues, kBoolKind);
    visit(record.m_IntCount, record.m_IntValues, kIntKind);
    visit(record.m_FloatCount, record.m_FloatValues, kFloatKind);
    visit(record.m_PositionCount, record.m_PositionValues, kPositionKind);
    visit(record.m_QuaternionCount, record.m_QuaternionValues, kQuaternionKind);
    visit(record.m_ScaleCount, record.m_ScaleValues, kScaleKind);
}

// Goes by the pointers, not the counts, so it also cleans up a record whose allocation stopped
// halfway. The record goes last because the pointers live inside it.
template <class Record>
void DestroyArrays(Record* record, memory::Allocator& allocator)
{
    if (record == nullptr)
        return;
    ForEachArray(*record, [&](std::uint32_t&, auto& pointer, int) {
        if (!pointer.IsNull())
            allocator.Deallocate(pointer.Get());
    });
    allocator.Deallocate(record);
}

// Sizes arrays by the number of entries of each kind, not by the largest m_Index, so the indices
// of a kind are expected to run from 0 without gaps. Entries without a kind take no slot.
void CountKinds(const ValueArrayConstant& constant, std::uint32_t counts[kKindCount])
{
    std::fill(counts, counts + kKindCount, 0u);
    for (const ValueConstant& value : constant.m_ValueArray)
    {
        const int kind = KindOf(value.m_Type);
        if (kind != kNoKind)
            ++counts[kind];
    }
}

// Allocates each non-empty array of the record; false (the record keeps what it got, for the
// caller's destroy) when a block cannot be had.
template <class Record>
bool AllocateArrays(Record& record, const std::uint32_t counts[kKindCount], bool withBools,
                    memory::Allocator& allocator)
{
    // The visit can't be stopped early, so after a failure this flag turns the remaining visits
    // into no-ops.
    bool complete = true;
    ForEachArray(record, [&](std::uint32_t& count, auto& pointer, int kind) {
        using Element = std::remove_reference_t<decltype(*pointer.Get())>;
        // Masks pass withBools as false and so keep a bool count of 0.
        const std::uint32_t wanted = kind == kBoolKind && !withBools ? 0 : counts[kind];
        if (!complete || wanted == 0)
            return;
        // The element type comes from the pointer field, so the same code allocates float4
        // positions for a value array and single bools for a mask.
        Element* elements = memory::ConstructArray<Element>(allocator, wanted, kElementAlignment[kind]);
        if (elements == nullptr)
        {
            complete = false;
            return;
        }
        // Set only once the block exists, so a non-zero count implies a non-null pointer. The
        // loops over slots depend on this, as they check the count alone.
        count = wanted;
        pointer.Set(elements);
    });
    return complete;
}

// Takes the stricter of the allocator's default alignment and the record's own.
template <class Record>
Record* ConstructRecord(memory::Allocator& allocator)
{
    return memory::Construct<Record>(allocator, std::max<std::uint32_t>(memory::kDefaultAlignment, alignof(Record)));
}

// A count of 0 gives a valid constant without an entry block, so null means only that an
// allocation failed.
ValueArrayConstant* ConstructConstant(std::uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = ConstructRecord<ValueArrayConstant>(allocator);
    if (constant == nullptr || count == 0)
        return constant;
    ValueConstant* values = memory::ConstructArray<ValueConstant>(allocator, count, memory::kDefaultAlignment);
    if (values == nullptr)
    {
        allocator.Deallocate(constant);
        return nullptr;
    }
    // Size and data are set together because DestroyValueArrayConstant decides by the size whether
    // there is a block to free.
    constant->m_ValueArray.m_Size = count;
    constant->m_ValueArray.m_Data.Set(values);
    return constant;
}

// A slot past the end of the mask reads as not selected, so a short or empty mask limits an
// operation instead of reading out of bounds.
bool Selected(const ValueArrayMask& mask, int kind, std::uint32_t slot)
{
    const Slots slots = SlotsOf(mask, kind);
    return slot < slots.count && slots.data[slot] != 0;
}

// One kind's mask bytes, looked up once for a loop over that kind's slots.
struct MaskLane
{
    Slots slots;
    // The count is tested first, which keeps a null data pointer from being read when the kind has
    // no slots.
    bool operator[](std::uint32_t slot) const { return slot < slots.count && slots.data[slot] != 0; }
};

MaskLane LaneOf(const ValueArrayMask& mask, int kind)
{
    return {SlotsOf(mask, kind)};
}

// The value of an entry of a constant copied between two arrays.
void CopyEntry(const ValueConstant& from, const ValueArray& source, const ValueConstant& to, ValueArray& destination)
{
    const int kind = KindOf(to.m_Type);
    // The types must match exactly, not just the kinds: a trigger isn't copied to a bool although
    // both live in the same array.
    if (kind == kNoKind || from.m_Type != to.m_Type)
        return;
    const Slots in = SlotsOf(source, kind);
    const Slots out = SlotsOf(destination, kind);
    // The constants may describe more slots than the arrays hold; such entries are skipped and the
    // destination keeps its value.
    if (from.m_Index >= in.count || to.m_Index >= out.count)
        return;
    // Slot numbers become byte offsets here: position slot 2 starts at byte 2 * 16 = 32.
    memcpy(out.data + to.m_Index * kElementSize[kind], in.data + from.m_Index * kElementSize[kind], kElementSize[kind]);
}

// `operation` takes and gives whole mask bytes (any non-zero byte reads as true, and it writes 0 or
// 1); written on bytes rather than bools, its loops vectorise.
template <typename Operation>
void ForEachMaskByte(ValueArrayMask& destination, const ValueArrayMask* source, Operation operation)
{
    for (int kind = kIntKind; kind < kKindCount; ++kind)
    {
        const Slots out = SlotsOf(destination, kind);
        const Slots in = source != nullptr ? SlotsOf(*source, kind) : Slots{0, nullptr};
        // The slots both masks have, then the destination's own (the source reads as false there).
        const std::uint32_t shared = in.data != nullptr ? std::min(in.count, out.count) : 0;
        // The restrict qualifiers promise that the two blocks don't overlap, so destination and
        // source have to be different masks.
        unsigned char* __restrict o = out.data;
        const unsigned char* __restrict n = in.data;
        std::uint32_t i = 0;
        for (; i < shared; ++i)
            o[i] = operation(o[i], n[i]);
        // With 5 destination slots and 3 source slots, slots 3 and 4 are combined with 0 here: a
        // copy or an and clears them, an or keeps them.
        for (; i < out.count; ++i)
            o[i] = operation(o[i], 0);
    }
}

// Mask arrays are declared as bool, so the bytes written to them must be exactly 0 or 1.
unsigned char MaskByte(bool on)
{
    return on ? 1 : 0;
}

// q and -q are the same rotation, so q is flipped when it points away from the sum; otherwise the
// two would cancel. Example: sum w = 0.5 and q w = -1 at weight 0.5 have a negative dot product,
// so the result is 0.5 + 0.5 = 1 and not 0.
float4 SignAlignedAdd(const float4& sum, const float4& q, float weight)
{
    return math::Dot(sum, q) < 0.0f ? sum - q * weight : sum + q * weight;
}

// One step of a weighted geometric mean: scales 4 and 1 at weight 0.5 each give 1 * 2 * 1 = 2. The
// power is taken of the magnitude because a negative base with a fractional exponent gives NaN.
// The sign is that of the scale added last, since Abs drops the sign the product had.
float4 AccumulateScale(const float4& product, const float4& scale, float weight)
{
    return math::SignOf(scale) * math::Abs(product) * math::Pow(math::Abs(scale), weight);
}

// Component by component, the factor that takes the reference to the values: 3 against 2 gives
// 1.5.
float4 RelativeScale(const float4& values, const float4& reference)
{
    return values * math::Reciprocal(reference);
}
} // namespace

ValueArrayConstant* CreateValueArrayConstant(const std::uint32_t* types, std::uint32_t count,
                                             memory::Allocator& allocator)
{
    ValueArrayConstant* constant = ConstructConstant(count, allocator);
    if (constant == nullptr)
        return nullptr;
    // Running count per kind, which is also the next free slot. Types float, bool, float, trigger
    // get indices 0, 0, 1, 1. The ids that FindValueIndex looks for aren't set here.
    std::uint32_t counts[kKindCount] = {};
    for (std::uint32_t i = 0; i < count; ++i)
    {
        ValueConstant& value = constant->m_ValueArray[i];
        value.m_Type = types[i];
        const int kind = KindOf(types[i]);
        // An entry without a kind gets index 0 but uses up no slot, so it doesn't shift the
        // entries after it.
        value.m_Index = kind == kNoKind ? 0 : counts[kind]++;
    }
    return constant;
}

ValueArrayConstant* CreateValueArrayConstantOfType(std::uint32_t type, std::uint32_t count,
                                                   memory::Allocator& allocator)
{
    ValueArrayConstant* constant = ConstructConstant(count, allocator);
    if (constant == nullptr)
        return nullptr;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        constant->m_ValueArray[i].m_Type = type;
        // With a single type the entry number is also the slot number.
        constant->m_ValueArray[i].m_Index = i;
    }
    return constant;
}

ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, std::uint32_t count,
                                           memory::Allocator& allocator)
{
    // A leading part of a constant built by CreateValueArrayConstant is itself a valid layout,
    // because an entry's index depends only on the entries before it.
    count = std::min(count, source.m_ValueArray.size());
    ValueArrayConstant* constant = ConstructConstant(count, allocator);
    // A constant without entries has no block, so the copy is skipped for it.
    if (constant != nullptr && count != 0)
        memcpy(constant->m_ValueArray.data(), source.m_ValueArray.data(), count * sizeof(ValueConstant));
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    if (constant->m_ValueArray.m_Size != 0)
        allocator.Deallocate(constant->m_ValueArray.data());
    allocator.Deallocate(constant);
}

// A linear scan. The result is an entry number, not a slot: the value is found through that
// entry's m_Type and m_Index.
std::int32_t FindValueIndex(const ValueArrayConstant* constant, std::uint32_t id)
{
    if (constant == nullptr)
        return -1;
    for (std::uint32_t i = 0; i < constant->m_ValueArray.size(); ++i)
        if (constant->m_ValueArray[i].m_ID == id)
            return static_cast<std::int32_t>(i);
    return -1;
}

ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    ValueArray* values = ConstructRecord<ValueArray>(allocator);
    if (values == nullptr)
        return nullptr;
    std::uint32_t counts[kKindCount];
    CountKinds(constant, counts);
    // The record may hold some of its arrays at this point; DestroyValueArray frees those and the
    // record.
    if (!AllocateArrays(*values, counts, true, allocator))
    {
        DestroyValueArray(values, allocator);
        return nullptr;
    }
    // The count guards here and below skip kinds that got no array.
    if (values->m_BoolCount != 0)
        std::fill_n(values->m_BoolValues.Get(), values->m_BoolCount, false);
    if (values->m_IntCount != 0)
        std::fill_n(values->m_IntValues.Get(), values->m_IntCount, 0);
    if (values->m_FloatCount != 0)
        std::fill_n(values->m_FloatValues.Get(), values->m_FloatCount, 0.0f);
    if (values->m_PositionCount != 0)
        std::fill_n(values->m_PositionValues.Get(), values->m_PositionCount, float4{0.0f, 0.0f, 0.0f, 0.0f});
    // Zeros would not do for these two kinds: an all-zero quaternion is no rotation, and a scale
    // of 0 would wipe out whatever it multiplies.
    if (values->m_QuaternionCount != 0)
        std::fill_n(values->m_QuaternionValues.Get(), values->m_QuaternionCount, math::Identity());
    if (values->m_ScaleCount != 0)
        std::fill_n(values->m_ScaleValues.Get(), values->m_ScaleCount, float4{1.0f, 1.0f, 1.0f, 1.0f});
    return values;
}

void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    DestroyArrays(values, allocator);
}

// Copies slot by slot without looking at types or ids, so it makes sense only between arrays of
// matching layout. If the counts differ, the shorter one wins and extra destination slots keep
// their values. Bools are included.
void ValueArrayCopy(const ValueArray& source, ValueArray& destination)
{
    for (int kind = 0; kind < kKindCount; ++kind)
    {
        const Slots in = SlotsOf(source, kind);
        const Slots out = SlotsOf(destination, kind);
        const std::uint32_t count = std::min(in.count, out.count);
        if (count != 0)
            memcpy(out.data, in.data, count * kElementSize[kind]);
    }
}

// The map needs one element per destination entry. Destination entries without a usable source
// keep their values.
void ValueArrayCopyMapped(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                          const ValueArrayConstant& destinationConstant, ValueArray& destination,
                          const std::int32_t* map)
{
    for (std::uint32_t i = 0; i < destinationConstant.m_ValueArray.size(); ++i)
    {
        const std::int32_t k = map[i];
        // The unsigned cast turns any other negative number into a huge one, so the size test
        // rejects it along with indices past the end.
        if (k != -1 && static_cast<std::uint32_t>(k) < sourceConstant.m_ValueArray.size())
            CopyEntry(sourceConstant.m_ValueArray[k], source, destinationConstant.m_ValueArray[i], destination);
    }
}

// Here the map needs one element per source entry. If two source entries map to the same
// destination entry, the later one wins.
void ValueArrayCopyMappedReverse(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                 const ValueArrayConstant& destinationConstant, ValueArray& destination,
                                 const std::int32_t* map)
{
    for (std::uint32_t i = 0; i < sourceConstant.m_ValueArray.size(); ++i)
    {
        const std::int32_t k = map[i];
        if (k != -1 && static_cast<std::uint32_t>(k) < destinationConstant.m_ValueArray.size())
            CopyEntry(sourceConstant.m_ValueArray[i], source, destinationConstant.m_ValueArray[k], destination);
    }
}

// Bools and triggers are left alone, as a mask has no slots for them; ValueArrayCopy or the mapped
// copies carry those.
void ValueArrayCopyMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    for (int kind = kIntKind; kind < kKindCount; ++kind)
    {
        const Slots in = SlotsOf(source, kind);
        const Slots out = SlotsOf(destination, kind);
        const MaskLane selected = LaneOf(mask, kind);
        for (std::uint32_t i = 0; i < out.count && i < in.count; ++i)
            if (selected[i])
                memcpy(out.data + i * kElementSize[kind], in.data + i * kElementSize[kind], kElementSize[kind]);
    }
}

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    ValueArrayMask* mask = ConstructRecord<ValueArrayMask>(allocator);
    if (mask == nullptr)
        return nullptr;
    std::uint32_t counts[kKindCount];
    CountKinds(constant, counts);
    if (!AllocateArrays(*mask, counts, false, allocator))
    {
        DestroyValueArrayMask(mask, allocator);
        return nullptr;
    }
    // Gives the new bytes a defined state in which nothing is selected.
    ValueArrayMaskSetAll(*mask, false);
    return mask;
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
{
    DestroyArrays(mask, allocator);
}

void ValueArrayMaskSetAll(ValueArrayMask& mask, bool value)
{
    for (int kind = kIntKind; kind < kKindCount; ++kind)
    {
        const Slots out = SlotsOf(mask, kind);
        // The count is also the size in bytes, as a mask slot is one byte.
        if (out.count != 0)
            std::memset(out.data, MaskByte(value), out.count);
    }
}

// Destination slots that the source lacks are cleared, not kept.
void ValueArrayMaskCopy(ValueArrayMask& destination, const ValueArrayMask& source)
{
    using Byte = unsigned char;
    ForEachMaskByte(destination, &source, [](Byte, Byte b) -> Byte { return MaskByte(b != 0); });
}

void ValueArrayMaskOr(ValueArrayMask& destination, const ValueArrayMask& source)
{
    using Byte = unsigned char;
    ForEachMaskByte(destination, &source, [](Byte a, Byte b) -> Byte { return MaskByte((a | b) != 0); });
}

// Both sides are reduced to 0 or 1 before the bitwise and, since two non-zero bytes such as 2 and
// 1 have no bit in common.
void ValueArrayMaskAnd(ValueArrayMask& destination, const ValueArrayMask& source)
{
    using Byte = unsigned char;
    ForEachMaskByte(destination, &source, [](Byte a, Byte b) -> Byte { return MaskByte(a != 0) & MaskByte(b != 0); });
}

// With no source, the whole mask goes through the second loop of ForEachMaskByte, and the
// operation ignores its second argument.
void ValueArrayMaskInvert(ValueArrayMask& mask)
{
    using Byte = unsigned char;
    ForEachMaskByte(mask, nullptr, [](Byte a, Byte) -> Byte { return MaskByte(a == 0); });
}

// Looks for a zero byte in each kind; a kind without slots can't contain one and passes. Bools
// aren't considered.
bool ValueArrayMaskAllOn(const ValueArrayMask& mask)
{
    for (int kind = kIntKind; kind < kKindCount; ++kind)
    {
        const Slots slots = SlotsOf(mask, kind);
        if (std::find(slots.data, slots.data + slots.count, 0) != slots.data + slots.count)
            return false;
    }
    return true;
}

// The loops run over the output's counts and check only the mask, so the inputs and the defaults
// must have at least as many slots as the output. Bools aren't blended and keep their output
// values.
void ValueArrayWeightedBlend(const ValueArray& defaults, ValueArray& output, const ValueArray* const* inputs,
                             const float* weights, std::uint32_t count, const ValueArrayMask& mask)
{
    float sum = 0.0f;
    for (std::uint32_t k = 0; k < count; ++k)
        sum += weights[k];
    // Weights 0.5 and 0.25 leave 0.25 for the defaults: inputs 4 and 8 over a default of 0 give 2
    // + 2 + 0 = 4. A sum above 1 isn't scaled back, so positions and floats then overshoot.
    const float deficit = sum < 1.0f ? 1.0f - sum : 0.0f;

    const MaskLane positions = LaneOf(mask, kPositionKind);
    for (std::uint32_t i = 0; i < output.m_PositionCount; ++i)
    {
        if (!positions[i])
            continue;
        float4 p{};
        for (std::uint32_t k = 0; k < count; ++k)
            p = p + inputs[k]->m_PositionValues.Get()[i] * weights[k];
        if (deficit > 0.0f)
            p = p + defaults.m_PositionValues.Get()[i] * deficit;
        output.m_PositionValues.Get()[i] = p;
    }
    const MaskLane rotations = LaneOf(mask, kQuaternionKind);
    for (std::uint32_t i = 0; i < output.m_QuaternionCount; ++i)
    {
        if (!rotations[i])
            continue;
        // Starting from zero makes the first dot product 0, so the first input is added with its
        // own sign and sets the side the others are aligned to.
        float4 q{0.0f, 0.0f, 0.0f, 0.0f};
        for (std::uint32_t k = 0; k < count; ++k)
            q = SignAlignedAdd(q, inputs[k]->m_QuaternionValues.Get()[i], weights[k]);
        if (deficit > 0.0f)
            q = SignAlignedAdd(q, defaults.m_QuaternionValues.Get()[i], deficit);
        // A weighted sum of different rotations is shorter than unit length, so it's brought back
        // here.
        output.m_QuaternionValues.Get()[i] = math::Normalize(q);
    }
    const MaskLane scales = LaneOf(mask, kScaleKind);
    for (std::uint32_t i = 0; i < output.m_ScaleCount; ++i)
    {
        if (!scales[i])
            continue;
        // Scales are combined by multiplication, so the neutral start is 1, not 0.
        float4 s{1.0f, 1.0f, 1.0f, 1.0f};
        for (std::uint32_t k = 0; k < count; ++k)
            s = AccumulateScale(s, inputs[k]->m_ScaleValues.Get()[i], weights[k]);
        if (deficit > 0.0f)
            s = AccumulateScale(s, defaults.m_ScaleValues.Get()[i], deficit);
        output.m_ScaleValues.Get()[i] = s;
    }
    const MaskLane floats = LaneOf(mask, kFloatKind);
    for (std::uint32_t i = 0; i < output.m_FloatCount; ++i)
    {
        if (!floats[i])
            continue;
        float f = 0.0f;
        for (std::uint32_t k = 0; k < count; ++k)
            f += inputs[k]->m_FloatValues.Get()[i] * weights[k];
        if (deficit > 0.0f)
            f += defaults.m_FloatValues.Get()[i] * deficit;
        output.m_FloatValues.Get()[i] = f;
    }
    // With no inputs the loops above wrote the defaults, as the deficit is 1; ints have no input
    // to come from and keep their output values.
    if (count == 0)
        return;
    // Ints aren't mixed: the input with the largest weight supplies them whole, and the deficit
    // plays no part. The strict comparison lets the lowest index win a tie, so weights 0.4, 0.4,
    // 0.2 pick input 0.
    std::uint32_t heaviest = 0;
    for (std::uint32_t k = 1; k < count; ++k)
        if (weights[k] > weights[heaviest])
            heaviest = k;
    const MaskLane ints = LaneOf(mask, kIntKind);
    for (std::uint32_t i = 0; i < output.m_IntCount; ++i)
        if (ints[i])
            output.m_IntValues.Get()[i] = inputs[heaviest]->m_IntValues.Get()[i];
}

void ValueArrayBlendLayer(const ValueArray& defaults, const ValueArray& input, const ValueArrayMask& layerMask,
                          float weight, bool additive, ValueArray& output, ValueArrayMask& unwritten)
{
    // Call once per layer, from the bottom up, with the same output and unwritten mask. For a
    // default of 0, a layer of 10 at weight 0.5 gives 5 and clears the slot; a next layer of 1 at
    // 0.5 starts from that 5 and gives 3. Slots still selected after the last layer were never
    // written, so the output doesn't hold the defaults there.
    const float w = weight;
    // Per kind: the layer's mask and the slots no layer below has written (they start from the
    // defaults), each looked up once.
    MaskLane layer;
    Slots left;
    // Has to run before each kind's loop, because the layer test, base and written all use the
    // lanes it sets.
    auto lanes = [&](int kind) {
        layer = LaneOf(layerMask, kind);
        left = SlotsOf(unwritten, kind);
    };
    auto base = [&](std::uint32_t i, const auto& defaultsPointer, const auto& outputPointer) {
        // A slot outside the unwritten mask counts as already written, so its base is the output's
        // current value.
        return i < left.count && left.data[i] != 0 ? defaultsPointer.Get()[i] : outputPointer.Get()[i];
    };
    // There is no bounds check, so the unwritten mask must have a slot for every one the layer
    // mask selects within the output.
    auto written = [&](std::uint32_t i) { left.data[i] = 0; };

    lanes(kPositionKind);
    for (std::uint32_t i = 0; i < output.m_PositionCount; ++i)
    {
        if (!layer[i])
            continue;
        // The base has to be read before the output is stored and the slot is marked as written,
        // since both change what it returns.
        const float4 b = base(i, defaults.m_PositionValues, output.m_PositionValues);
        const float4 in = input.m_PositionValues.Get()[i];
        // An override weight of 1 or more takes the input exactly and never extrapolates. The
        // additive weight isn't clamped: base 2 plus 3 at 0.5 gives 3.5.
        output.m_PositionValues.Get()[i] = additive ? b + in * w : (w >= 1.0f ? in : math::Lerp(b, in, w));
        written(i);
    }
    lanes(kQuaternionKind);
    for (std::uint32_t i = 0; i < output.m_QuaternionCount; ++i)
    {
        if (!layer[i])
            continue;
        const float4 b = base(i, defaults.m_QuaternionValues, output.m_QuaternionValues);
        const float4 in = input.m_QuaternionValues.Get()[i];
        float4 result;
        // The weighted difference goes on the right of the base, which matches
        // ValueArrayMakeAdditive: reference * (conj(reference) * value) gives the value back.
        if (additive)
            result = math::QuatMul(b, math::QuatWeight(in, w));
        else
            result = w >= 1.0f ? in : math::QuatLerpShort(b, in, w);
        output.m_QuaternionValues.Get()[i] = result;
        written(i);
    }
    lanes(kScaleKind);
    for (std::uint32_t i = 0; i < output.m_ScaleCount; ++i)
    {
        if (!layer[i])
            continue;
        const float4 b = base(i, defaults.m_ScaleValues, output.m_ScaleValues);
        const float4 in = input.m_ScaleValues.Get()[i];
        float4 result;
        // Additive scales multiply: base 2 with a factor of 4 at weight 0.5 gives 2 * 2 = 4. The
        // sign is applied apart from the power and isn't reduced by the weight.
        if (additive)
            result = b * math::SignOf(in) * math::Pow(math::Abs(in), w);
        else
            result = w >= 1.0f ? in : math::ScaleBlend(b, in, w);
        output.m_ScaleValues.Get()[i] = result;
        written(i);
    }
    lanes(kFloatKind);
    for (std::uint32_t i = 0; i < output.m_FloatCount; ++i)
    {
        if (!layer[i])
            continue;
        const float b = base(i, defaults.m_FloatValues, output.m_FloatValues);
        const float in = input.m_FloatValues.Get()[i];
        output.m_FloatValues.Get()[i] = additive ? b + w * in : (w >= 1.0f ? in : (1.0f - w) * b + w * in);
        written(i);
    }
    lanes(kIntKind);
    for (std::uint32_t i = 0; i < output.m_IntCount; ++i)
    {
        if (!layer[i])
            continue;
        const std::int32_t b = base(i, defaults.m_IntValues, output.m_IntValues);
        // An int switches to the layer's value only above half weight, and exactly 0.5 keeps the
        // base. The additive flag has no effect here. Keeping the base still stores it, so an
        // unwritten slot receives its default before it's marked as written.
        output.m_IntValues.Get()[i] = w > 0.5f ? input.m_IntValues.Get()[i] : b;
        written(i);
    }
}

// Works in place and undoes what an additive layer at weight 1 applies: position 5 against
// reference 3 becomes 2, and 3 + 2 is 5 again. Ints and bools keep their full values.
void ValueArrayMakeAdditive(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask)
{
    for (std::uint32_t i = 0; i < values.m_PositionCount; ++i)
        if (Selected(mask, kPositionKind, i))
            values.m_PositionValues.Get()[i] = values.m_PositionValues.Get()[i] - reference.m_PositionValues.Get()[i];
    // The conjugate is the inverse only for unit quaternions, so the reference rotations have to
    // be normalized.
    for (std::uint32_t i = 0; i < values.m_QuaternionCount; ++i)
        if (Selected(mask, kQuaternionKind, i))
            values.m_QuaternionValues.Get()[i] = math::Normalize(
                math::QuatMul(math::QuatConj(reference.m_QuaternionValues.Get()[i]), values.m_QuaternionValues.Get()[i]));
    for (std::uint32_t i = 0; i < values.m_ScaleCount; ++i)
        if (Selected(mask, kScaleKind, i))
            values.m_ScaleValues.Get()[i] = RelativeScale(values.m_ScaleValues.Get()[i], reference.m_ScaleValues.Get()[i]);
    for (std::uint32_t i = 0; i < values.m_FloatCount; ++i)
        if (Selected(mask, kFloatKind, i))
            values.m_FloatValues.Get()[i] -= reference.m_FloatValues.Get()[i];
}

void ValueArrayLoopCorrect(const ValueArray& first, const ValueArray& second, ValueArray& values, float weight,
                           const ValueArrayMask& mask)
{
    // Shifts values so that one equal to second moves onto first as the weight reaches 1. With
    // first 0, second 10 and weight 0.5, a value of 5 becomes 5 + (0 - 10) * 0.5 = 0. Ints and
    // bools aren't corrected.
    const float w = weight;
    for (std::uint32_t i = 0; i < values.m_PositionCount; ++i)
        if (Selected(mask, kPositionKind, i))
            values.m_PositionValues.Get()[i] =
                values.m_PositionValues.Get()[i] + (first.m_PositionValues.Get()[i] - second.m_PositionValues.Get()[i]) * w;
    for (std::uint32_t i = 0; i < values.m_QuaternionCount; ++i)
    {
        if (!Selected(mask, kQuaternionKind, i))
            continue;
        // The rotation that, multiplied on the right of second, gives first; the product below
        // must therefore keep it on the right too.
        const float4 difference = math::Normalize(
            math::QuatMul(math::QuatConj(second.m_QuaternionValues.Get()[i]), first.m_QuaternionValues.Get()[i]));
        values.m_QuaternionValues.Get()[i] =
            math::QuatMul(values.m_QuaternionValues.Get()[i], math::QuatWeight(difference, w));
    }
    for (std::uint32_t i = 0; i < values.m_ScaleCount; ++i)
    {
        if (!Selected(mask, kScaleKind, i))
            continue;
        // The scale counterpart of the difference: the factor from second to first, raised to the
        // weight by magnitude with its sign kept apart.
        const float4 ratio = RelativeScale(first.m_ScaleValues.Get()[i], second.m_ScaleValues.Get()[i]);
        values.m_ScaleValues.Get()[i] = values.m_ScaleValues.Get()[i] * math::SignOf(ratio) * math::Pow(math::Abs(ratio), w);
    }
    for (std::uint32_t i = 0; i < values.m_FloatCount; ++i)
        if (Selected(mask, kFloatKind, i))
            values.m_FloatValues.Get()[i] += w * (first.m_FloatValues.Get()[i] - second.m_FloatValues.Get()[i]);
}

void DampValue(ValueDamper& damper, float target, float deltaTime)
{
    // A damp time of 0 or less jumps straight to the target, which also avoids dividing 0 by 0
    // when no time has passed.
    if (damper.m_DampTime > 0.0f)
    {
        const float step = std::fabs(deltaTime);
        // Moves by the fraction step / (step + damp time), which stays below 1, so a long frame
        // can't overshoot. With damp time 0.1 and step 0.1 the fraction is 0.5, taking 0 to 5 for
        // a target of 10. A step of 0 leaves the value as it is, and a negative delta time moves
        // it towards the target just like a positive one.
        damper.m_Value += step * (target - damper.m_Value) / (step + damper.m_DampTime);
    }
    else
        damper.m_Value = target;
}
} // namespace kinetra::animation
