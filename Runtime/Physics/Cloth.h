#pragma once

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/BehaviourManager.h"
#include "Runtime/Core/IPhysicsKit.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/PPtr.h"

#include <cstdint>
#include <vector>

class Mesh;

// The ranges of the cloth settings. A value outside logs the bound it crossed ("value must be
// greater than 0", "... greater than or equal to 0", "... smaller than or equal to 1") and the
// bound (0 or 1) is returned in its place.
enum class ClothSettingRange
{
    kUnit,
    kPositiveUpToOne,
    kPositive,
    kNonNegative,
};
float ClothSettingInRange(int instanceID, float value, ClothSettingRange range);

// The random state every cloth draws its randomised acceleration from: one 128-bit xorshift
// generator, put back to its seed at start-up and each time a level has loaded. Main thread.
void ResetClothRandom();
// The next number of the shared state, in [0, 1].
float ClothRandomValue();

// The abstract behaviour that owns one kit cloth. It welds its mesh into simulation buffers the
// kit reads and writes, cooks a kit cloth mesh from them, creates the kit cloth from a description
// (each kind of cloth in Create), keeps the settings of a live kit cloth in step with its own,
// hands it a randomised external acceleration each fixed step, pauses and resumes it, and turns the
// kit's output into buffers a renderer can draw (ProcessMeshForRenderer).
//
// Buffers: the simulation buffers are sized by SetupMeshData with room for torn vertices (vertex
// factor 2) and stay where they are until the next set-up or destruction, because the kit cloth
// writes into them after every step of its scene. A renderer reads the buffers the three
// selectors name (GetRenderPositions, GetRenderNormals, GetRenderIndices): the simulation buffers
// themselves, or, when render vertices differ from the welded simulation vertices, render buffers
// filled through the render mapping. Main thread only.
class Cloth : public Behaviour
{
public:
    static constexpr int kClassID = 183;
    // The wake counter given to a kit cloth woken by its cloth.
    static constexpr float kWakeCounter = 0.4F;

    Cloth(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;
    void FixedUpdate() override;
    void SetEnabled(bool enabled) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
        transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
        transfer.Transfer(m_Damping, "m_Damping");
        transfer.Transfer(m_Thickness, "m_Thickness");
        transfer.Transfer(m_UseGravity, "m_UseGravity");
        transfer.Transfer(m_SelfCollision, "m_SelfCollision");
        transfer.Align();
        transfer.Transfer(m_ExternalAcceleration, "m_ExternalAcceleration");
        transfer.Transfer(m_RandomAcceleration, "m_RandomAcceleration");
    }

    // Brings the render buffers up to the kit's latest output: vertices created by tearing get the
    // attributes of the vertex they were split from, and render positions and normals are copied
    // through the render mapping.
    virtual void ProcessMeshForRenderer();
    // Puts the kit cloth to sleep (unless it already sleeps) and remembers that the cloth did it.
    virtual void PauseSimulation();
    // Wakes a kit cloth the cloth had put to sleep.
    virtual void ResumeSimulation();
    // Makes the kit cloth afresh (after Cleanup); no kit cloth when it cannot be made.
    virtual void Create() = 0;
    // Releases the kit cloth and its cloth mesh and zeroes the six counts; the buffers stay.
    virtual void Cleanup();

    // A disabled behaviour and an invisible renderer that pauses when not visible each count one.
    void ChangePauseCount(bool pause);

    // Welds the mesh (m_Mesh) into the simulation buffers, with room for vertexFactor times the
    // welded vertices, and sets up the render buffers and attributes. transformToWorld puts the
    // simulated positions, normals and tangents in world space; keepWeldedAttributes keeps the
    // render mapping and builds no render buffers or attributes. False when the mesh gives no
    // collision data (the extraction says why).
    bool SetupMeshData(bool transformToWorld, bool keepWeldedAttributes, int vertexFactor);
    // The simulation buffers and counts as the kit's receive buffers.
    void FillMeshDataBuffers(PhysicsKit::ClothMeshData& data);
    // A kit cloth mesh of the simulated vertices and indices; null, with "Failed cooking cloth",
    // when the kit cannot cook them. Owned by the caller until a kit cloth made from it is
    // released by Cleanup (which then releases the mesh too).
    PhysicsKit::ClothMesh* CookClothMesh(bool tearable);
    // Receive buffers, collision group, cooked mesh, stiffnesses, damping, thickness, user data and
    // the bending, damping, gravity and self-collision flags; the description's other fields and
    // flag bits are left as they were.
    void FillClothDesc(PhysicsKit::ClothDesc& desc, bool tearable);

    float GetBendingStiffness() const { return m_BendingStiffness; }
    void SetBendingStiffness(float value);
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    void SetStretchingStiffness(float value);
    float GetDamping() const { return m_Damping; }
    void SetDamping(float value);
    float GetThickness() const { return m_Thickness; }
    void SetThickness(float value);
    const Vector3f& GetExternalAcceleration() const { return m_ExternalAcceleration; }
    void SetExternalAcceleration(const Vector3f& value);
    const Vector3f& GetRandomAcceleration() const { return m_RandomAcceleration; }
    void SetRandomAcceleration(const Vector3f& value);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool value);
    bool GetSelfCollision() const { return m_SelfCollision; }
    void SetSelfCollision(bool value);

    PhysicsKit::Cloth* GetKitCloth() const { return m_Cloth; }
    PhysicsKit::Scene* GetKitScene() const { return m_ClothScene; }
    int GetPauseCount() const { return m_PauseCount; }
    bool IsPausedByCloth() const { return m_PausedByCloth; }
    bool GetNeedsWakeUp() const { return m_NeedsWakeUp; }

    // What a renderer reads. The kit vertex count is non-zero when the kit wrote new output since
    // a renderer last consumed it (ConsumeKitOutput).
    uint32_t GetSimulatedVertexCount() const { return m_NumSimulatedVertices; }
    uint32_t GetKitVertexCount() const { return m_NumKitVertices; }
    void ConsumeKitOutput() { m_NumKitVertices = 0; }
    uint32_t GetRenderVertexCount() const { return m_NumRenderVertices; }
    uint32_t GetProcessedIndexCount() const { return m_NumProcessedIndices; }
    uint32_t GetKitIndexCount() const { return m_NumKitIndices; }
    uint32_t GetRenderIndexCount() const { return m_NumRenderIndices; }
    const std::vector<Vector3f>& GetRenderPositions() const { return m_UseRenderBuffers ? m_RenderVertices : m_Vertices; }
    const std::vector<Vector3f>& GetRenderNormals() const { return m_UseRenderBuffers ? m_RenderNormals : m_Normals; }
    const std::vector<uint16_t>& GetRenderIndices() const { return m_UseRenderBuffers ? m_RenderIndices : m_Indices; }
    bool UsesRenderBuffers() const { return m_UseRenderBuffers; }
    // Indexed by render vertex; empty when the mesh lacks the channel. A renderer may resize the
    // colours to the positions it draws.
    const std::vector<Vector2f>& GetUV0() const { return m_UV0; }
    const std::vector<Vector2f>& GetUV1() const { return m_UV1; }
    std::vector<ColorRGBA32>& GetColors() { return m_Colors; }
    const std::vector<Vector4f>& GetTangents() const { return m_Tangents; }
    // For each render (mesh) vertex its simulation vertex; empty when they are the same.
    const std::vector<uint16_t>& GetRenderMapping() const { return m_RenderMapping; }
    // The simulation buffers the kit reads and writes (positions and normals 3 floats a vertex).
    std::vector<Vector3f>& GetSimulationPositions() { return m_Vertices; }
    std::vector<Vector3f>& GetSimulationNormals() { return m_Normals; }
    const std::vector<uint16_t>& GetSimulationIndices() const { return m_Indices; }
    // For each simulation vertex the one it was split from, as the kit wrote them; empty unless
    // set up with room for torn vertices.
    const std::vector<uint16_t>& GetParentIndices() const { return m_ParentIndices; }

protected:
    ~Cloth() override;

    // m_ExternalAcceleration plus m_RandomAcceleration spread over [-1, 1] per axis, three draws
    // of the shared random state.
    Vector3f RandomizedAcceleration() const;
    // Wakes the kit cloth with the cloth's wake counter.
    void WakeUpKitCloth();
    // Takes a kit cloth made from a description FillClothDesc filled, in the scene given; with a
    // null cloth releases the description's cooked mesh instead.
    void AdoptKitCloth(PhysicsKit::Cloth* cloth, PhysicsKit::Scene* scene, PhysicsKit::ClothDesc& desc);

    // With a live kit cloth: on, hands it the value (through set) and turns the flag on; off,
    // turns the flag off only.
    template <class Set>
    void ApplyToKit(bool on, uint32_t flag, Set set)
    {
        if (m_Cloth == nullptr)
            return;
        const uint32_t flags = m_Cloth->GetFlags();
        if (on)
            set(*m_Cloth);
        m_Cloth->SetFlags(on ? flags | flag : flags & ~flag);
    }

    // Sets the needs-wake-up flag when value differs from field, then stores it.
    template <class T>
    bool StoreSetting(T& field, const T& value)
    {
        if (field == value)
            return false;
        field = value;
        m_NeedsWakeUp = true;
        return true;
    }

    // Serialized by InteractiveCloth; filled from the renderer by SkinnedCloth.
    PPtr<Mesh> m_Mesh;

    PhysicsKit::Cloth* m_Cloth = nullptr;
    PhysicsKit::Scene* m_ClothScene = nullptr;
    int m_PauseCount = 0;
    bool m_PausedByCloth = false;
    bool m_NeedsWakeUp = false;

    float m_BendingStiffness = 0.0F;
    float m_StretchingStiffness = 1.0F;
    float m_Damping = 0.0F;
    float m_Thickness = 0.2F;
    bool m_UseGravity = true;
    bool m_SelfCollision = false;
    Vector3f m_ExternalAcceleration = Vector3f(0, 0, 0);
    Vector3f m_RandomAcceleration = Vector3f(0, 0, 0);

    uint32_t m_NumSimulatedVertices = 0;
    // Written by the kit after each step of its scene.
    uint32_t m_NumKitVertices = 0;
    uint32_t m_NumRenderVertices = 0;
    uint32_t m_NumProcessedIndices = 0;
    uint32_t m_NumKitIndices = 0;
    uint32_t m_NumRenderIndices = 0;
    uint32_t m_NumKitParentIndices = 0;

    std::vector<Vector3f> m_Vertices;
    std::vector<Vector3f> m_Normals;
    std::vector<uint16_t> m_Indices;
    std::vector<uint16_t> m_ParentIndices;
    std::vector<Vector3f> m_RenderVertices;
    std::vector<Vector3f> m_RenderNormals;
    std::vector<uint16_t> m_RenderIndices;
    bool m_UseRenderBuffers = false;
    std::vector<Vector2f> m_UV0;
    std::vector<Vector2f> m_UV1;
    std::vector<ColorRGBA32> m_Colors;
    std::vector<Vector4f> m_Tangents;
    std::vector<uint16_t> m_RenderMapping;

    BehaviourManagerNode m_FixedUpdateNode{this};
};
