#pragma once

#include "Runtime/Core/Component.h"

// The component on an instantiated tree prefab: before its mesh renderer is drawn it hands the
// renderer the current wind force at the renderer's bounds as "_Wind", the only property left in
// the renderer's property block.
class Tree : public Vorta::Component
{
public:
    static constexpr int kClassID = 193;

    Tree(MemLabelId label, int mode) : Vorta::Component(label, mode) {}

    int GetClassID() const override { return kClassID; }
    // "OnWillRenderObject".
    uint32_t GetSupportedMessagesMask() override { return 16; }
    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Vorta::Component::Transfer(transfer);
    }

    void OnWillRenderObject();

protected:
    ~Tree() override = default;
};
