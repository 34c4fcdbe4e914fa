/*
 * Answers the script bindings' calls on procedural materials and textures, which arrive with plain
 * Object references. Calls that take an object cast it to its class, then read or change it
 * directly or pass the work on to the SubstanceSystem. That system may not exist, so calls that
 * need it then do nothing or give a fallback answer. Separate locks guard the input lists and
 * values, the input flags, and the handle records. New input values are handed to the system with
 * the inputs lock released.
 */
#include "Runtime/Procedural/ProceduralModule.h"

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "Runtime/Textures/IProceduralModule.h"

#include <algorithm>

void RegisterProceduralClasses()
{
    SubstanceArchive::EnrolClass();
    ProceduralMaterial::EnrolClass();
    ProceduralTexture::EnrolClass();
}

void RegisterProceduralModule()
{
    AddModuleClassEnrolment(RegisterProceduralClasses);
}

namespace
{
// Copies one input into the form the bindings use; a texture travels as its instance ID, not as a
// pointer. The caller must hold the inputs lock, as GetInputs and GetInput do.
ProceduralInput ToScriptInput(const SubstanceInput& input)
{
    ProceduralInput out;
    out.name = input.name;
    out.label = input.label;
    out.group = input.group;
    out.type = input.type;
    std::copy(input.value.scalar, input.value.scalar + 4, out.value);
    out.texture = input.value.texture.GetInstanceID();
    out.internalType = input.internalType;
    out.minimum = input.minimum;
    out.maximum = input.maximum;
    out.step = input.step;
    {
        // Taken while the caller holds the inputs lock, so the order is inputs lock first, flags
        // lock second. Code that took them the other way round could deadlock with this.
        Mutex::AutoLock lock(ProceduralMaterial::GetInputFlagsMutex());
        out.flags = input.flags;
    }
    for (const SubstanceEnumItem& item : input.enumValues)
        out.enumValues.push_back({item.value, item.text});
    return out;
}

// The working level a ProceduralCacheSize code gives: none, light, medium and heavy caching work
// with 256 MiB, 512 MiB and no limit (the two largest share it); other codes with 128 MiB.
int WorkingLevelOfCacheCode(int code)
{
    switch (code)
    {
        case 0:
            return 1;
        case 1:
            return 2;
        case 2:
        case 3:
            return 3;
        // Negative codes and codes above 3 end up here, so the level stays within 0 to 3 whatever
        // a script passes.
        default:
            return 0;
    }
}

// The answers of the procedural classes themselves; the bindings checked each object's class.
class ProceduralModule final : public IProceduralModule
{
public:
    int GetProceduralOutputType(Object& texture) override { return Texture(texture).GetType(); }
    Object* GetProceduralMaterial(Object& texture) override { return Texture(texture).GetSubstanceMaterial(); }
    bool HasBeenGenerated(Object& texture) override { return Texture(texture).HasBeenGenerated(); }
    void GetPixels32(Object& texture, int x, int y, int blockWidth, int blockHeight, uint8_t* out) override
    {
        Texture(texture).GetPixels32(x, y, blockWidth, blockHeight, out);
    }

    std::vector<ProceduralInput> GetInputs(Object& object) override
    {
        ProceduralMaterial& material = Material(object);
        Mutex::AutoLock lock(ProceduralMaterial::GetInputsMutex());
        std::vector<ProceduralInput> inputs;
        for (const SubstanceInput& input : material.GetInputs())
            inputs.push_back(ToScriptInput(input));
        return inputs;
    }
    bool GetInput(Object& object, const std::string& name, ProceduralInput& out) override
    {
        ProceduralMaterial& material = Material(object);
        Mutex::AutoLock lock(ProceduralMaterial::GetInputsMutex());
        const SubstanceInput* input = material.FindInput(name);
        if (input == nullptr)
            return false;
        out = ToScriptInput(*input);
        return true;
    }
    void SetInputValue(Object& object, const std::string& name, const float value[4]) override
    {
        Material(object).SetNamedValue(name, value);
    }
    // The index is a position in the input's enum list, and what gets set is the value listed
    // there: with listed values 10, 20 and 30, index 1 sets 20. An unknown name or an index
    // outside the list changes nothing.
    void SetEnumInput(Object& object, const std::string& name, int index) override
    {
        ProceduralMaterial& material = Material(object);
        float value[4] = {0.0F, 0.0F, 0.0F, 0.0F};
        {
            Mutex::AutoLock lock(ProceduralMaterial::GetInputsMutex());
            const SubstanceInput* input = material.FindInput(name);
            if (input == nullptr || index < 0 || size_t(index) >= input->enumValues.size())
                return;
            value[0] = static_cast<float>(input->enumValues[size_t(index)].value);
        }
        // Called after the block has released the inputs lock, because SetNamedValue takes that
        // lock itself and then may wait for the worker, which needs it too.
        material.SetNamedValue(name, value);
    }
    // Changes two things: the source ID in the material's texture slot, under the inputs lock, and
    // then the input's value through the system.
    void SetTextureInput(Object& object, const std::string& name, int32_t texture) override
    {
        ProceduralMaterial& material = Material(object);
        {
            Mutex::AutoLock lock(ProceduralMaterial::GetInputsMutex());
            // The slot counts the inputs that take a script's texture before this one.
            size_t slot = 0;
            const SubstanceInput* found = nullptr;
            for (const SubstanceInput& input : material.GetInputs())
            {
                if (input.name == name)
                {
                    found = &input;
                    break;
                }
                // With inputs float, texture A, float, texture B, a search for B adds 1 only at A
                // and stops with slot 1, the second entry of GetTextureInputs. The result depends
                // on both lists keeping the same order.
                slot += input.type == ProceduralInput::kTypeTexture ? 1 : 0;
            }
            std::vector<SubstanceTextureInput>& slots = material.GetTextureInputs();
            if (found == nullptr || found->type != ProceduralInput::kTypeTexture || slot >= slots.size())
                return;
            // An ID that does not belong to a loaded Texture2D is stored as 0.
            slots[slot].sourceID = ObjectCast<Texture2D>(Object::FindLoaded(texture)) != nullptr ? texture : 0;
        }
        // Not under the inputs lock: the system may wait for the worker, which takes that lock.
        SubstanceSystem* system = SubstanceSystem::Get();
        if (system == nullptr)
            return;
        SubstanceInputValue value;
        value.texture = texture;
        // Goes to the system directly, since SetNamedValue passes on only the four scalars and no
        // texture.
        system->SetInputValue(&material, name, value);
    }
    bool IsInputCached(Object& object, const std::string& name) override
    {
        ProceduralMaterial& material = Material(object);
        Mutex::AutoLock lock(ProceduralMaterial::GetInputFlagsMutex());
        const SubstanceInput* input = material.FindInput(name);
        return input != nullptr && (input->flags & SubstanceInput::kCached) != 0;
    }
    // Changes just the cached bit and keeps the other flags; an unknown name is ignored, and no
    // rebuild is queued.
    void SetInputCached(Object& object, const std::string& name, bool cached) override
    {
        ProceduralMaterial& material = Material(object);
        Mutex::AutoLock lock(ProceduralMaterial::GetInputFlagsMutex());
        if (SubstanceInput* input = material.FindInput(name))
            input->flags = cached ? input->flags | SubstanceInput::kCached : input->flags & ~SubstanceInput::kCached;
    }
    // Unlike SetInputCached, this also has the system rebuild the material, after the cached bit
    // is cleared from all its inputs and the flags lock is released.
    void ClearCache(Object& object) override
    {
        ProceduralMaterial& material = Material(object);
        {
            Mutex::AutoLock lock(ProceduralMaterial::GetInputFlagsMutex());
            for (SubstanceInput& input : material.GetInputs())
                input.flags &= ~SubstanceInput::kCached;
        }
        if (SubstanceSystem* system = SubstanceSystem::Get())
        {
            system->SetBudgetResetMaterial(&material);
            system->QueueRebuild(&material);
        }
    }
    // Gives the working level, not the code passed to SetCacheSize: after code 1 the answer is 2.
    // Without a system or a handle record it is kNoCacheRecordLevel.
    int GetCacheSize(Object& object) override
    {
        ProceduralMaterial& material = Material(object);
        SubstanceSystem* system = SubstanceSystem::Get();
        if (system == nullptr)
            return kNoCacheRecordLevel;
        // The worker may release the record (and link the material again) at any time: it is
        // read once, under the lock it is released under.
        Mutex::AutoLock lock(system->GetBudgetMutex());
        const SubstanceHandleRecord* record = material.GetHandleRecord();
        return record != nullptr ? record->workingLevel : kNoCacheRecordLevel;
    }
    void SetCacheSize(Object& object, int code) override
    {
        ProceduralMaterial& material = Material(object);
        SubstanceSystem* system = SubstanceSystem::Get();
        if (system == nullptr)
            return;
        // The worker reads the levels when it gives a handle its budget, and releases records,
        // under this lock.
        Mutex::AutoLock lock(system->GetBudgetMutex());
        SubstanceHandleRecord* record = material.GetHandleRecord();
        if (record == nullptr)
            return;
        // Both fields change under one hold of the lock, so a reader holding it cannot meet a new
        // code with an old level. A material without a record keeps nothing of the request.
        record->cacheLevel = code;
        record->workingLevel = WorkingLevelOfCacheCode(code);
    }

    uint32_t GetMaterialFlags(Object& object) override { return Material(object).GetFlags(); }
    void SetReadable(Object& object, bool readable) override
    {
        ProceduralMaterial& material = Material(object);
        const uint32_t flags = material.GetFlags();
        material.SetFlags(readable ? flags | ProceduralMaterial::kFlagReadable : flags & ~ProceduralMaterial::kFlagReadable);
    }
    int GetLoadingBehavior(Object& object) override { return Material(object).GetLoadingBehavior(); }
    void SetLoadingBehavior(Object& object, int behavior) override { Material(object).SetLoadingBehavior(behavior); }
    int GetAnimationUpdateRate(Object& object) override { return Material(object).GetAnimationUpdateRate(); }
    void SetAnimationUpdateRate(Object& object, int rate) override { Material(object).SetAnimationUpdateRate(rate); }
    std::vector<int32_t> GetGeneratedTextures(Object& object) override
    {
        std::vector<int32_t> ids;
        for (const PPtr<ProceduralTexture>& texture : Material(object).GetTextures())
            ids.push_back(texture.GetInstanceID());
        return ids;
    }
    Object* GetGeneratedTexture(Object& object, const std::string& name) override
    {
        return Material(object).GetGeneratedTexture(name);
    }

    void RebuildTextures(Object& object) override { Material(object).RebuildTextures(); }
    // Starts the same rebuild as RebuildTextures, then has the caller wait for the system to
    // finish with this material. Without a system there is no wait.
    void RebuildTexturesImmediately(Object& object) override
    {
        ProceduralMaterial& material = Material(object);
        material.RebuildTextures();
        if (SubstanceSystem* system = SubstanceSystem::Get())
            system->WaitForMaterial(&material);
    }
    bool IsProcessing(Object& object) override
    {
        SubstanceSystem* system = SubstanceSystem::Get();
        return system != nullptr && system->IsMaterialBusy(&Material(object));
    }
    void StopRebuilds() override
    {
        if (SubstanceSystem* system = SubstanceSystem::Get())
            system->StopRebuilds();
    }
    int GetProcessorUsage() override
    {
        SubstanceSystem* system = SubstanceSystem::Get();
        return system != nullptr ? system->GetProcessorUsage() : SubstanceSystem::kUsageOne;
    }
    void SetProcessorUsage(int usage) override
    {
        if (SubstanceSystem* system = SubstanceSystem::Get())
            system->SetProcessorUsage(usage);
    }
    std::string GetPresetText(Object& object) override { return Material(object).GetPreset(); }
    bool SetPresetText(Object& object, const std::string& text) override { return Material(object).SetPreset(text); }

private:
    // An unchecked cast: an object of another class would give undefined behaviour, so callers
    // must pass the right one. The same goes for Texture.
    static ProceduralMaterial& Material(Object& object) { return static_cast<ProceduralMaterial&>(object); }
    static ProceduralTexture& Texture(Object& object) { return static_cast<ProceduralTexture&>(object); }
};

// The one instance has no fields; state lives in the objects passed in and in the SubstanceSystem.
// Being static, it keeps its address, so it can be withdrawn and published again.
ProceduralModule s_Module;
} // namespace

void PublishProceduralModule(bool published)
{
    SetIProceduralModule(published ? &s_Module : nullptr);
}
