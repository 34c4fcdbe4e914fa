// The worker's side of a procedural material: applying queued input values and turning one
// generation request into one job of the procedural texture kit.
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceSystem.h"

#include <cmath>
#include <cstring>

namespace
{
bool IsFixedInput(const std::string& name)
{
    return name == "$outputsize" || name == "$randomseed";
}

int32_t TruncateToInt(float v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0F)
        return INT32_MAX;
    if (v <= -2147483648.0F)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}
} // namespace

Mutex& ProceduralMaterial::GetInputsMutex()
{
    static Mutex mutex;
    return mutex;
}

void ProceduralMaterial::NormalizeInputValue(const SubstanceInput& input, float v[4])
{
    if (input.type == 7 && !input.enumValues.empty())
    {
        const int32_t wanted = TruncateToInt(v[0]);
        for (const SubstanceEnumItem& item : input.enumValues)
        {
            if (item.value == wanted)
                return;
        }
        v[0] = static_cast<float>(input.enumValues.front().value);
        return;
    }
    const int count = GetSubstanceComponentCount(input.internalType);
    const bool integer = IsSubstanceIntegerType(input.internalType);
    const bool ranged = (input.flags & SubstanceInput::kHasRange) != 0;
    for (int i = 0; i < count; ++i)
    {
        if (integer)
        {
            int32_t r = TruncateToInt(v[i] + 0.5F);
            if (ranged)
            {
                const int32_t lo = TruncateToInt(input.minimum);
                const int32_t hi = TruncateToInt(input.maximum);
                r = r < lo ? lo : (r > hi ? hi : r);
            }
            v[i] = static_cast<float>(r);
        }
        else if (ranged)
        {
            // NaN fails both comparisons the other way round and lands on the minimum.
            v[i] = !(v[i] >= input.minimum) ? input.minimum : (v[i] > input.maximum ? input.maximum : v[i]);
        }
    }
}

void ProceduralMaterial::ApplyInputValue(const std::string& name, const SubstanceInputValue& value)
{
    Mutex::AutoLock lock(GetInputsMutex());
    SubstanceInput* input = FindInput(name);
    if (input == nullptr)
        return;
    float v[4];
    std::memcpy(v, value.scalar, sizeof(v));
    NormalizeInputValue(*input, v);
    if (input->type == 8)
    {
        input->value.texture.SetInstanceID(value.texture);
    }
    else
    {
        const int count = GetSubstanceComponentCount(input->internalType);
        for (int i = 0; i < count; ++i)
            input->value.scalar[i] = v[i];
    }
    input->flags |= SubstanceInput::kChanged;
    if (HasFlag(kFlagFixedSizeAndSeed) && IsFixedInput(name))
    {
        // The linked binary holds this input as a constant: link the material again, at once,
        // with both inputs free.
        m_Flags &= ~kFlagFixedSizeAndSeed;
        ReleaseSubstanceHandle();
        if (SubstanceSystem* system = SubstanceSystem::Get())
        {
            std::vector<ProceduralMaterial*> alone{this};
            system->LinkBatch(alone);
        }
    }
}

void ProceduralMaterial::ReleaseSubstanceHandle()
{
    if (m_HandleRecord != nullptr)
    {
        SubstanceHandleRecord* record = m_HandleRecord;
        if (record->referenceCount <= 1)
        {
            SubstanceSystem* system = SubstanceSystem::Get();
            if (record->handle != nullptr && system != nullptr && system->GetKit() != nullptr)
                system->GetKit()->ReleaseHandle(record->handle);
            // The record notes whether the binary is a private copy; a kept one belongs to the
            // package.
            if (record->ownsLinkedData && record->linkedData != nullptr)
                VORTA_FREE(kMemSubstance, const_cast<void*>(record->linkedData));
            VORTA_FREE(kMemSubstance, record);
        }
        else
        {
            --record->referenceCount;
        }
    }
    m_HandleRecord = nullptr;
    for (SubstanceInput& input : m_Inputs)
        input.flags |= SubstanceInput::kReapply;
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    if (m_AnimationUpdateRate <= 0)
        return;
    if (m_LastAnimationTime <= time && time <= m_LastAnimationTime + static_cast<float>(m_AnimationUpdateRate) / 1000.0F)
        return;
    m_LastAnimationTime = time;
    SubstanceSystem* system = SubstanceSystem::Get();
    if (system == nullptr)
        return;
    SubstanceInputValue value;
    value.scalar[0] = time;
    system->SetInputValue(this, "$time", value);
    RebuildTextures();
}

void ProceduralMaterial::RebuildTextures()
{
    if (HasFlag(kFlagCloned))
    {
        CloneTextures();
        return;
    }
    if (m_LoadingBehavior == kBaked)
        return;
    if (SubstanceSystem* system = SubstanceSystem::Get())
        system->QueueRebuild(this);
}

void ProceduralMaterial::ApplyInputs(int pass, bool& changed, std::set<uint32_t>& regenerate)
{
    SubstanceSystem* system = SubstanceSystem::Get();
    ISubstanceKit* kit = system->GetKit();
    SubstanceHandle* handle = m_HandleRecord->handle;
    size_t imageInputs = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        const size_t k = imageInputs;
        if (input.internalType == SubstanceInput::kInternalImage)
            ++imageInputs;
        if (HasFlag(kFlagFixedSizeAndSeed) && IsFixedInput(input.name))
            continue;
        if (pass == 0)
        {
            if ((input.flags & (SubstanceInput::kChanged | SubstanceInput::kReapply)) == 0)
                continue;
            int result = 0;
            if (input.internalType >= 0 && input.internalType <= 3)
            {
                result = kit->SetInput(handle, 0, input.internalIndex, input.internalType, input.value.scalar, 0);
            }
            else if (IsSubstanceIntegerType(input.internalType))
            {
                int32_t values[4];
                for (int i = 0; i < 4; ++i)
                    values[i] = TruncateToInt(input.value.scalar[i]);
                result = kit->SetInput(handle, 0, input.internalIndex, input.internalType, values, 0);
            }
            else if (input.internalType == SubstanceInput::kInternalImage)
            {
                if (k < m_TextureInputs.size())
                    result = kit->SetInput(handle, 0, input.internalIndex, input.internalType, &m_TextureInputs[k].descriptor, 0);
                else
                    VORTA_ERROR_OBJECT(GetInstanceID(), "failed to apply substance input image");
            }
            else
            {
                VORTA_ERROR_OBJECT(GetInstanceID(), "unsupported substance input type");
            }
            if (result != 0)
                VORTA_ERROR_OBJECT(GetInstanceID(), "Failed to apply substance input");
            regenerate.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
            continue;
        }
        if ((input.flags & (SubstanceInput::kChanged | SubstanceInput::kCached)) != 0)
        {
            if ((input.flags & SubstanceInput::kNeverSentAsHint) == 0 &&
                kit->SetInput(handle, ISubstanceKit::kInputHint, input.internalIndex, input.internalType, nullptr, 0) != 0)
                VORTA_ERROR_OBJECT(GetInstanceID(), "Failed to apply substance input as hint");
            changed = true;
            input.flags &= ~SubstanceInput::kChanged;
        }
        if ((input.flags & SubstanceInput::kReapply) != 0)
        {
            changed = true;
            input.flags &= ~SubstanceInput::kReapply;
        }
    }
}

void ProceduralMaterial::ApplyOutputs(int pass, bool& changed, std::set<uint32_t>& regenerate, const std::set<uint32_t>& cached)
{
    SubstanceSystem* system = SubstanceSystem::Get();
    if (pass == 0)
    {
        for (ProceduralTexture* texture : m_LoadedTextures)
        {
            if (texture != nullptr && texture->GetDataWidth() == 0)
            {
                regenerate.insert(texture->GetOutputIdentifier());
                changed = true;
            }
        }
    }
    std::map<uint32_t, ProceduralTexture*>& outputMap = system->GetOutputMap();
    outputMap.clear();
    std::vector<uint32_t> list;
    for (ProceduralTexture* texture : m_LoadedTextures)
    {
        if (texture == nullptr)
            continue;
        const uint32_t id = texture->GetOutputIdentifier();
        if (regenerate.count(id) == 0 || cached.count(id) != 0)
            continue;
        outputMap[texture->GetLinkedIdentifier()] = texture;
        list.push_back(texture->GetLinkedIdentifier());
    }
    if (list.empty())
    {
        regenerate.clear();
        changed = false;
        return;
    }
    const uint32_t flags = pass == 0 ? ISubstanceKit::kOutputsCompute : ISubstanceKit::kOutputsHint;
    if (system->GetKit()->PushOutputs(m_HandleRecord->handle, flags, list.data(), static_cast<uint32_t>(list.size()), 0) != 0)
        VORTA_ERROR_OBJECT(GetInstanceID(), "Failed to apply substance texture outputs");
}

bool ProceduralMaterial::StartComputation(SubstanceRequest& request)
{
    SubstanceSystem* system = SubstanceSystem::Get();
    if (IsInvalid() || system == nullptr || m_HandleRecord == nullptr || system->GetKit() == nullptr)
        return true;
    {
        Mutex::AutoLock lock(system->GetBudgetMutex());
        system->MakeActive();
    }
    // Outputs read from the disk cache are not computed again.
    std::set<uint32_t> cached;
    if (LoadFromCache(cached, request.outputs))
        return true;
    std::set<uint32_t> regenerate;
    bool changed = false;
    ApplyInputs(0, changed, regenerate);
    if (HasFlag(kFlagReadable))
    {
        for (ProceduralTexture* texture : m_LoadedTextures)
        {
            if (texture != nullptr)
                regenerate.insert(texture->GetOutputIdentifier());
        }
    }
    ApplyOutputs(0, changed, regenerate, cached);
    ApplyInputs(1, changed, regenerate);
    ApplyOutputs(1, changed, regenerate, cached);
    ISubstanceKit* kit = system->GetKit();
    if (HasFlag(kFlagReadable) || changed)
    {
        if (kit->Start(m_HandleRecord->handle, 0) != 0)
            VORTA_ERROR_OBJECT(GetInstanceID(), "Failed to start substance computation");
        kit->End(m_HandleRecord->handle);
        SaveToCache(request.outputs, cached);
        return true;
    }
    kit->End(m_HandleRecord->handle);
    return false;
}

void ProceduralMaterial::ApplyTextureInput(uint32_t inputIndex, SubstanceTextureInputDesc* descriptor)
{
    size_t k = 0;
    for (const SubstanceInput& input : m_Inputs)
    {
        if (input.internalIndex == inputIndex && input.internalType == SubstanceInput::kInternalImage)
            break;
        if (input.internalType == SubstanceInput::kInternalImage)
            ++k;
    }
    if (descriptor == nullptr || k >= m_TextureInputs.size())
        VORTA_ERROR_OBJECT(GetInstanceID(), "Failed to push Substance texture input");
}
