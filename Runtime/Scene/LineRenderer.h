/*
 * Holds a line's points and look, and declares how it is loaded, changed and drawn. LineParameters
 * is a plain record that transfers its own fields as part of the renderer's. The points live in
 * one vector whose size decides visibility, and the setters only store state that Render reads
 * later.
 */
#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Rendering/LineStripBuilder.h"
#include "Runtime/Scene/Renderer.h"

#include <vector>

// The serialized widths and colours of a line.
struct LineParameters
{
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    ColorRGBA32 startColor{255, 255, 255, 255};
    ColorRGBA32 endColor{255, 255, 255, 255};

    static const char* GetTypeString() { return "LineParameters"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(startWidth, "startWidth", 0x800);
        transfer.Transfer(endWidth, "endWidth", 0x800);
        // These two names differ from the members' own; the transfer is given the fields by the
        // strings, so a member can be renamed without touching them.
        transfer.Transfer(startColor, "m_StartColor", 0x800);
        transfer.Transfer(endColor, "m_EndColor", 0x800);
    }
};

// Draws a polyline through its points as a camera-facing ribbon, rebuilt for every camera and
// pass into the device's dynamic buffer. It is in the scene only while it has two points.
class LineRenderer final : public Renderer
{
public:
    static constexpr int kClassID = 120;

    LineRenderer(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void UpdateTransformInfo() override;
    void UpdateSceneRegistration() override;
    void Render(int subMeshIndex, const VertexChannelMap& channels) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void SetWidth(float start, float end);
    void SetColors(ColorRGBA32 start, ColorRGBA32 end);
    void SetVertexCount(int count);
    void SetPosition(int index, const Vector3f& position);
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool worldSpace);
    // Refers to the live list: a later SetVertexCount can move its storage, so don't keep
    // iterators or element pointers.
    const std::vector<Vector3f>& GetPositions() const { return m_Positions; }
    const LineParameters& GetParameters() const { return m_Parameters; }

protected:
    ~LineRenderer() override = default;

private:
    // Reads only the point count, so it has to run after each change of the list's size.
    void ApplyVisibilityRule() { SetVisible(m_Positions.size() >= 2); }

    std::vector<Vector3f> m_Positions;
    LineParameters m_Parameters;
    bool m_UseWorldSpace = false;
};
