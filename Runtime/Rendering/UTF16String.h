#pragma once

#include <cstdint>
#include <string>

// A run of UTF-16 code units in which all text of the text meshes travels: owned, or a view of
// characters that belong to someone else (a managed string). Not zero-terminated.
class UTF16String
{
public:
    UTF16String() = default;
    // Strict UTF-8 conversion (code points above U+FFFF as surrogate pairs). A sequence cut off
    // at the end of the input is dropped; an ill-formed input gives an empty string.
    explicit UTF16String(const char* utf8);
    explicit UTF16String(const std::string& utf8) : UTF16String(utf8.c_str()) {}
    // A borrowed view, not copied and not freed.
    UTF16String(const uint16_t* text, int length) : m_Text(const_cast<uint16_t*>(text)), m_Length(length) {}
    UTF16String(const UTF16String& other) { CopyFrom(other); }
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String() { Release(); }

    void CopyFrom(const UTF16String& other);
    // Becomes a borrowed view of the characters (what it owned is freed).
    void Borrow(const uint16_t* text, int length)
    {
        Release();
        m_Text = const_cast<uint16_t*>(text);
        m_Length = length;
    }
    const uint16_t* GetText() const { return m_Text; }
    int GetLength() const { return m_Length; }
    bool IsOwned() const { return m_Owns; }
    bool operator==(const UTF16String& other) const;

private:
    void Release();

    uint16_t* m_Text = nullptr;
    int m_Length = 0;
    bool m_Owns = false;
};
