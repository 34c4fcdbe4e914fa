#pragma once

#include "Runtime/Core/LabeledString.h"
#include "Runtime/Core/NamedObject.h"

#include <string>

// An asset holding a block of text or bytes; also the base of scripts and shaders, which keep
// their source text in the same field.
class TextAsset : public NamedObject
{
public:
    static constexpr int kClassID = 49;

    TextAsset(MemLabelId label, int mode) : NamedObject(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();

    // Keeps the text as it is when it is valid UTF-8 or keepAsIs is set; otherwise keeps only
    // its bytes up to 126, in order.
    virtual bool SetScriptText(const LabeledString& text, bool keepAsIs);
    virtual bool SetScript(const LabeledString& text) { return SetScriptText(text, false); }
    virtual const std::string& GetScriptClassName() const;

    void SetScriptTextShared(const LabeledString& text) { m_Script = text; }
    const LabeledString& GetScript() const { return m_Script; }
    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& path) { m_PathName = path; }

    // Stored form: the named-object part, "m_Script", "m_PathName"; a text asset references no
    // objects, so remapping stops after the named-object part.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        if (transfer.IsRemapPPtrTransfer())
            return;
        transfer.Transfer(m_Script, "m_Script");
        transfer.Transfer(m_PathName, "m_PathName");
    }

protected:
    ~TextAsset() override = default;

    std::string m_PathName;
    LabeledString m_Script;
};

// Whether the runtime's conversion from UTF-8 accepts the bytes.
bool IsTextConvertibleToScriptingString(const char* bytes, size_t length);
