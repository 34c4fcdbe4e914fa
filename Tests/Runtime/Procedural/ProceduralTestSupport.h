#pragma once

// What the procedural tests share: packages of the kit's format written from a few graphs, and
// the real device over the headless surface with a procedural texture system on a given kit.
#include "Platform/SubstanceKit/SubstanceFormat.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ProceduralTestSupport
{
inline SubstanceFormat::Input MakeKitInput(uint32_t id, const char* name, int type)
{
    SubstanceFormat::Input input;
    input.id = id;
    input.name = name;
    input.internalType = type;
    return input;
}

inline SubstanceFormat::Output MakeKitOutput(uint32_t id, int operation, std::vector<uint32_t> parameters)
{
    SubstanceFormat::Output output;
    output.id = id;
    output.name = "out";
    output.operation = operation;
    for (size_t i = 0; i < parameters.size() && i < 3; ++i)
        output.parameters[i] = parameters[i];
    return output;
}

// "Fill": output 3, 2 x 2, is the colour of its float4 input Tint (1); with the size input,
// "$outputsize" (2) too.
inline std::vector<uint8_t> FillPackageBytes(bool withSizeInput)
{
    SubstanceFormat::Graph graph;
    graph.prototype = "Fill";
    graph.log2Width = 1;
    graph.log2Height = 1;
    graph.inputs = {MakeKitInput(1, "Tint", 3)};
    if (withSizeInput)
        graph.inputs.push_back(MakeKitInput(2, "$outputsize", 8));
    graph.outputs = {MakeKitOutput(3, SubstanceFormat::kOperationFill, {1})};
    SubstanceFormat::Package package;
    package.graphs = {graph};
    return SubstanceFormat::WritePackage(package);
}

// The device on a small headless surface and a procedural texture system on the kit, linking
// with PackSubstances, while it lives (the system the package class made at start-up goes).
class GenerationHost
{
public:
    void Start(ISubstanceKit& kit)
    {
        std::string error;
        m_Surface = HeadlessDisplaySurface::Create(8, 8, &error);
        ASSERT_NE(m_Surface, nullptr) << error;
        LogCapture quiet;
        ASSERT_TRUE(InitializeGfxDevice(GfxDeviceSetup{m_Surface.get(), 1024}));
        SubstanceSystem::DestroyInstance();
        SubstanceSystem::CreateInstance(&kit, PackSubstances);
    }
    void Stop()
    {
        SubstanceSystem::DestroyInstance();
        if (m_Surface != nullptr)
            DestroyGfxDeviceGLES20();
        m_Surface.reset();
    }

private:
    std::unique_ptr<HeadlessDisplaySurface> m_Surface;
};

// Runs `call` while another thread holds `lock` for 50 ms: true when the call returned only after
// the holder let go (a call that takes the lock cannot return earlier; one that does not returns
// at once).
inline bool CallWaitsForAHolderOf(Mutex& lock, const std::function<void()>& call)
{
    std::atomic<bool> released{false};
    std::promise<void> locked;
    std::thread holder([&] {
        Mutex::AutoLock hold(lock);
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        released = true;
    });
    locked.get_future().wait();
    call();
    const bool waited = released.load();
    holder.join();
    return waited;
}
} // namespace ProceduralTestSupport
