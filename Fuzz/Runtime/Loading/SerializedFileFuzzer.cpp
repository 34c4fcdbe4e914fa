// libFuzzer target over the serialized-file header and metadata readers. Each input is opened as
// a whole file from memory blocks; it is also handed to both metadata readers directly, with the
// format taken from its first byte, so that every format's layout is reached in either byte
// order. Objects of a file that opens are read through windowed block readers.
#include "Runtime/Core/Log.h"
#include "Runtime/Loading/CachedBlockReader.h"
#include "Runtime/Loading/SerializedFile.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
int Quiet(int, const char*, va_list)
{
    return 0;
}

// Copies the input into separately allocated blocks of the exact size used, so that the address
// sanitizer sees any read past a block.
struct Blocks
{
    explicit Blocks(const uint8_t* data, size_t size)
    {
        for (size_t at = 0; at < size; at += kSerializedFileMemoryBlockSize)
        {
            const size_t piece = std::min(kSerializedFileMemoryBlockSize, size - at);
            uint8_t* block = static_cast<uint8_t*>(malloc(piece));
            memcpy(block, data + at, piece);
            pointers.push_back(block);
        }
    }
    ~Blocks()
    {
        for (uint8_t* block : pointers)
            free(block);
    }
    std::vector<uint8_t*> pointers;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetConsolePrintHook(Quiet);

    {
        Blocks blocks(data, size);
        SerializedFile file;
        const uint32_t options = size != 0 && (data[size - 1] & 1) ? uint32_t(kSerializedFileOptionBuiltinResources) : 0u;
        if (file.OpenFromBlocks(blocks.pointers.data(), size, 0, options))
        {
            for (const SerializedObjectInfo& info : file.GetObjectTable())
            {
                CachedBlockReader reader;
                reader.Open(file.GetBlockSource(), file.GetStreamStart() + info.byteStart,
                            info.byteSize);
                uint8_t buffer[64];
                for (uint64_t left = info.byteSize + 8; left != 0;)
                {
                    const size_t piece = left < sizeof(buffer) ? static_cast<size_t>(left) : sizeof(buffer);
                    reader.Read(buffer, piece);
                    reader.Align4();
                    left -= piece;
                }
                reader.End();
            }
            for (int32_t fileID = 0; fileID <= static_cast<int32_t>(file.GetExternalCount()) + 1; ++fileID)
                file.FindExternalForFileID(fileID);
        }
    }

    if (size >= 1)
    {
        // The metadata block alone, in an allocation of its exact size.
        const int version = data[0] % 10;
        std::vector<uint8_t> metadata(data + 1, data + size);
        uint8_t* exact = static_cast<uint8_t*>(malloc(metadata.size() + 1));
        if (!metadata.empty())
            memcpy(exact, metadata.data(), metadata.size());
        for (bool swapped : {false, true})
        {
            SerializedFile file;
            const auto read = swapped ? ReadSerializedFileMetadataSwapped : ReadSerializedFileMetadata;
            read(file, version, 64, exact, metadata.size(), 1u << 20);
        }
        free(exact);
    }
    return 0;
}
