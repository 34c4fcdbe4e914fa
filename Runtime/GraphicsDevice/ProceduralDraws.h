#pragma once

#include <cstdint>

// The managed API's procedural draws, guarded by what the device can do: instancing
// (instanceCount of 2 or more) needs instanced drawing, the indirect form also compute buffers;
// the OpenGL ES 2.0 device has neither, so those log their message and draw nothing.
void DrawProcedural(int topology, int vertexCount, int instanceCount);
// bufferID is the compute buffer's device ID; 0 stands for a missing buffer.
void DrawProceduralIndirect(int topology, uint32_t bufferID, uint32_t argsOffset);
