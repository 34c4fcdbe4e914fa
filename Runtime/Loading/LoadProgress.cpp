#include "Runtime/Loading/LoadProgress.h"

#include <algorithm>

void LoadProgress::Step(float count)
{
    doneItems = std::min(doneItems + count, totalItems);
    if (progress != nullptr)
        *progress = totalItems == 0.0f ? 1.0f : doneItems * scale / totalItems;
}
