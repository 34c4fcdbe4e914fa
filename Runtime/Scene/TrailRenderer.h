#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Rendering/LineStripBuilder.h"
#include "Runtime/Scene/Renderer.h"

#include <deque>

// The five colour keys of a trail, from the newest point to the oldest.
struct TrailColors
{
    ColorRGBA32 keys[5];

    static const char* GetTypeString() { return "Gradient"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        char name[] = "m_Color[ ]";
        for (int i = 0; i < 5; ++i)
        {
            name[8] = static_cast<char>('0' + i);
            transfer.Transfer(keys[i], name);
        }
    }
};

// Leaves a fading ribbon behind its moving game object: records the world position at most once
// a refresh, keeps each point for m_Time seconds and draws the points newest first.
class TrailRenderer final : public Renderer
{
public:
    static constexpr int kClassID = 96;

    TrailRenderer(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    void Reset() override;
    void UpdateTransformInfo() override;
    void UpdateSceneRegistration() override;
    void Render(int subMeshIndex, const VertexChannelMap& channels) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void OnTransformChanged(int changeMask);
    float GetTime() const { return m_Time; }
    void SetTime(float time) { m_Time = time; }
    float GetStartWidth() const { return m_StartWidth; }
    void SetStartWidth(float width) { m_StartWidth = width; }
    float GetEndWidth() const { return m_EndWidth; }
    void SetEndWidth(float width) { m_EndWidth = width; }
    bool GetAutodestruct() const { return m_Autodestruct; }
    void SetAutodestruct(bool autodestruct) { m_Autodestruct = autodestruct; }
    float GetMinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    TrailColors& GetColors() { return m_Colors; }
    const std::deque<Vector3f>& GetPoints() const { return m_Points; }
    const std::deque<float>& GetTimes() const { return m_Times; }
    const float* GetStoredBounds() const { return m_Bounds; }

protected:
    ~TrailRenderer() override = default;

private:
    float HalfWidth() const { return std::max(m_StartWidth, m_EndWidth) * 0.5f; }

    float m_Time = 5.0f;
    float m_StartWidth = 1.0f;
    float m_EndWidth = 1.0f;
    TrailColors m_Colors;
    float m_MinVertexDistance = 0.1f;
    bool m_Autodestruct = false;
    std::deque<Vector3f> m_Points;
    std::deque<float> m_Times;
    float m_Bounds[6] = {0, 0, 0, 0, 0, 0};
    bool m_Moved = true;
    bool m_HadTrail = false;
};
