/*
 * Checks the device's abilities, passes the draw to the current device and then adds it to the
 * frame's statistics; the checks come first, so a refused draw is not counted.
 */
#include "Runtime/GraphicsDevice/ProceduralDraws.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"

void DrawProcedural(int topology, int vertexCount, int instanceCount)
{
    VORTA_FAIL_COND(instanceCount >= 2 && !g_DeviceCaps.hasInstancing, "Can't do instanced Graphics.DrawProcedural");
    GfxDevice& device = GetGfxDevice();
    device.DrawProcedural(topology, vertexCount, instanceCount);
    GfxDeviceStats::DrawStats& stats = device.GetFrameStats().GetDrawStats();
    // Multiplied as unsigned, so a huge product wraps round instead of overflowing a signed int.
    const uint32_t drawn = static_cast<uint32_t>(vertexCount) * static_cast<uint32_t>(instanceCount);
    stats.calls += 1;
    stats.triangles += drawn;
    stats.primitives += drawn;
    stats.vertices += drawn;
}

void DrawProceduralIndirect(int topology, uint32_t bufferID, uint32_t argsOffset)
{
    VORTA_FAIL_COND(!g_DeviceCaps.hasInstancing || !g_DeviceCaps.hasComputeShaders,
                    "Can't do indirect Graphics.DrawProcedural");
    VORTA_FAIL_COND(bufferID == 0, "Graphics.DrawProcedural with invalid buffer");
    GfxDevice& device = GetGfxDevice();
    device.DrawProceduralIndirect(topology, bufferID, argsOffset);
    GfxDeviceStats::DrawStats& stats = device.GetFrameStats().GetDrawStats();
    // The real counts lie in the argument buffer, so one draw adds just 1 to each counter.
    stats.calls += 1;
    stats.triangles += 1;
    stats.primitives += 1;
    stats.vertices += 1;
}
