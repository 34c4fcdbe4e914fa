#include "Runtime/Mono/TextAsset.h"

#include "Runtime/Mono/ScriptingAPI.h"


void TextAsset::RegisterClass()
{
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "TextAsset", sizeof(TextAsset),
                              ProduceObject<TextAsset>, false);
}

namespace
{
// The UTF-8 rules of the runtime's conversion, for threads that may not create managed strings.
bool IsValidUTF8(const unsigned char* bytes, size_t length)
{
    size_t i = 0;
    while (i < length)
    {
        unsigned char lead = bytes[i];
        size_t extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : 4;
        if (extra == 4 || (extra != 0 && i + extra >= length))
            return false;
        uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        static const uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}
}

bool IsTextConvertibleToScriptingString(const char* bytes, size_t length)
{
    if (IsCurrentThreadAttachedToScripting() && mono_get_root_domain() != nullptr)
    {
        if (length > 0x7FFFFFFF)
            return false;
        return mono_string_new_len(mono_domain_get(), bytes, static_cast<unsigned int>(length)) != nullptr;
    }
    return IsValidUTF8(reinterpret_cast<const unsigned char*>(bytes), length);
}

bool TextAsset::SetScriptText(const LabeledString& text, bool keepAsIs)
{
    m_Script = text;
    if (keepAsIs || IsTextConvertibleToScriptingString(text.data(), text.size()))
        return true;
    LabeledString kept;
    kept.reserve(text.size());
    for (char c : text)
        if (static_cast<unsigned char>(c) <= 126)
            kept.push_back(c);
    m_Script = kept;
    return true;
}

const std::string& TextAsset::GetScriptClassName() const
{
    static const std::string empty;
    return empty;
}
