#pragma once

// Instantiates a class's Transfer template with the four visitors and registers the instances
// with the object model, which calls them through Object::SerializeWrite / SerializeRead /
// SerializeRemap / SerializeTypeTree. A class of a module calls RegisterTransferFunctions<T>()
// from its class registration; the core classes are registered by
// EnsureCoreClassTransfersRegistered (declared with BinaryReadTransfer), which every visitor's
// constructor runs.

#include "Runtime/Core/Object.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/PPtrRemapTransfer.h"
#include "Runtime/Loading/TypeTreeTransfer.h"

template <class T>
ObjectTransferFunctions MakeTransferFunctions()
{
    return ObjectTransferFunctions{
        [](Object& object, BinaryWriteTransfer& transfer) { static_cast<T&>(object).Transfer(transfer); },
        [](Object& object, BinaryReadTransfer& transfer) { static_cast<T&>(object).Transfer(transfer); },
        [](Object& object, PPtrRemapTransfer& transfer) { static_cast<T&>(object).Transfer(transfer); },
        [](Object& object, TypeTreeTransfer& transfer) { static_cast<T&>(object).Transfer(transfer); },
    };
}

template <class T>
void RegisterTransferFunctions()
{
    Object::RegisterTransferFunctions(T::kClassID, MakeTransferFunctions<T>());
}
