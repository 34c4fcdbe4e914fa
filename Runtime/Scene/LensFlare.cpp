/*
 * Keeps the flare manager in step with two components: one supplies a flare's source and look, the
 * other names a camera that draws flares. Each registers in AddToManager and keeps a handle or
 * camera ID, which RemoveFromManager or the destructor gives back. Setters store their value and
 * then call UpdateFlare, which sends the full state but does nothing while unregistered, so values
 * set early are sent on registration.
 */
#include "Runtime/Scene/LensFlare.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Scene/FlareManager.h"
#include "Runtime/Scene/IProjectorAndFlareModules.h"

namespace
{
constexpr int kLensFlareAwakeFromFileBit = 1;

// Null for a component of another class; the module's getters then return zero values and its
// setters do nothing.
LensFlare* AsLensFlare(Vorta::Component& component)
{
    return dynamic_cast<LensFlare*>(&component);
}

// What the script bindings reach a lens flare through.
class LensFlareModule : public ILensFlareModule
{
public:
    int32_t GetFlare(Vorta::Component& lensFlare) override
    {
        LensFlare* self = AsLensFlare(lensFlare);
        return self != nullptr ? self->GetFlareInstanceID() : 0;
    }
    void SetFlare(Vorta::Component& lensFlare, int32_t flare) override
    {
        if (LensFlare* self = AsLensFlare(lensFlare))
            self->SetFlareInstanceID(flare);
    }
    float GetBrightness(Vorta::Component& lensFlare) override
    {
        LensFlare* self = AsLensFlare(lensFlare);
        return self != nullptr ? self->GetBrightness() : 0.0F;
    }
    void SetBrightness(Vorta::Component& lensFlare, float brightness) override
    {
        if (LensFlare* self = AsLensFlare(lensFlare))
            self->SetBrightness(brightness);
    }
    float GetFadeSpeed(Vorta::Component& lensFlare) override
    {
        LensFlare* self = AsLensFlare(lensFlare);
        return self != nullptr ? self->GetFadeSpeed() : 0.0F;
    }
    void SetFadeSpeed(Vorta::Component& lensFlare, float speed) override
    {
        if (LensFlare* self = AsLensFlare(lensFlare))
            self->SetFadeSpeed(speed);
    }
    ColorRGBAf GetColor(Vorta::Component& lensFlare) override
    {
        LensFlare* self = AsLensFlare(lensFlare);
        return self != nullptr ? self->GetColor() : ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F);
    }
    void SetColor(Vorta::Component& lensFlare, const ColorRGBAf& color) override
    {
        if (LensFlare* self = AsLensFlare(lensFlare))
            self->SetColor(color);
    }
};

LensFlareModule s_LensFlareModule;

uint32_t LensFlareLayerBit(const Vorta::GameObject& gameObject)
{
    const uint32_t layer = gameObject.GetLayer();
    // Layer 3 gives 8. A layer of 32 or more gives 0, as the shift would be undefined.
    return layer < 32 ? 1U << layer : 0U;
}
} // namespace

LensFlare::LensFlare(MemLabelId label, int mode) : Behaviour(label, mode)
{
}

LensFlare::~LensFlare()
{
    // Covers a flare destroyed while still registered. The manager is looked up again because
    // CleanupClass may have destroyed it already.
    if (m_Handle != -1)
        if (FlareManager* manager = FlareManager::GetPtr())
            manager->RemoveFlare(m_Handle);
}

void LensFlare::RegisterClass()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "LensFlare", sizeof(LensFlare), ProduceObject<LensFlare>,
                              false);
    ::RegisterTransferFunctions<LensFlare>();
}

void LensFlare::InitializeClass()
{
    // The handler can be added only until the table is finalized. It makes the flare follow its
    // transform by sending the state again after a change.
    if (MessageDispatchTable* table = GetMessageDispatchTablePtr(); table != nullptr && !table->IsFinalized())
        table->RegisterClassHandler(
            kClassID, kOnTransformChanged,
            [](Object* o, int, MessageData&) { static_cast<LensFlare*>(o)->UpdateFlare(); }, kMessageParameterInt);
    SetILensFlareModule(&s_LensFlareModule);
}

void LensFlare::CleanupClass()
{
    // A module that someone else has set since is left in place.
    if (GetILensFlareModule() == &s_LensFlareModule)
        SetILensFlareModule(nullptr);
    FlareManager::Destroy();
}

void LensFlare::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, CleanupClass);
}

void LensFlare::Reset()
{
    Behaviour::Reset();
    m_Brightness = 1.0F;
    m_Color = ColorRGBAf(1.0F, 1.0F, 1.0F, 0.0F);
    m_Directional = false;
    m_FadeSpeed = 3.0F;
    // Bits 1 and 2: the flare ignores layers 1 and 2 by default.
    m_IgnoreLayers.m_Bits = 6;
}

void LensFlare::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    // With the from-file bit set nothing is sent here; AddToManager sends the loaded values when
    // the flare registers.
    if ((awakeMode & kLensFlareAwakeFromFileBit) == 0)
        UpdateFlare();
}

void LensFlare::AddToManager()
{
    // The handle must be stored before UpdateFlare, which returns early at -1. A second call
    // without RemoveFromManager between them would overwrite the first handle and leave that flare
    // in the manager.
    m_Handle = FlareManager::Get().AddFlare();
    UpdateFlare();
}

void LensFlare::RemoveFromManager()
{
    if (m_Handle != -1)
        if (FlareManager* manager = FlareManager::GetPtr())
            manager->RemoveFlare(m_Handle);
    // Reset even when the manager is gone, so the destructor does not remove the handle a second
    // time.
    m_Handle = -1;
}

void LensFlare::UpdateFlare()
{
    FlareManager* manager = FlareManager::GetPtr();
    Vorta::GameObject* gameObject = GetGameObject();
    if (m_Handle == -1 || manager == nullptr || gameObject == nullptr)
        return;
    const Transform* transform = gameObject->GetTransform();
    Vector3f source(0.0F, 0.0F, 0.0F);
    // A directional flare sends its world-space forward direction in place of a position; the
    // manager tells them apart by the directional flag. Without a transform the source stays zero.
    if (transform != nullptr)
        source = m_Directional ? transform->TransformDirection(Vector3f(0.0F, 0.0F, 1.0F)) : transform->GetPosition();
    manager->UpdateFlare(m_Handle, m_Flare.GetInstanceID(), source, m_Directional, m_Brightness, m_Color, m_FadeSpeed,
                         LensFlareLayerBit(*gameObject), m_IgnoreLayers.m_Bits);
}

void LensFlare::SetFlareInstanceID(int instanceID)
{
    m_Flare.SetInstanceID(instanceID);
    UpdateFlare();
}

void LensFlare::SetBrightness(float brightness)
{
    m_Brightness = brightness;
    UpdateFlare();
}

void LensFlare::SetFadeSpeed(float speed)
{
    m_FadeSpeed = speed;
    UpdateFlare();
}

void LensFlare::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    UpdateFlare();
}

FlareLayer::~FlareLayer()
{
    // The camera is kept as an ID, not a pointer, so it can be unregistered even if it was
    // destroyed first.
    if (m_RegisteredCamera != 0)
        if (FlareManager* manager = FlareManager::GetPtr())
            manager->RemoveCameraByID(m_RegisteredCamera);
}

void FlareLayer::RegisterClass()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "FlareLayer", sizeof(FlareLayer),
                              ProduceObject<FlareLayer>, false);
    ::RegisterTransferFunctions<FlareLayer>();
}

void FlareLayer::EnrolClass()
{
    // No initialise or cleanup callback is needed: LensFlare's cleanup destroys the manager that
    // both components share.
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void FlareLayer::AddToManager()
{
    Vorta::GameObject* gameObject = GetGameObject();
    Camera* camera = gameObject != nullptr ? static_cast<Camera*>(gameObject->FindComponentDerived(Camera::kClassID))
                                           : nullptr;
    // Without a camera on the game object nothing is registered and the ID stays 0, which makes
    // RemoveFromManager a no-op.
    if (camera == nullptr)
        return;
    FlareManager::Get().AddCamera(*camera);
    m_RegisteredCamera = camera->GetInstanceID();
}

void FlareLayer::RemoveFromManager()
{
    if (m_RegisteredCamera != 0)
        if (FlareManager* manager = FlareManager::GetPtr())
            manager->RemoveCameraByID(m_RegisteredCamera);
    m_RegisteredCamera = 0;
}
