#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/Component.h"
#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"

namespace
{
// Classes registered under T whose objects may be stand-ins of a plainer C++ type (the core's
// stand-ins for shaders and programs are named objects registered under TextAsset) transfer as
// that type, never as a T they are not.
template <class T, class Plain>
ObjectTransferFunctions MakeTransferFunctionsOrPlain()
{
    return ObjectTransferFunctions{
        [](Object& object, BinaryWriteTransfer& transfer) {
            if (auto* typed = dynamic_cast<T*>(&object))
                typed->Transfer(transfer);
            else
                static_cast<Plain&>(object).Transfer(transfer);
        },
        [](Object& object, BinaryReadTransfer& transfer) {
            if (auto* typed = dynamic_cast<T*>(&object))
                typed->Transfer(transfer);
            else
                static_cast<Plain&>(object).Transfer(transfer);
        },
        [](Object& object, PPtrRemapTransfer& transfer) {
            if (auto* typed = dynamic_cast<T*>(&object))
                typed->Transfer(transfer);
            else
                static_cast<Plain&>(object).Transfer(transfer);
        },
        [](Object& object, TypeTreeTransfer& transfer) {
            if (auto* typed = dynamic_cast<T*>(&object))
                typed->Transfer(transfer);
            else
                static_cast<Plain&>(object).Transfer(transfer);
        },
    };
}

void RegisterCoreClassTransfers()
{
    RegisterTransferFunctions<NamedObject>();
    RegisterTransferFunctions<Vorta::GameObject>();
    RegisterTransferFunctions<Vorta::Component>();
    RegisterTransferFunctions<Transform>();
    RegisterTransferFunctions<Behaviour>();
    RegisterTransferFunctions<TagManager>();
    RegisterTransferFunctions<MonoManager>();
    Object::RegisterTransferFunctions(TextAsset::kClassID, MakeTransferFunctionsOrPlain<TextAsset, NamedObject>());
    RegisterTransferFunctions<MonoScript>();
}
} // namespace

void EnsureCoreClassTransfersRegistered()
{
    static const bool s_Registered = (RegisterCoreClassTransfers(), true);
    (void)s_Registered;
}
