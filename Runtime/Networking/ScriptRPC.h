#pragma once

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Networking/NetworkKit.h"
#include "Runtime/Networking/NetworkViewID.h"

#include <cstdint>

class MonoBehaviour;
class NetBitStream;
class NetworkView;
namespace Vorta
{
class GameObject;
}

// Remote calls of script functions: the function's parameter block (the view identifier, the
// mode in 3 bits, for a call to one player a relay flag and perhaps the final receiver, then the
// arguments), checked and packed against the declaration of the first script of the view's game
// object that has the function with the RPC attribute, and, where a call arrives, decoded and run
// on every script of the view's game object that has it. Every refusal is one logged error; no
// exception reaches the calling script. Main thread only.

// Sends through the view to the receivers of the mode; mode 2 runs the function here first.
void RPC(NetworkView& view, const char* function, int mode, MonoArray* arguments);
// Sends through the view to one player; a client reaches a player it does not know through the
// server.
void RPCToPlayer(NetworkView& view, const char* function, int player, MonoArray* arguments);
// The handler every script function name is registered with.
void ReceiveRPC(const RemoteCallParameters& call);
// Registers a function name for the network managers, which register it with their kit peers on
// their next frame. Installed as the scripting layer's hook for methods carrying the RPC attribute.
void RegisterRPCName(const char* function);
// How many names were registered; each manager registers those it has not yet.
size_t GetScriptRPCNameCount();
// Makes the function names from `first` on known to the manager.
void RegisterScriptRPCNames(class NetworkManager& manager, size_t first);

bool PackRPCArguments(Vorta::GameObject& gameObject, const char* function, NetBitStream& stream,
                      MonoArray* arguments, NetworkView& view);
// The stream stands at the arguments.
bool InvokeRPC(Vorta::GameObject& gameObject, const char* function, NetBitStream& stream,
               const SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestamp, NetworkView& view);
// Runs one method with arguments decoded from the stream; false, with an error, when they do
// not match its declaration or it threw.
bool InvokeScriptRPCMethod(MonoBehaviour& behaviour, ScriptingMethod* method, NetBitStream& stream,
                           const SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestamp);

// UTF-8 text through the string compressor, at most 4096 characters.
void WriteRPCString(NetBitStream& stream, MonoString* text);
// Null when the stream holds no whole text.
MonoString* ReadRPCString(NetBitStream& stream);
