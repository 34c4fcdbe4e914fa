/*
 * Tests the particle store, which keeps one array per particle property, some of them optional.
 * The cases cover removal and capacity, the defaults and sizes of optional arrays, copying to and
 * from script records, and filling all arrays from one raw memory block. The optional arrays have
 * to be enabled before data is written, because a value without an array is dropped and the block
 * layout depends on which arrays are active.
 */
#include "Runtime/Particles/ParticleStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Position x and lifetime both equal the index, so a particle can be recognised after it has been
// moved.
ParticleStore MakeStore(size_t n)
{
    ParticleStore store;
    store.Resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        store.position[i] = Vector3f(static_cast<float>(i), 0, 0);
        store.lifetime[i] = static_cast<float>(i);
    }
    return store;
}

TEST(ParticleStore, RemovalMovesTheLastParticleIntoTheHoleAndCapacityIsKept)
{
    ParticleStore store = MakeStore(4);
    // The arguments are destination, then source. The copy has to come before the shrink, which
    // drops index 3.
    store.CopyParticle(1, 3);
    store.Resize(3);
    EXPECT_EQ(store.position[1].x, 3.0f);
    EXPECT_EQ(store.lifetime[1], 3.0f);
    EXPECT_EQ(store.Count(), 3u);

    const size_t capacity = store.position.capacity();
    store.Resize(1);
    EXPECT_EQ(store.position.capacity(), capacity);
    const Vector3f* storage = store.position.data();
    // The capacity is still that of four particles, so growing from 1 to 3 must not move the data.
    store.Resize(3);
    EXPECT_EQ(store.position.data(), storage) << "growing again reuses the capacity";
    store.Resize(10);
    EXPECT_EQ(store.position.capacity(), 10u) << "a too small capacity grows to exactly the count";
}

TEST(ParticleStore, OptionalArraysStartWithTheirDefaultsAndFollowTheCount)
{
    ParticleStore store = MakeStore(10);
    ManagedParticle record{};
    record.rotationalSpeed = 3.0f;
    record.lifetime = 1.0f;
    store.AddParticle(record);
    EXPECT_EQ(store.rotationalSpeed.size(), 0u) << "without the array the speed is lost";

    // The array is created at the current count, 10 + 1 = 11, and filled with 0. The speed 3 of
    // the particle added earlier does not come back.
    store.EnableRotationalSpeed();
    ASSERT_EQ(store.rotationalSpeed.size(), 11u);
    for (float speed : store.rotationalSpeed)
        EXPECT_EQ(speed, 0.0f);
    store.AddParticle(record);
    EXPECT_EQ(store.rotationalSpeed[11], 3.0f);

    store.EnableAxisOfRotation();
    EXPECT_EQ(store.axisOfRotation[5], Vector3f(0, 1, 0));

    ParticleStore small = MakeStore(5);
    small.SetAuxiliaryCount(2);
    for (int a = 0; a < 2; ++a)
    {
        ASSERT_EQ(small.auxiliary[a].size(), 5u);
        for (float value : small.auxiliary[a])
            EXPECT_EQ(value, 0.0f);
    }
    // Once enabled, optional arrays have to grow together with the others, or an index valid for
    // positions would run past their end.
    small.Resize(7);
    EXPECT_EQ(small.auxiliary[1].size(), 7u);
}

TEST(ParticleStore, ScriptRecordsRoundTripEveryField)
{
    ParticleStore store;
    // All optional arrays are switched on, as a field without its array would not survive the
    // round trip.
    store.EnableRotationalSpeed();
    store.EnableAxisOfRotation();
    store.SetAuxiliaryCount(2);
    store.Resize(1);
    ManagedParticle in{};
    in.position = Vector3f(1, 2, 3);
    in.velocity = Vector3f(4, 5, 6);
    in.animatedVelocity = Vector3f(7, 8, 9);
    // Differs from the default axis (0, 1, 0), so an axis that was never copied would show up.
    in.axisOfRotation = Vector3f(0, 0, 1);
    in.rotation = 0.5f;
    in.rotationalSpeed = 1.5f;
    in.size = 2.0f;
    in.color = ColorRGBA32(1, 2, 3, 4);
    in.randomSeed = 99;
    in.lifetime = 3.0f;
    in.startLifetime = 4.0f;
    in.auxiliary[0] = 0.25f;
    in.auxiliary[1] = 0.75f;
    store.ReadManaged(&in, 1);
    ManagedParticle out{};
    store.WriteManaged(&out, 1);
    EXPECT_EQ(std::memcmp(&in, &out, sizeof(in)), 0);
}
} // namespace

namespace
{
// The 32-bit words of an array's first n entries.
template <class T>
std::vector<uint32_t> WordsOf(const dynamic_array<T>& array, size_t n)
{
    // A Vector3f entry gives three words, a float, colour or seed one. Comparing bits as integers
    // avoids float comparison, since the small numbers used below are not meaningful floats.
    std::vector<uint32_t> words(n * sizeof(T) / 4);
    // An empty vector may return a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!words.empty())
        std::memcpy(words.data(), array.data(), words.size() * 4);
    return words;
}

TEST(ParticleStore, ABlockFillsTheActiveArraysInItsOrder)
{
    for (const bool optional : {false, true})
    {
        SCOPED_TRACE(optional ? "with every optional array" : "without optional arrays");
        ParticleStore store = MakeStore(1);
        if (optional)
        {
            store.EnableRotationalSpeed();
            store.EnableAxisOfRotation();
            store.SetAuxiliaryCount(2);
        }
        const size_t n = 3;
        // Word k of the block is k, so every array shows where it was read from.
        const size_t words = (optional ? 3 * 3 + 7 + 3 + 2 : 3 * 3 + 6) * n;
        // The size follows the enabled arrays: (9 + 6) * 3 = 45 words or 180 bytes without the
        // optional ones, (9 + 7 + 3 + 2) * 3 = 63 words or 252 bytes with them.
        ASSERT_EQ(store.GetBlockSize(n), words * 4);
        std::vector<uint32_t> block(words);
        for (size_t k = 0; k < words; ++k)
            block[k] = static_cast<uint32_t>(k);
        store.AssignFromBlock(block.data(), n);
        ASSERT_EQ(store.Count(), n);

        // A cursor into the block that moves on with each comparison, so the order of the calls
        // below is the block's layout and cannot be rearranged.
        uint32_t next = 0;
        auto expectNext = [&](const std::vector<uint32_t>& got, const char* name) {
            std::vector<uint32_t> expected(got.size());
            for (uint32_t& word : expected)
                word = next++;
            EXPECT_EQ(got, expected) << name;
        };
        expectNext(WordsOf(store.position, n), "positions");
        expectNext(WordsOf(store.velocity, n), "velocities");
        expectNext(WordsOf(store.animatedVelocity, n), "animated velocities");
        expectNext(WordsOf(store.rotation, n), "rotations");
        // Rotational speeds sit in the middle of the block, right after the rotations, while the
        // other optional arrays come at its end.
        if (optional)
            expectNext(WordsOf(store.rotationalSpeed, n), "rotational speeds");
        expectNext(WordsOf(store.size, n), "sizes");
        expectNext(WordsOf(store.color, n), "colours");
        expectNext(WordsOf(store.randomSeed, n), "seeds");
        expectNext(WordsOf(store.lifetime, n), "lifetimes");
        expectNext(WordsOf(store.startLifetime, n), "start lifetimes");
        if (optional)
        {
            expectNext(WordsOf(store.axisOfRotation, n), "axes of rotation");
            expectNext(WordsOf(store.auxiliary[0], n), "auxiliary 0");
            expectNext(WordsOf(store.auxiliary[1], n), "auxiliary 1");
        }
        EXPECT_EQ(next, words) << "the whole block is used";
    }
}
} // namespace
