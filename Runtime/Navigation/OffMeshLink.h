#pragma once

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Navigation/NavStatus.h"

class Transform;

// Connects two places of the navigation mesh that no walkable polygons join (a jump, a ladder, a
// gap) between the world positions of two Transforms. A baked link names a connection polygon of
// the level's mesh (m_DtPolyRef) and only switches it and prices it; a run-time link
// (m_DtPolyRef 0) adds its own connection to the tile mesh while it is active and takes it away
// when it goes, moves, changes layer or is switched off. A link that cannot connect tries again
// every frame. Main thread only; it reports nothing.
class OffMeshLink : public Behaviour
{
public:
    static constexpr int kClassID = 191;
    // The built-in layer "Not Walkable": a link on it never connects.
    static constexpr uint32_t kNotWalkableLayer = 1;

    OffMeshLink(MemLabelId label, int mode) : Behaviour(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    void AwakeAfterLoad(int awakeMode) override;
    void Reset() override {}
    void FitToBounds() override {}
    void AddToManager() override;
    void RemoveFromManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        Behaviour::Transfer(transfer);
        transfer.Transfer(m_NavMeshLayer, "m_NavMeshLayer");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_End, "m_End");
        transfer.Transfer(m_DtPolyRef, "m_DtPolyRef", 1);
        transfer.Transfer(m_CostOverride, "m_CostOverride");
        transfer.Align();
        transfer.Transfer(m_BiDirectional, "m_BiDirectional");
        transfer.Transfer(m_Activated, "m_Activated");
        transfer.Transfer(m_AutoUpdatePositions, "m_AutoUpdatePositions");
    }

    void CreateConnection();
    // Takes the run-time connection out of the tile mesh; with `unregister`, also leaves the
    // manager's link list.
    void RemoveConnection(bool unregister);
    void UpdatePositions();
    void Update();
    // The navigation mesh went away with the connection.
    void ForgetConnection() { m_RuntimeConnection = 0; }
    // The mesh was loaded, or carving replaced tiles and their connections: rebuild at the next update.
    void RequestUpdate();

    float GetCostOverride() const { return m_CostOverride; }
    void SetCostOverride(float cost);
    bool GetBiDirectional() const { return m_BiDirectional; }
    void SetBiDirectional(bool biDirectional);
    bool GetActivated() const { return m_Activated; }
    void SetActivated(bool activated);
    uint32_t GetNavMeshLayer() const { return m_NavMeshLayer; }
    void SetNavMeshLayer(uint32_t layer);
    bool GetAutoUpdatePositions() const { return m_AutoUpdatePositions; }
    void SetAutoUpdatePositions(bool autoUpdate) { m_AutoUpdatePositions = autoUpdate; }
    bool GetOccupied() const;

    PPtr<Transform> GetStartTransform() const { return m_Start; }
    void SetStartTransform(PPtr<Transform> start) { m_Start = start; }
    PPtr<Transform> GetEndTransform() const { return m_End; }
    void SetEndTransform(PPtr<Transform> end) { m_End = end; }
    NavPolyRef GetDtPolyRef() const { return m_DtPolyRef; }
    void SetDtPolyRef(NavPolyRef ref) { m_DtPolyRef = ref; }

    NavPolyRef GetRuntimeConnection() const { return m_RuntimeConnection; }
    bool GetUpdateFlag() const { return m_UpdateFlag; }
    int GetManagerHandle() const { return m_ManagerHandle; }
    void SetManagerHandle(int handle) { m_ManagerHandle = handle; }

protected:
    ~OffMeshLink() override;

private:
    void SetBakedConnectionActive(bool active);

    PPtr<Transform> m_Start;
    PPtr<Transform> m_End;
    uint32_t m_NavMeshLayer = 0;
    bool m_AutoUpdatePositions = false;
    bool m_UpdateFlag = false;
    NavPolyRef m_DtPolyRef = 0;
    NavPolyRef m_RuntimeConnection = 0;
    int m_ManagerHandle = -1;
    float m_CostOverride = -1.0F;
    bool m_BiDirectional = true;
    bool m_Activated = true;
};
