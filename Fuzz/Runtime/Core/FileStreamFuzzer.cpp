// libFuzzer target over the stream reader's memory kinds: the input is a whole stream file. Its
// header is parsed as the worker parses a first chunk; the payload then goes to the file stream
// of its kind in pieces whose sizes come from the input's last byte, with the directory re-read
// from partial data after each piece as the main thread does, then Finish and a read of every
// listed file. Reads must stay inside the blocks, and the data limit bounds what is allocated.
// The same bytes also go whole to a stream object: once its worker has ended, it must be done.
#include "Runtime/Core/FileStream.h"
#include "Runtime/Core/VortaWebStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
void CheckStreamObjectEnds(const uint8_t* data, size_t size)
{
    auto* stream = new VortaWebStream(nullptr, 0, 0);
    stream->Retain();
    stream->FeedDownloadedData(data, size, 1);
    stream->WaitForDecompression();
    if (!stream->IsDone())
        __builtin_trap();
    stream->Release();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetWebStreamMaxDataSize(16u * 1024u * 1024u);
    if (size >= 2)
        CheckStreamObjectEnds(data, size - 1);
    WebStreamHeader header;
    if (size < 2 || VortaWebStream::ParseHeader(header, data, data + size - 1) != VortaWebStream::kHeaderComplete)
        return 0;
    const uint8_t* payload = data + header.headerSize;
    const size_t payloadSize = size - 1 - header.headerSize;
    const size_t piece = 1 + data[size - 1] * 37;
    std::unique_ptr<FileStream> stream;
    if (header.compressed)
        stream = std::make_unique<CompressedFileStreamMemory>();
    else
    {
        // As the stream object refuses them: a complete size below the header or above the limit.
        if (header.completeFileSize < header.headerSize ||
            header.completeFileSize - header.headerSize > GetWebStreamMaxDataSize())
            return 0;
        auto stored = std::make_unique<UncompressedFileStream>();
        stored->SetExpectedSize(header.completeFileSize - header.headerSize);
        stream = std::move(stored);
    }
    for (size_t at = 0; at < payloadSize && !stream->HasError(); at += piece)
    {
        const size_t length = payloadSize - at < piece ? payloadSize - at : piece;
        stream->Process(payload + at, static_cast<uint32_t>(length));
        if (header.compressed)
            static_cast<CompressedFileStreamMemory*>(stream.get())->ReadDirectory(true);
        else
            static_cast<UncompressedFileStream*>(stream.get())->ReadDirectory(true);
    }
    stream->SetExpectedCRC(0x12345678);
    stream->Finish();
    std::vector<uint8_t> bytes;
    for (const FileStreamEntry& entry : stream->GetDirectory())
    {
        if (entry.end > stream->GetProcessedSize() || entry.start > entry.end)
            __builtin_trap();
        bytes.resize(entry.GetSize());
        if (!entry.Read(0, entry.GetSize(), bytes.data()))
            __builtin_trap();
    }
    return 0;
}
