#pragma once

#include "Runtime/Loading/AsyncOperation.h"

// Frees every asset nothing references any more. The loading thread has nothing to do; the
// collection runs on the main thread when the operation is integrated, so it never overlaps a
// level or bundle read.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    UnloadUnusedAssetsOperation() = default;

    void Perform() override {}
    void IntegrateMainThread() override;

protected:
    ~UnloadUnusedAssetsOperation() override = default;
};

// Queued; the caller holds the first reference.
UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation();
