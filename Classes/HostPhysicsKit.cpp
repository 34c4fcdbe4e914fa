// VORTA_OWN_UNIT: its s_Kit is HostOcclusionKit.cpp's name for another kit.
#include "Classes/HostPhysicsKit.h"

#include "Platform/PhysicsKit/PhysicsKit.h"

namespace
{
std::unique_ptr<PhysicsKit::Kit> s_Kit;
}

void InstallHostPhysicsKit()
{
    if (!s_Kit)
        s_Kit = CreateBulletPhysicsKit();
    SetPhysicsKit(s_Kit.get());
}

void RemoveHostPhysicsKit()
{
    if (GetPhysicsKit() == s_Kit.get())
        SetPhysicsKit(nullptr);
    s_Kit.reset();
}
