#pragma once

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/MathSerializeTraits.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Scene/Camera.h"

// Puts a flare at its game object's position (or, directional, in its forward direction) while
// enabled on an active game object.
class LensFlare : public Behaviour
{
public:
    static constexpr int kClassID = 123;

    LensFlare(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    // Takes the place of the core's stand-in for class 123.
    static void EnrolClass();

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Sends the source, flare and settings to the flare manager while registered.
    void UpdateFlare();

    int GetFlareInstanceID() const { return m_Flare.GetInstanceID(); }
    void SetFlareInstanceID(int instanceID);
    float GetBrightness() const { return m_Brightness; }
    void SetBrightness(float brightness);
    float GetFadeSpeed() const { return m_FadeSpeed; }
    void SetFadeSpeed(float speed);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    uint32_t GetIgnoreLayers() const { return m_IgnoreLayers.m_Bits; }
    void SetIgnoreLayers(uint32_t layers) { m_IgnoreLayers.m_Bits = layers; }
    bool GetDirectional() const { return m_Directional; }
    void SetDirectional(bool directional) { m_Directional = directional; }
    // -1 while not registered with the flare manager.
    int GetHandle() const { return m_Handle; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        transfer.Transfer(m_Flare, "m_Flare");
        transfer.Transfer(m_Color, "m_Color");
        transfer.Transfer(m_Brightness, "m_Brightness");
        transfer.Transfer(m_FadeSpeed, "m_FadeSpeed");
        transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
        transfer.Transfer(m_Directional, "m_Directional");
        transfer.Align();
    }

protected:
    ~LensFlare() override;

private:
    PPtr<Object> m_Flare;
    ColorRGBAf m_Color = ColorRGBAf(1.0F, 1.0F, 1.0F, 0.0F);
    float m_Brightness = 1.0F;
    float m_FadeSpeed = 3.0F;
    BitField m_IgnoreLayers{6};
    bool m_Directional = false;
    int m_Handle = -1;
};

// Placed on a camera's game object, makes that camera draw flares while enabled.
class FlareLayer : public Behaviour
{
public:
    static constexpr int kClassID = 124;

    FlareLayer(MemLabelId label, int mode) : Behaviour(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    void AddToManager() override;
    void RemoveFromManager() override;

protected:
    ~FlareLayer() override;

private:
    // The camera's instance ID this layer registered, 0 none.
    int m_RegisteredCamera = 0;
};
