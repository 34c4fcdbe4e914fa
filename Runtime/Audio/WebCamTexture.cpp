#include "Runtime/Audio/WebCamTexture.h"

#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/PPtrRemapTransfer.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Loading/TypeTreeTransfer.h"

void WebCamTexture::RegisterClass()
{
    if (Object::FindClassInfo(Texture::kClassID) == nullptr)
        Texture::RegisterClass();
    Object::RegisterClassType(kClassID, Texture::kClassID, "WebCamTexture", sizeof(WebCamTexture),
                              ProduceObject<WebCamTexture>, false);
    ::RegisterTransferFunctions<WebCamTexture>();
}

void WebCamTexture::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}
