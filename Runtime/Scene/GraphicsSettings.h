#pragma once

#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/SerializeTraits.h"

#include <vector>

// The shaders a built player always carries. Held for serialization only. Its class start-up
// creates the camera manager and its clean-up destroys it.
class GraphicsSettings : public GlobalGameManager
{
public:
    static constexpr int kClassID = 30;

    // Gives the references their class ID (48) and type name; never made.
    class ShaderClass : public NamedObject
    {
    public:
        static constexpr int kClassID = 48;
    };

    GraphicsSettings(MemLabelId label, int mode) : GlobalGameManager(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    const std::vector<PPtr<ShaderClass>>& GetAlwaysIncludedShaders() const { return m_AlwaysIncludedShaders; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        GlobalGameManager::Transfer(transfer);
        transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
    }

protected:
    ~GraphicsSettings() override = default;

private:
    std::vector<PPtr<ShaderClass>> m_AlwaysIncludedShaders;
};
