#pragma once

// A procedural front end for the binding tests: it keeps every material's state, gives every
// generated texture the same answers, and writes down what the bindings ask of it.

#include "Runtime/Core/Object.h"
#include "Runtime/Textures/IProceduralModule.h"

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestProceduralModule final : public IProceduralModule
{
public:
    // Generated textures.
    Pixels pixels;
    int32_t material = 0;

    // Materials.
    std::map<int32_t, ProceduralMaterialState> states;
    std::mutex inputLock;
    std::vector<std::string> calls;
    // Whether the input lock was held when an input change was reported.
    std::vector<bool> changedUnderLock;
    bool processing = false;
    int processorUsage = 2;
    std::string preset = "<sbspresets formatversion=\"1.0\"/>";

    int GetProceduralOutputType(Object&) override { return 3; }
    int32_t GetProceduralMaterial(Object&) override { return material; }
    bool HasBeenGenerated(Object&) override { return true; }
    Pixels GetPixels(Object&) override { return pixels; }

    ProceduralMaterialState& GetMaterialState(Object& object) override { return states[object.GetInstanceID()]; }
    std::mutex& GetInputLock() override { return inputLock; }
    void InputValueChanged(Object&, size_t index) override
    {
        calls.push_back("changed " + std::to_string(index));
        // Another thread cannot take the lock while the caller holds it.
        bool locked = false;
        std::thread([&] {
            locked = !inputLock.try_lock();
            if (!locked)
                inputLock.unlock();
        }).join();
        changedUnderLock.push_back(locked);
    }
    void DropCachedOutputs(Object&) override { calls.push_back("drop"); }
    void RebuildTextures(Object&) override { calls.push_back("rebuild"); }
    void ProcessNow(Object&) override { calls.push_back("process"); }
    bool IsProcessing(Object&) override { return processing; }
    void StopRebuilds() override { calls.push_back("stop"); }
    int GetProcessorUsage() override { return processorUsage; }
    void SetProcessorUsage(int usage) override { processorUsage = usage; }
    std::string GetPresetText(Object&) override { return preset; }
    bool SetPresetText(Object&, const std::string& text) override
    {
        if (text.find("formatversion=\"1.0\"") == std::string::npos)
            return false;
        preset = text;
        return true;
    }
};
