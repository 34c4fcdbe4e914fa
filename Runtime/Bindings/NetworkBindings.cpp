/*
 * Hands the networking calls of scripts over to native objects. RegisterNetworkBindings pairs each
 * managed member name with a function from the anonymous namespace. An instance call first turns
 * the managed object into its native counterpart through ViewOf, PingOf or PackerOf, while most
 * static calls fetch their manager anew through Manager or MasterServerManager. Strings then go in
 * as UTF-8 and come back through Text, and native objects come back as managed wrappers. The only
 * state kept here is a set of Mono field handles, each looked up on first use. Address settings
 * are changed by reading the whole address, replacing one part and storing it again.
 */
#include "Runtime/Core/Log.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/LocalAddress.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Networking/PingTime.h"
#include "Runtime/Networking/ScriptRPC.h"
#include "Runtime/Networking/StatePacker.h"
#include "Runtime/Networking/StringCompressor.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <string>
#include <vector>

// VortaEngine.NetworkPlayer, NetworkViewID, NetworkView, Network, BitStream, Ping, MasterServer
// and NetworkMessageInfo over the network manager (manager slot 13). Without a manager each call
// logs that there is none and answers a neutral value. Players cross as their numbers, view
// identifiers by reference in the engine's layout, addresses as dotted text without the port.
// MasterServer's members work on the master-server interface (manager slot 14) in the same way.

namespace
{
using InternalCalls::Add;

// The pointer is fetched on every call and never kept, so a manager that appears or goes away
// between two script calls is noticed. Callers must test the result, because null comes back after
// the error is logged.
NetworkManager* Manager()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        LogFormatted(kLogModeError, 0, 0, "There is no network manager: the network is not available.");
    return manager;
}

// Makes a new managed string on each call. An empty native string therefore reaches the script as
// a string object, which is how the getters answer when there is no manager.
MonoString* Text(const std::string& text)
{
    return NewScriptingStringFromStdString(text);
}

// A dotted address, "localhost" or a host name the kit resolves, with a port after a colon taken
// too. False when it cannot be read.
bool ParseAddress(const std::string& text, SystemAddress& address)
{
    std::string host = text;
    const size_t colon = text.find(':');
    if (colon != std::string::npos)
    {
        host = text.substr(0, colon);
        // The port is written before the host has been checked, so a false result can leave the
        // address half changed. Callers keep it in a local and store it only on true. Text with no
        // leading digits gives port 0, and the cast keeps the low 16 bits.
        address.port = static_cast<uint16_t>(std::strtoul(text.c_str() + colon + 1, nullptr, 10));
    }
    // Starts out as the host itself, so that a dotted address can still be parsed when there is no
    // network kit to resolve names.
    std::string dotted = host;
    if (INetworkKit* kit = GetNetworkKit())
        kit->ResolveHost(host.c_str(), dotted);
    in_addr parsed;
    // AF_INET accepts nothing but a dotted IPv4 address of four decimal parts. A host name that is
    // still a name at this point fails here and is reported with the full text the script gave,
    // port included.
    if (inet_pton(AF_INET, dotted.c_str(), &parsed) != 1)
    {
        LogFormatted(kLogModeError, 0, 0, "The address '%s' cannot be resolved.", text.c_str());
        return false;
    }
    // inet_pton delivers the address in network byte order and it is stored that way, without a
    // swap.
    address.binaryAddress = parsed.s_addr;
    return true;
}

// NetworkPlayer.
MonoString* NetworkPlayer_Internal_GetIPAddress(int player)
{
    NetworkManager* manager = Manager();
    return Text(manager != nullptr ? manager->GetPlayerIPAddress(player) : std::string());
}

int NetworkPlayer_Internal_GetPort(int player)
{
    NetworkManager* manager = Manager();
    return manager != nullptr ? manager->GetPlayerPort(player) : 0;
}

MonoString* NetworkPlayer_Internal_GetExternalIP()
{
    NetworkManager* manager = Manager();
    return Text(manager != nullptr ? manager->GetExternalIP() : std::string());
}

int NetworkPlayer_Internal_GetExternalPort()
{
    NetworkManager* manager = Manager();
    return manager != nullptr ? manager->GetExternalPort() : 0;
}

MonoString* NetworkPlayer_Internal_GetLocalIP()
{
    // Asks the machine and not the manager, so this works, and logs nothing, when there is no
    // network manager.
    return Text(GetLocalIP());
}

int NetworkPlayer_Internal_GetLocalPort()
{
    NetworkManager* manager = Manager();
    return manager != nullptr ? manager->GetLocalPort() : 0;
}

// Takes no player argument, because it answers the number of the local player.
// Network_Internal_GetPlayer gives the same value, and both use -1 when there is no manager.
int NetworkPlayer_Internal_GetPlayerIndex()
{
    NetworkManager* manager = Manager();
    return manager != nullptr ? manager->GetPlayerID() : -1;
}

MonoString* NetworkPlayer_Internal_GetGUID(int player)
{
    // The fallback is the text "0" and not an empty string, so it still reads as a number:
    // Network_Internal_ConnectToGuid parses it as GUID 0.
    NetworkManager* manager = Manager();
    return Text(manager != nullptr ? manager->GetPlayerGUID(player) : std::string("0"));
}

MonoString* NetworkPlayer_Internal_GetLocalGUID()
{
    NetworkManager* manager = Manager();
    return Text(manager != nullptr ? manager->GetLocalGUID() : std::string("0"));
}

// NetworkViewID.
NetworkViewID NetworkViewID_get_unassigned()
{
    // A default-constructed identifier is the unassigned one. The same value stands for no result
    // in NetworkView_Internal_GetViewID and Network_Internal_AllocateViewID, so a script can
    // compare their answers with this one.
    return NetworkViewID();
}

bool NetworkViewID_INTERNAL_CALL_Internal_IsMine(const NetworkViewID* id)
{
    NetworkManager* manager = Manager();
    return manager != nullptr && manager->IsViewIDMine(*id);
}

// The owner goes out through a pointer that is written on both paths, so the managed local never
// keeps an old value. Without a manager the owner is -1.
void NetworkViewID_INTERNAL_CALL_Internal_GetOwner(const NetworkViewID* id, int* player)
{
    NetworkManager* manager = Manager();
    *player = manager != nullptr ? manager->GetViewIDOwner(*id) : -1;
}

MonoString* NetworkViewID_INTERNAL_CALL_Internal_GetString(const NetworkViewID* id)
{
    // Needs only the identifier itself, as does the comparison below, so both work without a
    // network manager.
    return Text(id->ToString());
}

bool NetworkViewID_INTERNAL_CALL_Internal_Compare(const NetworkViewID* a, const NetworkViewID* b)
{
    return *a == *b;
}

// Ping: the managed object holds one reference to its record in `nativePing`.
MonoClassField* NativePingField(MonoObject* self)
{
    // The handle is looked up on the class of the first ping seen and reused for all later ones. A
    // failed lookup leaves it null, so the next call tries again.
    static MonoClassField* field = nullptr;
    if (field == nullptr)
        field = mono_class_get_field_from_name(mono_object_get_class(self), "nativePing");
    return field;
}

// The record of a ping, null when destroyed; raises the null-reference exception for a null ping.
PingTime* PingOf(MonoObject* self)
{
    if (self == nullptr)
    {
        RaiseNullReferenceExceptionNoMessage();
        return nullptr;
    }
    // Stays null when the field cannot be found, so callers treat that case like a destroyed ping.
    // Mono copies the raw pointer out of the managed field into this variable.
    void* record = nullptr;
    if (MonoClassField* field = NativePingField(self))
        mono_field_get_value(self, field, &record);
    return static_cast<PingTime*>(record);
}

// Builds the native record, ties it to the managed object and then queues it with the manager. The
// other Ping calls find the record again through the field that is set here.
void Ping_ctor(MonoObject* self, MonoString* address)
{
    if (self == nullptr)
    {
        RaiseNullReferenceExceptionNoMessage();
        return;
    }
    // The address is passed on as text and not checked here; ParseAddress is not involved.
    PingTime* ping = PingTime::Create(ScriptingStringToUTF8(address));
    if (MonoClassField* field = NativePingField(self))
        mono_field_set_value(self, field, &ping);
    // Without a manager nothing would ever answer this ping, so it is finished on the spot with
    // -1, the same time Ping_get_time reports for a destroyed one.
    if (NetworkManager* manager = Manager())
        manager->EnqueuePing(*ping);
    else
        ping->Finish(-1);
}

// Can be called repeatedly: the first call gives up the managed object's reference and clears the
// field, and a later one finds null in PingOf and returns.
void Ping_DestroyPing(MonoObject* self)
{
    PingTime* ping = PingOf(self);
    if (ping == nullptr)
        return;
    ping->Release();
    // Clearing the field is what stops later calls from reaching a record this object no longer
    // holds. Mono expects the address of the new value for a pointer-sized field, hence the
    // variable and the ampersand.
    void* cleared = nullptr;
    mono_field_set_value(self, NativePingField(self), &cleared);
}

bool Ping_get_isDone(MonoObject* self)
{
    // A destroyed ping answers false, so a script must not go on waiting for one after destroying
    // it.
    const PingTime* ping = PingOf(self);
    return ping != nullptr && ping->IsDone();
}

// A destroyed ping reads as one that never got a reply, at no address.
int Ping_get_time(MonoObject* self)
{
    const PingTime* ping = PingOf(self);
    return ping != nullptr ? ping->GetTime() : -1;
}

MonoString* Ping_get_ip(MonoObject* self)
{
    const PingTime* ping = PingOf(self);
    return Text(ping != nullptr ? ping->GetAddress() : std::string());
}

// NetworkView.
NetworkView* ViewOf(MonoObject* self)
{
    // Raises in the script when the object has no native view behind it, and then yields null. The
    // callers test for null and fall back to a neutral value or do nothing.
    return ScriptingObjectToNativeOrRaise<NetworkView>(&self);
}

void NetworkView_Internal_RPC(MonoObject* self, MonoString* name, int mode, MonoArray* arguments)
{
    // The converted name is a temporary that lives until the end of the call statement, so the
    // character pointer is valid during RPC but not after it.
    if (NetworkView* view = ViewOf(self))
        RPC(*view, ScriptingStringToUTF8(name).c_str(), mode, arguments);
}

void NetworkView_Internal_RPC_Target(MonoObject* self, MonoString* name, int player, MonoArray* arguments)
{
    // Differs from the call above in that a player number takes the place of the mode.
    if (NetworkView* view = ViewOf(self))
        RPCToPlayer(*view, ScriptingStringToUTF8(name).c_str(), player, arguments);
}

MonoObject* NetworkView_get_observed(MonoObject* self)
{
    NetworkView* view = ViewOf(self);
    return view != nullptr ? GetManagedWrapperForObject(view->GetObserved()) : nullptr;
}

void NetworkView_set_observed(MonoObject* self, MonoObject* observed)
{
    // Only the view goes through the raising conversion. The observed component uses the plain
    // one, so the conversion's result is handed to SetObserved whatever it is.
    if (NetworkView* view = ViewOf(self))
        view->SetObserved(ScriptingObjectToNative<Vorta::Component>(&observed));
}

int NetworkView_get_stateSynchronization(MonoObject* self)
{
    NetworkView* view = ViewOf(self);
    return view != nullptr ? view->GetStateSynchronization() : 0;
}

void NetworkView_set_stateSynchronization(MonoObject* self, int mode)
{
    if (NetworkView* view = ViewOf(self))
        view->SetStateSynchronization(mode);
}

// The identifier is returned through the pointer, and the unassigned one is written when the view
// is missing, so the caller's variable is set on every path.
void NetworkView_Internal_GetViewID(MonoObject* self, NetworkViewID* out)
{
    NetworkView* view = ViewOf(self);
    *out = view != nullptr ? view->GetViewID() : NetworkViewID();
}

void NetworkView_INTERNAL_CALL_Internal_SetViewID(MonoObject* self, const NetworkViewID* id)
{
    if (NetworkView* view = ViewOf(self))
        view->SetViewID(*id);
}

int NetworkView_get_group(MonoObject* self)
{
    NetworkView* view = ViewOf(self);
    return view != nullptr ? static_cast<int>(view->GetGroup()) : 0;
}

void NetworkView_set_group(MonoObject* self, int group)
{
    // Groups are unsigned on the native side. A negative number is not rejected here: -1 arrives
    // as 4294967295.
    if (NetworkView* view = ViewOf(self))
        view->SetGroup(static_cast<uint32_t>(group));
}

bool NetworkView_SetScope(MonoObject* self, int player, bool relevant)
{
    NetworkView* view = ViewOf(self);
    return view != nullptr && view->SetScope(player, relevant);
}

// A static lookup with no view object to convert, so it goes straight to the manager. The
// identifier is read through the pointer without a null test, as in the other calls that take one
// by reference.
MonoObject* NetworkView_INTERNAL_CALL_Find(const NetworkViewID* id)
{
    NetworkManager* manager = Manager();
    return manager != nullptr ? GetManagedWrapperForObject(manager->FindNetworkView(*id)) : nullptr;
}

// Network.
int Network_InitializeServer(int connections, int listenPort, bool useNat)
{
    NetworkManager* manager = Manager();
    // Starting a server or a connection without a manager answers an error code, where the plain
    // getters answer zero, false or an empty string. A script that checks the result therefore
    // sees the failure.
    return manager != nullptr ? manager->InitializeServer(connections, listenPort, useNat) : kCreateSocketOrThreadFailure;
}

int Network_Internal_InitializeServerDeprecated(int connections, int listenPort)
{
    // The older form has no NAT argument and forwards with NAT off, so both forms share one path
    // and one failure code.
    return Network_InitializeServer(connections, listenPort, false);
}

MonoString* Network_get_incomingPassword()
{
    NetworkManager* manager = Manager();
    return Text(manager != nullptr ? manager->GetIncomingPassword() : std::string());
}

void Network_set_incomingPassword(MonoString* password)
{
    if (NetworkManager* manager = Manager())
        manager->SetIncomingPassword(ScriptingStringToUTF8(password));
}

int Network_get_logLevel()
{
    NetworkManager* manager = Manager();
    return manager != nullptr ? manager->GetDebugLevel() : 0;
}

void Network_set_logLevel(int level)
{
    if (NetworkManager* manager = Manager())
        manager->SetDebugLevel(level);
}

void Network_InitializeSecurity()
{
    if (NetworkManager* manager = Manager())
        manager->InitializeSecurity();
}

int Network_Internal_ConnectToSingleIP(MonoString* address, int remotePort, int localPort, MonoString* password)
{
    NetworkManager* manager = Manager();
    // Both strings are converted just for this call. The address goes on as text, so resolving it
    // is left to the manager.
    return manager != nullptr ? manager->ConnectToSingleIP(ScriptingStringToUTF8(address), remotePort, localPort,
                                                           ScriptingStringToUTF8(password))
                              : kCreateSocketOrThreadFailure;
}

int Network_Internal_ConnectToGuid(MonoString* guid, MonoString* password)
{
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return kCreateSocketOrThreadFailure;
    // Read as strtoull reads it: text that is not a number is GUID 0.
    const std::string text = ScriptingStringToUTF8(guid);
    // Base 10 reading stops at the first character that is not a digit, so "12ab" is GUID 12. A
    // number too large for 64 bits becomes the largest 64-bit value.
    return manager->ConnectToGuid(std::strtoull(text.c_str(), nullptr, 10), ScriptingStringToUTF8(password));
}

int Network_Internal_ConnectToIPs(MonoArray* addresses, int remotePort, int localPort, MonoString* password)
{
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return kCreateSocketOrThreadFailure;
    std::vector<std::string> list;
    // A null array counts as an empty one, so the manager is still called, with an empty list, and
    // decides what that means. The length helper makes no null check of its own, as its name says,
    // so the test has to come first.
    const size_t count = addresses != nullptr ? GetScriptingArrayLengthNoCheck(addresses) : 0;
    list.reserve(count);
    // The order of the array is kept. Elements come back as untyped object pointers and are cast,
    // which relies on the managed declaration passing an array of strings.
    for (size_t i = 0; i < count; ++i)
        list.push_back(ScriptingStringToUTF8(reinterpret_cast<MonoString*>(GetScriptingArrayElement(addresses, i))));
    return manager->ConnectToIPs(list, remotePort, localPort, ScriptingStringToUTF8(password));
}

void Network_Disconnect(int timeout)
{
    // A negative timeout is raised to 0 before the cast. Otherwise -1 would turn into 4294967295
    // and ask for an enormous wait.
    if (NetworkManager* manager = Manager())
        manager->Disconnect(static_cast<uint32_t>(timeout < 0 ? 0 : timeout), true);
}

void Network_CloseConnection(int player, bool sendNotice)
{
    if (NetworkManager* manager = Manager())
        manager->CloseConnection(player, sendNotice);
}

// Two kinds of nothing are kept apart: null when the managed NetworkPlayer class is not available
// to build an array from, and an empty array when there is no manager or nobody is connected.
MonoArray* Network_get_connections()
{
    NetworkManager* manager = Manager();
    MonoManager* scripting = GetMonoManagerPtr();
    if (scripting == nullptr || scripting->GetCommonClasses().networkPlayer == nullptr)
        return nullptr;
    // Taken as a local list, so the length used for the array and the elements written into it
    // come from the same snapshot.
    const std::vector<int> players = manager != nullptr ? manager->GetConnectedPlayers() : std::vector<int>();
    MonoArray* array = mono_array_new(mono_domain_get(), scripting->GetCommonClasses().networkPlayer, players.size());
    // Each element is written as one 32-bit number, which requires the managed NetworkPlayer
    // struct to be exactly that: one int. Players 1 and 3 give an array of length 2, with 1 at
    // byte 0 and 3 at byte 4. Adding a field to the struct would break this stride.
    for (size_t i = 0; i < players.size(); ++i)
        mono_array_set(array, int32_t, i, players[i]);
    return array;
}

int Network_Internal_GetPlayer()
{
    NetworkManager* manager = Manager();
    return manager != nullptr ? manager->GetPlayerID() : -1;
}

void Network_Internal_AllocateViewID(NetworkViewID* out)
{
    // Without a manager the script receives the unassigned identifier and has to check for it
    // before using the result.
    NetworkManager* manager = Manager();
    *out = manager != nullptr ? manager->AllocateViewID() : NetworkViewID();
}

MonoObject* Network_INTERNAL_CALL_Instantiate(MonoObject* prefab, const Vector3f* position, const Quaternionf* rotation,
                                              int group)
{
    // The prefab is converted first and raises when it is not a live object.
    Object* native = ScriptingObjectToNativeOrRaise<Object>(&prefab);
    // The manager is asked for only when the prefab is good, so a bad prefab raises without also
    // logging a missing manager. Either failure ends in the single null test below.
    NetworkManager* manager = native != nullptr ? Manager() : nullptr;
    if (manager == nullptr)
        return nullptr;
    return GetManagedWrapperForObject(manager->Instantiate(*native, *position, *rotation, group));
}

void Network_INTERNAL_CALL_Destroy(const NetworkViewID* id)
{
    if (NetworkManager* manager = Manager())
        manager->Destroy(*id);
}

void Network_DestroyPlayerObjects(int player)
{
    if (NetworkManager* manager = Manager())
        manager->DestroyPlayerObjects(player);
}

void Network_INTERNAL_CALL_Internal_RemoveRPCs(int player, const NetworkViewID* id, uint32_t mask)
{
    // The player, identifier and mask are passed on as they come. Choosing which buffered calls
    // match is entirely the manager's work.
    if (NetworkManager* manager = Manager())
        manager->RemoveRPCs(player, *id, mask);
}

bool Network_get_isClient()
{
    NetworkManager* manager = Manager();
    return manager != nullptr && manager->IsClient();
}

bool Network_get_isServer()
{
    NetworkManager* manager = Manager();
    return manager != nullptr && manager->IsServer();
}

int Network_get_peerType()
{
    NetworkManager* manager = Manager();
    // With no manager the peer counts as disconnected, which agrees with isClient and isServer
    // both answering false.
    return manager != nullptr ? manager->GetPeerType() : kDisconnected;
}

void Network_SetLevelPrefix(int prefix)
{
    // The prefix is unsigned natively and is not range-checked here, so a negative number arrives
    // as a very large one.
    if (NetworkManager* manager = Manager())
        manager->SetLevelPrefix(static_cast<uint32_t>(prefix));
}

int Network_GetLastPing(int player)
{
    NetworkManager* manager = Manager();
    // Here -1 means no measurement, which keeps it apart from a real ping of 0 milliseconds. The
    // average below follows the same rule.
    return manager != nullptr ? manager->GetLastPing(player) : -1;
}

int Network_GetAveragePing(int player)
{
    NetworkManager* manager = Manager();
    return manager != nullptr ? manager->GetAveragePing(player) : -1;
}

float Network_get_sendRate()
{
    NetworkManager* manager = Manager();
    return manager != nullptr ? manager->GetSendRate() : 0.0F;
}

void Network_set_sendRate(float rate)
{
    if (NetworkManager* manager = Manager())
        manager->SetSendRate(rate);
}

bool Network_get_isMessageQueueRunning()
{
    NetworkManager* manager = Manager();
    return manager != nullptr && manager->GetMessageQueueRunning();
}

void Network_set_isMessageQueueRunning(bool running)
{
    if (NetworkManager* manager = Manager())
        manager->SetMessageQueueRunning(running);
}

void Network_SetReceivingEnabled(int player, int group, bool enabled)
{
    if (NetworkManager* manager = Manager())
        manager->SetReceivingEnabled(player, group, enabled);
}

void Network_Internal_SetSendingGlobal(int group, bool enabled)
{
    if (NetworkManager* manager = Manager())
        manager->SetSendingEnabled(group, enabled);
}

void Network_Internal_SetSendingSpecific(int player, int group, bool enabled)
{
    if (NetworkManager* manager = Manager())
        manager->SetPlayerSendingEnabled(player, group, enabled);
}

// The time goes out through a pointer as a double and reads 0.0 without a manager, so the caller's
// variable is always written.
void Network_Internal_GetTime(double* out)
{
    NetworkManager* manager = Manager();
    *out = manager != nullptr ? manager->GetTime() : 0.0;
}

int Network_get_minimumAllocatableViewIDs()
{
    NetworkManager* manager = Manager();
    return manager != nullptr ? manager->GetMinimumAllocatableViewIDs() : 0;
}

void Network_set_minimumAllocatableViewIDs(int count)
{
    if (NetworkManager* manager = Manager())
        manager->SetMinimumAllocatableViewIDs(count);
}

bool Network_get_useNat()
{
    NetworkManager* manager = Manager();
    return manager != nullptr && manager->GetUseNat();
}

void Network_set_useNat(bool useNat)
{
    if (NetworkManager* manager = Manager())
        manager->SetUseNat(useNat);
}

MonoString* Network_get_natFacilitatorIP()
{
    NetworkManager* manager = Manager();
    // ToString is called with false so that the text holds the address alone. The port has its own
    // property.
    return Text(manager != nullptr ? manager->GetFacilitatorAddress(true).ToString(false) : std::string());
}

void Network_set_natFacilitatorIP(MonoString* text)
{
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return;
    SystemAddress address = manager->GetFacilitatorAddress(false);
    // The manager is updated only after the text was read successfully, so a bad address leaves
    // the earlier setting as it was.
    if (ParseAddress(ScriptingStringToUTF8(text), address))
        manager->SetFacilitatorAddress(address);
}

int Network_get_natFacilitatorPort()
{
    NetworkManager* manager = Manager();
    return manager != nullptr ? manager->GetFacilitatorAddress(true).port : 0;
}

void Network_set_natFacilitatorPort(int port)
{
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return;
    SystemAddress address = manager->GetFacilitatorAddress(false);
    // Only the port changes and the host is kept. The cast keeps the low 16 bits, so 65616 becomes
    // 80.
    address.port = static_cast<uint16_t>(port);
    manager->SetFacilitatorAddress(address);
}

int Network_TestConnection(bool forceTest)
{
    NetworkManager* manager = Manager();
    // The first argument is the only difference between this call and TestConnectionNAT: false
    // here, true there. Both answer -2 when there is no manager.
    return manager != nullptr ? manager->TestConnection(false, forceTest) : -2;
}

int Network_TestConnectionNAT(bool forceTest)
{
    NetworkManager* manager = Manager();
    return manager != nullptr ? manager->TestConnection(true, forceTest) : -2;
}

MonoString* Network_get_connectionTesterIP()
{
    NetworkManager* manager = Manager();
    return Text(manager != nullptr ? manager->GetConnectionTesterAddress().ToString(false) : std::string());
}

void Network_set_connectionTesterIP(MonoString* text)
{
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return;
    // Same pattern as the facilitator address: the current value supplies whatever part the text
    // leaves out, and a failed parse stores nothing.
    SystemAddress address = manager->GetConnectionTesterAddress();
    if (ParseAddress(ScriptingStringToUTF8(text), address))
        manager->SetConnectionTesterAddress(address);
}

int Network_get_connectionTesterPort()
{
    NetworkManager* manager = Manager();
    return manager != nullptr ? manager->GetConnectionTesterAddress().port : 0;
}

void Network_set_connectionTesterPort(int port)
{
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return;
    SystemAddress address = manager->GetConnectionTesterAddress();
    address.port = static_cast<uint16_t>(port);
    manager->SetConnectionTesterAddress(address);
}

bool Network_HavePublicAddress()
{
    // Answered without the manager, like the local IP address, so it works before any networking
    // has started.
    return HavePublicAddress();
}

int Network_get_maxConnections()
{
    NetworkManager* manager = Manager();
    return manager != nullptr ? manager->GetMaxConnections() : 0;
}

void Network_set_maxConnections(int count)
{
    if (NetworkManager* manager = Manager())
        manager->SetMaxConnections(count);
}

MonoString* Network_get_proxyIP()
{
    NetworkManager* manager = Manager();
    return Text(manager != nullptr ? manager->GetProxyAddress(false).ToString(false) : std::string());
}

void Network_set_proxyIP(MonoString* text)
{
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return;
    // The proxy follows the same steps as the facilitator and the tester, so a port given after a
    // colon in the IP text also replaces the proxy port.
    SystemAddress address = manager->GetProxyAddress(false);
    if (ParseAddress(ScriptingStringToUTF8(text), address))
        manager->SetProxyAddress(address);
}

int Network_get_proxyPort()
{
    NetworkManager* manager = Manager();
    return manager != nullptr ? manager->GetProxyAddress(false).port : 0;
}

void Network_set_proxyPort(int port)
{
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return;
    SystemAddress address = manager->GetProxyAddress(false);
    address.port = static_cast<uint16_t>(port);
    manager->SetProxyAddress(address);
}

bool Network_get_useProxy()
{
    NetworkManager* manager = Manager();
    return manager != nullptr && manager->GetUseProxy();
}

void Network_set_useProxy(bool useProxy)
{
    if (NetworkManager* manager = Manager())
        manager->SetUseProxy(useProxy);
}

MonoString* Network_get_proxyPassword()
{
    NetworkManager* manager = Manager();
    return Text(manager != nullptr ? manager->GetProxyPassword() : std::string());
}

void Network_set_proxyPassword(MonoString* password)
{
    if (NetworkManager* manager = Manager())
        manager->SetProxyPassword(ScriptingStringToUTF8(password));
}

// BitStream: the native stream is the state packer of the serialisation call that made the
// managed stream; a stream without one raises with an empty message.
StatePacker* PackerOf(MonoObject* self)
{
    if (self == nullptr)
    {
        RaiseNullReferenceExceptionNoMessage();
        return nullptr;
    }
    // Looked up once on the class of the first stream and then shared by all streams. While the
    // lookup fails the handle stays null and is tried again on the next call.
    static MonoClassField* field = nullptr;
    if (field == nullptr)
        field = mono_class_get_field_from_name(mono_object_get_class(self), "nativeStream");
    void* stream = nullptr;
    if (field != nullptr)
        mono_field_get_value(self, field, &stream);
    // A missing field and an empty one both end here, so every BitStream call raises and then
    // returns without touching the script's variable.
    if (stream == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    return static_cast<StatePacker*>(stream);
}

// The flag crosses as an int. It is narrowed to a bool for the packer and widened again, so a
// script value of 7 is written as true and comes back as 1.
int BitStream_Serializeb(MonoObject* self, int* value)
{
    StatePacker* packer = PackerOf(self);
    if (packer == nullptr)
        return 0;
    bool flag = *value != 0;
    // One call serves both directions: when writing, the packer takes the flag; when reading, it
    // replaces it. That is why the result is copied back afterwards in either case.
    packer->SerializeBool(flag);
    *value = flag ? 1 : 0;
    return *value;
}

// A managed char has 16 bits, but only the low 8 travel. Writing 0x0141 sends 0x41, and the
// receiver keeps the high byte its own variable already had.
void BitStream_Serializec(MonoObject* self, uint16_t* value)
{
    StatePacker* packer = PackerOf(self);
    if (packer == nullptr)
        return;
    char low = static_cast<char>(*value & 0xFF);
    // The byte is put back through uint8_t because char may be signed. If 0xE9 is read into 0x0041
    // the result is 0x00E9; without that cast the sign would spread and give 0xFFE9, overwriting
    // the high byte.
    packer->SerializeChar(low);
    // Reading replaces only the low 8 bits.
    *value = static_cast<uint16_t>((*value & 0xFF00) | static_cast<uint8_t>(low));
}

void BitStream_Serializes(MonoObject* self, int16_t* value)
{
    // No local copy is needed here, unlike for bool and char: the managed and native types match,
    // so the script's variable is handed to the packer itself. The int, float, vector, quaternion
    // and identifier calls work the same way.
    if (StatePacker* packer = PackerOf(self))
        packer->SerializeShort(*value);
}

void BitStream_Serializei(MonoObject* self, int32_t* value)
{
    if (StatePacker* packer = PackerOf(self))
        packer->SerializeInt(*value);
}

void BitStream_Serializef(MonoObject* self, float* value, float maximumDelta)
{
    // The maximum delta is passed through unchanged, and how it affects what is sent is decided by
    // the packer.
    if (StatePacker* packer = PackerOf(self))
        packer->SerializeFloat(*value, maximumDelta);
}

void BitStream_INTERNAL_CALL_Serializeq(MonoObject* self, Quaternionf* value, float maximumDelta)
{
    if (StatePacker* packer = PackerOf(self))
        packer->SerializeQuaternion(*value, maximumDelta);
}

void BitStream_INTERNAL_CALL_Serializev(MonoObject* self, Vector3f* value, float maximumDelta)
{
    if (StatePacker* packer = PackerOf(self))
        packer->SerializeVector3(*value, maximumDelta);
}

void BitStream_INTERNAL_CALL_Serializen(MonoObject* self, NetworkViewID* id)
{
    if (StatePacker* packer = PackerOf(self))
        packer->SerializeViewID(*id);
}

bool BitStream_get_isReading(MonoObject* self)
{
    StatePacker* packer = PackerOf(self);
    return packer != nullptr && packer->IsReading();
}

bool BitStream_get_isWriting(MonoObject* self)
{
    StatePacker* packer = PackerOf(self);
    return packer != nullptr && packer->IsWriting();
}

void BitStream_Serialize(MonoObject* self, MonoString** value)
{
    StatePacker* packer = PackerOf(self);
    if (packer == nullptr)
        return;
    // The script's string is converted only when writing. When reading, its old content is
    // irrelevant, so the packer starts with an empty buffer to fill.
    std::string text = packer->IsWriting() ? ScriptingStringToUTF8(*value) : std::string();
    packer->SerializeString(text);
    // The variable is replaced only when reading; a writer keeps its own string object. The store
    // goes through Mono's write barrier because the target may lie inside a heap object, and a
    // plain assignment could hide the new string from the garbage collector.
    if (packer->IsReading())
        mono_gc_wbarrier_generic_store(value, reinterpret_cast<MonoObject*>(Text(text)));
}

// MasterServer, over the master-server interface (manager slot 14).
MasterServerInterface* MasterServerManager()
{
    // Fetched anew on each call, like the network manager, and independent of it: either one can
    // be missing while the other works.
    MasterServerInterface* masterServer = GetMasterServerInterfacePtr();
    if (masterServer == nullptr)
        LogFormatted(kLogModeError, 0, 0, "There is no master server interface: the master server is not available.");
    return masterServer;
}

MonoString* MasterServer_get_ipAddress()
{
    MasterServerInterface* masterServer = MasterServerManager();
    return Text(masterServer != nullptr ? masterServer->GetMasterServerAddress().ToString(false) : std::string());
}

void MasterServer_set_ipAddress(MonoString* text)
{
    MasterServerInterface* masterServer = MasterServerManager();
    if (masterServer == nullptr)
        return;
    // The current address is the starting point, so text without a port keeps the port set through
    // MasterServer_set_port, and text with one overrides it.
    SystemAddress address = masterServer->GetMasterServerAddress();
    if (ParseAddress(ScriptingStringToUTF8(text), address))
        masterServer->SetMasterServerAddress(address);
}

int MasterServer_get_port()
{
    MasterServerInterface* masterServer = MasterServerManager();
    return masterServer != nullptr ? masterServer->GetMasterServerAddress().port : 0;
}

void MasterServer_set_port(int port)
{
    MasterServerInterface* masterServer = MasterServerManager();
    if (masterServer == nullptr)
        return;
    SystemAddress address = masterServer->GetMasterServerAddress();
    // Replaces the port alone. The order in which a script sets the IP and the port does not
    // matter as long as the IP text carries no port of its own.
    address.port = static_cast<uint16_t>(port);
    masterServer->SetMasterServerAddress(address);
}

void MasterServer_RequestHostList(MonoString* gameType)
{
    // Nothing is returned to the script here. The hosts that are found are collected later through
    // MasterServer_PollHostList.
    if (MasterServerInterface* masterServer = MasterServerManager())
        masterServer->QueryHostList(ScriptingStringToUTF8(gameType));
}

// The managed HostData's fields, looked up by name once.
struct HostDataFields
{
    // The order of these members is tied to the initialiser in FieldsOfHostData, which fills them
    // by position. Inserting or moving one without changing the other would write values into the
    // wrong managed fields, and no compile error would show it, since all have the same type.
    MonoClassField* useNat;
    MonoClassField* gameType;
    MonoClassField* gameName;
    MonoClassField* connectedPlayers;
    MonoClassField* playerLimit;
    // Holds an array of strings and not a single one, because a host can report several addresses.
    MonoClassField* ip;
    MonoClassField* port;
    MonoClassField* passwordProtected;
    MonoClassField* comment;
    MonoClassField* guid;
};

// The class argument counts only on the first call, when the static is built; later calls return
// the same handles. That fits the one caller, which passes the managed HostData class each time. A
// name that is not found leaves a null handle, which SetField skips.
const HostDataFields& FieldsOfHostData(MonoClass* klass)
{
    static const HostDataFields fields = {
        mono_class_get_field_from_name(klass, "m_Nat"),          mono_class_get_field_from_name(klass, "m_GameType"),
        mono_class_get_field_from_name(klass, "m_GameName"),     mono_class_get_field_from_name(klass, "m_ConnectedPlayers"),
        mono_class_get_field_from_name(klass, "m_PlayerLimit"),  mono_class_get_field_from_name(klass, "m_IP"),
        mono_class_get_field_from_name(klass, "m_Port"),         mono_class_get_field_from_name(klass, "m_PasswordProtected"),
        mono_class_get_field_from_name(klass, "m_Comment"),      mono_class_get_field_from_name(klass, "m_GUID"),
    };
    return fields;
}

// For numbers Mono wants the address of the value and copies from it, so the by-value parameter
// serves as the storage. The overload below is for references, where the object pointer itself is
// passed. A null handle is skipped, so a missing managed field costs only its own value.
void SetField(MonoObject* object, MonoClassField* field, int value)
{
    if (field != nullptr)
        mono_field_set_value(object, field, &value);
}

// Strings and arrays have to be cast to MonoObject* at the call to land in this overload.
void SetField(MonoObject* object, MonoClassField* field, MonoObject* value)
{
    if (field != nullptr)
        mono_field_set_value(object, field, value);
}

// Builds one managed HostData from a native record. The class handle also drives the field lookup,
// so it must be the HostData class.
MonoObject* NewHostData(MonoClass* klass, const HostData& host)
{
    // mono_object_new allocates zeroed memory and runs no constructor, so a field not set below
    // reads as zero or null in the script.
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    const HostDataFields& fields = FieldsOfHostData(klass);
    SetField(object, fields.useNat, host.useNat);
    SetField(object, fields.gameType, reinterpret_cast<MonoObject*>(Text(host.gameType)));
    SetField(object, fields.gameName, reinterpret_cast<MonoObject*>(Text(host.gameName)));
    SetField(object, fields.connectedPlayers, host.connectedPlayers);
    SetField(object, fields.playerLimit, host.playerLimit);
    // The array gets exactly as many elements as the host has addresses, so a host with none gives
    // an empty array and not null.
    MonoArray* addresses = mono_array_new(mono_domain_get(), mono_get_string_class(), host.ip.size());
    for (size_t i = 0; i < host.ip.size(); ++i)
        mono_array_setref(addresses, i, Text(host.ip[i]));
    SetField(object, fields.ip, reinterpret_cast<MonoObject*>(addresses));
    SetField(object, fields.port, host.port);
    SetField(object, fields.passwordProtected, host.passwordProtected ? 1 : 0);
    SetField(object, fields.comment, reinterpret_cast<MonoObject*>(Text(host.comment)));
    SetField(object, fields.guid, reinterpret_cast<MonoObject*>(Text(host.guid)));
    return object;
}

// Copies the native host list as it stands into new managed objects, so a script that changes a
// returned HostData does not alter the native list. Nothing is cleared here: that takes a call to
// MasterServer_ClearHostList.
MonoArray* MasterServer_PollHostList()
{
    MasterServerInterface* masterServer = MasterServerManager();
    MonoManager* mono = GetMonoManagerPtr();
    // Without the managed class no array can be created, so the answer is null. A missing
    // master-server interface gives an empty array instead.
    MonoClass* klass = mono != nullptr ? mono->GetCommonClasses().hostData : nullptr;
    if (klass == nullptr)
        return nullptr;
    // Exists so that the reference below always has a list to bind to; it must therefore outlive
    // the loop.
    const std::vector<HostData> empty;
    const std::vector<HostData>& hosts = masterServer != nullptr ? masterServer->GetHostList() : empty;
    MonoArray* list = mono_array_new(mono_domain_get(), klass, hosts.size());
    // mono_array_setref stores with the write barrier that elements holding references need. The
    // player array in Network_get_connections holds plain numbers and does without it.
    for (size_t i = 0; i < hosts.size(); ++i)
        mono_array_setref(list, i, NewHostData(klass, hosts[i]));
    return list;
}

void MasterServer_RegisterHost(MonoString* gameType, MonoString* gameName, MonoString* comment)
{
    // The three strings are converted separately and passed on unchecked. Any rule about empty
    // names or a running server is left to the interface.
    if (MasterServerInterface* masterServer = MasterServerManager())
        masterServer->RegisterHost(ScriptingStringToUTF8(gameType), ScriptingStringToUTF8(gameName),
                                   ScriptingStringToUTF8(comment));
}

void MasterServer_UnregisterHost()
{
    if (MasterServerInterface* masterServer = MasterServerManager())
        masterServer->UnregisterHost();
}

void MasterServer_ClearHostList()
{
    if (MasterServerInterface* masterServer = MasterServerManager())
        masterServer->ClearHostList();
}

int MasterServer_get_updateRate()
{
    MasterServerInterface* masterServer = MasterServerManager();
    // The rate is passed as a whole number in both directions, and 0 is the answer when there is
    // no interface.
    return masterServer != nullptr ? masterServer->GetUpdateRate() : 0;
}

void MasterServer_set_updateRate(int seconds)
{
    if (MasterServerInterface* masterServer = MasterServerManager())
        masterServer->SetUpdateRate(seconds);
}

bool MasterServer_get_dedicatedServer()
{
    MasterServerInterface* masterServer = MasterServerManager();
    return masterServer != nullptr && masterServer->GetDedicatedServer();
}

void MasterServer_set_dedicatedServer(bool dedicated)
{
    if (MasterServerInterface* masterServer = MasterServerManager())
        masterServer->SetDedicatedServer(dedicated);
}

MonoObject* NetworkMessageInfo_NullNetworkView()
{
    // Always null and needs no manager, so the managed side can ask for an empty view reference
    // without any logging.
    return nullptr;
}

// Builds the managed name and the function name from the same two words: Ping and get_ip give
// "VortaEngine.Ping::get_ip" and Ping_get_ip. A misspelt member fails to compile, but the cast to
// a plain pointer drops the signature, so parameter and return types must be matched by hand with
// the managed declaration.
#define VORTA_NETWORK_CALL(klass, member) Add("VortaEngine." #klass "::" #member, reinterpret_cast<const void*>(&klass##_##member))
} // namespace

// Until this has run, none of the functions above is registered from here. A new binding needs
// both its function and a line in this list, since the function alone is not reachable from
// scripts.
void RegisterNetworkBindings()
{
    VORTA_NETWORK_CALL(NetworkPlayer, Internal_GetIPAddress);
    VORTA_NETWORK_CALL(NetworkPlayer, Internal_GetPort);
    VORTA_NETWORK_CALL(NetworkPlayer, Internal_GetExternalIP);
    VORTA_NETWORK_CALL(NetworkPlayer, Internal_GetExternalPort);
    VORTA_NETWORK_CALL(NetworkPlayer, Internal_GetLocalIP);
    VORTA_NETWORK_CALL(NetworkPlayer, Internal_GetLocalPort);
    VORTA_NETWORK_CALL(NetworkPlayer, Internal_GetPlayerIndex);
    VORTA_NETWORK_CALL(NetworkPlayer, Internal_GetGUID);
    VORTA_NETWORK_CALL(NetworkPlayer, Internal_GetLocalGUID);

    VORTA_NETWORK_CALL(NetworkViewID, get_unassigned);
    VORTA_NETWORK_CALL(NetworkViewID, INTERNAL_CALL_Internal_IsMine);
    VORTA_NETWORK_CALL(NetworkViewID, INTERNAL_CALL_Internal_GetOwner);
    VORTA_NETWORK_CALL(NetworkViewID, INTERNAL_CALL_Internal_GetString);
    VORTA_NETWORK_CALL(NetworkViewID, INTERNAL_CALL_Internal_Compare);

    // Registered by hand because ".ctor" cannot be part of a C++ identifier, so the macro could
    // not form the function name.
    Add("VortaEngine.Ping::.ctor", reinterpret_cast<const void*>(&Ping_ctor));
    VORTA_NETWORK_CALL(Ping, DestroyPing);
    VORTA_NETWORK_CALL(Ping, get_isDone);
    VORTA_NETWORK_CALL(Ping, get_time);
    VORTA_NETWORK_CALL(Ping, get_ip);

    VORTA_NETWORK_CALL(NetworkView, Internal_RPC);
    VORTA_NETWORK_CALL(NetworkView, Internal_RPC_Target);
    VORTA_NETWORK_CALL(NetworkView, get_observed);
    VORTA_NETWORK_CALL(NetworkView, set_observed);
    VORTA_NETWORK_CALL(NetworkView, get_stateSynchronization);
    VORTA_NETWORK_CALL(NetworkView, set_stateSynchronization);
    VORTA_NETWORK_CALL(NetworkView, Internal_GetViewID);
    VORTA_NETWORK_CALL(NetworkView, INTERNAL_CALL_Internal_SetViewID);
    VORTA_NETWORK_CALL(NetworkView, get_group);
    VORTA_NETWORK_CALL(NetworkView, set_group);
    VORTA_NETWORK_CALL(NetworkView, SetScope);
    VORTA_NETWORK_CALL(NetworkView, INTERNAL_CALL_Find);

    VORTA_NETWORK_CALL(Network, InitializeServer);
    VORTA_NETWORK_CALL(Network, Internal_InitializeServerDeprecated);
    VORTA_NETWORK_CALL(Network, get_incomingPassword);
    VORTA_NETWORK_CALL(Network, set_incomingPassword);
    VORTA_NETWORK_CALL(Network, get_logLevel);
    VORTA_NETWORK_CALL(Network, set_logLevel);
    VORTA_NETWORK_CALL(Network, InitializeSecurity);
    VORTA_NETWORK_CALL(Network, Internal_ConnectToSingleIP);
    VORTA_NETWORK_CALL(Network, Internal_ConnectToGuid);
    VORTA_NETWORK_CALL(Network, Internal_ConnectToIPs);
    VORTA_NETWORK_CALL(Network, Disconnect);
    VORTA_NETWORK_CALL(Network, CloseConnection);
    VORTA_NETWORK_CALL(Network, get_connections);
    VORTA_NETWORK_CALL(Network, Internal_GetPlayer);
    VORTA_NETWORK_CALL(Network, Internal_AllocateViewID);
    VORTA_NETWORK_CALL(Network, INTERNAL_CALL_Instantiate);
    VORTA_NETWORK_CALL(Network, INTERNAL_CALL_Destroy);
    VORTA_NETWORK_CALL(Network, DestroyPlayerObjects);
    VORTA_NETWORK_CALL(Network, INTERNAL_CALL_Internal_RemoveRPCs);
    VORTA_NETWORK_CALL(Network, get_isClient);
    VORTA_NETWORK_CALL(Network, get_isServer);
    VORTA_NETWORK_CALL(Network, get_peerType);
    VORTA_NETWORK_CALL(Network, SetLevelPrefix);
    VORTA_NETWORK_CALL(Network, GetLastPing);
    VORTA_NETWORK_CALL(Network, GetAveragePing);
    VORTA_NETWORK_CALL(Network, get_sendRate);
    VORTA_NETWORK_CALL(Network, set_sendRate);
    VORTA_NETWORK_CALL(Network, get_isMessageQueueRunning);
    VORTA_NETWORK_CALL(Network, set_isMessageQueueRunning);
    VORTA_NETWORK_CALL(Network, SetReceivingEnabled);
    VORTA_NETWORK_CALL(Network, Internal_SetSendingGlobal);
    VORTA_NETWORK_CALL(Network, Internal_SetSendingSpecific);
    VORTA_NETWORK_CALL(Network, Internal_GetTime);
    VORTA_NETWORK_CALL(Network, get_minimumAllocatableViewIDs);
    VORTA_NETWORK_CALL(Network, set_minimumAllocatableViewIDs);
    VORTA_NETWORK_CALL(Network, get_useNat);
    VORTA_NETWORK_CALL(Network, set_useNat);
    VORTA_NETWORK_CALL(Network, get_natFacilitatorIP);
    VORTA_NETWORK_CALL(Network, set_natFacilitatorIP);
    VORTA_NETWORK_CALL(Network, get_natFacilitatorPort);
    VORTA_NETWORK_CALL(Network, set_natFacilitatorPort);
    VORTA_NETWORK_CALL(Network, TestConnection);
    VORTA_NETWORK_CALL(Network, TestConnectionNAT);
    VORTA_NETWORK_CALL(Network, get_connectionTesterIP);
    VORTA_NETWORK_CALL(Network, set_connectionTesterIP);
    VORTA_NETWORK_CALL(Network, get_connectionTesterPort);
    VORTA_NETWORK_CALL(Network, set_connectionTesterPort);
    VORTA_NETWORK_CALL(Network, HavePublicAddress);
    VORTA_NETWORK_CALL(Network, get_maxConnections);
    VORTA_NETWORK_CALL(Network, set_maxConnections);
    VORTA_NETWORK_CALL(Network, get_proxyIP);
    VORTA_NETWORK_CALL(Network, set_proxyIP);
    VORTA_NETWORK_CALL(Network, get_proxyPort);
    VORTA_NETWORK_CALL(Network, set_proxyPort);
    VORTA_NETWORK_CALL(Network, get_useProxy);
    VORTA_NETWORK_CALL(Network, set_useProxy);
    VORTA_NETWORK_CALL(Network, get_proxyPassword);
    VORTA_NETWORK_CALL(Network, set_proxyPassword);

    VORTA_NETWORK_CALL(BitStream, Serializeb);
    VORTA_NETWORK_CALL(BitStream, Serializec);
    VORTA_NETWORK_CALL(BitStream, Serializes);
    VORTA_NETWORK_CALL(BitStream, Serializei);
    VORTA_NETWORK_CALL(BitStream, Serializef);
    VORTA_NETWORK_CALL(BitStream, INTERNAL_CALL_Serializeq);
    VORTA_NETWORK_CALL(BitStream, INTERNAL_CALL_Serializev);
    VORTA_NETWORK_CALL(BitStream, INTERNAL_CALL_Serializen);
    VORTA_NETWORK_CALL(BitStream, get_isReading);
    VORTA_NETWORK_CALL(BitStream, get_isWriting);
    VORTA_NETWORK_CALL(BitStream, Serialize);

    VORTA_NETWORK_CALL(MasterServer, get_ipAddress);
    VORTA_NETWORK_CALL(MasterServer, set_ipAddress);
    VORTA_NETWORK_CALL(MasterServer, get_port);
    VORTA_NETWORK_CALL(MasterServer, set_port);
    VORTA_NETWORK_CALL(MasterServer, RequestHostList);
    VORTA_NETWORK_CALL(MasterServer, PollHostList);
    VORTA_NETWORK_CALL(MasterServer, RegisterHost);
    VORTA_NETWORK_CALL(MasterServer, UnregisterHost);
    VORTA_NETWORK_CALL(MasterServer, ClearHostList);
    VORTA_NETWORK_CALL(MasterServer, get_updateRate);
    VORTA_NETWORK_CALL(MasterServer, set_updateRate);
    VORTA_NETWORK_CALL(MasterServer, get_dedicatedServer);
    VORTA_NETWORK_CALL(MasterServer, set_dedicatedServer);

    // The macro is removed right after this list, so it cannot leak into other code compiled in
    // the same unit.
    VORTA_NETWORK_CALL(NetworkMessageInfo, NullNetworkView);
}
#undef VORTA_NETWORK_CALL
