#pragma once

#include <cstdint>

// One input event for the immediate-mode GUI. The meaning of the type and modifier values
// belongs to the GUI; this record only carries them. It owns its command name: every copy
// holds a duplicate of its own.
class GUIInputEvent
{
public:
    struct Vector2
    {
        float x = 0.0F;
        float y = 0.0F;
    };

    // The type of a record nobody has filled in yet.
    static constexpr int kDefaultType = 11;

    GUIInputEvent() = default;
    GUIInputEvent(const GUIInputEvent& other) { CopyFrom(other); }
    GUIInputEvent& operator=(const GUIInputEvent& other);
    ~GUIInputEvent();

    // Copies every field and duplicates the other's command name; the record's own name is
    // released. Copying from itself changes nothing.
    void CopyFrom(const GUIInputEvent& other);

    // Null when there is none. The record keeps ownership.
    const char* GetCommandName() const { return commandString; }
    // Stores a duplicate of the text; null clears the name.
    void SetCommandName(const char* name);

    int type = kDefaultType;
    Vector2 mousePosition;
    Vector2 delta;
    int button = 0;
    // Bit set; the bits are the GUI's.
    int modifiers = 0;
    float pressure = 0.0F;
    int clickCount = 0;
    // A UTF-16 code unit.
    uint16_t character = 0;
    uint16_t keyCode = 0;

private:
    // Zero-terminated, from the general heap; null when none.
    char* commandString = nullptr;
};
