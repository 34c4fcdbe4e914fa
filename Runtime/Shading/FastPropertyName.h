#pragma once

#include <cstdint>

// A property name turned into an integer once, so draw-time code compares integers. Ordinary
// names count up from 0 in the order they are first seen; IDs at or above 0x40000000 (read as
// unsigned) name built-in parameters, whose registry belongs with the GPU program parameters.
struct FastPropertyName
{
    int32_t index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { Init(name); }

    // Safe to call from the preload thread while the main thread parses shaders.
    void Init(const char* name);
    // The text the ID was made from; "" for -1 or an unknown ID.
    const char* GetName() const;
    bool IsBuiltin() const { return IsBuiltinID(index); }

    static bool IsBuiltinID(int32_t id) { return id != -1 && uint32_t(id) >= 0x40000000u; }
};

// Frees the name table; numbering of later names continues where it stood.
void CleanupFastPropertyNames();
