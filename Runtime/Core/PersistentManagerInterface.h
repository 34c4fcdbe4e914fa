#pragma once

#include "Runtime/Core/Object.h"

#include <string>
#include <vector>

// The object model's view of the persistent manager, which maps instance IDs of file objects
// to (serialized file, local identifier) and reads objects from their files. The loading module's
// PersistentManager implements it and installs itself when it is created.
class PersistentManagerInterface
{
public:
    virtual ~PersistentManagerInterface() = default;

    // Guards the open files and the ID mapping. Recursive.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;

    // Returns the loaded object of the ID, or reads, registers and awakes it; null when the ID
    // has no file location or the read fails.
    virtual Object* ReadObject(int instanceID) = 0;
    // For threads other than the main thread: the object is read but registered later.
    virtual Object* ReadObjectThreaded(int instanceID) = 0;
    // Forgets the file location of the ID; with mode 1 the file also drops its record.
    virtual void DetachObjectFromFile(int instanceID, int mode) = 0;
    // Raises the file counter to at least 10000, then lowers the run-time counter.
    virtual void RaiseFileIDCounter() = 0;
    virtual bool IsInstanceIDLoadable(int instanceID) = 0;
    // For a positive ID whose object the caller just found not loaded: false when it is not loadable
    // (IsInstanceIDLoadable), else true with the object a reference to it resolves to (the
    // loaded one, or ReadObject's, which may be null). A manager that can check and read under
    // one hold of its lock does both at once, without finding the object's file entry twice.
    virtual bool ReadObjectIfLoadable(int instanceID, Object*& object)
    {
        object = nullptr;
        if (!IsInstanceIDLoadable(instanceID))
            return false;
        object = Object::FindLoaded(instanceID);
        if (object == nullptr)
            object = ReadObject(instanceID);
        return true;
    }
    // Both translate relative to the file being read or written; false (and 0) outside one.
    virtual bool InstanceIDToLocation(int instanceID, FileIdentifier& out) = 0;
    virtual bool LocationToInstanceID(const FileIdentifier& location, int& outInstanceID) = 0;

    // Manager loading reads a file's object table under the lock.
    virtual bool IsFileOpen(const std::string& path) = 0;
    // The local identifiers of the file's objects in file order; false when the file cannot be
    // opened.
    virtual bool ListFileLocalIdentifiers(const std::string& path, std::vector<int64_t>& out) = 0;
    virtual int ClassIDOfLocalObject(const std::string& path, int64_t localIdentifier) = 0;
    virtual int InstanceIDForPathAndLocalID(const std::string& path, int64_t localIdentifier) = 0;
};

// A persistent manager with no files open: every question has the answer of an ID no file holds.
// Stand-ins that answer only some questions (a translation table, say) derive from it.
class NoFilesPersistentManager : public PersistentManagerInterface
{
public:
    void Lock() override {}
    void Unlock() override {}
    Object* ReadObject(int) override { return nullptr; }
    Object* ReadObjectThreaded(int) override { return nullptr; }
    void DetachObjectFromFile(int, int) override {}
    void RaiseFileIDCounter() override {}
    bool IsInstanceIDLoadable(int) override { return false; }
    bool InstanceIDToLocation(int, FileIdentifier& out) override
    {
        out = {0, 0};
        return false;
    }
    bool LocationToInstanceID(const FileIdentifier&, int& outInstanceID) override
    {
        outInstanceID = 0;
        return false;
    }
    bool IsFileOpen(const std::string&) override { return false; }
    bool ListFileLocalIdentifiers(const std::string&, std::vector<int64_t>&) override { return false; }
    int ClassIDOfLocalObject(const std::string&, int64_t) override { return -1; }
    int InstanceIDForPathAndLocalID(const std::string&, int64_t) override { return 0; }
};

// Null until a persistent manager is installed; callers then behave as if no file were open.
PersistentManagerInterface* GetPersistentManagerPtr();
// The caller keeps ownership; null uninstalls.
void SetPersistentManager(PersistentManagerInterface* manager);

class PersistentManagerLock
{
public:
    explicit PersistentManagerLock(PersistentManagerInterface& manager) : m_Manager(manager) { m_Manager.Lock(); }
    ~PersistentManagerLock() { m_Manager.Unlock(); }
    PersistentManagerLock(const PersistentManagerLock&) = delete;
    PersistentManagerLock& operator=(const PersistentManagerLock&) = delete;

private:
    PersistentManagerInterface& m_Manager;
};
