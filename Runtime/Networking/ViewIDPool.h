#pragma once

#include "Runtime/Networking/NetworkViewID.h"

#include <cstdint>
#include <utility>
#include <vector>

// The identifiers one peer hands out at run time, in batches: batch n covers n * batchSize to
// n * batchSize + batchSize - 1. The server records who owns each batch; a client records the
// batches it was given. Identifiers are never returned.
class ViewIDPool
{
public:
    ViewIDPool() = default;

    void Reset(int batchSize, int minimumAvailable, int serverPlayer, int localPlayer);

    // Server: gives the next batch to `player`, returning its number.
    int AllocateBatch(int player);
    // Client: takes a batch the server sent. False, and nothing kept, when the batch's identifiers
    // would not fit the compact form (or the batch size is below 1).
    bool AddReceivedBatch(int batch);
    // Server: takes a batch it allocated to itself; batch 0 starts at 1, so 0 is never handed out.
    bool AddOwnBatch(int batch);
    // Whether batch `batch` of `batchSize` lies wholly inside the numbers the compact form carries.
    static bool BatchFits(int batch, int batchSize);

    // The first free identifier, or the unassigned identifier when none is left.
    NetworkViewID AllocateViewID();
    // The player who owns the identifier, or -1.
    int FindOwner(uint32_t id, uint32_t type) const;
    // How many batches to ask for now to keep at least `minimumAvailable` identifiers free.
    int BatchesNeeded() const;

    int GetBatchSize() const { return m_BatchSize; }
    int GetMinimumAvailable() const { return m_MinimumAvailable; }
    int GetRequestedBatches() const { return m_RequestedBatches; }
    void SetRequestedBatches(int count) { m_RequestedBatches = count; }
    int GetLocalPlayer() const { return m_LocalPlayer; }
    int GetServerPlayer() const { return m_ServerPlayer; }
    const std::vector<int>& GetAllocatedBatches() const { return m_AllocatedBatches; }
    const std::vector<int>& GetReceivedBatches() const { return m_ReceivedBatches; }
    // Free identifiers, counting the batches asked for and not yet received.
    int64_t CountFree() const;

private:
    std::vector<int> m_AllocatedBatches;
    std::vector<int> m_ReceivedBatches;
    std::vector<std::pair<int, int>> m_AvailableRanges;
    int m_BatchSize = 50;
    int m_MinimumAvailable = 100;
    int m_RequestedBatches = 0;
    int m_LocalPlayer = -1;
    int m_ServerPlayer = 0;
};
