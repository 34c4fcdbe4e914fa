/*
 * Registers the motion class after its base class and forwards change messages to its users with a
 * default-constructed payload.
 */
#include "Runtime/Animation/Motion.h"

void Motion::RegisterClass()
{
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "Motion", sizeof(Motion), nullptr, true);
}

void Motion::NotifyUsers(const MessageDescriptor& message)
{
    MessageData data;
    m_Users.SendMessage(message, data);
}
