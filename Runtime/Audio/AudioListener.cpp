// VORTA_OWN_UNIT: its file-local helpers (Manager, Kit, Add) share names with the sources beside it.
#include "Runtime/Audio/AudioListener.h"

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"

#include <cmath>

namespace
{
// A vector no longer than 0.00001 comes back unchanged, so a zero vector causes no division by
// zero. (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
Vector3f NormalizedIfLong(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.00001F ? Vector3f(v.x / length, v.y / length, v.z / length) : v;
}
} // namespace

void AudioListener::RegisterClass()
{
    // The parent class needs its entry first, because the call below names it by ID.
    if (Object::FindClassInfo(AudioBehaviour::kClassID) == nullptr)
        AudioBehaviour::RegisterClass();
    Object::RegisterClassType(kClassID, AudioBehaviour::kClassID, "AudioListener", sizeof(AudioListener),
                              ProduceObject<AudioListener>, false);
    ::RegisterTransferFunctions<AudioListener>();
}

void AudioListener::InitializeClass()
{
    HandleAddedComponents(kClassID);
}

void AudioListener::HangAddedFilters()
{
    // A listener outside the manager's list does nothing here; AddToManager applies its filters
    // when it joins.
    if (IsAddedToManager())
        ApplyFilters();
}

void AudioListener::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

void AudioListener::ResolveVelocityUpdateMode()
{
    // Zero means undecided. The answer is kept after the first update, so a rigidbody added later
    // has no effect until the mode is set back to 0.
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = AudioManager::FindVelocityUpdateMode(GetGameObject());
}

void AudioListener::Update()
{
    ResolveVelocityUpdateMode();
    // Update serves mode 2 and FixedUpdate mode 1, so a listener is sampled in one of the two
    // loops, not in both.
    if (m_VelocityUpdateMode == 2)
        UpdateAttributes();
}

void AudioListener::FixedUpdate()
{
    ResolveVelocityUpdateMode();
    if (m_VelocityUpdateMode == 1)
        UpdateAttributes();
}

void AudioListener::UpdateAttributes()
{
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    AudioManager* manager = GetAudioManagerPtr();
    if (transform == nullptr || manager == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    TimeManager* time = GetTimeManagerPtr();
    const float inverseDelta = time != nullptr ? time->GetActiveTimeHolder().m_InvDeltaTime : 0.0F;
    // Moving 0.1 units with an inverse step of 50 gives 5 units per second. Without a time manager
    // the factor is 0 and the listener counts as still.
    const Vector3f velocity = (position - m_LastPosition) * inverseDelta;
    const Vector3f up = NormalizedIfLong(transform->TransformDirection(Vector3f(0, 1, 0)));
    const Vector3f forward = NormalizedIfLong(transform->TransformDirection(Vector3f(0, 0, 1)));
    manager->UpdateListenerAttributes(position, velocity, forward, up);
    m_LastPosition = position;
}

void AudioListener::AddToManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    Vorta::GameObject* gameObject = GetGameObject();
    // Recorded before joining, so the first update does not measure a jump from the origin or from
    // an old position.
    if (Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr)
        m_LastPosition = transform->GetPosition();
    manager->AddListener(*this);
    ApplyFilters();
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(*this);
    else
        m_Node.RemoveFromList();
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || !manager->HasSystem())
        return;
    IAudioKit* kit = manager->GetKit();
    std::vector<KitDSP*> units;
    CollectFilterDSPs(units);
    for (KitDSP* dsp : units)
    {
        // Detaching first lets this method run again, after a reload or an added filter, without
        // hanging the same unit twice.
        kit->RemoveDSP(dsp);
        manager->CheckKitResult(kit->AddDSP(manager->GetFXIgnoreVolumeGroup(), dsp),
                                "Failed to add a filter to the listener: ");
    }
}
