/*
 * Compares FloatToHalf and HalfToFloat with numpy's float16, bit for bit except for NaNs. The test
 * writes its floats to a temporary file, runs a Python script over them and reads back two files:
 * the half for each input and the float for each of the 65536 halves. Results are matched by
 * position, so the inputs must keep their order after they are written.
 */
#include "Runtime/GraphicsDevice/HalfFloat.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{
// A file that cannot be opened gives an empty vector, which the size checks in the test then
// catch. Bytes that do not fill a whole T at the end are dropped.
template <typename T>
std::vector<T> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<T> values(bytes.size() / sizeof(T));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}
} // namespace

TEST(HalfFloatTest, ConversionsAgreeWithNumpyFloat16)
{
    const char* sourceDir = std::getenv("VORTA_SOURCE_DIR");
    ASSERT_NE(sourceDir, nullptr);
    TemporaryFolder folder;
    // Every float exponent with random mantissas, the bit patterns around each rounding edge of
    // the half range, and the specials.
    std::vector<float> inputs;
    // The fixed seed gives the same inputs on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (uint32_t exponent = 0; exponent < 256; ++exponent)
        for (int i = 0; i < 64; ++i)
            for (uint32_t sign : {0u, 0x80000000u})
                inputs.push_back(std::bit_cast<float>(sign | (exponent << 23) | (uint32_t(random()) & 0x7FFFFFu)));
    // A half keeps 10 of a float's 23 mantissa bits, so 0x1000 is half of the 13 dropped bits.
    // From 1.0 (half 0x3C00), adding 0x1000 is a tie that goes to the even 0x3C00, while 0x1001
    // rounds up to 0x3C01.
    for (uint32_t half = 0; half < 0x7C00; ++half)
    {
        const uint32_t bits = std::bit_cast<uint32_t>(HalfToFloat(uint16_t(half)));
        for (uint32_t delta : {0x0FFFu, 0x1000u, 0x1001u})
            inputs.push_back(std::bit_cast<float>(bits + delta));
    }
    // 65504 is the largest finite half. 65520 is the tie above it and becomes infinity, while
    // 65519.99 still rounds down. 2.98023224e-8 is half the smallest subnormal half, a tie that
    // goes to zero.
    for (float special : {0.0f, -0.0f, INFINITY, -INFINITY, 65504.0f, 65520.0f, 65519.99f, 1e-8f, 2.98023224e-8f})
        inputs.push_back(special);
    {
        // The inner scope closes the stream, so the bytes are on disk before the script opens the
        // file.
        std::ofstream out(folder / "floats", std::ios::binary);
        out.write(reinterpret_cast<const char*>(inputs.data()), std::streamsize(inputs.size() * 4));
    }
    const std::string command = std::string("/usr/bin/python3 ") + sourceDir +
                                "/Tests/Runtime/GraphicsDevice/half_float_model.py " + (folder / "floats") + " " +
                                (folder / "halves") + " " + (folder / "all");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<uint16_t> halves = ReadAll<uint16_t>(folder / "halves");
    const std::vector<float> all = ReadAll<float>(folder / "all");
    ASSERT_EQ(halves.size(), inputs.size());
    ASSERT_EQ(all.size(), 65536u);

    int failures = 0;
    for (size_t i = 0; i < inputs.size() && failures < 5; ++i)
    {
        const uint16_t got = FloatToHalf(inputs[i]);
        const bool nan = std::isnan(inputs[i]);
        // A NaN only has to stay a NaN: all exponent bits set and a nonzero mantissa, since a zero
        // mantissa would mean infinity.
        const bool ok = nan ? ((got & 0x7C00) == 0x7C00 && (got & 0x3FF) != 0) : got == halves[i];
        if (!ok)
        {
            ++failures;
            ADD_FAILURE() << std::hex << "float bits 0x" << std::bit_cast<uint32_t>(inputs[i]) << ": got 0x" << got
                          << " numpy 0x" << halves[i];
        }
    }
    // The failure count carries over from the first loop, which stops at 5, so this one can still
    // report at least five of its own.
    for (uint32_t h = 0; h < 65536 && failures < 10; ++h)
    {
        const float got = HalfToFloat(uint16_t(h));
        const bool ok = std::isnan(all[h]) ? std::isnan(got) : std::bit_cast<uint32_t>(got) == std::bit_cast<uint32_t>(all[h]);
        if (!ok)
        {
            ++failures;
            ADD_FAILURE() << std::hex << "half 0x" << h << ": got " << got << " numpy " << all[h];
        }
    }
}
