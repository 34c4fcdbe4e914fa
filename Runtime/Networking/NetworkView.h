#pragma once

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Networking/NetworkKit.h"
#include "Runtime/Networking/NetworkViewID.h"

#include <cstdint>
#include <vector>

class NetworkView;
using NetworkViewNode = ListNode<NetworkView>;

// Who sent a received state and when: the sender's player number, the sender's time stamp in
// seconds (-1 when none) and the view.
struct NetworkMessageInfo
{
    double timestamp = -1.0;
    int sender = -1;
    NetworkViewID viewID;
};

// Makes its game object take part in a multiplayer game: the object's network identity, the one
// component whose state is synchronised (its transform, say) and how that state travels (not at
// all, reliably with delta compression, or unreliably in full), with per-player bookkeeping of
// who has had the full initial state and who has the view in scope, and the view's group.
class NetworkView : public Behaviour
{
public:
    static constexpr int kClassID = 148;
    enum StateSynchronization
    {
        kNoStateSynchronization = 0,
        kReliableDeltaCompressed = 1,
        kUnreliable = 2,
    };

    NetworkView(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    void AwakeAfterLoad(int awakeMode) override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
        transfer.Transfer(m_Observed, "m_Observed");
        transfer.Transfer(m_ViewID, "m_ViewID", 16);
    }

    Vorta::Component* GetObserved() const { return m_Observed; }
    void SetObserved(Vorta::Component* component) { m_Observed = PPtr<Vorta::Component>(component); }
    int GetStateSynchronization() const { return m_StateSynchronization; }
    void SetStateSynchronization(int mode) { m_StateSynchronization = mode; }
    uint32_t GetGroup() const { return m_Group; }
    // A group of 32 or more is refused with an error; the group stays.
    void SetGroup(uint32_t group);
    const NetworkViewID& GetViewID() const { return m_ViewID.id; }
    void SetViewID(const NetworkViewID& id);
    // False, with an error, for a player the network manager does not know.
    bool SetScope(int player, bool relevant);

    // Packs this view's state once and sends it to the players it is for: with `broadcast`, every
    // player but the one at `address`; without, only that one. Players new to the view get the
    // full initial state (128), the others an update (127), which an unchanged reliable view skips.
    void SendState(const SystemAddress& address, bool broadcast);
    void SendStateToAll() { SendState(m_OwnerAddress, true); }
    // Applies a received state whose identifier byte and view identifier were read already.
    void ReceiveState(NetBitStream& stream, const NetworkMessageInfo& info, uint8_t messageID);
    // Writes the state message into `stream`; false when there is nothing to send.
    bool WriteState(NetBitStream& stream, std::vector<uint8_t>* nextRecord, const std::vector<uint8_t>* previousRecord,
                    uint8_t messageID);

    const SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    void SetInitialStateSent(int slot, bool value);
    bool GetInitialStateSent(int slot) const;
    void SetScopeBit(int slot, bool value);
    bool CheckScope(int slot);
    // Forgets the session: who had the initial state, and the owner.
    void ClearNetworkState();

    NetworkViewNode& GetSyncListNode() { return m_SyncListNode; }
    NetworkViewNode& GetAllViewsNode() { return m_AllViewsNode; }

protected:
    ~NetworkView() override;

private:
    // The identifier as it is stored: its number and type, not its level prefix.
    struct StoredViewID
    {
        NetworkViewID id;
        static const char* GetTypeString() { return "NetworkViewID"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(id.id, "m_ID");
            transfer.Transfer(id.type, "m_Type");
        }
    };

    // Writes the message; false when the observed component cannot be packed. `changed`: the
    // packer's report.
    // `ranScript`: set when the observed script ran, which may have destroyed this view.
    bool PackState(NetBitStream& stream, std::vector<uint8_t>* nextRecord, const std::vector<uint8_t>* previousRecord,
                   uint8_t messageID, bool& changed, bool& ranScript);
    bool PackObserved(class StatePacker& packer, bool& ranScript);
    // Calls the observed script's "OnSerializeNetworkView" with a managed stream over the packer.
    bool SerializeScript(class MonoBehaviour& behaviour, class StatePacker& packer, const NetworkMessageInfo& info);
    bool UnpackObserved(class StatePacker& packer, Vorta::Component* observed);
    // The observed component, found through its reference only when the reference or the set of
    // live objects changed since it was last found.
    Vorta::Component* FindObserved();

    StoredViewID m_ViewID;
    PPtr<Vorta::Component> m_Observed;
    SystemAddress m_OwnerAddress;
    uint32_t m_Group = 0;
    int m_StateSynchronization = kReliableDeltaCompressed;
    std::vector<uint8_t> m_LastSentRecord;
    std::vector<uint8_t> m_LastReceivedRecord;
    // The record being built, whose buffer each message reuses.
    std::vector<uint8_t> m_NextRecord;
    std::vector<bool> m_InitialStateSent;
    std::vector<bool> m_Scope;
    NetworkViewNode m_SyncListNode{this};
    NetworkViewNode m_AllViewsNode{this};
    bool m_HasReceivedInitialState = false;
    // Who sent the state being received, for a script that reads it.
    NetworkMessageInfo m_ReceivedInfo;
    // What FindObserved found last: the component, the instance ID it was found by, and the object
    // system's destruction generation then (0: nothing found yet).
    Vorta::Component* m_FoundObserved = nullptr;
    int m_FoundObservedID = 0;
    uint64_t m_FoundObservedGeneration = 0;
};
