#pragma once

#include "Runtime/Core/NamedObject.h"

// A module that exists only for the tests: one class, one player-loop step and one internal
// call, registered the way every module registers (its own folder, one registration function).

class ProbeModuleObject : public NamedObject
{
public:
    // Free in the engine's class table.
    static constexpr int kClassID = 234;

    ProbeModuleObject(MemLabelId label, int mode) : NamedObject(label, mode) {}

    int GetClassID() const override { return kClassID; }

    static void RegisterClass();

protected:
    ~ProbeModuleObject() override = default;
};

// What the module saw since the program started.
struct ProbeModuleCounters
{
    int playerLoopSteps = 0;
    int internalCalls = 0;
};

ProbeModuleCounters& GetProbeModuleCounters();

// The managed side calls "VortaEngineTests.Probe.ProbeModuleCalls::Echo", which answers
// value * 2 + 1.
void RegisterProbeModule();
