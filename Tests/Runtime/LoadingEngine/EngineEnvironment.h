#pragma once

#include "Runtime/Core/PersistentManagerInterface.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

// The whole engine, started once for the test program as the player starts it (start-up
// callbacks, InitializeEngine, InitializeEngineGraphics) and cleaned up at the end
// (CleanupEngine, shut-down callbacks).
namespace EngineEnvironment
{
// What the console showed while the engine started.
const std::string& StartupConsole();
} // namespace EngineEnvironment

// Files of objects kept in memory: (path, local ID) -> class, made on first read with fresh
// file instance IDs 2, 4, 6, ...; installs itself for its lifetime.
class InMemoryFiles : public PersistentManagerInterface
{
public:
    InMemoryFiles();
    ~InMemoryFiles() override;

    // The instance ID the object will have.
    int Add(const std::string& path, int64_t localID, int classID);

    void Lock() override {}
    void Unlock() override {}
    Object* ReadObject(int instanceID) override;
    Object* ReadObjectThreaded(int instanceID) override { return ReadObject(instanceID); }
    void DetachObjectFromFile(int instanceID, int) override { m_Objects.erase(instanceID); }
    void RaiseFileIDCounter() override {}
    bool IsInstanceIDLoadable(int instanceID) override { return m_Objects.count(instanceID) != 0; }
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
    int InstanceIDForPathAndLocalID(const std::string& path, int64_t localID) override;

    // Reads by instance ID, counted.
    std::map<int, int> reads;
    // Objects made by reads, destroyed with the files.
    std::vector<int> made;

private:
    struct Stored
    {
        std::string path;
        int64_t localID;
        int classID;
    };
    std::map<int, Stored> m_Objects;
    std::map<std::pair<std::string, int64_t>, int> m_IDs;
    int m_Next = 2;
    PersistentManagerInterface* m_Previous;
};
