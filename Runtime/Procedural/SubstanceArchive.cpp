/*
 * Links the graphs of a batch of procedural materials into one binary and gives those materials a
 * shared, reference-counted kit handle. PackSubstances drives the steps in a fixed order: add
 * packages and format outputs, select outputs, link, create the handle, and map each material's
 * inputs to it. While a package is added, the kit reports renumbered identifiers to
 * OnLinkerUidChanged, which finds the material concerned through a thread-local pointer. A
 * material that fails is marked invalid, and where possible the rest of the batch goes on. A
 * package can also keep linked binaries by prototype name, so that a later pack of a single
 * material needs no new link.
 */
#include "Runtime/Procedural/SubstanceArchive.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceSystem.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// Linked binaries and handle records: 32-byte aligned, with the procedural label, null when
// memory runs out.
void* AllocateSubstanceBlock(size_t size)
{
    // A request for 0 bytes becomes 1, so that null can only mean that memory ran out.
    return MallocWithLabelAndOptions(std::max<size_t>(size, 1), 32, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory,
                                     __FILE__, __LINE__);
}
} // namespace

void SubstanceArchive::RegisterClass()
{
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "SubstanceArchive", sizeof(SubstanceArchive),
                              ProduceObject<SubstanceArchive>, false);
    ::RegisterTransferFunctions<SubstanceArchive>();
}

void SubstanceArchive::EnrolClass()
{
    // Ties the life of the substance system to this class: its creation and destruction are handed
    // over as callbacks beside the registration.
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, CreateSubstanceSystem, DestroySubstanceSystem);
}

void SubstanceArchive::CreateSubstanceSystem()
{
    // The system receives the packing step as a function, so PackSubstances must keep the
    // signature expected there.
    SubstanceSystem::CreateInstance(GetSubstanceKit(), PackSubstances);
}

void SubstanceArchive::DestroySubstanceSystem()
{
    SubstanceSystem::DestroyInstance();
}

SubstanceArchive::~SubstanceArchive()
{
    // Materials keep their package by pointer: none of them may reach it once it is gone. The
    // worker may need the creation lock to finish what the cancel waits for.
    const int holds = ReleaseObjectCreationLock();
    if (SubstanceSystem* system = SubstanceSystem::Get())
        system->CancelArchive(this);
    else
        ProceduralMaterial::ForgetPackageEverywhere(this);
    RetakeObjectCreationLock(holds);
    // The kept binaries go last. ObtainLinkedData hands these blocks out uncopied, so a handle may
    // have been made directly from one of them.
    for (auto& [prototype, data] : m_LinkedData)
        VORTA_FREE(kMemSubstance, data);
}

// The package keeps ownership. The block stays put until the package is destroyed, because
// SaveLinkedData never replaces an existing one.
const uint8_t* SubstanceArchive::GetLinkedData(const std::string& prototype) const
{
    auto found = m_LinkedData.find(prototype);
    return found != m_LinkedData.end() ? found->second : nullptr;
}

// Stores a copy, so the caller keeps its own data whatever the result. On false nothing has
// changed in the package.
bool SubstanceArchive::SaveLinkedData(const std::string& prototype, const void* data, size_t size)
{
    // A second binary for one prototype is refused: overwriting the entry would lose the first
    // block, which a handle may still use.
    if (HasLinkedData(prototype))
    {
        VORTA_WARNING("Trying to save linked substance data to a package that already has it");
        return false;
    }
    void* copy = AllocateSubstanceBlock(size);
    if (copy == nullptr)
    {
        VORTA_WARNING("Could not allocate memory for a Substance package linked data");
        return false;
    }
    // With no bytes to copy, `data` may be null, which memcpy does not allow even for a size of 0.
    if (size != 0)
        std::memcpy(copy, data, size);
    m_LinkedData[prototype] = static_cast<uint8_t*>(copy);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Linking

namespace
{
// The material the linker's renumbering reports apply to: one per thread, since the worker and a
// thread re-linking one material may pack at the same time (the kit reports on the calling
// thread, inside the call that adds a package).
thread_local ProceduralMaterial* t_PackedMaterial = nullptr;

// The kit format code of a texture format.
int KitFormatOf(int textureFormat)
{
    // Formats not listed are treated as RGBA8. ShuffleOutputs passes what GetOutputTextureFormat
    // gives, so from there only the PVRTC case and the default are reached.
    switch (textureFormat)
    {
    case kTexFormatDXT5:
        return 17;
    case kTexFormatPVRTC_RGBA4:
        return ISubstanceKit::kFormatPVRTC4;
    case kTexFormatETC_RGB4:
        return 11;
    default:
        return ISubstanceKit::kFormatRGBA8;
    }
}

// Such an input is written into the binary as a constant by FixSizeAndSeed. The handle may then no
// longer list it, and ShareHandle accepts that.
bool IsFixedByBinary(const ProceduralMaterial& material, const SubstanceInput& input)
{
    return material.HasFlag(ProceduralMaterial::kFlagFixedSizeAndSeed) &&
           (input.name == "$outputsize" || input.name == "$randomseed");
}

// The flag outlasts the batch: AddToLinker skips a material that carries it.
void MarkInvalid(ProceduralMaterial& material)
{
    material.SetFlags(material.GetFlags() | ProceduralMaterial::kFlagInvalid);
}

void MarkEveryInvalid(const std::vector<ProceduralMaterial*>& materials)
{
    for (ProceduralMaterial* material : materials)
        MarkInvalid(*material);
}

// A linker context and its linker, released together.
class LinkerSession
{
public:
    explicit LinkerSession(ISubstanceKit* kit) : m_Kit(kit) {}
    // The linker is released before the context it was created from. Either may be null when
    // Create stopped halfway.
    ~LinkerSession()
    {
        if (m_Linker != nullptr)
            m_Kit->ReleaseLinker(m_Linker);
        if (m_Context != nullptr)
            m_Kit->ReleaseLinkerContext(m_Context);
    }
    // A copy would release the same linker and context a second time.
    LinkerSession(const LinkerSession&) = delete;
    LinkerSession& operator=(const LinkerSession&) = delete;

    // A null kit gives false, so a session may be built before the kit is checked. Whatever was
    // created before a failure stays in the members for the destructor to release.
    bool Create(ISubstanceKit::LinkerUidChangedFunction renumbered)
    {
        if (m_Kit == nullptr || m_Kit->CreateLinkerContext(&m_Context, ISubstanceKit::kLinkerVersion, ISubstanceKit::kLinkerPlatform) != 0)
            return false;
        // The callback belongs to the context and is set before the linker is created from it.
        if (renumbered != nullptr && m_Kit->SetLinkerCallback(m_Context, ISubstanceKit::kCallbackLinkerUidChanged, renumbered) != 0)
            return false;
        return m_Kit->CreateLinker(&m_Linker, m_Context) == 0;
    }
    SubstanceLinker* Get() const { return m_Linker; }

private:
    ISubstanceKit* m_Kit;
    SubstanceLinkerContext* m_Context = nullptr;
    SubstanceLinker* m_Linker = nullptr;
};

bool PushPackage(ISubstanceKit* kit, SubstanceLinker* linker, const SubstanceArchive& package)
{
    const std::vector<uint8_t>& bytes = package.GetPackageData();
    // The kit's calls report success as 0, here and in the rest of the linking code.
    return kit->PushAssemblyMemory(linker, bytes.data(), bytes.size()) == 0;
}

// Learns the kit identifiers of a material whose inputs were stored without them: the package is
// linked alone, and each input's description at its stored index names it.
bool LearnInputIdentifiers(SubstanceSystem& system, ProceduralMaterial& material, SubstanceArchive& package)
{
    ISubstanceKit* kit = system.GetKit();
    // A session apart from the batch, without the renumbering callback: t_PackedMaterial is
    // already set at this point, and reports from this trial link would otherwise change the
    // material's linked identifiers.
    LinkerSession session(kit);
    const void* linked = nullptr;
    size_t size = 0;
    if (!session.Create(nullptr) || !PushPackage(kit, session.Get(), package) || kit->Link(session.Get(), &linked, &size) != 0)
        return false;
    SubstanceHandle* handle = nullptr;
    // The binary comes from this session's linker, which lives until the function returns and so
    // outlasts the handle.
    if (kit->CreateHandle(&handle, system.GetContext(), linked, size, 0) != 0)
        return false;
    for (SubstanceInput& input : material.GetInputs())
    {
        SubstanceInputDesc description;
        // An input the kit cannot describe keeps the identifier it had, and the remaining inputs
        // are still looked up.
        if (kit->GetInputDesc(handle, input.internalIndex, &description) == 0)
            input.internalIdentifier = description.inputId;
    }
    kit->ReleaseHandle(handle);
    return true;
}

// Fixes "$outputsize" and "$randomseed" inside the binary; stops at the first the linker refuses.
void FixSizeAndSeed(ISubstanceKit* kit, SubstanceLinker* linker, ProceduralMaterial& material)
{
    for (const SubstanceInput& input : material.GetInputs())
    {
        if (!IsFixedByBinary(material, input))
            continue;
        int32_t values[4];
        for (int i = 0; i < 4; ++i)
            values[i] = SubstanceScalarToInteger(input.value.scalar[i]);
        // The constant is addressed by the linked identifier, so this has to run after the package
        // was added and any renumbering was reported.
        if (kit->SetConstantInput(linker, input.linkedIdentifier, values) != 0)
            return;
    }
}

// Adds every material that can be linked to the batch linker: its package (once per prototype),
// its formatted outputs and its fixed inputs. Invalid materials are skipped; a failing one is
// marked invalid and left out.
std::vector<ProceduralMaterial*> AddToLinker(SubstanceSystem& system, SubstanceLinker* linker,
                                             const std::vector<ProceduralMaterial*>& materials)
{
    ISubstanceKit* kit = system.GetKit();
    std::vector<ProceduralMaterial*> packed;
    for (ProceduralMaterial* material : materials)
    {
        if (material->IsInvalid())
            continue;
        SubstanceArchive* package = material->GetResolvedPackage();
        if (package == nullptr)
        {
            MarkInvalid(*material);
            continue;
        }
        // Must be set before the package is pushed, since the reports arrive inside that call.
        t_PackedMaterial = material;
        for (ProceduralTexture* texture : material->GetLoadedTextures())
        {
            // Drops what an earlier link left behind. The identifiers start out as the package has
            // them, and the reports then overwrite those that the linker had to change.
            if (texture != nullptr)
                texture->SetLinkedIdentifier(texture->GetOutputIdentifier());
        }
        std::vector<SubstanceInput>& inputs = material->GetInputs();
        // The first input stands for all of them: a zero identifier there means that the inputs
        // were stored without any.
        if (!inputs.empty() && inputs.front().internalIdentifier == 0 && !LearnInputIdentifiers(system, *material, *package))
        {
            VORTA_ERROR_OBJECT(material->GetInstanceID(), "Failed to initialize substance linker");
            MarkInvalid(*material);
            continue;
        }
        // Comes after the identifiers may have been learned and before the push, so that a
        // reported renumbering is not overwritten.
        for (SubstanceInput& input : inputs)
            input.linkedIdentifier = input.internalIdentifier;
        const std::string& prototype = material->GetPrototypeName();
        // Each further material of one prototype needs its own copy of the graphs.
        if (!package->IsAdded() || package->GetAddedNames().count(prototype) != 0)
        {
            // For three materials with prototypes A, B and A from one package, the first pushes
            // it, the second uses the graphs already added, and the third pushes it again because
            // A is taken.
            if (!PushPackage(kit, linker, *package))
            {
                VORTA_ERROR_OBJECT(material->GetInstanceID(), "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)");
                MarkInvalid(*material);
                continue;
            }
            package->SetAdded(true);
        }
        package->GetAddedNames().insert(prototype);
        // Needs the identifiers as they stand after the push, because it asks the linker for
        // formatted versions of exactly those outputs.
        if (!ShuffleOutputs(linker, *material))
        {
            VORTA_ERROR_OBJECT(material->GetInstanceID(), "Failed to pack substance (ShuffleOutputs)");
            MarkInvalid(*material);
            continue;
        }
        if (material->HasFlag(ProceduralMaterial::kFlagFixedSizeAndSeed))
            FixSizeAndSeed(kit, linker, *material);
        packed.push_back(material);
    }
    // Later reports, such as any made during the final link, then find no material and change
    // nothing.
    t_PackedMaterial = nullptr;
    return packed;
}

// Selects the graph outputs of the packed materials, last material first; a material whose
// outputs cannot be selected is dropped. False when the selection cannot start.
bool SelectOutputs(ISubstanceKit* kit, SubstanceLinker* linker, std::vector<ProceduralMaterial*>& packed)
{
    if (kit->SelectOutputs(linker, 2, 0) != 0)
    {
        VORTA_ERROR("Failed to pack substances (substanceLinkerHandleSelectOutputs)");
        MarkEveryInvalid(packed);
        packed.clear();
        return false;
    }
    // Going backwards keeps the erase below harmless: dropping index 2 of four moves only index 3,
    // which has been dealt with, and the loop goes on at index 1.
    for (size_t i = packed.size(); i-- > 0;)
    {
        ProceduralMaterial* material = packed[i];
        for (ProceduralTexture* texture : material->GetLoadedTextures())
        {
            if (texture == nullptr)
                continue;
            // This is the identifier ShuffleOutputs saved before formatting, not the one the
            // linker returned for the formatted output.
            if (kit->SelectOutputs(linker, 1, texture->GetUnlinkedIdentifier()) != 0)
            {
                VORTA_ERROR_OBJECT(material->GetInstanceID(), "Failed to pack substance (Substance_Linker_Select_Select)");
                MarkInvalid(*material);
                // The list may end up empty while the function still returns true, so the caller
                // has to test it again.
                packed.erase(packed.begin() + std::ptrdiff_t(i));
                break;
            }
        }
    }
    return true;
}

// The binary the handle is made from: the package's kept one, a kept copy of a new link, or a
// private copy the record owns. Null (materials marked invalid) on failure.
const void* ObtainLinkedData(ISubstanceKit* kit, SubstanceLinker* linker, std::vector<ProceduralMaterial*>& packed,
                             SubstanceHandleRecord& record, size_t& size)
{
    // `packed` must not be empty. The package cannot be null here, since AddToLinker leaves out
    // materials without one.
    ProceduralMaterial& first = *packed.front();
    SubstanceArchive& package = *first.GetResolvedPackage();
    const std::string& prototype = first.GetPrototypeName();
    // Only a batch of one can use a kept binary: one linked from several materials holds more than
    // the prototype it would be stored under.
    const bool keeps = packed.size() == 1 && first.HasFlag(ProceduralMaterial::kFlagKeepLinkedData);
    size = 0;
    if (keeps && package.HasLinkedData(prototype))
        return package.GetLinkedData(prototype);
    const void* linked = nullptr;
    size_t linkedSize = 0;
    if (kit->Link(linker, &linked, &linkedSize) != 0)
    {
        VORTA_ERROR_OBJECT(first.GetInstanceID(), "Failed to pack substances (substanceLinkerHandleLink)");
        MarkEveryInvalid(packed);
        return nullptr;
    }
    size = linkedSize;
    if (keeps)
    {
        // If the package cannot store the binary, the code carries on with a private copy, so the
        // material still gets its handle.
        if (package.SaveLinkedData(prototype, linked, linkedSize))
            return package.GetLinkedData(prototype);
        VORTA_WARNING("Failed to save SBSBIN data for material %s", first.GetName());
    }
    // The linker's result cannot be used directly, because the linker is released at the end of
    // the batch while the handle and its binary live on.
    void* copy = AllocateSubstanceBlock(linkedSize);
    if (copy == nullptr)
    {
        VORTA_ERROR("Could not allocate memory for Substance linked data");
        MarkEveryInvalid(packed);
        return nullptr;
    }
    std::memcpy(copy, linked, linkedSize);
    // Tells whoever frees the record that the block is its own. A binary kept by the package
    // leaves this unset and must not be freed with the record.
    record.ownsLinkedData = true;
    return copy;
}

// The index of the handle's first input description of that identifier, or -1.
int64_t FindInputIndex(ISubstanceKit* kit, SubstanceHandle* handle, uint32_t identifier)
{
    SubstanceInputDesc description;
    // The kit gives no count here, so the walk ends at the first index it refuses. The signed
    // 64-bit result keeps -1 apart from every 32-bit index.
    for (uint32_t index = 0; kit->GetInputDesc(handle, index, &description) == 0; ++index)
    {
        if (description.inputId == identifier)
            return index;
    }
    return -1;
}

// Gives the record to every packed material whose inputs all map to the handle.
void ShareHandle(ISubstanceKit* kit, SubstanceHandleRecord* record, const std::vector<ProceduralMaterial*>& packed)
{
    for (ProceduralMaterial* material : packed)
    {
        bool mapped = true;
        for (SubstanceInput& input : material->GetInputs())
        {
            const int64_t index = FindInputIndex(kit, record->handle, input.linkedIdentifier);
            // A missing input gets index 0xFFFFFFFF, the unsigned form of -1. That is accepted
            // only for a size or seed fixed in the binary; for any other input the material is
            // refused.
            input.internalIndex = uint32_t(index);
            if (index < 0 && !IsFixedByBinary(*material, input))
                mapped = false;
        }
        if (!mapped)
        {
            VORTA_ERROR_OBJECT(material->GetInstanceID(), "Failed to pack substances (SubstanceInputDesc)");
            MarkInvalid(*material);
            continue;
        }
        material->SetHandleRecord(record);
        // One count for each material that holds the record. LinkPacked reads the total to learn
        // whether anyone took it.
        ++record->referenceCount;
    }
}

// Every failure after the allocation ends at the reference count test at the bottom, which frees
// the record unless at least one material holds it.
void LinkPacked(SubstanceSystem& system, SubstanceLinker* linker, std::vector<ProceduralMaterial*>& packed)
{
    ISubstanceKit* kit = system.GetKit();
    void* block = AllocateSubstanceBlock(sizeof(SubstanceHandleRecord));
    if (block == nullptr)
    {
        VORTA_ERROR("Could not allocate memory for Substance data (PackSubstances)");
        MarkEveryInvalid(packed);
        return;
    }
    // The block is raw memory, so the constructor has to run before any field is read.
    SubstanceHandleRecord* record = new (block) SubstanceHandleRecord();
    size_t size = 0;
    record->linkedData = ObtainLinkedData(kit, linker, packed, *record, size);
    if (record->linkedData != nullptr)
    {
        if (kit->CreateHandle(&record->handle, system.GetContext(), record->linkedData, size, 0) != 0)
        {
            // Keeps the cleanup below from releasing a handle that was never properly created.
            record->handle = nullptr;
            VORTA_ERROR_OBJECT(packed.front()->GetInstanceID(), "Failed to pack substances (substanceHandleInit)");
            MarkEveryInvalid(packed);
        }
        else
            ShareHandle(kit, record, packed);
    }
    if (record->referenceCount != 0)
        return;
    // The handle goes before the binary it was made from, and the record that points to both goes
    // last.
    if (record->handle != nullptr)
        kit->ReleaseHandle(record->handle);
    if (record->ownsLinkedData)
        VORTA_FREE(kMemSubstance, const_cast<void*>(record->linkedData));
    VORTA_FREE(kMemSubstance, record);
}
} // namespace

void PackSubstances(std::vector<ProceduralMaterial*>& materials)
{
    if (materials.empty())
        return;
    SubstanceSystem* system = SubstanceSystem::Get();
    ISubstanceKit* kit = system != nullptr ? system->GetKit() : nullptr;
    {
        // The inner block ends the session, and with it the linker and its context, before the
        // packages are reset.
        LinkerSession session(kit);
        if (system == nullptr || system->GetContext() == nullptr || !session.Create(OnLinkerUidChanged))
        {
            VORTA_ERROR("Failed to initialize substance linker");
            MarkEveryInvalid(materials);
        }
        else
        {
            std::vector<ProceduralMaterial*> packed = AddToLinker(*system, session.Get(), materials);
            // The list is tested twice because SelectOutputs can drop the last material, and
            // LinkPacked takes the first one without asking.
            if (!packed.empty() && SelectOutputs(kit, session.Get(), packed) && !packed.empty())
                LinkPacked(*system, session.Get(), packed);
        }
    }
    // Whatever happened, the next batch starts with every package not added.
    for (ProceduralMaterial* material : materials)
    {
        // Covers skipped and failed materials too. A package left marked as added would not be
        // pushed into the next batch's new linker, and its outputs would be missing there.
        if (SubstanceArchive* package = material->GetResolvedPackage())
        {
            package->SetAdded(false);
            package->GetAddedNames().clear();
        }
    }
}

// Asks the linker for a formatted version of each loaded texture's output, with the channels
// arranged for the texture's usage. On false, earlier textures already carry their new
// identifiers, so the caller has to leave the material out.
bool ShuffleOutputs(SubstanceLinker* linker, ProceduralMaterial& material)
{
    SubstanceSystem* system = SubstanceSystem::Get();
    ISubstanceKit* kit = system != nullptr ? system->GetKit() : nullptr;
    if (kit == nullptr)
        return false;
    const std::vector<ProceduralTexture*>& textures = material.GetLoadedTextures();
    for (ProceduralTexture* texture : textures)
    {
        if (texture == nullptr)
            continue;
        // Saved because the linked identifier is replaced further down, while SelectOutputs still
        // needs the one from before.
        texture->SetUnlinkedIdentifier(texture->GetLinkedIdentifier());
        texture->SetFlags(texture->GetFlags() & ~ProceduralTexture::kFlagAlteredByInput);
        const uint32_t self = texture->GetLinkedIdentifier();
        SubstanceChannelMapping mapping;
        const ProceduralTexture* alphaTexture = nullptr;
        auto set = [&](int channel, uint32_t source, uint32_t sourceChannel, float low, float high) {
            mapping.channels[channel].output = source;
            mapping.channels[channel].channel = sourceChannel;
            mapping.channels[channel].levels[0] = low;
            mapping.channels[channel].levels[1] = high;
        };
        switch (texture->GetUsageMode())
        {
        case 3:
            // The three colour channels all read source channel 1 with the level range reversed,
            // and alpha reads source channel 0 unchanged.
            for (int channel = 0; channel < 3; ++channel)
                set(channel, self, 1, 1.0F, 0.0F);
            set(3, self, 0, 0.0F, 1.0F);
            mapping.levelsApply = 1;
            break;
        case 4:
            set(0, self, 0, 0.0F, 1.0F);
            set(1, self, 1, 1.0F, 0.0F);
            set(2, self, 2, 0.0F, 1.0F);
            set(3, self, 3, 0.0F, 1.0F);
            // The mapping above keeps every channel in its place and reverses the levels of
            // channel 1 only.
            mapping.levelsApply = 1;
            break;
        default:
            for (int channel = 0; channel < 3; ++channel)
                set(channel, self, uint32_t(channel), 0.0F, 1.0F);
            set(3, self, texture->GetType() == 5 ? 0 : 3, 0.0F, 1.0F);
            // An alpha source of 0 leaves the texture its own alpha. Any other value is a texture
            // type, and the first loaded texture of that type supplies alpha from its channel 0;
            // if there is none, the mapping set above stands.
            if (texture->GetAlphaSource() != 0)
            {
                for (const ProceduralTexture* other : textures)
                {
                    if (other != nullptr && other->GetType() == texture->GetAlphaSource())
                    {
                        alphaTexture = other;
                        set(3, other->GetLinkedIdentifier(), 0, 0.0F, 1.0F);
                        break;
                    }
                }
            }
            break;
        }
        uint32_t formatted = 0;
        if (kit->SetOutputFormat(linker, &formatted, KitFormatOf(texture->GetOutputTextureFormat()), 0, 2, &mapping) != 0)
            return false;
        // From here on the texture is known by its formatted output. Only the low half of the
        // stored UID changes, so the output identifier used below still matches the package.
        texture->SetLinkedIdentifier(formatted);
        for (SubstanceInput& input : material.GetInputs())
        {
            if (input.alteredTexturesUID.count(texture->GetOutputIdentifier()) != 0)
                texture->SetFlags(texture->GetFlags() | ProceduralTexture::kFlagAlteredByInput);
            // An input that changes the alpha source changes this texture as well. If an input
            // lists only texture 7, and texture 5 takes its alpha from 7, then 5 is added to that
            // input's list and flagged.
            if (alphaTexture != nullptr && input.alteredTexturesUID.count(alphaTexture->GetOutputIdentifier()) != 0)
            {
                input.alteredTexturesUID.insert(texture->GetOutputIdentifier());
                texture->SetFlags(texture->GetFlags() | ProceduralTexture::kFlagAlteredByInput);
            }
        }
    }
    return true;
}

// Matches on the identifiers from the package, never on linked ones, so a report still finds its
// target after an earlier renumbering. An identifier that no texture or input has is ignored.
void OnLinkerUidChanged(int kind, uint32_t oldId, uint32_t newId)
{
    ProceduralMaterial* material = t_PackedMaterial;
    if (material == nullptr)
        return;
    if (kind == ISubstanceKit::kRenumberedOutput)
    {
        for (ProceduralTexture* texture : material->GetLoadedTextures())
        {
            if (texture != nullptr && texture->GetOutputIdentifier() == oldId)
            {
                // Rewrites the low 32 bits only: a UID of 0x0000000500000005 with the new
                // identifier 9 becomes 0x0000000500000009, and the output identifier stays 5.
                texture->SetLinkedIdentifier(newId);
                return;
            }
        }
    }
    else if (kind == ISubstanceKit::kRenumberedInput)
    {
        for (SubstanceInput& input : material->GetInputs())
        {
            if (input.internalIdentifier == oldId)
            {
                input.linkedIdentifier = newId;
                return;
            }
        }
    }
}
