// Preset text of any bytes is read against inputs of every kit type; the values it sets are
// written back and read again. The reader must only ever set an input the material has, with
// that input's number of components, and must accept whatever the writer wrote.
#include "Runtime/Procedural/ProceduralPreset.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace
{
std::vector<SubstanceInput> MakeInputs()
{
    const char* names[] = {"f1", "f2", "f3", "f4", "i1", "image", "$outputsize", "i3", "i4", "$randomseed", "$normalformat"};
    const int types[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 4, 4};
    std::vector<SubstanceInput> inputs;
    for (size_t i = 0; i < sizeof(types) / sizeof(types[0]); ++i)
    {
        SubstanceInput input;
        input.name = names[i];
        input.internalType = types[i];
        inputs.push_back(input);
    }
    return inputs;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<SubstanceInput> kInputs = MakeInputs();
    std::vector<SubstanceInput> applied = kInputs;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadPresetText(text, kInputs, [&](const std::string& name, const float* values, int count) {
        for (SubstanceInput& input : applied)
        {
            if (input.name != name)
                continue;
            if (count != GetSubstanceComponentCount(input.internalType) || input.internalType == SubstanceInput::kInternalImage)
                std::abort();
            for (int i = 0; i < count; ++i)
                input.value.scalar[i] = values[i];
            return;
        }
        std::abort();
    });
    if (!ReadPresetText(WritePresetText(applied), kInputs, [](const std::string&, const float*, int) {}))
        std::abort();
    return 0;
}
