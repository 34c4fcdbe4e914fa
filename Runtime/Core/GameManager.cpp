/*
 * Registers the manager classes parent first, each call pulling in the ancestor classes still
 * unregistered, and takes a dying manager out of the manager table.
 */
#include "Runtime/Core/GameManager.h"

#include "Runtime/Core/ManagerTable.h"

GameManager::~GameManager()
{
    // Sits in the common base, so a manager of either branch leaves no dangling pointer in the
    // table.
    ManagerTable::ForgetManager(this);
}

void GameManager::RegisterClass()
{
    if (Object::FindClassInfo(Object::kClassID) == nullptr)
        Object::RegisterType();
    // These base classes pass no producer function, where GameObject passes
    // ProduceObject<GameObject>.
    Object::RegisterClassType(kClassID, Object::kClassID, "GameManager", sizeof(GameManager), nullptr, true);
}

void LevelGameManager::RegisterClass()
{
    if (Object::FindClassInfo(GameManager::kClassID) == nullptr)
        GameManager::RegisterClass();
    Object::RegisterClassType(kClassID, GameManager::kClassID, "LevelGameManager", sizeof(LevelGameManager), nullptr,
                              true);
}

void GlobalGameManager::RegisterClass()
{
    if (Object::FindClassInfo(GameManager::kClassID) == nullptr)
        GameManager::RegisterClass();
    Object::RegisterClassType(kClassID, GameManager::kClassID, "GlobalGameManager", sizeof(GlobalGameManager), nullptr,
                              true);
}
