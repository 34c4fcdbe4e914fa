#include "Runtime/Procedural/ProceduralMaterial.h"

#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "Runtime/Shading/Shader.h"

#include <algorithm>

ProceduralMaterial::ProceduralMaterial(MemLabelId label, int mode) : Material(label, mode)
{
    if (SubstanceSystem* system = SubstanceSystem::Get())
        m_LoadGeneration = system->GetLoadGeneration();
}

namespace
{
// Materials set up on the loading thread that the main thread has not integrated yet: no
// registry lookup finds them, yet the worker may link and compute them, so a texture being
// destroyed must reach their lists too. Guarded by the texture-lists mutex.
std::vector<ProceduralMaterial*>& ThreadLoadedMaterials()
{
    static std::vector<ProceduralMaterial*> materials;
    return materials;
}

// Visits every material, registered or set up on the loading thread, under the lists lock. A
// material leaves the registry and is freed under the creation lock, so the ones found stay while
// it is held, also when the loading thread destroys a texture or package and the main thread a
// material. Creation, then the lists.
template <class Visit>
void VisitEveryMaterial(Visit visit)
{
    std::vector<Object*> registered;
    LockObjectCreation();
    Object::FindObjectsOfTypeArray(ProceduralMaterial::kClassID, &registered, 0);
    {
        Mutex::AutoLock lock(ProceduralMaterial::GetLoadedTexturesMutex());
        for (Object* material : registered)
            visit(*static_cast<ProceduralMaterial*>(material));
        for (ProceduralMaterial* material : ThreadLoadedMaterials())
            visit(*material);
    }
    UnlockObjectCreation();
}
} // namespace

ProceduralMaterial::~ProceduralMaterial()
{
    LeaveThreadLoadedMaterials();
    if (SubstanceSystem* system = SubstanceSystem::Get())
    {
        // The worker may be computing this material and need the lock to finish.
        const int holds = ReleaseObjectCreationLock();
        system->CancelMaterial(this);
        RetakeObjectCreationLock(holds);
    }
    ReleaseSubstanceHandle();
    m_TextureInputs.clear();
}

Mutex& ProceduralMaterial::GetLoadedTexturesMutex()
{
    static Mutex mutex;
    return mutex;
}

void ProceduralMaterial::ForgetLoadedTexture(const ProceduralTexture* texture)
{
    for (ProceduralTexture*& entry : m_LoadedTextures)
        if (entry == texture)
            entry = nullptr;
}

void ProceduralMaterial::ForgetTextureEverywhere(const ProceduralTexture* texture)
{
    VisitEveryMaterial([texture](ProceduralMaterial& material) { material.ForgetLoadedTexture(texture); });
}

std::vector<ProceduralMaterial*> ProceduralMaterial::ForgetPackageEverywhere(const SubstanceArchive* package)
{
    std::vector<ProceduralMaterial*> holders;
    // A material being integrated is both registered and still among the thread-loaded ones: it
    // is cleared, and listed, once.
    VisitEveryMaterial([&](ProceduralMaterial& material) {
        if (material.m_ResolvedPackage != package)
            return;
        material.m_ResolvedPackage = nullptr;
        holders.push_back(&material);
    });
    return holders;
}

void ProceduralMaterial::PublishLoadedTextures(std::vector<ProceduralTexture*> textures, bool threaded)
{
    {
        Mutex::AutoLock lock(GetLoadedTexturesMutex());
        m_LoadedTextures = std::move(textures);
        if (!threaded)
            return;
        std::vector<ProceduralMaterial*>& materials = ThreadLoadedMaterials();
        if (std::find(materials.begin(), materials.end(), this) == materials.end())
            materials.push_back(this);
    }
    // A registered texture or package the loading thread found may have been destroyed before
    // the material became reachable (its ID is no longer registered then); one destroyed later
    // finds the material among the thread-loaded ones. The registry is asked without the lists
    // lock: nothing takes the creation lock while holding it. Nothing queues the material before
    // this returns.
    auto* files = dynamic_cast<PersistentManager*>(GetPersistentManagerPtr());
    const auto stillThere = [files](int instanceID, const Object* resolved) {
        return Object::FindLoadedLocked(instanceID) == resolved ||
               (files != nullptr && files->FindThreadLoadedObject(instanceID) == resolved);
    };
    SubstanceArchive* package;
    {
        Mutex::AutoLock lock(GetLoadedTexturesMutex());
        package = m_ResolvedPackage;
    }
    if (package != nullptr && !stillThere(m_SubstancePackage.GetInstanceID(), package))
    {
        Mutex::AutoLock lock(GetLoadedTexturesMutex());
        if (m_ResolvedPackage == package)
            m_ResolvedPackage = nullptr;
    }
    const std::vector<int> ids = [&] {
        std::vector<int> result;
        for (const PPtr<ProceduralTexture>& entry : m_Textures)
            result.push_back(entry.GetInstanceID());
        return result;
    }();
    for (size_t i = 0; i < ids.size(); ++i)
    {
        ProceduralTexture* resolved;
        {
            Mutex::AutoLock lock(GetLoadedTexturesMutex());
            resolved = i < m_LoadedTextures.size() ? m_LoadedTextures[i] : nullptr;
        }
        if (resolved == nullptr || stillThere(ids[i], resolved))
            continue;
        Mutex::AutoLock lock(GetLoadedTexturesMutex());
        if (i < m_LoadedTextures.size() && m_LoadedTextures[i] == resolved)
            m_LoadedTextures[i] = nullptr;
    }
}

void ProceduralMaterial::LeaveThreadLoadedMaterials()
{
    Mutex::AutoLock lock(GetLoadedTexturesMutex());
    std::vector<ProceduralMaterial*>& materials = ThreadLoadedMaterials();
    materials.erase(std::remove(materials.begin(), materials.end(), this), materials.end());
}

void ProceduralMaterial::RegisterClass()
{
    if (Object::FindClassInfo(Material::kClassID) == nullptr)
        Material::RegisterClass();
    Object::RegisterClassType(kClassID, Material::kClassID, "ProceduralMaterial", sizeof(ProceduralMaterial),
                              ProduceObject<ProceduralMaterial>, false);
    ::RegisterTransferFunctions<ProceduralMaterial>();
}

void ProceduralMaterial::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
    Material::SetProceduralInstantiate([](const Material& source) -> Material* {
        return Clone(static_cast<const ProceduralMaterial&>(source));
    });
}

namespace
{
template <class T>
T* ResolveForSetup(int instanceID, bool threaded)
{
    if (instanceID == 0)
        return nullptr;
    if (threaded)
    {
        if (Object* registered = Object::FindLoadedLocked(instanceID))
            return ObjectCast<T>(registered);
        // What the loading thread read in this load reaches the registry only when the main
        // thread integrates it: the package and outputs a material names are found there.
        auto* files = dynamic_cast<PersistentManager*>(GetPersistentManagerPtr());
        return files != nullptr ? ObjectCast<T>(files->FindThreadLoadedObject(instanceID)) : nullptr;
    }
    return PPtr<T>(instanceID).Deref();
}
} // namespace

void ProceduralMaterial::SetupSubstance(bool threaded)
{
    if (m_Textures.empty())
    {
        m_Flags |= kFlagInvalid;
        return;
    }
    SubstanceArchive* package = ResolveForSetup<SubstanceArchive>(m_SubstancePackage.GetInstanceID(), threaded);
    {
        Mutex::AutoLock lock(GetLoadedTexturesMutex());
        m_ResolvedPackage = package;
    }
    if (package == nullptr)
    {
        m_SubstancePackage = PPtr<SubstanceArchive>();
        if (m_LoadingBehavior != kBaked)
        {
            m_Flags |= kFlagInvalid;
            return;
        }
    }
    // One image-input state per input of the image type, numbered among those inputs.
    size_t imageInput = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        if (input.internalType != SubstanceInput::kInternalImage)
            continue;
        if (m_TextureInputs.size() <= imageInput)
            m_TextureInputs.resize(imageInput + 1);
        Texture2D* source = ResolveForSetup<Texture2D>(input.value.texture.GetInstanceID(), threaded);
        if (source == nullptr)
            input.value.texture = PPtr<Texture2D>();
        m_TextureInputs[imageInput++].sourceID = source != nullptr ? source->GetInstanceID() : 0;
    }
    std::vector<ProceduralTexture*> loaded(m_Textures.size(), nullptr);
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = ResolveForSetup<ProceduralTexture>(m_Textures[i].GetInstanceID(), threaded);
        if (texture == nullptr)
        {
            m_Textures[i] = PPtr<ProceduralTexture>();
            m_Flags |= kFlagInvalid;
            PublishLoadedTextures(std::move(loaded), threaded);
            return;
        }
        loaded[i] = texture;
        // A registered texture's cached material is the main thread's to write (it fills it in
        // when it first asks for the material); the loading thread gives it only to the
        // textures read with it.
        if (threaded && Object::FindLoadedLocked(m_Textures[i].GetInstanceID()) != nullptr)
            continue;
        if (texture->GetCachedMaterial() == nullptr)
            texture->SetCachedMaterial(this);
    }
    PublishLoadedTextures(std::move(loaded), threaded);
}

void ProceduralMaterial::AwakeAfterLoadThreaded()
{
    Material::AwakeAfterLoadThreaded();
    SetupSubstance(true);
    if (m_LoadingBehavior != kDoNothing && m_LoadingBehavior != kGenerateNotQueuedByLoadingThread && m_LoadingBehavior != kBaked)
    {
        if (SubstanceSystem* system = SubstanceSystem::Get())
            system->QueueForInit(this);
    }
}

void ProceduralMaterial::AwakeAfterLoad(int awakeMode)
{
    Material::AwakeAfterLoad(awakeMode);
    // Integrated: the registry finds the material from now on.
    LeaveThreadLoadedMaterials();
    SubstanceSystem* system = SubstanceSystem::Get();
    if ((awakeMode & 0x2) == 0)
    {
        SetupSubstance(false);
        if (m_LoadingBehavior != kDoNothing && system != nullptr)
            system->QueueRebuild(this);
    }
    if (system != nullptr)
        system->RegisterAnimated(this);
}

ProceduralMaterial* ProceduralMaterial::Clone(const ProceduralMaterial& source)
{
    ProceduralMaterial* clone = CreateObjectFromCode<ProceduralMaterial>();
    if (clone == nullptr)
        return nullptr;
    clone->Reset();
    clone->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    clone->m_SubstancePackage = source.m_SubstancePackage;
    clone->m_PrototypeName = source.m_PrototypeName;
    clone->m_Width = source.m_Width;
    clone->m_Height = source.m_Height;
    clone->m_Textures = source.m_Textures;
    clone->m_AnimationUpdateRate = source.m_AnimationUpdateRate;
    clone->m_Inputs = source.m_Inputs;
    clone->m_Flags = (source.m_Flags & ~kFlagFixedSizeAndSeed) | kFlagKeepLinkedData | kFlagCloned;
    clone->m_LoadingBehavior = source.m_LoadingBehavior;
    clone->SetupSubstance(false);
    // The awake above ran before the flags were copied: an animated source's clone joins the
    // clock here.
    if (SubstanceSystem* system = SubstanceSystem::Get())
        system->RegisterAnimated(clone);
    return clone;
}

void ProceduralMaterial::CloneTextures()
{
    m_Flags &= ~kFlagCloned;
    if (m_LoadingBehavior == kBaked)
        return;
    for (PPtr<ProceduralTexture>& entry : m_Textures)
    {
        ProceduralTexture* source = entry.Deref();
        ProceduralTexture* copy = source != nullptr ? ProceduralTexture::CloneForMaterial(*source, this) : nullptr;
        entry = PPtr<ProceduralTexture>(copy);
    }
    for (SubstanceInput& input : m_Inputs)
        input.flags |= SubstanceInput::kReapply;
    SetupSubstance(false);
    if (m_LoadingBehavior == kDoNothing)
        m_Flags |= kFlagOnDemand;
    if (SubstanceSystem* system = SubstanceSystem::Get())
        system->QueueForInit(this);
}

void ProceduralMaterial::ReloadAll(bool unload, bool upload)
{
    std::vector<int> ids;
    Object::FindObjectsOfType(kClassID, &ids, 0);
    if (ids.empty())
        return;
    std::sort(ids.begin(), ids.end());
    SubstanceSystem* system = SubstanceSystem::Get();
    if (system != nullptr)
        system->WaitForGeneration(nullptr);
    for (int id : ids)
    {
        ProceduralMaterial* material = ObjectCast<ProceduralMaterial>(Object::FindLoaded(id));
        if (material == nullptr)
            continue;
        for (ProceduralTexture* texture : material->m_LoadedTextures)
        {
            if (texture != nullptr)
                texture->ForgetLastUpload();
        }
        if (material->m_LoadingBehavior == kBaked || (unload && !upload))
        {
            for (ProceduralTexture* texture : material->m_LoadedTextures)
            {
                if (texture == nullptr)
                    continue;
                if (unload)
                    texture->UnloadFromGfxDevice(false);
                if (upload)
                    texture->UploadToGfxDevice();
            }
        }
        else
        {
            material->RebuildTextures();
        }
    }
    if (system != nullptr)
    {
        const int usage = system->GetProcessorUsage();
        system->SetProcessorUsage(SubstanceSystem::kUsageAll);
        system->WaitForGeneration(nullptr);
        system->SetProcessorUsage(usage);
    }
}

ProceduralTexture* ProceduralMaterial::GetGeneratedTexture(const std::string& name) const
{
    for (const PPtr<ProceduralTexture>& entry : m_Textures)
    {
        ProceduralTexture* texture = entry.Deref();
        if (texture != nullptr && name == texture->GetName())
            return texture;
    }
    return nullptr;
}

void ProceduralMaterial::AfterRead()
{
    m_Flags &= ~kFlagClearedOnRead;
    for (SubstanceInput& input : m_Inputs)
        input.flags = (input.flags & ~SubstanceInput::kCached) | SubstanceInput::kReapply;
}

SubstanceInput* ProceduralMaterial::FindInput(const std::string& name)
{
    for (SubstanceInput& input : m_Inputs)
    {
        if (input.name == name)
            return &input;
    }
    return nullptr;
}
