/*
 * Splits managers into a level branch and a global branch under one base, which carries the quit
 * and frame hooks and the table cleanup on destruction.
 */
#pragma once

#include "Runtime/Core/Object.h"

// Settings and services that exist once per process (global managers) or once per level.
class GameManager : public Object
{
public:
    static constexpr int kClassID = 9;

    GameManager(MemLabelId label, int mode) : Object(label, mode) {}

    int GetClassID() const override { return kClassID; }
    // Both hooks are empty here, so a manager overrides just the ones it needs.
    virtual void ApplicationQuitHook() {}
    virtual void NetworkFrameHook() {}

    static void RegisterClass();

protected:
    // Clears every manager-table slot that holds this manager.
    ~GameManager() override;
};

class LevelGameManager : public GameManager
{
public:
    static constexpr int kClassID = 3;

    LevelGameManager(MemLabelId label, int mode) : GameManager(label, mode) {}

    int GetClassID() const override { return kClassID; }
    // No name is stored for a manager; its class name stands in for one.
    const char* GetName() const override { return GetClassName(); }

    static void RegisterClass();

protected:
    // Protected like the base's, so outside code can neither delete a manager directly nor create
    // one on the stack.
    ~LevelGameManager() override = default;
};

class GlobalGameManager : public GameManager
{
public:
    static constexpr int kClassID = 6;

    GlobalGameManager(MemLabelId label, int mode) : GameManager(label, mode) {}

    int GetClassID() const override { return kClassID; }
    const char* GetName() const override { return GetClassName(); }

    static void RegisterClass();

protected:
    ~GlobalGameManager() override = default;
};
