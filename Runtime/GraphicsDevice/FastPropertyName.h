#pragma once

#include <cstdint>
#include <string>

// A property name turned into an integer once, so draw-time code compares integers.
//
// Bits 31-30 of the ID give its kind: 00 an ordinary name (bits 29-0 count up from 0 in the
// order names are first seen, never reused), 01 a built-in vector, 10 a built-in matrix, 11 a
// built-in texture (bits 29-0 the index in that built-in list). -1 is "not initialised".
//
// The name table is shared by every thread: materials read on the preload thread make IDs
// while the main thread parses shaders.
struct FastPropertyName
{
    int32_t index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { Init(name); }

    void Init(const char* name);
    // Sets the ID of the name whose 28-bit hash (GetPropertyNameHash) is `hash`; of several,
    // the one that sorts last by name; -1 when none.
    void InitFromHash(uint32_t hash);
    // The name text; "<noninit>" for -1 and for an ordinary ID never handed out. A built-in ID
    // gives the main name of its entry (an alias reads back as the name it stands for).
    const char* GetName() const;
    bool IsBuiltin() const { return IsBuiltinID(index); }

    static bool IsBuiltinID(int32_t id) { return id != -1 && static_cast<uint32_t>(id) >= 0x40000000u; }

    bool operator==(const FastPropertyName& other) const { return index == other.index; }
    bool operator!=(const FastPropertyName& other) const { return index != other.index; }
    bool operator<(const FastPropertyName& other) const { return index < other.index; }

    // Stored as its name text ("name", a string) followed by alignment; reading makes the ID.
    static const char* GetTypeString() { return "FastPropertyName"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        std::string name;
        if (!transfer.IsReading())
            name = GetName();
        transfer.Transfer(name, "name");
        transfer.Align();
        if (transfer.IsReading())
            Init(name.c_str());
    }
};

constexpr uint32_t kFastPropertyKindMask = 0xC0000000u;
constexpr uint32_t kFastPropertyBuiltinVector = 0x40000000u;
constexpr uint32_t kFastPropertyBuiltinMatrix = 0x80000000u;
constexpr uint32_t kFastPropertyBuiltinTexture = 0xC0000000u;
constexpr uint32_t kFastPropertyIndexMask = 0x3FFFFFFFu;

// The low 28 bits of the name's CRC-32.
uint32_t GetPropertyNameHash(const char* name);

// Frees the built-in registry. The names keep their IDs for the life of the process: a name
// made before (a function's static) still finds its property when the engine starts again in
// the same process, and no ID ever passes to another name.
void CleanupFastPropertyNames();
