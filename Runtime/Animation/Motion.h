#pragma once

#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/UsageList.h"

// The abstract base of assets that something plays: it keeps the objects that use it and tells
// them when it changes.
class Motion : public NamedObject
{
public:
    static constexpr int kClassID = 207;

    Motion(MemLabelId label, int mode) : NamedObject(label, mode), m_Users(this) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();

    // The user's node joins the list; it leaves when the node goes.
    virtual void AddUser(UsageNode& user) { m_Users.AddNode(user); }
    // Links another object's list (a controller's used clips) with this motion's users; clearing
    // either list drops the link from both.
    void LinkUser(UsageList& user) { UsageList::Link(m_Users, user); }
    // Last user first.
    void NotifyUsers(const MessageDescriptor& message);
    size_t GetUserCount() const { return m_Users.Size(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
    }

protected:
    ~Motion() override = default;

private:
    UsageList m_Users;
};
