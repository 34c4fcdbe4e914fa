#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class Object;

// Work that completes later. Reference-counted: the creator holds the first reference, the
// preload queue one more while the operation is queued or running; the last Release deletes it.
class AsyncOperation
{
public:
    using CompletionCallback = void (*)(Object* object, void* userData);
    using CleanupCallback = void (*)(void* userData);

    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int GetRetainCount() const { return m_RefCount.load(std::memory_order_acquire); }

    // The callback runs once, on the main thread, when the operation has been integrated, for
    // the object of the instance ID when it still exists; the clean-up always runs after it, or
    // alone when the operation is dropped.
    void SetCompletionCallback(CompletionCallback callback, int objectInstanceID, void* userData,
                               CleanupCallback cleanup);
    void InvokeCompletionCallback();
    void DropCompletionCallback();
    // Forgets the callback without running anything; for a waiter that goes away first.
    void ClearCompletionCallback();
    bool HasCompletionCallback() const { return m_CompletionCallback != nullptr; }

protected:
    virtual ~AsyncOperation() = default;

private:
    std::atomic<int> m_RefCount{1};
    CompletionCallback m_CompletionCallback = nullptr;
    CleanupCallback m_CleanupCallback = nullptr;
    void* m_UserData = nullptr;
    int m_BoundObject = 0;
};

// Drops one reference on the main thread: at once when called there, otherwise (a managed
// finaliser on the collector's thread) queued until the main thread's next frame, so that the
// last release and what it runs never happen beside the main thread.
void ReleaseOnMainThread(AsyncOperation* operation);
// Main thread: drops the queued references. The preload manager calls it every frame.
void ProcessQueuedAsyncOperationReleases();
// Whether a reference to the operation waits in that queue for the main thread's next frame.
bool IsAsyncOperationReleaseQueued(const AsyncOperation* operation);

// An operation of the preload queue: performed on the loading thread, then integrated on the
// main thread.
class PreloadManagerOperation : public AsyncOperation
{
public:
    virtual bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    virtual float GetProgress() { return m_Progress.load(std::memory_order_acquire); }
    virtual int GetPriority() const { return m_Priority.load(std::memory_order_relaxed); }
    // A negative priority is refused with an error and 0 is used.
    virtual void SetPriority(int priority);
    virtual bool GetAllowSceneActivation() const { return true; }
    virtual void SetAllowSceneActivation(bool allow) {}
    // Loading thread.
    virtual void Perform() = 0;
    // Main thread, once Perform is over and, for a scene, activation is allowed.
    virtual void IntegrateMainThread() = 0;
    virtual bool HasIntegrateMainThread() const { return true; }
    virtual bool MustCompleteNextFrame() const { return false; }

    void SetDone() { m_Done.store(true, std::memory_order_release); }
    void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_release); }

protected:
    ~PreloadManagerOperation() override = default;

    // A load steps it through its progress record.
    std::atomic<float> m_Progress{0.0F};

private:
    std::atomic<int> m_Priority{0};
    std::atomic<bool> m_Done{false};
};
