// The worker's side of a procedural material: applying queued input values and turning one
// generation request into one job of the procedural texture kit.
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/GraphicsDevice/BlitSurface.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
bool IsFixedInput(const std::string& name)
{
    return name == "$outputsize" || name == "$randomseed";
}

// The engine format an image input's kit format is handed over in, and the channels of its
// 16-bit form (0: handed over as 8 bits a channel). The kit's block-compressed formats (1, 9
// and 17) are not among them: the image an input is read into holds plain pixels only.
struct ImageInputFormat
{
    int kitFormat;
    int textureFormat;
    int wideChannels;
};
constexpr ImageInputFormat kImageInputFormats[] = {
    {0, kTexFormatRGBA32, 0},  {8, kTexFormatRGB24, 0},  {12, kTexFormatAlpha8, 0},
    {16, kTexFormatRGBA32, 4}, {24, kTexFormatRGB24, 3},
};

const ImageInputFormat* FindImageInputFormat(int kitFormat)
{
    for (const ImageInputFormat& format : kImageInputFormats)
        if (format.kitFormat == kitFormat)
            return &format;
    return nullptr;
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

Mutex& ProceduralMaterial::GetInputFlagsMutex()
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
    {
        Mutex::AutoLock flagsLock(GetInputFlagsMutex());
        input->flags |= SubstanceInput::kChanged;
    }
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

void ProceduralMaterial::SetHandleRecord(SubstanceHandleRecord* record)
{
    SubstanceSystem* system = SubstanceSystem::Get();
    if (system == nullptr)
    {
        m_HandleRecord = record;
        return;
    }
    Mutex::AutoLock lock(system->GetBudgetMutex());
    m_HandleRecord = record;
}

void ProceduralMaterial::ReleaseSubstanceHandle()
{
    SubstanceSystem* system = SubstanceSystem::Get();
    // The record leaves the material, and its count drops, under the budget mutex; the last
    // holder frees it once no reader can reach it.
    SubstanceHandleRecord* last = nullptr;
    if (system != nullptr)
        system->GetBudgetMutex().Lock();
    if (m_HandleRecord != nullptr)
    {
        if (m_HandleRecord->referenceCount <= 1)
            last = m_HandleRecord;
        else
            --m_HandleRecord->referenceCount;
    }
    m_HandleRecord = nullptr;
    if (system != nullptr)
        system->GetBudgetMutex().Unlock();
    if (last != nullptr)
    {
        if (last->handle != nullptr && system != nullptr && system->GetKit() != nullptr)
            system->GetKit()->ReleaseHandle(last->handle);
        // The record notes whether the binary is a private copy; a kept one belongs to the
        // package.
        if (last->ownsLinkedData && last->linkedData != nullptr)
            VORTA_FREE(kMemSubstance, const_cast<void*>(last->linkedData));
        VORTA_FREE(kMemSubstance, last);
    }
    Mutex::AutoLock flagsLock(GetInputFlagsMutex());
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
        // Scripts set and clear the cache bit of the same flags on the main thread: they are
        // read and written here under the flags mutex, never across a call into the kit.
        uint32_t flags = 0;
        {
            Mutex::AutoLock lock(GetInputFlagsMutex());
            flags = input.flags;
            if (pass != 0)
                input.flags &= ~(SubstanceInput::kChanged | SubstanceInput::kReapply);
        }
        if (pass == 0)
        {
            if ((flags & (SubstanceInput::kChanged | SubstanceInput::kReapply)) == 0)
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
        if ((flags & (SubstanceInput::kChanged | SubstanceInput::kCached)) != 0)
        {
            if ((flags & SubstanceInput::kNeverSentAsHint) == 0 &&
                kit->SetInput(handle, ISubstanceKit::kInputHint, input.internalIndex, input.internalType, nullptr, 0) != 0)
                VORTA_ERROR_OBJECT(GetInstanceID(), "Failed to apply substance input as hint");
            changed = true;
        }
        if ((flags & SubstanceInput::kReapply) != 0)
            changed = true;
    }
}

void ProceduralMaterial::ApplyOutputs(const std::vector<ProceduralTexture*>& textures, int pass, bool& changed,
                                      std::set<uint32_t>& regenerate, const std::set<uint32_t>& cached)
{
    SubstanceSystem* system = SubstanceSystem::Get();
    if (pass == 0)
    {
        // A texture showing the placeholder has received no pixels either, though the device
        // holds its one pixel: without this a material whose every input its binary fixes would
        // never generate.
        for (ProceduralTexture* texture : textures)
        {
            if (texture != nullptr &&
                (texture->GetDataWidth() == 0 || texture->GetState() == ProceduralTexture::kStatePlaceholder))
            {
                regenerate.insert(texture->GetOutputIdentifier());
                changed = true;
            }
        }
    }
    std::map<uint32_t, ProceduralTexture*>& outputMap = system->GetOutputMap();
    outputMap.clear();
    std::vector<uint32_t> list;
    for (ProceduralTexture* texture : textures)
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
    // The list as it was when the request became current: a texture destroyed since is still
    // alive (its destruction waits for this computation), and the material's own list may be
    // changing meanwhile.
    const std::vector<ProceduralTexture*>& textures = request.textures;
    std::set<uint32_t> cached;
    if (LoadFromCache(textures, cached, request.outputs))
        return true;
    std::set<uint32_t> regenerate;
    bool changed = false;
    ApplyInputs(0, changed, regenerate);
    if (HasFlag(kFlagReadable))
    {
        for (ProceduralTexture* texture : textures)
        {
            if (texture != nullptr)
                regenerate.insert(texture->GetOutputIdentifier());
        }
    }
    ApplyOutputs(textures, 0, changed, regenerate, cached);
    ApplyInputs(1, changed, regenerate);
    ApplyOutputs(textures, 1, changed, regenerate, cached);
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

void SubstanceTextureInput::BufferFree::operator()(uint16_t* pixels) const
{
    VORTA_FREE(kMemSubstance, pixels);
}

void ProceduralMaterial::ApplyTextureInput(uint32_t inputIndex, SubstanceTextureInputDesc* descriptor)
{
    const SubstanceInput* input = nullptr;
    size_t k = 0;
    for (const SubstanceInput& candidate : m_Inputs)
    {
        if (candidate.internalIndex == inputIndex)
        {
            input = &candidate;
            break;
        }
        if (candidate.internalType == SubstanceInput::kInternalImage)
            ++k;
    }
    if (input == nullptr || input->internalType != SubstanceInput::kInternalImage || descriptor == nullptr ||
        k >= m_TextureInputs.size())
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Failed to push Substance texture input");
        return;
    }
    const ImageInputFormat* format = FindImageInputFormat(descriptor->requestedFormat);
    if (format == nullptr)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Failed to push Substance texture input : unsupported format");
        return;
    }
    // The kit's request decides what is allocated: never more than the largest texture.
    const uint64_t width = descriptor->requestedWidth;
    const uint64_t height = descriptor->requestedHeight;
    const uint64_t largest = uint64_t(std::max(GetGraphicsCaps().maxTextureSize, 1));
    if (width == 0 || height == 0 || width > largest || height > largest)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(),
                           "Failed to push Substance texture input : %llu x %llu pixels asked for (1 to %llu a side)",
                           static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
                           static_cast<unsigned long long>(largest));
        return;
    }

    SubstanceTextureInput& state = m_TextureInputs[k];
    SubstanceTextureInputDesc& stored = state.descriptor;
    SubstanceOutputData& header = stored.image;
    if (state.image == nullptr)
        state.image = std::make_unique<OwnedPixelImage>();
    if (header.pixels == nullptr || header.width != width || header.height != height ||
        header.format != descriptor->requestedFormat)
    {
        if (descriptor != &stored)
        {
            stored.requestedWidth = descriptor->requestedWidth;
            stored.requestedHeight = descriptor->requestedHeight;
            stored.requestedFormat = descriptor->requestedFormat;
            stored.requestedMips = descriptor->requestedMips;
        }
        header.width = uint16_t(width);
        header.height = uint16_t(height);
        header.format = descriptor->requestedFormat;
        header.kitByte = 0;
        header.mipCount = descriptor->requestedMips;
        state.image->Reformat(int(width), int(height), format->textureFormat, true);
        state.buffer16.reset();
        header.pixels = state.image->GetData();
        if (header.pixels == nullptr)
        {
            VORTA_ERROR_OBJECT(GetInstanceID(), "Could not allocate memory for textureInput.image (ApplyTextureInput)");
            return;
        }
        if (format->wideChannels != 0)
        {
            const uint64_t bytes = width * height * 2 * uint64_t(format->wideChannels);
            void* buffer = MallocWithLabelAndOptions(size_t(bytes), 16, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory,
                                                     __FILE__, __LINE__);
            header.pixels = buffer;
            if (buffer == nullptr)
            {
                VORTA_ERROR_OBJECT(GetInstanceID(), "Could not allocate memory for textureInput.buffer (ApplyTextureInput)");
                return;
            }
            state.buffer16.reset(static_cast<uint16_t*>(buffer));
        }
    }
    FillTextureInput(state);
    if (format->wideChannels != 0)
    {
        // Every 8-bit channel c as c x 257, rows as the image holds them.
        const OwnedPixelImage& image = *state.image;
        const size_t rowValues = size_t(width) * size_t(format->wideChannels);
        uint16_t* out = state.buffer16.get();
        for (int y = 0; image.IsValid() && y < image.GetHeight(); ++y)
        {
            const uint8_t* row = image.GetRowPtr(y);
            for (size_t i = 0; i < rowValues; ++i)
                out[size_t(y) * rowValues + i] = uint16_t(row[i] * 257U);
        }
    }
    if (descriptor != &stored)
        descriptor->image = header;
}

void ProceduralMaterial::FillTextureInput(SubstanceTextureInput& state)
{
    int32_t sourceID = 0;
    {
        Mutex::AutoLock lock(GetInputsMutex());
        sourceID = state.sourceID;
    }
    // Destroys run under the creation lock: a registered source found under it stays until its
    // pixels are read. One the loading thread read (and is done with: until then the source
    // counts as absent) and the main thread has not integrated yet is read under the integration
    // lock, which integration holds while it registers the object or
    // discards it as a second copy of a loaded ID (this thread holds no creation lock then, so the
    // loading order, integration before creation, stays). A log may run a script's log handler
    // (on this thread, when it takes threaded messages): what could not be read is logged after
    // both locks are let go.
    UnreadSource unread;
    LockObjectCreation();
    Texture2D* source = sourceID != 0 ? ObjectCast<Texture2D>(Object::FindLoaded(sourceID)) : nullptr;
    if (source != nullptr || sourceID == 0)
    {
        unread = FillTextureInputFrom(source, *state.image);
        UnlockObjectCreation();
    }
    else
    {
        UnlockObjectCreation();
        auto* files = dynamic_cast<PersistentManager*>(GetPersistentManagerPtr());
        const auto fill = [&](Object& object) {
            unread = FillTextureInputFrom(ObjectCast<Texture2D>(&object), *state.image);
        };
        if (files == nullptr || !files->UseThreadLoadedObject(sourceID, fill))
            FillTextureInputFrom(nullptr, *state.image);
    }
    if (unread.instanceID == 0)
        return;
    VORTA_ERROR_OBJECT(GetInstanceID(), "Incorrect ProceduralMaterial input");
    if (!unread.inRAM)
        VORTA_ERROR_OBJECT(unread.instanceID,
                           "ProceduralMaterial: Unexpected error (Texture input is not in RAM), try a reimport");
    else
        VORTA_ERROR_OBJECT(unread.instanceID,
                           "ProceduralMaterial: Texture input is compressed in undecompressable format, you should "
                           "switch it to RAW, then reimport the material");
}

ProceduralMaterial::UnreadSource ProceduralMaterial::FillTextureInputFrom(Texture2D* source, OwnedPixelImage& image)
{
    constexpr int kEveryChannel = kClearColorChannels | kClearAlphaChannel;
    if (source == nullptr)
    {
        const uint8_t white[4] = {255, 255, 255, 255};
        image.Fill(white, kEveryChannel);
        return {};
    }
    // The main thread owns the source: its writers (SetPixels, Resize, Apply ...) wait while
    // this reads it. A source without pixels is not handed to ExtractImage, which would log.
    UnreadSource unread{source->GetInstanceID(), false};
    {
        Mutex::AutoLock pixels(Texture2D::GetPixelAccessMutex());
        unread.inRAM = source->GetRawImageData() != nullptr;
        // Texture rows start at the bottom; the kit's start at the top.
        if (unread.inRAM && source->ExtractImage(image))
        {
            image.FlipVertical();
            return {};
        }
    }
    const uint8_t red[4] = {255, 0, 0, 255};
    image.Fill(red, kEveryChannel);
    return unread;
}
