#pragma once

// How an object came to be, passed to AwakeAfterLoad. Bit 1 means its data was just read from
// a file; bit 2 that the read happened on the loading thread.
enum AwakeFromLoadMode
{
    kAwakeDefault = 0,
    kAwakeReadFromFile = 1,
    kAwakeReadThreaded = 2,
    kAwakeReadThreadedIntegrated = 3,
    kAwakeCreatedAtRuntime = 4,
    kAwakeActivated = 8,
};

// Passed to Component::Deactivate.
enum DeactivateOperation
{
    kDeactivateNormal = 0,
    kDeactivateComponentDestroyed = 2,
    kDeactivateGameObjectDestroyed = 3,
};

// Passed to Object::CreateByClassID and to every factory.
enum ObjectCreationMode
{
    kCreateObjectDefault = 0,
    kCreateObjectFromLoadingThread = 1,
    kCreateObjectLockHeld = 2,
};

// Event kinds raised through Object::InvokeEvent.
enum ObjectEventKind
{
    kEventBecameVisible = 0,
    kEventBecameInvisible = 1,
    kEventWillDestroy = 2,
    kEventAnimatorClearBinding = 3,
};

// The derivation matrix covers class IDs 0..234.
constexpr int kMaxClassIDCount = 235;
constexpr bool IsValidClassID(int classID)
{
    return classID >= 0 && classID < kMaxClassIDCount;
}
