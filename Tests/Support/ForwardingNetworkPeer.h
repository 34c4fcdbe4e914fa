/*
 * Wraps a real network peer so that a test can control what the code under test receives while
 * everything else still reaches the kit. Each call goes straight to m_Peer, except Receive, which
 * empties the m_Held queue before it asks the real peer. Inject and HoldReceived fill that queue,
 * the first with made-up packets, the second with packets the real peer already had. The real peer
 * is never told of the wrapper, so calls it makes on itself do not pass through a derived class's
 * overrides.
 */
#pragma once

#include "Runtime/Networking/NetworkKit.h"

#include <deque>
#include <memory>

// A kit peer that hands every call to the real one it wraps, and whose receive queue a test can
// add to: packets it injects, or holds from the real peer, come out first, in order. Derived
// peers override what they watch.
class ForwardingNetworkPeer : public INetworkPeer
{
public:
    // Takes ownership of the peer, which must not be null: the forwarding methods dereference it
    // without a check.
    explicit ForwardingNetworkPeer(std::unique_ptr<INetworkPeer> peer) : m_Peer(std::move(peer)) {}

    // Puts a packet ahead of what the real peer received, as the kit would deliver it.
    void Inject(const SystemAddress& sender, std::vector<uint8_t> data)
    {
        // The packet joins the end of the held queue, so it comes after packets held earlier. With
        // A injected, B and C taken by HoldReceived and then D injected, Receive gives A, B, C, D.
        auto packet = std::make_unique<NetworkPacket>();
        packet->sender = sender;
        packet->data = std::move(data);
        m_Held.push_back(std::move(packet));
    }
    // Takes what the real peer received so far into the held packets.
    void HoldReceived()
    {
        // Runs until the real peer has nothing more to give at this moment. What arrives later
        // stays in the real peer and is delivered after the held packets.
        while (std::unique_ptr<NetworkPacket> packet = m_Peer->Receive())
            m_Held.push_back(std::move(packet));
    }
    const std::deque<std::unique_ptr<NetworkPacket>>& GetHeld() const { return m_Held; }

    bool Startup(uint16_t maxConnections, uint16_t port) override { return m_Peer->Startup(maxConnections, port); }
    // Held packets are not dropped here, so Receive still hands them out after a shutdown.
    void Shutdown(uint32_t blockMilliseconds) override { m_Peer->Shutdown(blockMilliseconds); }
    bool IsActive() const override { return m_Peer->IsActive(); }
    void SetMaximumIncomingConnections(uint16_t count) override { m_Peer->SetMaximumIncomingConnections(count); }
    void SetIncomingPassword(const void* bytes, size_t length) override { m_Peer->SetIncomingPassword(bytes, length); }
    std::string GetIncomingPassword() const override { return m_Peer->GetIncomingPassword(); }
    void InitializeSecurity() override { m_Peer->InitializeSecurity(); }
    void DisableSecurity() override { m_Peer->DisableSecurity(); }
    bool Connect(const char* host, uint16_t port, const void* password, size_t passwordLength, int attempts,
                 int intervalMilliseconds) override
    {
        return m_Peer->Connect(host, port, password, passwordLength, attempts, intervalMilliseconds);
    }
    // Answered from the real peer's connections alone: injecting a packet does not make its sender
    // connected.
    bool IsConnected(const SystemAddress& address) const override { return m_Peer->IsConnected(address); }
    void CloseConnection(const SystemAddress& address, bool sendNotice) override
    {
        m_Peer->CloseConnection(address, sendNotice);
    }
    bool Send(const uint8_t* data, size_t bitCount, NetworkReliability reliability,
              const SystemAddress& target) override
    {
        return m_Peer->Send(data, bitCount, reliability, target);
    }
    std::unique_ptr<NetworkPacket> Receive() override
    {
        if (m_Held.empty())
            return m_Peer->Receive();
        // The pointer is moved out before the pop, because pop_front destroys the element and
        // would otherwise take the packet with it.
        std::unique_ptr<NetworkPacket> packet = std::move(m_Held.front());
        m_Held.pop_front();
        return packet;
    }
    void RegisterRemoteProcedure(const char* name, RemoteCallHandler handler) override
    {
        m_Peer->RegisterRemoteProcedure(name, std::move(handler));
    }
    bool CallRemoteProcedure(const char* name, const uint8_t* bits, uint32_t bitCount, const SystemAddress& target,
                             bool withTimestamp) override
    {
        return m_Peer->CallRemoteProcedure(name, bits, bitCount, target, withTimestamp);
    }
    bool SendRemoteCall(const OutgoingRemoteCall& call) override { return m_Peer->SendRemoteCall(call); }
    // The bytes come from the caller, so an injected packet can be run here too, against the
    // procedures registered with the real peer.
    std::string RunRemoteProcedurePacket(const uint8_t* data, size_t length, const SystemAddress& sender) override
    {
        return m_Peer->RunRemoteProcedurePacket(data, length, sender);
    }
    bool Ping(const char* host, uint16_t port) override { return m_Peer->Ping(host, port); }
    int GetLastPing(const SystemAddress& address) const override { return m_Peer->GetLastPing(address); }
    uint64_t GetGuid() const override { return m_Peer->GetGuid(); }
    uint64_t GetGuidOf(const SystemAddress& address) const override { return m_Peer->GetGuidOf(address); }
    SystemAddress GetInternalAddress() const override { return m_Peer->GetInternalAddress(); }
    SystemAddress GetExternalAddress() const override { return m_Peer->GetExternalAddress(); }
    bool AttachNatPunchthroughClient(INatPunchthroughClient& client) override
    {
        return m_Peer->AttachNatPunchthroughClient(client);
    }
    void DetachNatPunchthroughClient(INatPunchthroughClient& client) override
    {
        m_Peer->DetachNatPunchthroughClient(client);
    }
    bool AttachNatTypeDetector(INatTypeDetector& detector) override { return m_Peer->AttachNatTypeDetector(detector); }
    void DetachNatTypeDetector(INatTypeDetector& detector) override { m_Peer->DetachNatTypeDetector(detector); }

private:
    std::unique_ptr<INetworkPeer> m_Peer;
    std::deque<std::unique_ptr<NetworkPacket>> m_Held;
};
