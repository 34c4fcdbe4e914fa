/*
 * Wraps the unused-asset collection in a queued preload operation, which reports itself done only
 * after the collection has returned on the main thread.
 */
#include "Runtime/Loading/UnloadUnusedAssetsOperation.h"

#include "Runtime/Loading/GenericSlowGarbageCollector.h"
#include "Runtime/Loading/PreloadManager.h"

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    UnloadUnusedAssetsCollect(true);
    SetProgress(1.0F);
    SetDone();
}

UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation()
{
    auto* operation = new UnloadUnusedAssetsOperation();
    QueuePreloadOperation(operation);
    return operation;
}
