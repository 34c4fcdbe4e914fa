#pragma once

#include "Runtime/Core/PPtr.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// The value of one input of a procedural material: up to four scalars, or the texture of an
// image input.
struct SubstanceValue
{
    static const char* GetTypeString() { return "SubstanceValue"; }
    float scalar[4] = {0.0F, 0.0F, 0.0F, 0.0F};
    PPtr<Texture2D> texture;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar[0], "scalar[0]");
        transfer.Transfer(scalar[1], "scalar[1]");
        transfer.Transfer(scalar[2], "scalar[2]");
        transfer.Transfer(scalar[3], "scalar[3]");
        transfer.Transfer(texture, "texture");
    }
};

struct SubstanceEnumItem
{
    static const char* GetTypeString() { return "SubstanceEnumItem"; }
    int value = 0;
    std::string text;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
        transfer.Transfer(text, "text");
    }
};

// One input of a procedural material's graph, as the material keeps and stores it.
struct SubstanceInput
{
    static const char* GetTypeString() { return "SubstanceInput"; }
    // Bits of `flags`.
    static constexpr uint32_t kNeverSentAsHint = 1U << 0;
    static constexpr uint32_t kChanged = 1U << 1;
    static constexpr uint32_t kCached = 1U << 2;
    static constexpr uint32_t kReapply = 1U << 3;
    static constexpr uint32_t kHasRange = 1U << 4;

    // `internalType` codes: the kit's input types.
    static constexpr int kInternalFloat1 = 0;
    static constexpr int kInternalFloat4 = 3;
    static constexpr int kInternalInteger1 = 4;
    static constexpr int kInternalImage = 5;
    static constexpr int kInternalInteger2 = 8;
    static constexpr int kInternalInteger4 = 10;

    std::string name;
    std::string label;
    std::string group;
    // The property type scripts see (7 enumeration, 8 texture).
    int type = 0;
    SubstanceValue value;
    int internalType = 0;
    // The input's index in the kit handle, and its identifier in the package.
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    // The identifier after linking (not stored).
    uint32_t linkedIdentifier = 0;
    float minimum = 0.0F;
    float maximum = 0.0F;
    float step = 0.0F;
    uint32_t flags = 0;
    // The output identifiers this input changes.
    std::set<uint32_t> alteredTexturesUID;
    std::vector<SubstanceEnumItem> enumValues;

    // Stored in the order of the members above, the linked identifier left out; the set as a
    // count and its elements in ascending order. Strings are aligned to 4 by their own form.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(label, "label");
        transfer.Transfer(group, "group");
        transfer.Transfer(type, "type");
        transfer.Transfer(value, "value");
        transfer.Transfer(internalType, "internalType");
        transfer.Transfer(internalIndex, "internalIndex");
        transfer.Transfer(internalIdentifier, "internalIdentifier");
        transfer.Transfer(minimum, "minimum");
        transfer.Transfer(maximum, "maximum");
        transfer.Transfer(step, "step");
        transfer.Transfer(flags, "flags");
        std::vector<uint32_t> altered;
        if (!transfer.IsReading())
            altered.assign(alteredTexturesUID.begin(), alteredTexturesUID.end());
        transfer.Transfer(altered, "alteredTexturesUID");
        if (transfer.IsReading())
            alteredTexturesUID = std::set<uint32_t>(altered.begin(), altered.end());
        transfer.Transfer(enumValues, "enumValues");
    }
};

// How many scalars an input of the kit type holds: 1-4 for the float and integer types, 0 for
// image inputs and unknown types.
int GetSubstanceComponentCount(int internalType);
// Whether the kit type holds integers (4, 8, 9, 10).
bool IsSubstanceIntegerType(int internalType);
// A scalar as an integer input takes it: toward zero, kept inside int's range (NaN gives 0).
int SubstanceScalarToInteger(float value);
