#pragma once

#include "Runtime/Mono/TextAsset.h"

#include <string>

// A program-text asset: loaded, held and destroyed like any text asset, under its own class.
class CGProgram : public TextAsset
{
public:
    static constexpr int kClassID = 109;

    CGProgram(MemLabelId label, int mode) : TextAsset(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    // Takes the place of the core's stand-in.
    static void EnrolClass();

    // Empty: nothing fills it.
    const std::string& GetScriptClassName() const override { return m_ScriptClassName; }

    // Stored form: exactly the text asset's.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TextAsset::Transfer(transfer);
    }

protected:
    ~CGProgram() override = default;

private:
    std::string m_ProgramSource;
    std::string m_ScriptClassName;
};
