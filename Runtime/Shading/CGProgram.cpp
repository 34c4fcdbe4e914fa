/*
 * Enters the class into the object system: EnrolClass hands over RegisterClass as a callback, and
 * RegisterClass adds the type and its transfer functions.
 */
#include "Runtime/Shading/CGProgram.h"

#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/PPtrRemapTransfer.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Loading/TypeTreeTransfer.h"

void CGProgram::RegisterClass()
{
    // The parent is referred to by its ID below, so it has to be registered first.
    if (Object::FindClassInfo(TextAsset::kClassID) == nullptr)
        TextAsset::RegisterClass();
    Object::RegisterClassType(kClassID, TextAsset::kClassID, "CGProgram", sizeof(CGProgram), ProduceObject<CGProgram>,
                              false);
    ::RegisterTransferFunctions<CGProgram>();
}

void CGProgram::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}
