// libFuzzer target over the readers of network state: view identifiers and every kind the state
// packer reads, plain and delta. The first byte picks the kinds to read, the next four give the
// previous record's length, then the record, then the bits of the message. Reads must stay inside
// the input and records, and no text may be sized beyond what the stream holds.
#include "Runtime/Networking/StatePacker.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const uint8_t schema = data[0];
    uint32_t recordSize = 0;
    std::memcpy(&recordSize, data + 1, 4);
    data += 5;
    size -= 5;
    if (recordSize > size)
        recordSize = static_cast<uint32_t>(size);
    const uint8_t* record = data;
    NetBitStream plainStream(data + recordSize, size - recordSize);
    NetBitStream deltaStream(data + recordSize, size - recordSize);

    NetworkViewID view;
    NetBitStream viewStream(data, size);
    while (viewStream.GetBitsRemaining() > 0 && view.Read(viewStream))
        ;

    std::vector<uint8_t> next;
    StatePacker plain(plainStream, true);
    StatePacker delta(deltaStream, &next, recordSize != 0 ? record : nullptr, recordSize, true);
    for (int round = 0; round < 16; ++round)
    {
        for (StatePacker* packer : {&plain, &delta})
        {
            switch ((schema >> (round % 4 * 2)) & 3u)
            {
            case 0:
            {
                bool flag = false;
                int32_t number = 0;
                packer->SerializeBool(flag);
                packer->SerializeInt(number);
                break;
            }
            case 1:
            {
                Vector3f position;
                Quaternionf rotation;
                packer->SerializeVector3(position, 0.01f);
                packer->SerializeQuaternion(rotation, 0.5f);
                break;
            }
            case 2:
            {
                std::string text;
                packer->SerializeString(text);
                if (text.size() > StatePacker::kMaxStringCharacters)
                    __builtin_trap();
                break;
            }
            default:
            {
                NetworkViewID id;
                char c = 0;
                int16_t s = 0;
                uint8_t block[16];
                packer->SerializeViewID(id);
                packer->SerializeChar(c);
                packer->SerializeShort(s);
                packer->SerializeBytes(block, round);
                break;
            }
            }
        }
    }
    return 0;
}
