#pragma once

#include "Runtime/Core/Component.h"
#include "Runtime/Core/SerializeTraits.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <cstdint>

// A component whose fields show which ones the animation binding cache takes: plain floats, a
// record flagged not animatable (whose fields inherit the flag), a float flagged so, a byte flagged as a
// bool and a plain byte.
class AnimatableFields : public Vorta::Component
{
public:
    static constexpr int kClassID = TestClassIDs::kAnimatableFields;

    struct Nested
    {
        float inner = 0.0f;
        static const char* GetTypeString() { return "Nested"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(inner, "inner");
        }
    };

    AnimatableFields(MemLabelId label, int mode) : Vorta::Component(label, mode) {}
    int GetClassID() const override { return kClassID; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Vorta::Component::Transfer(transfer);
        transfer.Transfer(plain, "plain");
        transfer.Transfer(hidden, "hidden", kDontAnimateMetaFlag);
        transfer.Transfer(hiddenFloat, "hiddenFloat", kDontAnimateMetaFlag);
        transfer.Transfer(flag, "flag", kTreatIntegerValueAsBooleanMetaFlag);
        transfer.Transfer(byte, "byte");
        transfer.Align();
    }

    static void Enrol();

    float plain = 0.0f;
    Nested hidden;
    float hiddenFloat = 0.0f;
    uint8_t flag = 0;
    uint8_t byte = 0;

protected:
    ~AnimatableFields() override = default;
};
