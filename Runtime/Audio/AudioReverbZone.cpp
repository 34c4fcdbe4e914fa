// VORTA_OWN_UNIT: its file-local helpers (Manager, Kit, Add) share names with the sources beside it.
#include "Runtime/Audio/AudioReverbZone.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"

#include <algorithm>

namespace
{
// The values that differ from preset to preset; PresetTable fills in the rest. The rows below are
// initialised by position, so the order of these members must match the order of the columns.
struct PresetRow
{
    int environment;
    float environmentDiffusion;
    int room, roomHF;
    float decayTime, decayHFRatio;
    int reflections;
    float reflectionsDelay;
    int reverb;
    float reverbDelay, modulationTime, modulationDepth, diffusion, density;
    uint32_t flags;
};

// Indexed by preset number, with the environment always one less: preset 0 has environment -1, and
// preset 5 has environment 4 with a decay time of 0.5. Inserting or moving a row changes what the
// following preset numbers select.
constexpr PresetRow kPresetRows[kReverbPresetCount] = {
    {-1, 1, -10000, -10000, 1, 1, -2602, 0.007F, 200, 0.011F, 0.25F, 0, 0, 0, 0x33F},
    {0, 1, -1000, -100, 1.49F, 0.83F, -2602, 0.007F, 200, 0.011F, 0.25F, 0, 100, 100, 0x3F},
    {1, 1, -1000, -6000, 0.17F, 0.1F, -1204, 0.001F, 207, 0.002F, 0.25F, 0, 100, 100, 0x3F},
    {2, 1, -1000, -454, 0.4F, 0.83F, -1646, 0.002F, 53, 0.003F, 0.25F, 0, 100, 100, 0x3F},
    {3, 1, -1000, -1200, 1.49F, 0.54F, -370, 0.007F, 1030, 0.011F, 0.25F, 0, 100, 60, 0x3F},
    {4, 1, -1000, -6000, 0.5F, 0.1F, -1376, 0.003F, -1104, 0.004F, 0.25F, 0, 100, 100, 0x3F},
    {5, 1, -1000, -300, 2.31F, 0.64F, -711, 0.012F, 83, 0.017F, 0.25F, 0, 100, 100, 0x3F},
    {6, 1, -1000, -476, 4.32F, 0.59F, -789, 0.02F, -289, 0.03F, 0.25F, 0, 100, 100, 0x3F},
    {7, 1, -1000, -500, 3.92F, 0.7F, -1230, 0.02F, -2, 0.029F, 0.25F, 0, 100, 100, 0x3F},
    {8, 1, -1000, 0, 2.91F, 1.3F, -602, 0.015F, -302, 0.022F, 0.25F, 0, 100, 100, 0x1F},
    {9, 1, -1000, -698, 7.24F, 0.33F, -1166, 0.02F, 16, 0.03F, 0.25F, 0, 100, 100, 0x3F},
    {10, 1, -1000, -1000, 10.05F, 0.23F, -602, 0.02F, 198, 0.03F, 0.25F, 0, 100, 100, 0x3F},
    {11, 1, -1000, -4000, 0.3F, 0.1F, -1831, 0.002F, -1630, 0.03F, 0.25F, 0, 100, 100, 0x3F},
    {12, 1, -1000, -300, 1.49F, 0.59F, -1219, 0.007F, 441, 0.011F, 0.25F, 0, 100, 100, 0x3F},
    {13, 1, -1000, -237, 2.7F, 0.79F, -1214, 0.013F, 395, 0.02F, 0.25F, 0, 100, 100, 0x3F},
    {14, 0.3F, -1000, -270, 1.49F, 0.86F, -1204, 0.007F, -4, 0.011F, 0.25F, 0, 100, 100, 0x3F},
    {15, 0.3F, -1000, -3300, 1.49F, 0.54F, -2560, 0.162F, -229, 0.088F, 0.25F, 0, 79, 100, 0x3F},
    {16, 0.5F, -1000, -800, 1.49F, 0.67F, -2273, 0.007F, -1691, 0.011F, 0.25F, 0, 50, 100, 0x3F},
    {17, 0.27F, -1000, -2500, 1.49F, 0.21F, -2780, 0.3F, -1434, 0.1F, 0.25F, 0, 27, 100, 0x1F},
    {18, 1, -1000, -1000, 1.49F, 0.83F, -10000, 0.061F, 500, 0.025F, 0.25F, 0, 100, 100, 0x3F},
    {19, 0.21F, -1000, -2000, 1.49F, 0.5F, -2466, 0.179F, -1926, 0.1F, 0.25F, 0, 21, 100, 0x3F},
    {20, 1, -1000, 0, 1.65F, 1.5F, -1363, 0.008F, -1153, 0.012F, 0.25F, 0, 100, 100, 0x1F},
    {21, 0.8F, -1000, -1000, 2.81F, 0.14F, 429, 0.014F, 1023, 0.021F, 0.25F, 0, 80, 60, 0x3F},
    {22, 1, -1000, -4000, 1.49F, 0.1F, -449, 0.007F, 1700, 0.011F, 1.18F, 0.348F, 100, 100, 0x3F},
    {23, 0.5F, -1000, 0, 8.39F, 1.39F, -115, 0.002F, 985, 0.03F, 0.25F, 0, 100, 100, 0x1F},
    {24, 0.6F, -1000, -400, 17.23F, 0.56F, -1713, 0.02F, -613, 0.03F, 0.25F, 0.31F, 100, 100, 0x1F},
    {25, 0.5F, -1000, -151, 7.56F, 0.91F, -626, 0.02F, 774, 0.03F, 0.25F, 0, 100, 100, 0x1F},
};

// Expands the compact rows into full kit properties once. Instance, roomLF, decayLFRatio and the
// two reference frequencies are the same for each preset, so they are set here and have no column.
struct PresetTable
{
    KitReverbProperties rows[kReverbPresetCount];
    PresetTable()
    {
        for (int i = 0; i < kReverbPresetCount; ++i)
        {
            const PresetRow& r = kPresetRows[i];
            KitReverbProperties& p = rows[i];
            p.instance = 0;
            p.environment = r.environment;
            p.environmentDiffusion = r.environmentDiffusion;
            p.room = r.room;
            p.roomHF = r.roomHF;
            p.roomLF = 0;
            p.decayTime = r.decayTime;
            p.decayHFRatio = r.decayHFRatio;
            p.decayLFRatio = 1.0F;
            p.reflections = r.reflections;
            p.reflectionsDelay = r.reflectionsDelay;
            p.reverb = r.reverb;
            p.reverbDelay = r.reverbDelay;
            p.modulationTime = r.modulationTime;
            p.modulationDepth = r.modulationDepth;
            p.hfReference = 5000.0F;
            p.lfReference = 250.0F;
            p.diffusion = r.diffusion;
            p.density = r.density;
            p.flags = r.flags;
        }
    }
};
} // namespace

const KitReverbProperties& GetReverbPreset(int preset)
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Initialisation of a local static is thread-safe in C++.
    static const PresetTable s_Table;
    // A number out of range is pulled to the nearest end: -3 gives row 0.
    // AudioReverbZone::GetProperties checks the range before calling, because there an outside
    // number means the zone's own values.
    return s_Table.rows[std::clamp(preset, 0, kReverbPresetCount - 1)];
}

AudioReverbZone::AudioReverbZone(MemLabelId label, int mode) : Behaviour(label, mode)
{
    LoadPresetFields();
}

AudioReverbZone::~AudioReverbZone()
{
    // The kit's reverb goes first, while the zone is still whole. Unlinking the node then keeps
    // the manager's zone list from pointing at a destroyed object, and needs no manager to do it.
    ReleaseKitReverb();
    m_Node.RemoveFromList();
}

void AudioReverbZone::RegisterClass()
{
    // The base class must be known before this class names it as its parent; the lookup avoids
    // registering it twice.
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "AudioReverbZone", sizeof(AudioReverbZone),
                              ProduceObject<AudioReverbZone>, false);
    ::RegisterTransferFunctions<AudioReverbZone>();
}

void AudioReverbZone::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void AudioReverbZone::Reset()
{
    Behaviour::Reset();
    m_MinDistance = 10.0F;
    m_MaxDistance = 15.0F;
    // Assigned directly, not through SetReverbPreset, which would return early if the preset were
    // already 1 and leave edited fields unreset.
    m_ReverbPreset = 1;
    LoadPresetFields();
}

void AudioReverbZone::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_MinDistance = std::max(m_MinDistance, 0.0F);
    // Depends on the minimum having been corrected first. With minimum 20 and maximum 15 the
    // maximum becomes 20; with -3 and -5 both end at 0.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance);
    // The values of each preset row lie inside the ranges from here on, so clamping never alters a
    // loaded preset. The preset number is not clamped, since a number outside the table selects
    // the zone's own fields.
    m_Room = std::clamp(m_Room, -10000, 0);
    m_RoomHF = std::clamp(m_RoomHF, -10000, 0);
    m_RoomLF = std::clamp(m_RoomLF, -10000, 0);
    m_DecayTime = std::clamp(m_DecayTime, 0.1F, 20.0F);
    m_DecayHFRatio = std::clamp(m_DecayHFRatio, 0.1F, 2.0F);
    m_Reflections = std::clamp(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = std::clamp(m_ReflectionsDelay, 0.0F, 0.3F);
    m_Reverb = std::clamp(m_Reverb, -10000, 2000);
    m_ReverbDelay = std::clamp(m_ReverbDelay, 0.0F, 0.1F);
    m_HFReference = std::clamp(m_HFReference, 1000.0F, 20000.0F);
    m_LFReference = std::clamp(m_LFReference, 20.0F, 1000.0F);
    m_RoomRolloffFactor = std::clamp(m_RoomRolloffFactor, 0.0F, 10.0F);
    m_Diffusion = std::clamp(m_Diffusion, 0.0F, 100.0F);
    m_Density = std::clamp(m_Density, 0.0F, 100.0F);
}

// Chooses between two sources. A preset number inside the table returns that row and ignores the
// zone's fields; any other number builds the properties from the fields.
KitReverbProperties AudioReverbZone::GetProperties(int preset) const
{
    if (preset >= 0 && preset < kReverbPresetCount)
        return ::GetReverbPreset(preset);
    KitReverbProperties p;
    p.instance = 0;
    // The values not taken from fields (environment, its diffusion, decayLFRatio, modulation and
    // flags) equal those of preset 0, so custom settings differ from that row only in what the
    // fields hold.
    p.environment = -1;
    p.environmentDiffusion = 1.0F;
    p.room = m_Room;
    p.roomHF = m_RoomHF;
    p.roomLF = m_RoomLF;
    p.decayTime = m_DecayTime;
    p.decayHFRatio = m_DecayHFRatio;
    p.decayLFRatio = 1.0F;
    p.reflections = m_Reflections;
    p.reflectionsDelay = m_ReflectionsDelay;
    p.reverb = m_Reverb;
    p.reverbDelay = m_ReverbDelay;
    p.modulationTime = 0.25F;
    p.modulationDepth = 0.0F;
    p.hfReference = m_HFReference;
    p.lfReference = m_LFReference;
    p.diffusion = m_Diffusion;
    p.density = m_Density;
    p.flags = 0x33F;
    return p;
}

// Copies the current preset into the fields so that they show what is in effect. With a number
// outside the table, GetProperties has just read these same fields, so the copied values come back
// unchanged and custom settings survive.
void AudioReverbZone::LoadPresetFields()
{
    const KitReverbProperties p = GetProperties(m_ReverbPreset);
    m_Room = p.room;
    m_RoomHF = p.roomHF;
    m_RoomLF = p.roomLF;
    m_DecayTime = p.decayTime;
    m_DecayHFRatio = p.decayHFRatio;
    m_Reflections = p.reflections;
    m_ReflectionsDelay = p.reflectionsDelay;
    m_Reverb = p.reverb;
    m_ReverbDelay = p.reverbDelay;
    m_HFReference = p.hfReference;
    m_LFReference = p.lfReference;
    m_Diffusion = p.diffusion;
    m_Density = p.density;
    m_RoomRolloffFactor = 0.0F;
}

void AudioReverbZone::SetReverbPreset(int preset)
{
    if (preset == m_ReverbPreset)
        return;
    m_ReverbPreset = preset;
    // Going from preset 5 to a number outside the table leaves preset 5's values in the fields,
    // where they become the starting point for custom settings.
    LoadPresetFields();
}

// Sends the whole state: position, distances and reverb properties. It does nothing until the zone
// has a kit reverb, so AwakeAfterLoad may run before one exists; CreateKitReverb calls it again
// once there is one.
void AudioReverbZone::ApplyToKit()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (m_KitReverb == nullptr || manager == nullptr || !manager->HasSystem())
        return;
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    // A zone without a game object or transform is placed at the origin.
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    manager->GetKit()->SetReverb3DAttributes(m_KitReverb, position, m_MinDistance, m_MaxDistance);
    manager->GetKit()->SetReverbProperties(m_KitReverb, GetProperties(m_ReverbPreset));
}

void AudioReverbZone::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    // For a preset inside the table, its values replace whatever the fields held after loading.
    // This has to precede ApplyToKit so that fields and kit agree.
    LoadPresetFields();
    ApplyToKit();
}

// Can be called repeatedly: a reverb that RemoveFromManager only switched off is reused, and a new
// one is created only when the pointer is null.
void AudioReverbZone::CreateKitReverb()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || !manager->HasSystem())
        return;
    if (m_KitReverb == nullptr)
        manager->CheckKitResult(manager->GetKit()->CreateReverb(&m_KitReverb), "Failed to create a reverb zone: ");
    // Tests the pointer, not the kit's result. After a failed creation, which CheckKitResult has
    // logged, the zone is neither activated nor added to the manager's list.
    if (m_KitReverb == nullptr)
        return;
    manager->GetKit()->SetReverbActive(m_KitReverb, true);
    ApplyToKit();
    manager->GetKit()->Update();
    manager->AddReverbZone(*this);
}

void AudioReverbZone::ReleaseKitReverb()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (m_KitReverb != nullptr && manager != nullptr && manager->HasSystem())
        manager->GetKit()->ReleaseReverb(m_KitReverb);
    // Cleared even when there was no system to release it through, so that the old pointer is
    // never used again. ApplyToKit and Update then do nothing until CreateKitReverb makes a new
    // reverb.
    m_KitReverb = nullptr;
}

void AudioReverbZone::AddToManager()
{
    CreateKitReverb();
}

// Switches the reverb off but keeps it, so AddToManager can turn the same one on again.
// ReleaseKitReverb is what gives it up.
void AudioReverbZone::RemoveFromManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (m_KitReverb != nullptr && manager != nullptr && manager->HasSystem())
        manager->GetKit()->SetReverbActive(m_KitReverb, false);
    // The zone must leave the list in either case; without a manager it unlinks its own node.
    if (manager != nullptr)
        manager->RemoveReverbZone(*this);
    else
        m_Node.RemoveFromList();
}

// Sends only the position and distances, which is enough to follow a moving zone. The reverb
// properties go out through ApplyToKit.
void AudioReverbZone::Update()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (m_KitReverb == nullptr || manager == nullptr || !manager->HasSystem())
        return;
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    manager->GetKit()->SetReverb3DAttributes(m_KitReverb, transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0),
                                             m_MinDistance, m_MaxDistance);
}
