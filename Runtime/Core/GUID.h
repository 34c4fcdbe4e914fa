#pragma once

#include <cstdint>
#include <string>

// Fills 16 bytes with a new random (version 4) UUID. False (logged) when the system has no
// randomness to give; the bytes are then left as they were.
bool GenerateGUID(unsigned char bytes[16]);

// 32 lowercase hexadecimal digits, 8 per word in word order; within a word the lowest nibble
// comes first.
std::string GUIDToString(const uint32_t words[4]);

// An asset's GUID as it is serialized: four words, compared word by word as unsigned numbers.
struct GUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    static const char* GetTypeString() { return "GUID"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }

    friend bool operator==(const GUID& a, const GUID& b)
    {
        return a.data[0] == b.data[0] && a.data[1] == b.data[1] && a.data[2] == b.data[2] && a.data[3] == b.data[3];
    }
    friend bool operator<(const GUID& a, const GUID& b)
    {
        for (int i = 0; i < 4; ++i)
            if (a.data[i] != b.data[i])
                return a.data[i] < b.data[i];
        return false;
    }
};
