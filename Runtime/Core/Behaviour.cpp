/*
 * Keeps a component's manager registration in step with its enabled flag and its owner's active
 * state. SetEnabled, AwakeAfterLoad and Deactivate all end in UpdateManagerState. That compares
 * the wanted state with m_AddedToManager and calls a virtual hook only when they differ, so
 * repeated calls are harmless.
 */
#include "Runtime/Core/Behaviour.h"

#include "Runtime/Core/BehaviourManager.h"
#include "Runtime/Core/GameObject.h"

namespace
{
bool OwnerIsActive(const Behaviour& behaviour)
{
    Vorta::GameObject* gameObject = behaviour.GetGameObject();
    return gameObject != nullptr && gameObject->IsActive();
}
} // namespace

void Behaviour::SetEnabled(bool enabled)
{
    if ((m_Enabled != 0) == enabled)
        return;
    m_Enabled = enabled ? 1 : 0;
    UpdateManagerState(OwnerIsActive(*this));
}

void Behaviour::UpdateManagerState(bool active)
{
    if (active)
    {
        if (m_AddedToManager == (m_Enabled != 0))
            return;
        if (m_Enabled != 0)
        {
            // Set before the virtual call, so a nested UpdateManagerState made from it does not
            // add twice.
            m_AddedToManager = true;
            AddToManager();
        }
        else
        {
            m_AddedToManager = false;
            RemoveFromManager();
        }
    }
    else if (m_AddedToManager)
    {
        m_AddedToManager = false;
        RemoveFromManager();
    }
}

void Behaviour::AwakeAfterLoad(int awakeMode)
{
    Vorta::Component::AwakeAfterLoad(awakeMode);
    UpdateManagerState(OwnerIsActive(*this));
}

void Behaviour::Deactivate(int deactivateMode)
{
    // Leaves m_Enabled alone, so a later AwakeAfterLoad can register the behaviour again.
    UpdateManagerState(false);
}

void Behaviour::RegisterClass()
{
    if (Object::FindClassInfo(Vorta::Component::kClassID) == nullptr)
        Vorta::Component::RegisterClass();
    Object::RegisterClassType(kClassID, Vorta::Component::kClassID, "Behaviour", sizeof(Behaviour), nullptr, true);
}

void Behaviour::InitializeClass()
{
    CreateBehaviourManagers();
}

void Behaviour::CleanupClass()
{
    DestroyBehaviourManagers();
}
