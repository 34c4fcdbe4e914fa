#pragma once

#include "Runtime/Core/EditorExtension.h"
#include "Runtime/Core/InternedString.h"
#include "Runtime/Core/SerializeTraits.h"

// The base of every asset that carries a name.
class NamedObject : public EditorExtension
{
public:
    static constexpr int kClassID = 130;

    NamedObject(MemLabelId label, int mode) : EditorExtension(label, mode) {}

    int GetClassID() const override { return kClassID; }
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;

    const InternedString& GetInternedName() const { return m_Name; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();

protected:
    ~NamedObject() override = default;

private:
    InternedString m_Name;
};

template <class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    EditorExtension::Transfer(transfer);
    TransferInternedName(transfer, m_Name, "m_Name", 1, GetMemoryLabel());
}
