#include "Runtime/Networking/ScriptRPC.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Networking/StatePacker.h"
#include "Runtime/Networking/StringCompressor.h"

#include <mono/metadata/debug-helpers.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kMaxRPCStringCharacters = 4096;
constexpr int kModeBits = 3;

// The function names scripts declared with the RPC attribute, for managers made later.
std::vector<std::string>& ScriptRPCNames()
{
    static std::vector<std::string> names;
    return names;
}

const CommonScriptingClasses* CommonClasses()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

enum class Lookup
{
    kFound,
    kNotHere,
    kError,
};

Lookup FindRPCMethod(Vorta::Component& component, const char* function, NetworkView& view, ScriptingMethod*& method)
{
    method = nullptr;
    auto* behaviour = dynamic_cast<MonoBehaviour*>(&component);
    if (behaviour == nullptr)
    {
        NetworkError(view.GetInstanceID(), "RPC call failed because the observed object is not a script.");
        return Lookup::kError;
    }
    if (behaviour->GetInstance() == nullptr)
    {
        NetworkError(view.GetInstanceID(), "RPC call failed because the script couldn't be loaded. The function was '%s'.",
                     function);
        return Lookup::kError;
    }
    method = behaviour->FindMethod(function);
    if (method == nullptr)
        return Lookup::kNotHere;
    const CommonScriptingClasses* common = CommonClasses();
    if (common == nullptr || common->rpc == nullptr || !ScriptingMethodHasAttribute(method, common->rpc))
    {
        NetworkError(view.GetInstanceID(),
                     "RPC call failed because the function '%s' in '%s' does not have the RPC attribute. You need to "
                     "add the RPC attribute in front of the function declaration",
                     function, behaviour->GetScriptClassName().c_str());
        return Lookup::kError;
    }
    return Lookup::kFound;
}

// The byte size of one element of an array argument; 0 for an element type arrays may not carry.
size_t ArrayElementSize(MonoClass* element, const CommonScriptingClasses& common)
{
    if (element == mono_get_boolean_class() || element == mono_get_byte_class())
        return 1;
    if (element == mono_get_int32_class() || element == mono_get_single_class() || element == common.networkPlayer)
        return 4;
    if (element == common.networkViewID || element == common.vector3)
        return 12;
    if (element == common.quaternion)
        return 16;
    return 0;
}

std::vector<MonoType*> ParameterTypes(ScriptingMethod* method)
{
    std::vector<MonoType*> types;
    MonoMethodSignature* signature = mono_method_signature(method->monoMethod);
    void* iterator = nullptr;
    while (MonoType* type = mono_signature_get_params(signature, &iterator))
        types.push_back(type);
    return types;
}

const char* TypeName(MonoClass* klass)
{
    return klass != nullptr ? mono_class_get_name(klass) : "null";
}

// Writes or reads (as the packer does) one value of a fixed size at `slot`: bool (one byte), int,
// float, NetworkPlayer, NetworkViewID, Vector3, Quaternion. False for any other type.
bool SerializeFixedValue(StatePacker& packer, int kind, MonoClass* klass, void* slot, const CommonScriptingClasses& common)
{
    switch (kind)
    {
    case MONO_TYPE_BOOLEAN:
    {
        bool flag = *static_cast<uint8_t*>(slot) != 0;
        packer.SerializeBool(flag);
        *static_cast<uint8_t*>(slot) = flag ? 1 : 0;
        return true;
    }
    case MONO_TYPE_I4:
        packer.SerializeInt(*static_cast<int32_t*>(slot));
        return true;
    case MONO_TYPE_R4:
        packer.SerializeFloat(*static_cast<float*>(slot), 0.0F);
        return true;
    case MONO_TYPE_VALUETYPE:
        if (klass == common.networkPlayer)
            packer.SerializeInt(*static_cast<int32_t*>(slot));
        else if (klass == common.networkViewID)
        {
            NetworkViewID id;
            std::memcpy(&id, slot, sizeof(id));
            packer.SerializeViewID(id);
            std::memcpy(slot, &id, sizeof(id));
        }
        else if (klass == common.vector3)
            packer.SerializeVector3(*static_cast<Vector3f*>(slot), 0.0F);
        else if (klass == common.quaternion)
            packer.SerializeQuaternion(*static_cast<Quaternionf*>(slot), 0.0F);
        else
            return false;
        return true;
    default:
        return false;
    }
}

// Checks the supplied arguments against one declaration and, when `stream` is given, writes them.
bool CheckAndWriteArguments(ScriptingMethod* method, const char* function, MonoArray* arguments, NetBitStream* stream,
                            NetworkView& view, const CommonScriptingClasses& common)
{
    const int context = view.GetInstanceID();
    const std::vector<MonoType*> types = ParameterTypes(method);
    const size_t supplied = arguments != nullptr ? GetScriptingArrayLengthNoCheck(arguments) : 0;
    const size_t declared = types.size();
    if (supplied != declared && supplied + 1 != declared)
    {
        NetworkError(context,
                     "Sending RPC '%s' failed because the number of supplied parameters doesn't match the rpc "
                     "declaration. Expected %d but got %d parameters.",
                     function, static_cast<int>(declared), static_cast<int>(supplied));
        return false;
    }
    NetBitStream scratch;
    StatePacker packer(stream != nullptr ? *stream : scratch, false);
    for (size_t i = 0; i < declared; ++i)
    {
        MonoClass* declaredClass = mono_class_from_mono_type(types[i]);
        if (i == supplied)
        {
            if (declaredClass == common.networkMessageInfo)
                return true;
            NetworkError(context,
                         "Sending RPC '%s' failed because the number of supplied parameters doesn't match the RPC "
                         "declaration. Expected %d but got %d parameters.",
                         function, static_cast<int>(declared), static_cast<int>(supplied));
            return false;
        }
        MonoObject* argument = GetScriptingArrayElement(arguments, i);
        if (argument == nullptr)
        {
            NetworkError(context, "Sending RPC failed because '%s' parameter %d was null", function, static_cast<int>(i));
            return false;
        }
        MonoClass* suppliedClass = mono_object_get_class(argument);
        const int declaredKind = mono_type_get_type(types[i]);
        const int suppliedKind = mono_type_get_type(mono_class_get_type(suppliedClass));
        if (declaredKind != suppliedKind || (declaredKind == MONO_TYPE_VALUETYPE && declaredClass != suppliedClass))
        {
            NetworkError(context,
                         "Sending RPC failed because '%s' parameter %d didn't match the RPC declaration. Expected '%s' "
                         "but got '%s'",
                         function, static_cast<int>(i), TypeName(declaredClass), TypeName(suppliedClass));
            return false;
        }
        bool supported = true;
        switch (declaredKind)
        {
        case MONO_TYPE_STRING:
        {
            auto* text = reinterpret_cast<MonoString*>(argument);
            if (ScriptingStringToUTF8(text).size() >= kMaxRPCStringCharacters)
                NetworkError(context, "Strings sent via RPC calls may not be larger than 4096 UTF8 characters");
            WriteRPCString(stream != nullptr ? *stream : scratch, text);
            break;
        }
        case MONO_TYPE_SZARRAY:
        {
            MonoClass* element = mono_class_get_element_class(suppliedClass);
            const size_t size = ArrayElementSize(element, common);
            auto* array = reinterpret_cast<MonoArray*>(argument);
            const size_t length = GetScriptingArrayLengthNoCheck(array);
            if (size == 0 || length > 0x7FFFFFFF / size)
            {
                supported = false;
                break;
            }
            int32_t count = static_cast<int32_t>(length);
            packer.SerializeInt(count);
            // The elements' bytes as they lie in memory.
            packer.SerializeBytes(reinterpret_cast<uint8_t*>(mono_array_addr_with_size(array, static_cast<int>(size), 0)),
                                  static_cast<int32_t>(length * size));
            break;
        }
        default:
            supported = mono_class_is_valuetype(suppliedClass) &&
                        SerializeFixedValue(packer, declaredKind, declaredClass, mono_object_unbox(argument), common);
            break;
        }
        if (!supported)
        {
            NetworkError(context, "Sending RPC failed because '%s' parameter %d (%s) is not supported.", function,
                         static_cast<int>(i), TypeName(suppliedClass));
            return false;
        }
    }
    if (packer.HasWriteFailed())
    {
        NetworkError(context, "Sending RPC '%s' failed because a view ID argument cannot be written.", function);
        return false;
    }
    return true;
}

// Declared parameters a remote call may have.
constexpr size_t kMaxRPCParameters = 32;
// The largest decoded value: a message info.
constexpr size_t kLargestArgument = 24;

// The decoded arguments live on the stack, where the collector sees the strings and arrays among
// them: value slots the argument pointers point into, and the pointers.
struct DecodedArguments
{
    uint8_t (*values)[kLargestArgument];
    void** pointers;
};

bool DecodeArguments(const std::vector<MonoType*>& types, NetBitStream& stream, const SystemAddress& sender,
                     const NetworkViewID& viewID, uint64_t timestamp, const CommonScriptingClasses& common,
                     DecodedArguments& decoded)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    StatePacker packer(stream, true);
    bool ok = types.size() <= kMaxRPCParameters;
    for (size_t i = 0; ok && i < types.size(); ++i)
    {
        void* slot = decoded.values[i];
        std::memset(slot, 0, kLargestArgument);
        decoded.pointers[i] = slot;
        MonoClass* declaredClass = mono_class_from_mono_type(types[i]);
        const int kind = mono_type_get_type(types[i]);
        switch (kind)
        {
        case MONO_TYPE_STRING:
        {
            MonoString* text = ReadRPCString(stream);
            ok = ok && text != nullptr;
            decoded.pointers[i] = text;
            break;
        }
        case MONO_TYPE_VALUETYPE:
            if (declaredClass == common.networkMessageInfo)
            {
                NetworkMessageInfo info;
                info.timestamp = static_cast<double>(timestamp) / 1000.0;
                info.sender = -1;
                if (manager != nullptr)
                    info.sender = sender == manager->GetOwnInternalAddress() ? manager->GetPlayerID()
                                                                             : manager->FindPlayerID(sender);
                info.viewID = viewID;
                static_assert(sizeof(NetworkMessageInfo) == 24, "the managed value's layout");
                std::memcpy(slot, &info, sizeof(info));
            }
            else
                ok = SerializeFixedValue(packer, kind, declaredClass, slot, common) && ok;
            break;
        case MONO_TYPE_SZARRAY:
        {
            MonoClass* element = mono_class_get_element_class(declaredClass);
            const size_t size = ArrayElementSize(element, common);
            int32_t count = 0;
            packer.SerializeInt(count);
            if (size == 0 || !packer.ReadOK())
            {
                ok = false;
                break;
            }
            // A count the remaining bits cannot hold is refused before the array is made.
            if (count < 0 || static_cast<uint64_t>(count) * size * 8 > stream.GetBitsRemaining())
            {
                NetworkError(0, "An arriving RPC's array argument %d claims %d elements of %zu bytes, but only %zu bits "
                                "of the call are left.",
                             static_cast<int>(i), count, size, stream.GetBitsRemaining());
                ok = false;
                break;
            }
            MonoArray* array = mono_array_new(mono_domain_get(), element, static_cast<uintptr_t>(count));
            packer.SerializeBytes(reinterpret_cast<uint8_t*>(mono_array_addr_with_size(array, static_cast<int>(size), 0)),
                                  static_cast<int32_t>(static_cast<size_t>(count) * size));
            decoded.pointers[i] = array;
            break;
        }
        default:
            ok = SerializeFixedValue(packer, kind, declaredClass, slot, common) && ok;
            break;
        }
    }
    return ok && packer.ReadOK();
}

// Copies what is left of `from` onto `to`, bit for bit.
void CopyRemainingBits(NetBitStream& from, NetBitStream& to)
{
    uint32_t bits = 0;
    while (from.GetBitsRemaining() >= 32 && from.ReadUInt32(bits))
        to.WriteUInt32(bits);
    const int rest = static_cast<int>(from.GetBitsRemaining());
    if (rest > 0 && from.ReadBits(bits, rest))
        to.WriteBits(bits, rest);
}
} // namespace

void WriteRPCString(NetBitStream& stream, MonoString* text)
{
    StringCompressor::EncodeString(ScriptingStringToUTF8(text), kMaxRPCStringCharacters, stream);
}

MonoString* ReadRPCString(NetBitStream& stream)
{
    std::string text;
    if (!StringCompressor::DecodeString(text, kMaxRPCStringCharacters, stream))
        return nullptr;
    return NewScriptingStringFromStdString(text);
}

bool PackRPCArguments(Vorta::GameObject& gameObject, const char* function, NetBitStream& stream, MonoArray* arguments,
                      NetworkView& view)
{
    const CommonScriptingClasses* common = CommonClasses();
    bool written = false;
    for (size_t i = 0; common != nullptr && i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAt(i) != kMonoBehaviourClassID)
            continue;
        Vorta::Component* component = gameObject.GetComponentAt(i);
        ScriptingMethod* method = nullptr;
        const Lookup lookup = component != nullptr ? FindRPCMethod(*component, function, view, method) : Lookup::kNotHere;
        if (lookup == Lookup::kError)
            return false;
        if (lookup == Lookup::kNotHere)
            continue;
        // Only the first script that has the function writes; the others are checked.
        if (!CheckAndWriteArguments(method, function, arguments, written ? nullptr : &stream, view, *common))
            return false;
        written = true;
    }
    if (!written)
        NetworkError(view.GetInstanceID(),
                     "RPC call failed because the function '%s' does not exist in the any script attached to'%s'",
                     function, gameObject.GetName());
    return written;
}

bool InvokeScriptRPCMethod(MonoBehaviour& behaviour, ScriptingMethod* method, NetBitStream& stream,
                           const SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestamp)
{
    const CommonScriptingClasses* common = CommonClasses();
    uint8_t values[kMaxRPCParameters][kLargestArgument];
    void* pointers[kMaxRPCParameters] = {};
    DecodedArguments decoded{values, pointers};
    if (common == nullptr ||
        !DecodeArguments(ParameterTypes(method), stream, sender, viewID, timestamp, *common, decoded))
    {
        NetworkError(behaviour.GetInstanceID(),
                     "Failed to invoke arriving RPC method because the parameters didn't match the function "
                     "declaration. '%s' of '%s'.",
                     GetScriptingMethodName(method), behaviour.GetScriptClassName().c_str());
        return false;
    }
    if (!CheckCurrentThreadAttachedToScripting())
        return false;
    // The method may destroy its own script: after the call it is known only by its ID.
    const int behaviourID = behaviour.GetInstanceID();
    MonoObject* exception = nullptr;
    MonoObject* returned = mono_runtime_invoke(method->monoMethod, behaviour.GetInstance(), pointers,
                                               &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, behaviourID);
        return false;
    }
    if (returned != nullptr)
        if (auto* alive = dynamic_cast<MonoBehaviour*>(Object::FindLoaded(behaviourID)))
            StartCoroutineIfEnumerator(*alive, method, returned);
    return true;
}

bool InvokeRPC(Vorta::GameObject& gameObject, const char* function, NetBitStream& stream, const SystemAddress& sender,
               const NetworkViewID& viewID, uint64_t timestamp, NetworkView& view)
{
    const size_t argumentsStart = stream.GetReadPosition();
    bool ran = false;
    // A script may change the object's components, or destroy the object or the view: each
    // component is fetched again by index, and the object and the view by ID after every call.
    const int gameObjectID = gameObject.GetInstanceID();
    const int viewInstanceID = view.GetInstanceID();
    Vorta::GameObject* holder = &gameObject;
    NetworkView* current = &view;
    for (size_t i = 0; i < holder->GetComponentCount(); ++i)
    {
        if (holder->GetComponentClassIDAt(i) != kMonoBehaviourClassID)
            continue;
        Vorta::Component* component = holder->GetComponentAt(i);
        ScriptingMethod* method = nullptr;
        const Lookup lookup =
            component != nullptr ? FindRPCMethod(*component, function, *current, method) : Lookup::kNotHere;
        if (lookup == Lookup::kError)
            return false;
        if (lookup == Lookup::kNotHere)
            continue;
        stream.SetReadPosition(argumentsStart);
        if (!InvokeScriptRPCMethod(*static_cast<MonoBehaviour*>(component), method, stream, sender, viewID, timestamp))
            return false;
        ran = true;
        holder = dynamic_cast<Vorta::GameObject*>(Object::FindLoaded(gameObjectID));
        current = dynamic_cast<NetworkView*>(Object::FindLoaded(viewInstanceID));
        if (holder == nullptr || current == nullptr)
            return true;
    }
    if (!ran)
        NetworkError(view.GetInstanceID(),
                     "RPC call failed because the function '%s' does not exist in any script attached to'%s'", function,
                     gameObject.GetName());
    return ran;
}

namespace
{
// Steps 1 and 2 of both sends; the manager, or null when nothing may be sent.
NetworkManager* ManagerForSend(NetworkView& view, const char* function)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || manager->GetPeerType() == kDisconnected)
    {
        NetworkError(view.GetInstanceID(), "Can't send RPC function since no connection was started.");
        return nullptr;
    }
    if (!manager->IsSendingEnabled(static_cast<int>(view.GetGroup())))
    {
        NetworkInfo(view.GetInstanceID(), "RPC %s is ignored since the group of its network view is disabled.",
                    function);
        return nullptr;
    }
    return manager;
}

bool WriteCallHeader(NetBitStream& stream, NetworkView& view, int mode, const char* function)
{
    if (!view.GetViewID().Write(stream))
    {
        NetworkError(view.GetInstanceID(), "RPC %s was not sent: the view ID %s cannot be written.", function,
                     view.GetViewID().ToString().c_str());
        return false;
    }
    stream.WriteBits(static_cast<uint32_t>(mode) & 7u, kModeBits);
    return true;
}
} // namespace

void RPC(NetworkView& view, const char* function, int mode, MonoArray* arguments)
{
    NetworkManager* manager = ManagerForSend(view, function);
    Vorta::GameObject* gameObject = view.GetGameObject();
    if (manager == nullptr || gameObject == nullptr)
        return;
    NetBitStream stream;
    if (!WriteCallHeader(stream, view, mode, function))
        return;
    const size_t argumentsStart = stream.GetBitCount();
    if (!PackRPCArguments(*gameObject, function, stream, arguments, view))
        return;
    // The local call may destroy the view: what the send needs of it is taken first.
    const NetworkViewID viewID = view.GetViewID();
    const int group = static_cast<int>(view.GetGroup());
    if ((mode & 3) == NetworkManager::kRPCAll)
    {
        stream.SetReadPosition(argumentsStart);
        InvokeRPC(*gameObject, function, stream, manager->GetOwnInternalAddress(), viewID,
                  manager->GetTimestampMilliseconds(), view);
    }
    // The script may have ended the session.
    if (GetNetworkManagerPtr() == manager && manager->GetPeerType() != kDisconnected)
        manager->SendRPC(function, mode, stream, viewID, group);
}

void RPCToPlayer(NetworkView& view, const char* function, int player, MonoArray* arguments)
{
    NetworkManager* manager = ManagerForSend(view, function);
    Vorta::GameObject* gameObject = view.GetGameObject();
    if (manager == nullptr || gameObject == nullptr)
        return;
    NetBitStream stream;
    if (!WriteCallHeader(stream, view, NetworkManager::kRPCTargeted, function))
        return;
    const PlayerEntry* target = manager->FindPlayer(player);
    if (target != nullptr)
        stream.WriteBit(false);
    else if (!manager->IsClient())
    {
        NetworkError(view.GetInstanceID(), "Can't send RPC function because the target is not connected to the server.");
        return;
    }
    else
    {
        // The server forwards it to the player this client does not know.
        stream.WriteBit(true);
        stream.WriteUInt32(static_cast<uint32_t>(player));
        target = manager->FindPlayer(0);
        if (target == nullptr)
            return;
    }
    const PlayerEntry entry = *target;
    if (PackRPCArguments(*gameObject, function, stream, arguments, view))
        manager->SendTargetedRPC(function, entry, stream, static_cast<int>(view.GetGroup()));
}

void ReceiveRPC(const RemoteCallParameters& call)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    NetBitStream stream(call.bits, (static_cast<size_t>(call.bitCount) + 7) / 8, call.bitCount);
    NetworkViewID viewID;
    uint32_t mode = 0;
    if (!viewID.Read(stream) || !stream.ReadBits(mode, kModeBits))
    {
        NetworkError(0, "RPC '%s' from %s is too short to name its view.", call.name, call.sender.ToString(true).c_str());
        return;
    }
    NetworkFullInfo(0, "Received RPC '%s'- mode %d - sender %s", call.name, static_cast<int>(mode & 3),
                    call.sender.ToString(true).c_str());
    if ((mode & 3) == NetworkManager::kRPCTargeted)
    {
        bool relay = false;
        if (!stream.ReadBit(relay))
        {
            NetworkError(0, "RPC '%s' from %s is too short to name its view.", call.name,
                         call.sender.ToString(true).c_str());
            return;
        }
        if (relay)
        {
            uint32_t target = 0;
            if (!manager->IsServer() || !stream.ReadUInt32(target))
            {
                NetworkError(0, "RPC '%s' from %s asks to be relayed, but this peer is not its server.", call.name,
                             call.sender.ToString(true).c_str());
                return;
            }
            NetBitStream forwarded;
            viewID.Write(forwarded);
            forwarded.WriteBits(mode, kModeBits);
            forwarded.WriteBit(false);
            CopyRemainingBits(stream, forwarded);
            manager->RelayTargetedRPC(call.name, forwarded, static_cast<int>(target));
            return;
        }
    }
    const size_t argumentsStart = stream.GetReadPosition();
    NetworkView* view = manager->FindNetworkView(viewID);
    if (view == nullptr)
    {
        NetworkError(0, "Could't invoke RPC function '%s' because the networkView '%s' doesn't exist", call.name,
                     viewID.ToString().c_str());
        return;
    }
    const int group = static_cast<int>(view->GetGroup());
    if (!manager->MayReceiveFrom(call.sender, group))
    {
        NetworkInfo(view->GetInstanceID(), "RPC %s is ignored since the group of the network view is disabled.",
                    call.name);
        return;
    }
    stream.SetReadPosition(0);
    manager->RelayRPC(call.name, static_cast<int>(mode), viewID, group, call.timestamp, call.sender, stream);
    Vorta::GameObject* gameObject = view->GetGameObject();
    if (gameObject == nullptr)
        return;
    stream.SetReadPosition(argumentsStart);
    InvokeRPC(*gameObject, call.name, stream, call.sender, viewID, call.timestamp, *view);
}

void RegisterRPCName(const char* function)
{
    std::vector<std::string>& names = ScriptRPCNames();
    if (std::find(names.begin(), names.end(), function) == names.end())
        names.emplace_back(function);
}

size_t GetScriptRPCNameCount()
{
    return ScriptRPCNames().size();
}

void RegisterScriptRPCNames(NetworkManager& manager, size_t first)
{
    const std::vector<std::string>& names = ScriptRPCNames();
    for (size_t i = first; i < names.size(); ++i)
        manager.RegisterRPC(names[i].c_str(), ReceiveRPC);
}
