/*
 * Pins the bytes that BinaryWriteTransfer produces and checks how BinaryReadTransfer takes them
 * back, with good, cut, oversized and unaligned input. Expected or source bytes are built by hand
 * with LayoutBytes, then compared with what WriteField or WriteWith gives, or read through
 * ReadField or ReadWith. Where a test needs its own window or resource images, it wires a
 * MemoryCacheReader to a transfer itself: Open, then the fields in stored order, then End. The
 * stream holds no field names or tags, so reading works only in the order of writing. Tests of
 * refused input create a LogCapture before the read, because they check the logged message as well
 * as the result.
 */
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Loading/LoadingTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include "Runtime/Core/LabeledString.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Mixes fixed-size values, a one-byte value, strings, arrays and nested pairs, so that padding
// after one field shows up as a shift in the next.
struct Record
{
    int32_t number = 0;
    float ratio = 0.0f;
    uint8_t flag = 0;
    std::string label;
    std::vector<int16_t> shorts;
    std::vector<std::pair<int32_t, std::string>> pairs;
    dynamic_array<float> floats;
    Vector3f position;
    Quaternionf rotation;

    static const char* GetTypeString() { return "Record"; }
    // One body serves both directions: the transfer passed in decides whether the members are
    // written or overwritten. The order of calls is the stored layout, so moving a line here also
    // changes the bytes expected by the exact layout test.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(number, "number");
        transfer.Transfer(ratio, "ratio");
        // The flag fills one byte and the align flag adds three more, so that the length of label
        // starts at a multiple of four.
        transfer.Transfer(flag, "flag", kAlignBytesMetaFlag);
        transfer.Transfer(label, "label");
        transfer.Transfer(shorts, "shorts");
        // An odd number of shorts ends halfway through a four-byte unit. With three shorts the
        // elements take 6 bytes, and this adds 2 before the count of pairs.
        transfer.Align();
        transfer.Transfer(pairs, "pairs");
        transfer.Transfer(floats, "floats");
        transfer.Transfer(position, "position");
        transfer.Transfer(rotation, "rotation");
    }
};

// Compares exactly, with no tolerance, which suits a binary copy: the floats should come back bit
// for bit. A NaN in ratio, floats or position would make a record differ even from itself.
bool SameRecord(const Record& a, const Record& b)
{
    // The sizes must match before the loop, which uses a's size to index b as well.
    if (a.floats.size() != b.floats.size())
        return false;
    for (size_t i = 0; i < a.floats.size(); ++i)
    {
        if (a.floats[i] != b.floats[i])
            return false;
    }
    return a.number == b.number && a.ratio == b.ratio && a.flag == b.flag && a.label == b.label &&
           a.shorts == b.shorts && a.pairs == b.pairs && a.position.x == b.position.x &&
           a.position.y == b.position.y && a.position.z == b.position.z && a.rotation == b.rotation;
}
} // namespace

TEST(BinaryTransfer, RecordRoundTripsFieldForField)
{
    Record written;
    written.number = -123456;
    written.ratio = 0.25f;
    written.flag = 7;
    written.label = "hello";
    written.shorts = {1, -2, 3};
    // The pair with an empty string stores only a zero length for its text, so the next pair must
    // begin directly after that length.
    written.pairs = {{1, "one"}, {22, ""}, {333, "three three"}};
    written.floats.push_back(1.5f);
    written.floats.push_back(-2.5f);
    written.position = Vector3f(1, 2, 3);
    written.rotation = Quaternionf(0.5f, 0.5f, 0.5f, 0.5f);

    const std::vector<uint8_t> bytes = WriteField(written);
    Record read;
    // Old contents in the target show that reading replaces strings and arrays and does not append
    // to them.
    read.label = "stale";
    read.pairs = {{9, "stale"}};
    ASSERT_TRUE(ReadField(bytes, read));
    EXPECT_TRUE(SameRecord(written, read));
}

// A round trip alone would still pass if writer and reader changed in the same way; this fixes the
// bytes themselves. The record takes 88 bytes: 12 up to the padded flag, 12 for label, 12 for
// shorts, 16 for pairs, 8 for floats, 12 for position and 16 for rotation.
TEST(BinaryTransfer, ExactLayoutOfValuesStringsAndArrays)
{
    Record record;
    // Four different bytes make the byte order of the stored integer visible in the comparison.
    record.number = 0x01020304;
    record.ratio = 1.0f;
    record.flag = 0xAB;
    record.label = "hello";
    record.shorts = {5, 6, 7};
    record.pairs = {{9, "ab"}};
    record.floats.push_back(2.0f);
    record.position = Vector3f(1, 2, 3);
    record.rotation = Quaternionf(0, 0, 0, 1);

    const std::vector<uint8_t> expected = LayoutBytes()
                                              .U32(0x01020304)
                                              .F32(1.0f)
                                              .U8(0xAB)
                                              .Pad()
                                              .String("hello")
                                              .U32(3)
                                              .U16(5)
                                              .U16(6)
                                              .U16(7)
                                              .Pad()
                                              .U32(1)
                                              .U32(9)
                                              .String("ab")
                                              .U32(1)
                                              .F32(2.0f)
                                              .F32(1)
                                              .F32(2)
                                              .F32(3)
                                              .F32(0)
                                              .F32(0)
                                              .F32(0)
                                              .F32(1)
                                              .Get();
    EXPECT_EQ(WriteField(record), expected);
}

// Writes a std::string and reads it into a LabeledString, so the two types must share one layout.
TEST(BinaryTransfer, StringsTakeTheirLengthTheBytesAndPaddingToFour)
{
    struct Case
    {
        const char* text;
        size_t size;
    };
    // The size is 4 for the length plus the text rounded up to four: "hello" gives 4 + 5 + 3 = 12,
    // while "abcd" needs no padding and gives 8. An empty string is its length alone.
    const Case cases[] = {{"", 4}, {"a", 8}, {"abcd", 8}, {"hello", 12}, {"abcdefgh", 12}};
    for (const Case& c : cases)
    {
        std::string text = c.text;
        const std::vector<uint8_t> bytes = WriteField(text);
        EXPECT_EQ(bytes, LayoutBytes().String(c.text).Get()) << '"' << c.text << '"';
        EXPECT_EQ(bytes.size(), c.size) << '"' << c.text << '"';
        // Starts non-empty so that the "" case proves an empty string clears the target.
        LabeledString read = "previous";
        EXPECT_TRUE(ReadField(bytes, read));
        EXPECT_EQ(read, c.text);
    }
}

TEST(BinaryTransfer, VectorOfStringsPadsEveryString)
{
    // "ab" takes 4 + 2 + 2 bytes, "" takes 4 and "hello" takes 12, so with the count in front the
    // array fills 28 bytes.
    std::vector<std::string> strings = {"ab", "", "hello"};
    const std::vector<uint8_t> bytes = WriteField(strings);
    EXPECT_EQ(bytes, LayoutBytes().U32(3).String("ab").String("").String("hello").Get());
    std::vector<std::string> read = {"x"};
    ASSERT_TRUE(ReadField(bytes, read));
    EXPECT_EQ(read, strings);
}

TEST(BinaryTransfer, StringCountsLargerThanTheBytesLeftAreRefused)
{
    // Lengths that would need more than the 8 bytes left after the count, or are negative.
    const uint32_t counts[] = {9, 0x7FFFFFFF, 0xFFFFFFFF, 0x80000000};
    // 9 is the smallest count that fails, one above the 8 bytes present. The others are the
    // largest positive 32-bit value, then -1 and the lowest value when taken as signed, where a
    // signed comparison or a sum that wraps could let them through.
    for (uint32_t count : counts)
    {
        LogCapture log;
        std::vector<uint8_t> bytes = LayoutBytes().U32(count).Text("abcdefgh").Get();
        std::string read = "unchanged?";
        EXPECT_FALSE(ReadField(bytes, read)) << count;
        // A refused std::string ends up empty and does not keep its old text; an interned name
        // behaves differently and keeps it.
        EXPECT_TRUE(read.empty()) << count;
        EXPECT_TRUE(log.AnyMessageContains("only 8 bytes are left in the object")) << log.AllMessages();
        EXPECT_TRUE(log.AnyMessageContains("MemoryStream")) << log.AllMessages();
    }
}

TEST(BinaryTransfer, ArrayCountsAreBoundedByTheElementSize)
{
    LogCapture log;
    // Three ints need 12 bytes; 8 remain.
    std::vector<int32_t> ints;
    // The count of 3 is below the 8 bytes left, so comparing the count alone would accept it. Only
    // count times element size, 12 against 8, shows that the array cannot fit.
    EXPECT_FALSE(ReadField(LayoutBytes().U32(3).U32(1).U32(2).Get(), ints));
    EXPECT_TRUE(ints.empty());
    EXPECT_TRUE(log.AnyMessageContains("array of 3 elements of at least 4 bytes")) << log.AllMessages();

    // Two ints fit exactly.
    EXPECT_TRUE(ReadField(LayoutBytes().U32(2).U32(1).U32(2).Get(), ints));
    EXPECT_EQ(ints, (std::vector<int32_t>{1, 2}));
}

TEST(BinaryTransfer, HugeNestedCountIsRefusedWithoutAllocating)
{
    LogCapture log;
    // An outer vector of one string vector claiming two billion strings.
    std::vector<std::vector<std::string>> nested;
    // An element that is itself a string needs at least the 4 bytes of its length, so the 4 bytes
    // left could hold one string at most. At that minimum, two billion strings need 8,000,000,000
    // bytes, a product that no longer fits in 32 bits.
    EXPECT_FALSE(ReadField(LayoutBytes().U32(1).U32(2000000000).U32(0).Get(), nested));
    // The outer count of 1 is valid, so its element exists even though the read failed inside it;
    // only the inner vector stays empty.
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_TRUE(nested[0].empty());
    EXPECT_TRUE(log.AnyMessageContains("array of 2000000000 elements")) << log.AllMessages();
}

// The source has 6 bytes: first takes 4, and the 2 left are too few for second. Both start at 5,
// so the 0 in second proves that a failed read overwrites the target and does not leave it alone.
TEST(BinaryTransfer, ReadingPastTheWindowFailsAndLaterFieldsReadZero)
{
    LogCapture log;
    int32_t first = 5;
    int32_t second = 5;
    size_t consumed = 0;
    const bool ok = ReadWith(
        LayoutBytes().U32(42).U16(1).Get(),
        [&](BinaryReadTransfer& transfer) {
            transfer.Transfer(first, "first");
            transfer.Transfer(second, "second");
            EXPECT_TRUE(transfer.HasFailed());
        },
        kNoTransferFlags, &consumed);
    EXPECT_FALSE(ok);
    EXPECT_EQ(first, 42);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(log.AnyMessageContains("Position out of bounds")) << log.AllMessages();
}

namespace
{
// A vector and a quaternion, seven floats of distinct bits, after `lead` filler bytes.
std::vector<uint8_t> FloatRecordsAfter(size_t lead)
{
    LayoutBytes bytes;
    for (size_t i = 0; i < lead; ++i)
        bytes.U8(0xEE);
    for (int i = 1; i <= 7; ++i)
        bytes.F32(static_cast<float>(i) + 0.5f);
    return bytes.Get();
}

// Runs visit on a transfer whose window is the `kept` bytes of source from `lead`; false when
// the read failed.
template <class Visit>
bool ReadWindowWith(const std::vector<uint8_t>& source, size_t lead, size_t kept, Visit visit)
{
    // Locals are destroyed in reverse order, so the transfer goes before the reader it points to,
    // and the reader before the bytes.
    dynamic_array<uint8_t> bytes;
    FromVector(source, bytes);
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    transfer.GetReader().Open(&reader, lead, kept);
    visit(transfer);
    // Taken while the window is still open, before End closes the read.
    const bool failed = transfer.HasFailed();
    transfer.GetReader().End();
    return !failed;
}
} // namespace

TEST(BinaryTransfer, FloatRecordsReadWholeAtEveryPlaceAroundABlockEnd)
{
    // From wholly in the first 256-byte block, through every split of the two records across its
    // end (aligned or not), to wholly in the second.
    for (size_t lead = MemoryCacheReader::kBlockSize - 30; lead <= MemoryCacheReader::kBlockSize + 2; ++lead)
    {
        SCOPED_TRACE(lead);
        Vector3f position;
        Quaternionf rotation;
        std::vector<uint8_t> filler(lead);
        EXPECT_TRUE(ReadWith(FloatRecordsAfter(lead), [&](BinaryReadTransfer& transfer) {
            // Moves the read position to the records by reading through the filler, so they are
            // reached in the middle of a sequential read and not at the start of a window.
            transfer.ReadDirect(filler.data(), lead);
            transfer.Transfer(position, "position");
            transfer.Transfer(rotation, "rotation");
        }));
        EXPECT_TRUE(position.x == 1.5f && position.y == 2.5f && position.z == 3.5f);
        EXPECT_EQ(rotation, Quaternionf(4.5f, 5.5f, 6.5f, 7.5f));
    }
}

TEST(BinaryTransfer, FloatRecordCutByTheWindowKeepsTheFloatsBeforeTheCut)
{
    // The window ends `kept` bytes into the records, inside a block and across one.
    for (size_t lead : {size_t{8}, MemoryCacheReader::kBlockSize - 10})
    {
        for (size_t kept : {size_t{0}, size_t{6}, size_t{12}, size_t{21}})
        {
            SCOPED_TRACE(testing::Message() << "lead " << lead << ", kept " << kept);
            LogCapture log;
            // 9 is neither zero nor one of the stored values, so a component that the read left
            // untouched fails the check below.
            Vector3f position(9, 9, 9);
            Quaternionf rotation(9, 9, 9, 9);
            EXPECT_FALSE(ReadWindowWith(FloatRecordsAfter(lead), lead, kept, [&](BinaryReadTransfer& transfer) {
                transfer.Transfer(position, "position");
                transfer.Transfer(rotation, "rotation");
            }));
            // Float i needs 4 * (i + 1) bytes of window. With 21 kept, five floats are whole (20
            // bytes), so rotation.y is 5.5; rotation.z has one byte of its four and must read 0,
            // as must rotation.w. With 12 kept, position is whole and rotation is all zero.
            const float read[7] = {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w};
            for (size_t i = 0; i < 7; ++i)
                EXPECT_EQ(read[i], 4 * (i + 1) <= kept ? static_cast<float>(i + 1) + 0.5f : 0.0f) << "float " << i;
            EXPECT_TRUE(log.AnyMessageContains("Position out of bounds")) << log.AllMessages();
        }
    }
}

TEST(BinaryTransfer, ReferencesReadWholeAtEveryPlaceAroundABlockEnd)
{
    // Three references outside a file read (an instance ID, then a path ID) and a marker, from
    // wholly in the first 256-byte block, through every split across its end, to wholly in the
    // second; then the window cut inside the second reference's pair.
    const auto referencesAfter = [](size_t lead) {
        LayoutBytes bytes;
        for (size_t i = 0; i < lead; ++i)
            bytes.U8(0xEE);
        // Each reference takes 8 bytes and the marker 4. The second word of a pair has a value
        // that no result expects, so a read that slips by one word gives a wrong ID.
        bytes.U32(12).U32(0x7777).U32(24).U32(0x7777).U32(36).U32(0x7777).U32(0xA5A5A5A5);
        return bytes.Get();
    };
    for (size_t lead = MemoryCacheReader::kBlockSize - 28; lead <= MemoryCacheReader::kBlockSize + 2; ++lead)
    {
        SCOPED_TRACE(lead);
        PPtr<Object> first, second, third;
        uint32_t marker = 0;
        std::vector<uint8_t> filler(lead);
        EXPECT_TRUE(ReadWith(referencesAfter(lead), [&](BinaryReadTransfer& transfer) {
            transfer.ReadDirect(filler.data(), lead);
            transfer.Transfer(first, "first");
            transfer.Transfer(second, "second");
            transfer.Transfer(third, "third");
            // Shows that the three references used up exactly 24 bytes; reading too few or too
            // many would leave another value here.
            transfer.Transfer(marker, "marker");
        }));
        EXPECT_EQ(first.GetInstanceID(), 12);
        EXPECT_EQ(second.GetInstanceID(), 24);
        EXPECT_EQ(third.GetInstanceID(), 36);
        EXPECT_EQ(marker, 0xA5A5A5A5u);
    }
    for (size_t lead : {size_t{8}, MemoryCacheReader::kBlockSize - 10})
    {
        // Both windows hold the first reference whole. With 8 kept, nothing of the second remains;
        // with 12, its instance ID 24 is there but the path ID is not, and the result must still
        // be 0 and not 24.
        for (size_t kept : {size_t{8}, size_t{12}})
        {
            SCOPED_TRACE(testing::Message() << "lead " << lead << ", kept " << kept);
            LogCapture log;
            PPtr<Object> first, second;
            EXPECT_FALSE(ReadWindowWith(referencesAfter(lead), lead, kept, [&](BinaryReadTransfer& transfer) {
                transfer.Transfer(first, "first");
                transfer.Transfer(second, "second");
            }));
            EXPECT_EQ(first.GetInstanceID(), 12);
            EXPECT_EQ(second.GetInstanceID(), 0) << "a cut reference reads as null";
        }
    }
}

// Reading accepts any non-zero byte, here one with only the top bit set, while writing stores true
// as 1.
TEST(BinaryTransfer, BoolsReadAnyNonZeroByteAsTrue)
{
    bool value = false;
    EXPECT_TRUE(ReadField(LayoutBytes().U8(0x80).Get(), value));
    EXPECT_TRUE(value);
    uint8_t stored = 0;
    bool yes = true;
    ReadField(WriteField(yes), stored);
    EXPECT_EQ(stored, 1);
}

// The size and the data are two calls that belong together: TransferTypeless handles the length,
// and TransferTypelessData needs that length for the bytes and their padding.
TEST(BinaryTransfer, TypelessDataIsPaddedToFourAndSkippableOnRead)
{
    uint8_t six[6] = {1, 2, 3, 4, 5, 6};
    const std::vector<uint8_t> bytes = WriteWith([&](BinaryWriteTransfer& transfer) {
        uint32_t size = 6;
        transfer.TransferTypeless(size, "image data");
        transfer.TransferTypelessData(size, six);
        int32_t after = 77;
        transfer.Transfer(after, "after");
    });
    // Six data bytes are followed by two zeros, so after starts at byte 12: 4 for the size and 8
    // for the padded block.
    EXPECT_EQ(bytes, LayoutBytes().U32(6).U8(1).U8(2).U8(3).U8(4).U8(5).U8(6).U8(0).U8(0).U32(77).Get());

    // Read into memory, then again skipping the blob.
    for (bool skip : {false, true})
    {
        uint8_t read[6] = {};
        int32_t after = 0;
        uint32_t size = 0;
        EXPECT_TRUE(ReadWith(bytes, [&](BinaryReadTransfer& transfer) {
            transfer.TransferTypeless(size, "image data");
            // A null destination moves past the data and its padding without storing anything, so
            // after must be found at the same place in both passes.
            transfer.TransferTypelessData(size, skip ? nullptr : read);
            transfer.Transfer(after, "after");
        }));
        EXPECT_EQ(size, 6u);
        EXPECT_EQ(after, 77);
        if (!skip)
        {
            EXPECT_EQ(memcmp(read, six, 6), 0);
        }
    }

    // Size 0 reads and aligns nothing.
    int8_t next = 0;
    uint32_t size = 0;
    // Only one byte follows the size, so moving on by even one byte for the empty block would make
    // the read of next fail.
    EXPECT_TRUE(ReadWith(LayoutBytes().U32(0).U8(9).Get(), [&](BinaryReadTransfer& transfer) {
        transfer.TransferTypeless(size, "empty");
        transfer.TransferTypelessData(size, nullptr);
        transfer.Transfer(next, "next");
    }));
    EXPECT_EQ(next, 9);
}

TEST(BinaryTransfer, TypelessSizeBeyondTheWindowIsRefused)
{
    LogCapture log;
    uint32_t size = 0;
    // 100 bytes are claimed and 4 are left. The refusal sets size to 0, so a caller that goes on
    // to use it for a buffer or for the data call asks for nothing.
    EXPECT_FALSE(ReadWith(LayoutBytes().U32(100).U32(0).Get(), [&](BinaryReadTransfer& transfer) {
        transfer.TransferTypeless(size, "image data");
        transfer.TransferTypelessData(size, nullptr);
    }));
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(log.AnyMessageContains("data block of 100 elements")) << log.AllMessages();
}

TEST(BinaryTransfer, AlignmentFollowsTheAbsolutePositionInTheSource)
{
    // The object starts at byte 2 of its source: a byte then an aligned int lands at 4, not 5.
    const std::vector<uint8_t> source = LayoutBytes().U8(0xEE).U8(0xEE).U8(3).U8(0).U32(99).Get();
    dynamic_array<uint8_t> bytes;
    FromVector(source, bytes);
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    // Opens at byte 2, so small is read there and the position becomes 3. One byte of padding
    // leads to 4, where 99 is stored; padding counted from the start of the window would take
    // three bytes and lead to 6.
    transfer.GetReader().Open(&reader, 2, source.size() - 2);
    uint8_t small = 0;
    int32_t value = 0;
    transfer.Transfer(small, "small", kAlignBytesMetaFlag);
    transfer.Transfer(value, "value");
    EXPECT_EQ(small, 3);
    EXPECT_EQ(value, 99);
    EXPECT_FALSE(transfer.HasFailed());
    // End gives the position in the whole source, 8, and not the 6 bytes read from the window.
    EXPECT_EQ(transfer.GetReader().End(), source.size());
}

TEST(BinaryTransfer, ArraysAndStringsComeFromTheActiveResourceImage)
{
    TemporaryFolder folder;
    // The text fills bytes 0 to 7 and the three integers bytes 8 to 19, so the image is 20 bytes
    // long.
    const std::vector<uint8_t> imageBytes = LayoutBytes().Text("resource").U32(11).U32(22).U32(33).Get();
    WriteBinaryFile(folder / "level0.res", imageBytes);
    ResourceImage image;
    ASSERT_TRUE(image.Load(folder / "level0.res", false));
    ResourceImage* images[kResourceImageCount] = {nullptr, &image, nullptr};

    // (count, offset) into the image for each field read while an image is active.
    const std::vector<uint8_t> source = LayoutBytes().U32(3).U32(8).U32(8).U32(0).String("inline").U32(4).U32(20).Get();
    dynamic_array<uint8_t> bytes;
    FromVector(source, bytes);
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    transfer.GetReader().Open(&reader, 0, bytes.size());
    transfer.GetReader().SetResourceImages(images);

    std::vector<uint32_t> values;
    // Must be set again before each field that lives in the image, since the read of that field
    // uses the activation up.
    transfer.GetReader().SetActiveResourceImage(kResourceImageRes);
    transfer.Transfer(values, "values");
    EXPECT_EQ(values, (std::vector<uint32_t>{11, 22, 33}));
    EXPECT_FALSE(transfer.GetReader().HasActiveResourceImage()) << "one field per activation";

    std::string name;
    transfer.GetReader().SetActiveResourceImage(kResourceImageRes);
    transfer.Transfer(name, "name");
    EXPECT_EQ(name, "resource");
    std::string inlined;
    // No image is active here, so the length and the text come from the stream itself. It also
    // shows that the previous field took only its two words from the stream.
    transfer.Transfer(inlined, "inlined");
    EXPECT_EQ(inlined, "inline");

    // A range outside the image fails the read.
    LogCapture log;
    // Offset 20 is the end of the image, so none of the 16 bytes asked for exist. The values from
    // the first read must be gone afterwards.
    transfer.GetReader().SetActiveResourceImage(kResourceImageRes);
    transfer.Transfer(values, "outside");
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(transfer.HasFailed());
    EXPECT_TRUE(log.AnyMessageContains("lies outside the image")) << log.AllMessages();
    transfer.GetReader().End();
}

// Names are read straight into their own storage: the result must be what reading the string and
// interning it gives, the bytes after the name must be where the next field is read from, and a
// refused read must leave the old name.
TEST(BinaryTransfer, InternedNamesReadAsStringsAndKeepTheOldNameWhenRefused)
{
    struct Case
    {
        std::vector<uint8_t> bytes; // the name's bytes, then the 32-bit value 77
        bool read;
        // The text expected afterwards: the stored name if the read succeeds, "previous" if it is
        // refused.
        const char* name;
        // An empty name is expected to hold no heap copy, even though the name held one before the
        // read.
        bool heapCopy;
    };
    const Case cases[] = {
        {LayoutBytes().String("Hero").U32(77).Get(), true, "Hero", true},
        {LayoutBytes().String("hello").U32(77).Get(), true, "hello", true},
        {LayoutBytes().String("").U32(77).Get(), true, "", false},
        // A zero inside ends the name, as interning the string would.
        {LayoutBytes().U32(5).Text("ab").U8(0).Text("cd").Pad().U32(77).Get(), true, "ab", true},
        {LayoutBytes().U32(1).U8(0).Pad().U32(77).Get(), true, "", false},
        {LayoutBytes().U32(400).Text("abcd").U32(77).Get(), false, "previous", true},
        {LayoutBytes().U32(0xFFFFFFFF).Text("abcd").U32(77).Get(), false, "previous", true},
    };
    // In the case with a zero inside, the name stops after 2 characters but all 5 bytes and 3 of
    // padding must be consumed, or after would not be 77. The counts of 400 and 0xFFFFFFFF face
    // only 8 remaining bytes.
    for (const Case& c : cases)
    {
        LogCapture log;
        InternedString name;
        name.Assign("previous", kMemBaseObject);
        uint32_t after = 0;
        const bool read = ReadWith(c.bytes, [&](BinaryReadTransfer& transfer) {
            TransferInternedName(transfer, name, "m_Name", kNoMetaFlags, kMemBaseObject);
            transfer.Transfer(after, "after");
        });
        EXPECT_EQ(read, c.read) << c.name;
        EXPECT_STREQ(name.c_str(), c.name);
        EXPECT_EQ(name.IsHeapCopy(), c.heapCopy) << c.name;
        if (c.read)
            EXPECT_EQ(after, 77u) << c.name;
        else
            EXPECT_TRUE(log.AnyMessageContains("bytes are left in the object")) << log.AllMessages();
    }
}

TEST(BinaryTransfer, InternedNamesComeFromTheActiveResourceImage)
{
    TemporaryFolder folder;
    WriteBinaryFile(folder / "level0.res", LayoutBytes().Text("resource").Get());
    ResourceImage image;
    ASSERT_TRUE(image.Load(folder / "level0.res", false));
    ResourceImage* images[kResourceImageCount] = {nullptr, &image, nullptr};
    // The stream holds nothing but the count 8 and the offset 0; the characters are in the image.
    const std::vector<uint8_t> source = LayoutBytes().U32(8).U32(0).Get();
    dynamic_array<uint8_t> bytes;
    FromVector(source, bytes);
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    transfer.GetReader().Open(&reader, 0, bytes.size());
    transfer.GetReader().SetResourceImages(images);
    transfer.GetReader().SetActiveResourceImage(kResourceImageRes);
    InternedString name;
    TransferInternedName(transfer, name, "m_Name", kNoMetaFlags, kMemBaseObject);
    EXPECT_FALSE(transfer.HasFailed());
    EXPECT_STREQ(name.c_str(), "resource");
    // Position 8 means that the two words were consumed and that the name's 8 characters did not
    // move the stream.
    EXPECT_EQ(transfer.GetReader().End(), bytes.size());
}
