/*
 * Deals out identifiers in equal batches and tells which player owns a given one. Added batches
 * become pairs of next identifier and remaining count, which AllocateViewID consumes from the
 * front. FindOwner divides by the same batch size to get back to the batch number, so Reset drops
 * all batches and ranges when it sets a new size.
 */
#include "Runtime/Networking/ViewIDPool.h"

#include <algorithm>

void ViewIDPool::Reset(int batchSize, int minimumAvailable, int serverPlayer, int localPlayer)
{
    m_BatchSize = batchSize;
    m_MinimumAvailable = minimumAvailable;
    m_ServerPlayer = serverPlayer;
    m_LocalPlayer = localPlayer;
    m_AllocatedBatches.clear();
    m_ReceivedBatches.clear();
    m_AvailableRanges.clear();
    m_RequestedBatches = 0;
}

int ViewIDPool::AllocateBatch(int player)
{
    m_AllocatedBatches.push_back(player);
    return static_cast<int>(m_AllocatedBatches.size()) - 1;
}

bool ViewIDPool::BatchFits(int batch, int batchSize)
{
    if (batch < 0 || batchSize < 1)
        return false;
    // Computed in 64 bits because the product of two large ints could overflow. Batch 3 of size 50
    // ends at 3 * 50 + 49 = 199.
    const int64_t last = static_cast<int64_t>(batch) * batchSize + batchSize - 1;
    return last <= NetworkViewID::kLargestAllocatedID;
}

bool ViewIDPool::AddReceivedBatch(int batch)
{
    if (!BatchFits(batch, m_BatchSize))
        return false;
    m_ReceivedBatches.push_back(batch);
    m_AvailableRanges.emplace_back(batch * m_BatchSize, m_BatchSize);
    return true;
}

bool ViewIDPool::AddOwnBatch(int batch)
{
    if (!BatchFits(batch, m_BatchSize))
        return false;
    if (batch == 0)
    {
        // With a size of 1, batch 0 holds nothing but identifier 0. No range is added then,
        // because AllocateViewID relies on ranges never being empty.
        if (m_BatchSize > 1)
            m_AvailableRanges.emplace_back(1, m_BatchSize - 1);
    }
    else
        m_AvailableRanges.emplace_back(batch * m_BatchSize, m_BatchSize);
    return true;
}

NetworkViewID ViewIDPool::AllocateViewID()
{
    if (m_AvailableRanges.empty())
        return NetworkViewID();
    std::pair<int, int>& range = m_AvailableRanges.front();
    const NetworkViewID result = NetworkViewID::MakeAllocatedID(static_cast<uint32_t>(range.first));
    ++range.first;
    if (--range.second == 0)
        m_AvailableRanges.erase(m_AvailableRanges.begin());
    return result;
}

int ViewIDPool::FindOwner(uint32_t id, uint32_t type) const
{
    if (type == 1)
        return m_ServerPlayer;
    if (m_BatchSize < 1)
        return -1;
    const uint32_t batch = id / static_cast<uint32_t>(m_BatchSize);
    // Without received batches the table of allocated batches decides, and a batch past its end
    // has no owner. Otherwise an identifier outside the received batches is put down to the
    // server.
    if (m_ReceivedBatches.empty())
        return batch < m_AllocatedBatches.size() ? m_AllocatedBatches[batch] : -1;
    const bool received =
        std::find(m_ReceivedBatches.begin(), m_ReceivedBatches.end(), static_cast<int>(batch)) != m_ReceivedBatches.end();
    return received ? m_LocalPlayer : m_ServerPlayer;
}

int64_t ViewIDPool::CountFree() const
{
    int64_t free = static_cast<int64_t>(m_RequestedBatches) * m_BatchSize;
    for (const std::pair<int, int>& range : m_AvailableRanges)
        free += range.second;
    return free;
}

int ViewIDPool::BatchesNeeded() const
{
    if (m_BatchSize < 1)
        return 0;
    const int64_t free = CountFree();
    if (free >= m_MinimumAvailable)
        return 0;
    // Division rounded up: with 100 wanted, 30 free and batches of 50, (100 - 30 - 1) / 50 + 1 =
    // 2.
    return static_cast<int>((m_MinimumAvailable - free - 1) / m_BatchSize + 1);
}
