/*
 * Keeps one process-wide list of message descriptors and defines the built-in messages that join
 * it. Constructing a descriptor from a name appends its address; MessageDispatchTable::Create
 * later walks the list by count and index, numbers the messages and writes the numbers back into
 * the descriptors. A descriptor therefore has to be constructed before Create runs to receive an
 * ID. The list is reached through one pointer, which is null before the first descriptor and again
 * after FreeMessageDescriptorList.
 */
#include "Runtime/Core/MessageDescriptor.h"

#include "Runtime/Core/LabelAllocator.h"

#include <vector>

namespace
{
using DescriptorList = std::vector<MessageDescriptor*, LabelAllocator<MessageDescriptor*, kMemPermanent>>;
// Descriptors of other files may be constructed first: the list is made on first use.
DescriptorList* s_Descriptors = nullptr;
} // namespace

// Keeps both text pointers without copying the characters, so the texts must outlive the
// descriptor, as string literals do. The ID of -1 is rejected by RegisterClassHandler and by the
// row lookup until Create assigns a number.
MessageDescriptor::MessageDescriptor(const char* nameIn, int optionsIn, int parameterClassIn,
                                     const char* scriptParameterTypeIn)
    : name(nameIn),
      scriptParameterType(scriptParameterTypeIn),
      messageID(-1),
      parameterClass(parameterClassIn),
      options(optionsIn)
{
    // The pointer has a constant initialiser, so it is already null when the first static
    // constructor of any file gets here.
    if (s_Descriptors == nullptr)
        s_Descriptors = new (VORTA_MALLOC(kMemPermanent, sizeof(DescriptorList))) DescriptorList();
    // Create writes the ID through this address. The defaulted copy constructor does not come
    // here, so the copies the dispatch table makes are not listed.
    s_Descriptors->push_back(this);
}

size_t GetMessageDescriptorCount()
{
    return s_Descriptors != nullptr ? s_Descriptors->size() : 0;
}

MessageDescriptor* GetMessageDescriptorAt(size_t index)
{
    // Without a list the count is 0, so the comparison fails for any index and the null pointer is
    // not dereferenced.
    return index < GetMessageDescriptorCount() ? (*s_Descriptors)[index] : nullptr;
}

void FreeMessageDescriptorList()
{
    if (s_Descriptors == nullptr)
        return;
    // The list was built with placement new, so its destructor is called by hand to release the
    // element array before the block itself is freed.
    s_Descriptors->~DescriptorList();
    VORTA_FREE(kMemPermanent, s_Descriptors);
    // Brings the count back to 0 and lets a second call return early.
    s_Descriptors = nullptr;
}

// Constructed in this order by this file's one static initialiser.
MessageDescriptor kOnTriggerEnter("OnTriggerEnter", 1, 56);
MessageDescriptor kOnTriggerExit("OnTriggerExit", 1, 56);
MessageDescriptor kOnTriggerStay("OnTriggerStay", 1, 56);
MessageDescriptor kOnCollisionEnter("OnCollisionEnter", 1, kMessageParameterCollision);
MessageDescriptor kOnCollisionExit("OnCollisionExit", 1, kMessageParameterCollision);
MessageDescriptor kOnCollisionStay("OnCollisionStay", 1, kMessageParameterCollision);
MessageDescriptor kOnCollisionEnter2D("OnCollisionEnter2D", 1, kMessageParameterCollision2D);
MessageDescriptor kOnCollisionExit2D("OnCollisionExit2D", 1, kMessageParameterCollision2D);
MessageDescriptor kOnCollisionStay2D("OnCollisionStay2D", 1, kMessageParameterCollision2D);
MessageDescriptor kOnTriggerEnter2D("OnTriggerEnter2D", 1, 53);
MessageDescriptor kOnTriggerExit2D("OnTriggerExit2D", 1, 53);
MessageDescriptor kOnTriggerStay2D("OnTriggerStay2D", 1, 53);
MessageDescriptor kOnJointBreak("OnJointBreak", 1, kMessageParameterFloat);
// Options 0 lacks kMessageSendToScripts, so Finalize enters the message for classes with a
// callback, their own or inherited, and passes over generic handlers.
MessageDescriptor kOnTransformChanged("OnTransformChanged", 0, kMessageParameterInt);
MessageDescriptor kOnParticleCollision("OnParticleCollision", 1, 1);
MessageDescriptor kOnDidModifyMeshValidity("OnDidModifyMeshValidity", 0, 0);
MessageDescriptor kOnDidModifyMeshBounds("OnDidModifyMeshBounds", 0, 0);
MessageDescriptor kOnDidModifyMesh("OnDidModifyMesh", 0, 0);
MessageDescriptor kOnDidModifyMeshDelete("OnDidModifyMeshDelete", 0, 43);
MessageDescriptor kOnLayersChanged("OnLayersChanged", 0, 0);
// Options 2 is kMessageDontRegister: Create does not number it, and RegisterClassHandler refuses a
// handler for it.
MessageDescriptor kOnDestroyedComponent("OnDestroyedComponent", 2, 0);
MessageDescriptor kOnDidAddComponent("OnDidAddComponent", 0, 2);
MessageDescriptor kOnBecameVisible("OnBecameVisible", 1, 0);
MessageDescriptor kOnBecameInvisible("OnBecameInvisible", 1, 0);
// Options 5 is 1 + 4: sent to scripts, but not to disabled ones.
MessageDescriptor kOnWillRenderObject("OnWillRenderObject", 5, 0);
MessageDescriptor kOnPreCull("OnPreCull", 5, 0);
MessageDescriptor kOnPostRender("OnPostRender", 5, 0);
MessageDescriptor kOnPreRender("OnPreRender", 5, 0);
MessageDescriptor kOnAnimatorMove("OnAnimatorMove", 5, 0);
MessageDescriptor kOnControllerColliderHit("OnControllerColliderHit", 1, kMessageParameterManagedObject);
MessageDescriptor kOnAnimatorMoveBuiltin("OnAnimatorMoveBuiltin", 0, kMessageParameterAnimatorMove);
MessageDescriptor kOnAnimatorIK("OnAnimatorIK", 5, kMessageParameterInt);
MessageDescriptor kForceRecreateCollider("ForceRecreateCollider", 0, 0);
MessageDescriptor kRecreateRigidBodyDependencies2D("RecreateRigidBodyDependencies2D", 0, 50);
// The value travels as an int. The type name is part of the definition too: Create reports a
// conflict if another descriptor of this name gives a different one.
MessageDescriptor kOnServerInitialized("OnServerInitialized", 1, kMessageParameterInt, "NetworkPlayer");
MessageDescriptor kOnPlayerConnected("OnPlayerConnected", 1, kMessageParameterInt, "NetworkPlayer");
MessageDescriptor kOnPlayerDisconnected("OnPlayerDisconnected", 1, kMessageParameterInt, "NetworkPlayer");
MessageDescriptor kOnConnectedToServer("OnConnectedToServer", 1, 0);
MessageDescriptor kOnDisconnectedFromServer("OnDisconnectedFromServer", 1, kMessageParameterInt,
                                            "NetworkDisconnection");
MessageDescriptor kOnDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", 1, kMessageParameterInt,
                                                  "NetworkDisconnection");
MessageDescriptor kOnFailedToConnect("OnFailedToConnect", 1, kMessageParameterInt, "NetworkConnectionError");
MessageDescriptor kOnFailedToConnectToMasterServer("OnFailedToConnectToMasterServer", 1, kMessageParameterInt,
                                                   "NetworkConnectionError");
MessageDescriptor kOnMasterServerEvent("OnMasterServerEvent", 1, kMessageParameterInt, "MasterServerEvent");
MessageDescriptor kOnLevelWasLoaded("OnLevelWasLoaded", 1, kMessageParameterInt);
MessageDescriptor kOnApplicationPause("OnApplicationPause", 1, kMessageParameterBool);
MessageDescriptor kOnApplicationFocus("OnApplicationFocus", 1, kMessageParameterBool);
MessageDescriptor kOnApplicationQuit("OnApplicationQuit", 1, 0);
MessageDescriptor kOnTerrainChanged("OnTerrainChanged", 1, kMessageParameterInt, "TerrainChangedFlags");
MessageDescriptor kSetLightmapIndex("SetLightmapIndex", 1, kMessageParameterInt);
MessageDescriptor kShiftLightmapIndex("ShiftLightmapIndex", 1, kMessageParameterInt);
MessageDescriptor kOnDidModifyAnimatorController("OnDidModifyAnimatorController", 0, 0);
MessageDescriptor kOnDidModifyMotion("OnDidModifyMotion", 0, 0);
MessageDescriptor kOnDidModifyAvatar("OnDidModifyAvatar", 0, 0);
// Options 4 without 1: generic handlers get no entry for it in the matrix.
MessageDescriptor kOnDidVelocityChange("OnDidVelocityChange", 4, kMessageParameterVelocityChange);
