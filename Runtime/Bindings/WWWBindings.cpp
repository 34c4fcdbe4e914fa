#include "Runtime/Bindings/InternalCalls.h"
#include "Runtime/Bindings/OwnedNativeRecord.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/WWW.h"
#include "Runtime/Textures/Texture2D.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>

// VortaEngine.WWW. The managed object owns one reference to its native request through its
// first field, m_Ptr; DestroyWWW clears the field before it drops the reference.

namespace
{
using InternalCalls::Add;

constexpr const char* kDisposed = "WWW class has already been disposed.";
constexpr const char* kCachedDataError = "WWWCached data can only be accessed using the assetBundle property!";
constexpr const char* kNoCrossDomainPolicy = "No valid crossdomain policy available to allow access";

WWW* RequestOf(MonoObject* self)
{
    return OwnedNativeRecord<WWW>::Of(self);
}

WWW* RequestOrRaise(MonoObject* self)
{
    WWW* request = RequestOf(self);
    if (request == nullptr)
        RaiseNullReferenceException("%s", kDisposed);
    return request;
}

bool IsCachedRequest(WWW& request)
{
    if (request.GetType() != WWW::kCachedRequest)
        return false;
    VORTA_ERROR("%s", kCachedDataError);
    return true;
}

// A request as the audio front end reads a download: it holds one reference on the request for
// as long as the clip keeps it.
class RequestAudioDownload final : public AudioDownload
{
public:
    explicit RequestAudioDownload(WWW& request) : m_Request(request) { m_Request.AddRef(); }

    void Retain() override { m_Count.fetch_add(1, std::memory_order_acq_rel); }
    void Release() override
    {
        if (m_Count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    std::string GetURL() override { return m_Request.GetUrl(); }
    void LockData() override { m_Request.LockPartialData(); }
    void UnlockData() override { m_Request.UnlockPartialData(); }
    const uint8_t* GetData() override { return m_Request.GetPartialData(); }
    size_t GetReceivedBytes() override { return m_Request.GetPartialSize(); }
    float GetProgress() override { return m_Request.GetProgress(); }
    void SetAudioClip(AudioClip*) override {}

private:
    ~RequestAudioDownload() override { m_Request.Release(); }

    WWW& m_Request;
    std::atomic<int> m_Count{1};
};

MonoObject* ClipFromDownload(WWW& request, bool ogg, bool threeD, bool stream, int type)
{
    IAudio* audio = GetIAudio();
    auto* download = new RequestAudioDownload(request);
    Object* clip = ogg ? audio->CreateOggVorbisClipFromDownload(download)
                       : audio->CreateAudioClipFromDownload(download, threeD, stream ? 1 : 0, type);
    download->Release();
    return clip != nullptr ? GetManagedWrapperForObject(clip) : nullptr;
}

WWWHeaders HeadersFrom(MonoArray* pairs)
{
    WWWHeaders headers;
    if (pairs == nullptr)
        return headers;
    const size_t count = GetScriptingArrayLengthNoCheck(pairs);
    // A last name without its value is left out; a name given twice keeps its later value.
    for (size_t i = 0; i + 1 < count; i += 2)
    {
        MonoString* name = mono_array_get(pairs, MonoString*, i);
        MonoString* value = mono_array_get(pairs, MonoString*, i + 1);
        headers[ScriptingStringToUTF8(name)] = ScriptingStringToUTF8(value);
    }
    return headers;
}

MonoArray* NewByteArray(const uint8_t* bytes, size_t size)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_byte_class(), size);
    if (array != nullptr && size > 0 && bytes != nullptr)
        std::memcpy(mono_array_addr_with_size(array, 1, 0), bytes, size);
    return array;
}

void WWW_CtorInternal(MonoObject* self, MonoString* url, int version, uint32_t crc)
{
    WWW* request = WWW::CreateCached(ScriptingStringToUTF8(url).c_str(), version, crc);
    OwnedNativeRecord<WWW>::Set(self, request);
}

void WWW_DestroyWWW(MonoObject* self, MonoBoolean cancel)
{
    WWW* request = RequestOf(self);
    if (request == nullptr)
        return;
    OwnedNativeRecord<WWW>::Set(self, nullptr);
    if (cancel)
        request->Cancel();
    request->Release();
}

void WWW_InitWWW(MonoObject* self, MonoString* url, MonoArray* postData, MonoArray* headerPairs)
{
    const std::string address = ScriptingStringToUTF8(url);
    const size_t length = postData != nullptr ? GetScriptingArrayLengthNoCheck(postData) : 0;
    const void* body = length > 0 ? GetScriptingArrayElementAddress(postData, 0, 1) : nullptr;
    const int bodyLength = postData != nullptr ? static_cast<int>(length) : -1;
    if (postData != nullptr && length > static_cast<size_t>(INT32_MAX))
    {
        RaiseArgumentException("WWW: a post body of %zu bytes is too large.", length);
        return;
    }
    WWW* request = WWW::Create(address.c_str(), body, bodyLength, HeadersFrom(headerPairs), false, false, 0, 0);
    OwnedNativeRecord<WWW>::Set(self, request);
}

MonoBoolean WWW_enforceWebSecurityRestrictions()
{
    return 0;
}

MonoString* WWW_get_responseHeadersString(MonoObject* self)
{
    WWW* request = RequestOrRaise(self);
    return request != nullptr ? NewScriptingStringFromStdString(request->GetResponseHeaders()) : nullptr;
}

MonoArray* WWW_get_bytes(MonoObject* self)
{
    WWW* request = RequestOrRaise(self);
    if (request == nullptr || IsCachedRequest(*request))
        return nullptr;
    if (!request->HasCrossDomainPolicy())
    {
        RaiseSecurityException("%s", kNoCrossDomainPolicy);
        return nullptr;
    }
    if (!request->IsDownloadFinished())
        return NewByteArray(nullptr, 0);
    return NewByteArray(request->GetData(), request->GetData() != nullptr ? request->GetSize() : 0);
}

int WWW_get_size(MonoObject* self)
{
    WWW* request = RequestOrRaise(self);
    return request != nullptr && request->IsDownloadFinished() ? static_cast<int>(request->GetSize()) : 0;
}

MonoString* WWW_get_error(MonoObject* self)
{
    WWW* request = RequestOrRaise(self);
    const char* error = request != nullptr ? request->GetError() : nullptr;
    return error != nullptr ? NewScriptingString(error) : nullptr;
}

MonoObject* WWW_GetTexture(MonoObject* self, MonoBoolean markNonReadable)
{
    WWW* request = RequestOrRaise(self);
    if (request == nullptr || IsCachedRequest(*request))
        return nullptr;
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(4);
    if (!request->IsDownloadFinished())
        LoadImageIntoTexture2D(*texture, nullptr, 0, false, false);
    else
        LoadImageIntoTexture2D(*texture, request->GetData(), request->GetSize(), false, markNonReadable != 0);
    return GetManagedWrapperForObject(texture);
}

MonoObject* WWW_GetAudioClip(MonoObject* self, MonoBoolean threeD, MonoBoolean stream, int type)
{
    if (GetIAudio() == nullptr)
        return nullptr;
    WWW* request = RequestOrRaise(self);
    if (request == nullptr || IsCachedRequest(*request))
        return nullptr;
    return ClipFromDownload(*request, false, threeD != 0, stream != 0, type);
}

void WWW_LoadImageIntoTexture(MonoObject* self, MonoObject* texture)
{
    WWW* request = RequestOrRaise(self);
    if (request == nullptr || IsCachedRequest(*request) || !request->IsDownloadFinished())
        return;
    if (Texture2D* native = ScriptingObjectToNativeOrRaise<Texture2D>(&texture))
        LoadImageIntoTexture2D(*native, request->GetData(), request->GetSize(),
                               WantsCompressionOnLoad(native->GetTextureFormat()), false);
}

MonoBoolean WWW_get_isDone(MonoObject* self)
{
    WWW* request = RequestOrRaise(self);
    return request != nullptr && request->IsDone() ? 1 : 0;
}

MonoString* WWW_GetURL(MonoString* url)
{
    WWW* request = WWW::Create(ScriptingStringToUTF8(url).c_str(), nullptr, -1, WWWHeaders(), false, false, 0, 0);
    if (request == nullptr)
        return NewScriptingString("");
    MonoString* result = nullptr;
    if (!request->HasCrossDomainPolicy())
        RaiseSecurityException("%s", kNoCrossDomainPolicy);
    else if (request->IsDownloadFinished())
        result = NewScriptingStringWithLength(reinterpret_cast<const char*>(request->GetData()), request->GetSize());
    else
        result = NewScriptingString("");
    request->Release();
    return result;
}

float WWW_get_progress(MonoObject* self)
{
    WWW* request = RequestOrRaise(self);
    return request != nullptr ? request->GetProgress() : 0.0F;
}

float WWW_get_uploadProgress(MonoObject* self)
{
    WWW* request = RequestOrRaise(self);
    return request != nullptr ? request->GetUploadProgress() : 0.0F;
}

int WWW_get_bytesDownloaded(MonoObject* self)
{
    WWW* request = RequestOrRaise(self);
    return request != nullptr ? static_cast<int>(request->GetSize()) : 0;
}

void WWW_LoadVortaWeb(MonoObject* self)
{
    WWW* request = RequestOrRaise(self);
    if (request == nullptr || !request->IsDownloadFinished())
        return;
    if (!request->HasCrossDomainPolicy())
    {
        RaiseSecurityException("%s", kNoCrossDomainPolicy);
        return;
    }
    VORTA_LOG("Requested loading vorta web file %s. This will only be loaded in the web player.", request->GetUrl());
}

MonoObject* WWW_get_oggVorbis(MonoObject* self)
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return nullptr;
    if (audio->IsKnownNonOggExtension("ogg"))
    {
        VORTA_ERROR("Streaming of 'ogg' on this platform is not supported");
        return nullptr;
    }
    WWW* request = RequestOrRaise(self);
    if (request == nullptr || IsCachedRequest(*request) || !request->IsDownloadFinished())
        return nullptr;
    return ClipFromDownload(*request, true, false, false, 0);
}

MonoString* WWW_get_url(MonoObject* self)
{
    WWW* request = RequestOrRaise(self);
    return request != nullptr ? NewScriptingString(request->GetUrl()) : nullptr;
}

MonoObject* WWW_get_assetBundle(MonoObject* self)
{
    WWW* request = RequestOrRaise(self);
    Object* bundle = request != nullptr ? request->GetAssetBundle() : nullptr;
    return bundle != nullptr ? GetManagedWrapperForObject(bundle) : nullptr;
}

int WWW_get_threadPriority(MonoObject* self)
{
    WWW* request = RequestOrRaise(self);
    return request != nullptr ? request->GetThreadPriority() : 0;
}

void WWW_set_threadPriority(MonoObject* self, int priority)
{
    if (WWW* request = RequestOrRaise(self))
        request->SetThreadPriority(priority);
}
} // namespace

// Registered after the sprite members, by the same registration.
void RegisterWWWBindings()
{
#define VORTA_WWW_CALL(member, function) Add("VortaEngine.WWW::" member, reinterpret_cast<const void*>(&function))
    VORTA_WWW_CALL(".ctor", WWW_CtorInternal);
    VORTA_WWW_CALL("DestroyWWW", WWW_DestroyWWW);
    VORTA_WWW_CALL("InitWWW", WWW_InitWWW);
    VORTA_WWW_CALL("enforceWebSecurityRestrictions", WWW_enforceWebSecurityRestrictions);
    VORTA_WWW_CALL("get_responseHeadersString", WWW_get_responseHeadersString);
    VORTA_WWW_CALL("get_bytes", WWW_get_bytes);
    VORTA_WWW_CALL("get_size", WWW_get_size);
    VORTA_WWW_CALL("get_error", WWW_get_error);
    VORTA_WWW_CALL("GetTexture", WWW_GetTexture);
    VORTA_WWW_CALL("GetAudioClip", WWW_GetAudioClip);
    VORTA_WWW_CALL("LoadImageIntoTexture", WWW_LoadImageIntoTexture);
    VORTA_WWW_CALL("get_isDone", WWW_get_isDone);
    VORTA_WWW_CALL("GetURL", WWW_GetURL);
    VORTA_WWW_CALL("get_progress", WWW_get_progress);
    VORTA_WWW_CALL("get_uploadProgress", WWW_get_uploadProgress);
    VORTA_WWW_CALL("get_bytesDownloaded", WWW_get_bytesDownloaded);
    VORTA_WWW_CALL("LoadVortaWeb", WWW_LoadVortaWeb);
    VORTA_WWW_CALL("get_oggVorbis", WWW_get_oggVorbis);
    VORTA_WWW_CALL("get_url", WWW_get_url);
    VORTA_WWW_CALL("get_assetBundle", WWW_get_assetBundle);
    VORTA_WWW_CALL("get_threadPriority", WWW_get_threadPriority);
    VORTA_WWW_CALL("set_threadPriority", WWW_set_threadPriority);
#undef VORTA_WWW_CALL
}
