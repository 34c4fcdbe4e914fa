#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

namespace Vorta
{
class Component;
class GameObject;
} // namespace Vorta

// What the Component and GameObject bindings share: the shortcut getters' classes and the tag
// members, which behave alike on a component's game object and on a game object.
namespace ShortcutClassIDs
{
constexpr int kTransform = 4;
constexpr int kCamera = 20;
constexpr int kRenderer = 25;
constexpr int kRigidbody2D = 50;
constexpr int kCollider2D = 53;
constexpr int kRigidbody = 54;
constexpr int kCollider = 56;
constexpr int kHingeJoint = 59;
constexpr int kConstantForce = 75;
constexpr int kAudioSource = 82;
constexpr int kParticleEmitter = 88;
constexpr int kLight = 108;
constexpr int kAnimation = 111;
constexpr int kGUITexture = 131;
constexpr int kGUIText = 132;
constexpr int kGUIElement = 133;
constexpr int kNetworkView = 148;
constexpr int kParticleSystem = 198;
} // namespace ShortcutClassIDs

Vorta::Component* FindComponentForShortcut(Vorta::GameObject& gameObject, int classID, bool exact);

// Raises VortaException "GameObject has undefined tag!" for a number without a name.
MonoString* GameObjectTagName(Vorta::GameObject& gameObject);
// An undefined name raises VortaException "Tag: %s is not defined!" and changes nothing.
void SetGameObjectTagByName(Vorta::GameObject& gameObject, MonoString* name);
MonoBoolean CompareGameObjectTag(Vorta::GameObject& gameObject, MonoString* name);
