/*
 * Builds a Clip in test memory from plain vectors and frees it again with the fixture. StreamWords
 * turns readable blocks of keys into the flat words of a key stream, which the ClipFixture
 * constructor copies into the clip next to the dense samples and constants. It then creates a
 * binding with one entry per curve.
 */
#pragma once

#include "Runtime/Animator/kinetra/ClipMuscle.h"
#include "Runtime/Animator/kinetra/ValueArray.h"

#include "Tests/Runtime/Animator/kinetra/TestAllocator.h"

#include <cstring>
#include <vector>

// A Clip built in test memory from plain vectors: the key-stream words, the dense frames and the
// constant values, with a float binding per curve.
struct ClipFixture
{
    // Declared first, so it is destroyed after the clip whose arrays it supplies.
    TestAllocator allocator;
    kinetra::animation::Clip clip;
    kinetra::animation::ValueArrayConstant* binding = nullptr;

    // Copies raw bytes, so T must be trivially copyable. Empty input leaves the array as it was.
    // The block is not recorded: the destructor frees the fixture's own three arrays, and a caller
    // that fills another one must deallocate it.
    template <typename T>
    void Fill(kinetra::OffsetArray<T>& array, const std::vector<T>& values)
    {
        if (values.empty())
            return;
        T* elements = kinetra::memory::ConstructArray<T>(allocator, static_cast<std::uint32_t>(values.size()), 16);
        memcpy(elements, values.data(), values.size() * sizeof(T));
        array.m_Size = static_cast<std::uint32_t>(values.size());
        array.m_Data.Set(elements);
    }

    ClipFixture(std::uint32_t streamedCurves, const std::vector<std::uint32_t>& words, std::uint32_t denseCurves,
                std::int32_t frames, float rate, float begin, const std::vector<float>& samples,
                const std::vector<float>& constants)
    {
        clip.m_StreamedClip.curveCount = streamedCurves;
        Fill(clip.m_StreamedClip.data, words);
        clip.m_DenseClip.m_CurveCount = denseCurves;
        clip.m_DenseClip.m_FrameCount = frames;
        clip.m_DenseClip.m_SampleRate = rate;
        clip.m_DenseClip.m_BeginTime = begin;
        Fill(clip.m_DenseClip.m_SampleArray, samples);
        Fill(clip.m_ConstantClip.data, constants);
        binding = kinetra::animation::CreateValueArrayConstantOfType(
            kinetra::animation::kFloatType, streamedCurves + denseCurves + static_cast<std::uint32_t>(constants.size()),
            allocator);
        clip.m_Binding.Set(binding);
    }

    ~ClipFixture()
    {
        for (void* block : {static_cast<void*>(clip.m_StreamedClip.data.data()),
                            static_cast<void*>(clip.m_DenseClip.m_SampleArray.data()),
                            static_cast<void*>(clip.m_ConstantClip.data.data())})
            allocator.Deallocate(block);
        kinetra::animation::DestroyValueArrayConstant(binding, allocator);
    }
    // A copy would free the same blocks a second time.
    ClipFixture(const ClipFixture&) = delete;
    ClipFixture& operator=(const ClipFixture&) = delete;
};

// Key-stream words for blocks of (time, keys of (curve, c3, c2, c1, c0)).
struct StreamKey
{
    std::int32_t curve;
    // Highest power first: with x as the time since the block's time, the value is ((c3 * x + c2)
    // * x + c1) * x + c0.
    float c3, c2, c1, c0;
};
struct StreamBlock
{
    float time;
    std::vector<StreamKey> keys;
};

// Keeps the bit pattern and does not convert the number: 1.0f becomes 0x3F800000.
inline std::uint32_t FloatWord(float value)
{
    std::uint32_t word;
    memcpy(&word, &value, sizeof word);
    return word;
}

// A block of n keys takes 2 + 5n words. Nothing is added at the end, so a closing block without
// keys has to be among the blocks.
inline std::vector<std::uint32_t> StreamWords(const std::vector<StreamBlock>& blocks)
{
    std::vector<std::uint32_t> words;
    for (const StreamBlock& block : blocks)
    {
        words.push_back(FloatWord(block.time));
        words.push_back(static_cast<std::uint32_t>(block.keys.size()));
        for (const StreamKey& key : block.keys)
            words.insert(words.end(), {static_cast<std::uint32_t>(key.curve), FloatWord(key.c3), FloatWord(key.c2),
                                       FloatWord(key.c1), FloatWord(key.c0)});
    }
    return words;
}
