/*
 * Registers the transfer functions of the core classes listed here, on the first call of
 * EnsureCoreClassTransfersRegistered.
 */
#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/Component.h"
#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"

namespace
{
void RegisterCoreClassTransfers()
{
    RegisterTransferFunctions<NamedObject>();
    RegisterTransferFunctions<Vorta::GameObject>();
    RegisterTransferFunctions<Vorta::Component>();
    RegisterTransferFunctions<Transform>();
    RegisterTransferFunctions<Behaviour>();
    RegisterTransferFunctions<TagManager>();
}
} // namespace

void EnsureCoreClassTransfersRegistered()
{
    // The comma expression makes the void call an initializer; C++ runs a local static's
    // initializer once, even when threads race to it.
    static const bool s_Registered = (RegisterCoreClassTransfers(), true);
    (void)s_Registered;
}
