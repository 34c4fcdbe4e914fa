#pragma once

#include "Platform/Host/HeadlessGLSurface.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

// A benchmark program's main over the real device on a 64 x 64 headless display: `prepare`
// gets the device before the benchmarks run. Returns the program's exit status.
template <typename Prepare>
int RunDeviceBenchmarks(int argc, char** argv, Prepare prepare)
{
    std::string error;
    std::unique_ptr<HeadlessGLSurface> host = HeadlessGLSurface::Create(64, 64, &error);
    if (host == nullptr)
    {
        fprintf(stderr, "no headless GL surface: %s\n", error.c_str());
        return 1;
    }
    HeadlessDisplaySurface display(std::move(host));
    if (!InitializeGfxDevice(GfxDeviceSetup{&display, 0, nullptr}))
        return 1;
    prepare(*static_cast<GfxDeviceGLES20*>(GetGfxDevicePtr()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyGfxDeviceGLES20();
    return 0;
}
