#pragma once

#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/PPtr.h"

#include <vector>

// The assets of a shared-assets file that a level load reads ahead of the level's own objects,
// stored at local identifier 1 of the file.
class PreloadData : public NamedObject
{
public:
    static constexpr int kClassID = 150;

    PreloadData(MemLabelId label, int mode) : NamedObject(label, mode) {}

    int GetClassID() const override { return kClassID; }
    bool HasClassTrait() const override { return true; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_Assets, "m_Assets");
    }

    // Null references included, in stored order.
    void GetAssetInstanceIDs(std::vector<int>& out) const;

    static void RegisterClass();
    // Replaces the core's stand-in for the class; before Object::RegisterAllClassTypes.
    static void EnrolClass();

    std::vector<PPtr<Object>> m_Assets;

protected:
    ~PreloadData() override = default;
};
