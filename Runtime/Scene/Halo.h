#pragma once

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/MathSerializeTraits.h"

// A soft glow of a fixed size in world units around its game object, facing the camera, drawn by
// the level's halo manager while the halo is enabled on an active game object.
class Halo : public Behaviour
{
public:
    static constexpr int kClassID = 122;

    Halo(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    // Takes the place of the core's stand-in for class 122.
    static void EnrolClass();

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Sends the position, colour, size and layer to the manager while registered.
    void UpdateHalo();

    const ColorRGBA32& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBA32& color) { m_Color = color; }
    float GetSize() const { return m_Size; }
    void SetSize(float size) { m_Size = size; }
    // 0 while not registered with the manager.
    int GetHandle() const { return m_Handle; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        transfer.Transfer(m_Color, "m_Color");
        transfer.Transfer(m_Size, "m_Size");
    }

protected:
    ~Halo() override;

private:
    ColorRGBA32 m_Color = ColorRGBA32(128, 128, 128, 255);
    float m_Size = 5.0F;
    int m_Handle = 0;
};

// A marker for cameras; it has no behaviour of its own.
class HaloLayer : public Behaviour
{
public:
    static constexpr int kClassID = 125;

    HaloLayer(MemLabelId label, int mode) : Behaviour(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

protected:
    ~HaloLayer() override = default;
};
