#pragma once

#include <cstddef>
#include <cstdint>

struct ScriptingObject;

// Value kinds a message can carry besides an engine object (whose class ID is used).
enum MessageParameterClass
{
    kMessageParameterNone = 0,
    kMessageParameterInt = 100000,
    kMessageParameterBool = 100001,
    kMessageParameterFloat = 100002,
    kMessageParameterManagedObject = 100003,
    kMessageParameterCollision = 100004,
    kMessageParameterVelocityChange = 100005,
    kMessageParameterAnimatorMove = 100006,
    kMessageParameterCollision2D = 100007,
};

enum MessageOptions
{
    // Also delivered to classes with a generic handler (script behaviours).
    kMessageSendToScripts = 1,
    // Kept out of the table: the ID stays -1 and the message is never delivered.
    kMessageDontRegister = 2,
    // Disabled script behaviours do not receive it.
    kMessageDontSendToDisabled = 4,
};

// One named message. Descriptors are static objects that live for the whole program; each
// joins the process-wide descriptor list when it is constructed.
struct MessageDescriptor
{
    const char* name;
    const char* scriptParameterType;
    int messageID;
    int parameterClass;
    int options;

    MessageDescriptor(const char* name, int options, int parameterClass = 0,
                      const char* scriptParameterType = nullptr);
    MessageDescriptor(const MessageDescriptor&) = default;
};

// The argument of one delivery, built on the sender's stack.
struct MessageData
{
    int parameterClass = 0;
    intptr_t value = 0;
    ScriptingObject* managedObject = nullptr;

    MessageData() = default;
    static MessageData Int(int value) { return {kMessageParameterInt, value}; }
    static MessageData Bool(bool value) { return {kMessageParameterBool, value ? 1 : 0}; }
    template <typename T>
    static MessageData Object(int classID, T* object)
    {
        return {classID, reinterpret_cast<intptr_t>(object)};
    }
    int GetInt() const { return static_cast<int>(value); }
    template <typename T>
    T* GetObject() const
    {
        return reinterpret_cast<T*>(value);
    }

private:
    MessageData(int parameterClassIn, intptr_t valueIn) : parameterClass(parameterClassIn), value(valueIn) {}
};

// Every descriptor constructed so far, in construction order.
size_t GetMessageDescriptorCount();
MessageDescriptor* GetMessageDescriptorAt(size_t index);
// Engine shut-down frees the list (the descriptors themselves are static).
void FreeMessageDescriptorList();

// The built-in messages.
extern MessageDescriptor kOnTriggerEnter, kOnTriggerExit, kOnTriggerStay;
extern MessageDescriptor kOnCollisionEnter, kOnCollisionExit, kOnCollisionStay;
extern MessageDescriptor kOnCollisionEnter2D, kOnCollisionExit2D, kOnCollisionStay2D;
extern MessageDescriptor kOnTriggerEnter2D, kOnTriggerExit2D, kOnTriggerStay2D;
extern MessageDescriptor kOnJointBreak;
extern MessageDescriptor kOnTransformChanged;
extern MessageDescriptor kOnParticleCollision;
extern MessageDescriptor kOnDidModifyMeshValidity, kOnDidModifyMeshBounds, kOnDidModifyMesh;
extern MessageDescriptor kOnDidModifyMeshDelete;
extern MessageDescriptor kOnLayersChanged;
extern MessageDescriptor kOnDestroyedComponent;
extern MessageDescriptor kOnDidAddComponent;
extern MessageDescriptor kOnBecameVisible, kOnBecameInvisible;
extern MessageDescriptor kOnWillRenderObject, kOnPreCull, kOnPostRender, kOnPreRender, kOnAnimatorMove;
extern MessageDescriptor kOnControllerColliderHit;
extern MessageDescriptor kOnAnimatorMoveBuiltin;
extern MessageDescriptor kOnAnimatorIK;
extern MessageDescriptor kForceRecreateCollider;
extern MessageDescriptor kRecreateRigidBodyDependencies2D;
extern MessageDescriptor kOnServerInitialized, kOnPlayerConnected, kOnPlayerDisconnected;
extern MessageDescriptor kOnConnectedToServer;
extern MessageDescriptor kOnDisconnectedFromServer, kOnDisconnectedFromMasterServer;
extern MessageDescriptor kOnFailedToConnect, kOnFailedToConnectToMasterServer;
extern MessageDescriptor kOnMasterServerEvent;
extern MessageDescriptor kOnLevelWasLoaded;
extern MessageDescriptor kOnApplicationPause, kOnApplicationFocus;
extern MessageDescriptor kOnApplicationQuit;
extern MessageDescriptor kOnTerrainChanged;
extern MessageDescriptor kSetLightmapIndex, kShiftLightmapIndex;
extern MessageDescriptor kOnDidModifyAnimatorController, kOnDidModifyMotion, kOnDidModifyAvatar;
extern MessageDescriptor kOnDidVelocityChange;
