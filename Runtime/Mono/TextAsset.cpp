/*
 * Registers the text asset class and stores its text, testing first whether a managed string can
 * be made from it and thinning it out if not.
 */
#include "Runtime/Mono/TextAsset.h"

#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/StringUtility.h"


void TextAsset::RegisterClass()
{
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "TextAsset", sizeof(TextAsset),
                              ProduceObject<TextAsset>, false);
}

bool IsTextConvertibleToScriptingString(const char* bytes, size_t length)
{
    if (IsCurrentThreadAttachedToScripting() && mono_get_root_domain() != nullptr)
    {
        // A longer size would not survive the narrowing cast below intact.
        if (length > 0x7FFFFFFF)
            return false;
        return mono_string_new_len(mono_domain_get(), bytes, static_cast<unsigned int>(length)) != nullptr;
    }
    // The UTF-8 rules of the runtime's conversion, for threads that may not create managed strings.
    return IsValidUTF8(bytes, length);
}

bool TextAsset::SetScriptText(const LabeledString& text, bool keepAsIs)
{
    m_Script = text;
    if (keepAsIs || IsTextConvertibleToScriptingString(text.data(), text.size()))
        return true;
    LabeledString kept;
    kept.reserve(text.size());
    // One bad byte costs the text all its non-ASCII characters, valid ones included: "a", 0xFF,
    // "b" is kept as "ab". Byte 127 goes too.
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
