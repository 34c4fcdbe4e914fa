#pragma once

#include "Runtime/Core/ScriptingHost.h"

#include <string>
#include <vector>

class Behaviour;
class Object;
struct MessageDescriptor;
struct MessageData;
namespace Vorta
{
class Component;
class GameObject;
} // namespace Vorta

constexpr int kCameraClassID = 20;

Vorta::Component* FindComponentByClassIDOrScript(Vorta::GameObject& gameObject, int classID, Object* script);
void GetComponentsInChildren(Vorta::GameObject& gameObject, bool includeInactive, int classID,
                             std::vector<Vorta::Component*>& out);
Vorta::Component* FindComponentInParents(Vorta::GameObject& gameObject, int classID);
Vorta::GameObject* FindActiveGameObjectWithTag(int tag);
void FindActiveGameObjectsWithTag(int tag, std::vector<Vorta::GameObject*>& out);
// The first enabled camera on a game object tagged MainCamera.
Behaviour* FindMainCamera();
void SendMessageToAllActiveGameObjects(const MessageDescriptor& message, MessageData& data);
std::string ObjectToString(Object* object);
// Raises the engine's managed exception for an unknown name and answers -1.
int ScriptingStringToTag(ScriptingStringPtr name);
void OpenConsoleFile();
