/*
 * Keeps one entry in the halo manager for each registered halo and pushes fresh values into it.
 * AddToManager obtains a handle, UpdateHalo sends the state under that handle, and
 * RemoveFromManager gives it back; a handle of zero means unregistered. Updates come on
 * registration, on transform changes and on awakes other than from a file, while a colour or size
 * given to the setters waits for the next UpdateHalo.
 */
#include "Runtime/Scene/Halo.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Scene/HaloManager.h"

namespace
{
constexpr int kAwakeFromFileBit = 1;
} // namespace

Halo::Halo(MemLabelId label, int mode) : Behaviour(label, mode)
{
}

Halo::~Halo()
{
    if (m_Handle != 0)
        if (HaloManager* manager = GetHaloManagerPtr())
            manager->RemoveHalo(m_Handle);
}

void Halo::RegisterClass()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "Halo", sizeof(Halo), ProduceObject<Halo>, false);
    ::RegisterTransferFunctions<Halo>();
}

void Halo::InitializeClass()
{
    if (MessageDispatchTable* table = GetMessageDispatchTablePtr(); table != nullptr && !table->IsFinalized())
        table->RegisterClassHandler(
            kClassID, kOnTransformChanged, [](Object* o, int, MessageData&) { static_cast<Halo*>(o)->UpdateHalo(); },
            kMessageParameterInt);
}

void Halo::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

void Halo::Reset()
{
    Behaviour::Reset();
    m_Color = ColorRGBA32(128, 128, 128, 255);
    m_Size = 5.0F;
}

void Halo::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    if ((awakeMode & kAwakeFromFileBit) == 0)
        UpdateHalo();
    // The material is fetched early and the result ignored; false keeps a missing shader from
    // being reported here.
    GetHaloMaterial(false);
}

void Halo::AddToManager()
{
    HaloManager* manager = GetHaloManagerPtr();
    if (manager == nullptr)
        return;
    // The handle must be stored first, since UpdateHalo returns at once while it is zero.
    m_Handle = manager->AddHalo();
    UpdateHalo();
}

void Halo::RemoveFromManager()
{
    if (m_Handle != 0)
        if (HaloManager* manager = GetHaloManagerPtr())
            manager->RemoveHalo(m_Handle);
    // Cleared even when the manager is gone, so the destructor does not remove the entry a second
    // time.
    m_Handle = 0;
}

void Halo::UpdateHalo()
{
    HaloManager* manager = GetHaloManagerPtr();
    Vorta::GameObject* gameObject = GetGameObject();
    if (m_Handle == 0 || manager == nullptr || gameObject == nullptr)
        return;
    const Transform* transform = gameObject->GetTransform();
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0F, 0.0F, 0.0F);
    const uint32_t layer = gameObject->GetLayer();
    // The layer becomes one bit to test against a camera's culling mask: layer 5 gives 32. A layer
    // of 32 or more would overflow the shift and gets an empty mask, which no camera matches.
    manager->UpdateHalo(m_Handle, position, m_Color, m_Size, layer < 32 ? static_cast<int>(1U << layer) : 0);
}

void HaloLayer::RegisterClass()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "HaloLayer", sizeof(HaloLayer), ProduceObject<HaloLayer>,
                              false);
    ::RegisterTransferFunctions<HaloLayer>();
}

void HaloLayer::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}
