/*
 * Advances a load's item count, capped at its total, and publishes the scaled fraction.
 */
#include "Runtime/Loading/LoadProgress.h"

#include <algorithm>

void LoadProgress::Step(float count)
{
    doneItems = std::min(doneItems + count, totalItems);
    if (progress != nullptr)
        progress->store(totalItems == 0.0f ? 1.0f : doneItems * scale / totalItems, std::memory_order_release);
}
