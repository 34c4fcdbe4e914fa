/*
 * Feeds wind to a tree's material just before it is drawn. EnrolClass hands the class callbacks to
 * the object system, and InitializeClass ties the will-render message to OnWillRenderObject. That
 * method combines the wind zones at the renderer's bounds and writes the result into the
 * renderer's property block.
 */
#include "Runtime/Terrain/Tree.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/GraphicsDevice/FastPropertyName.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/WindZone.h"

void Tree::RegisterClass()
{
    // The base class goes first, because the registration below names it as the parent.
    if (Object::FindClassInfo(Vorta::Component::kClassID) == nullptr)
        Vorta::Component::RegisterClass();
    Object::RegisterClassType(kClassID, Vorta::Component::kClassID, "Tree", sizeof(Tree), ProduceObject<Tree>, false);
    ::RegisterTransferFunctions<Tree>();
}

void Tree::InitializeClass()
{
    GetMessageDispatchTable().RegisterClassHandler(
        kClassID, kOnWillRenderObject, [](Object* receiver, int, MessageData&) { static_cast<Tree*>(receiver)->OnWillRenderObject(); },
        kMessageParameterNone);
}

void Tree::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

void Tree::OnWillRenderObject()
{
    Vorta::GameObject* gameObject = GetGameObject();
    auto* renderer =
        gameObject != nullptr ? static_cast<MeshRenderer*>(gameObject->FindComponentExact(MeshRenderer::kClassID)) : nullptr;
    // A tree with no game object or no mesh renderer is skipped without a message.
    if (renderer == nullptr)
        return;
    const Vector4f wind = ComputeTotalWind(GetWindZoneList(), renderer->GetWorldBounds());
    static const FastPropertyName s_Wind("_Wind");
    MaterialPropertyBlockData& block = renderer->GetOrCreatePropertyBlock();
    // The block outlives the call, so entries and values are emptied together; offset 0 below then
    // means the first new float.
    block.entries.clear();
    block.values.clear();
    MaterialPropertyBlockData::Entry entry;
    entry.nameID = static_cast<uint32_t>(s_Wind.index);
    entry.rows = 1;
    entry.columns = 4;
    entry.offset = 0;
    block.entries.push_back(entry);
    block.values = {wind.x, wind.y, wind.z, wind.w};
    renderer->HashPropertyBlock();
}
