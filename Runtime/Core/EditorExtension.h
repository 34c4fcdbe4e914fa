#pragma once

#include "Runtime/Core/Object.h"

// The level between Object and most engine classes.
class EditorExtension : public Object
{
public:
    static constexpr int kClassID = 18;

    EditorExtension(MemLabelId label, int mode) : Object(label, mode) {}

    int GetClassID() const override { return kClassID; }
    // Nothing in this system is a prefab.
    virtual bool IsPrefab() const { return false; }

    static void RegisterClass();

protected:
    ~EditorExtension() override = default;
};
