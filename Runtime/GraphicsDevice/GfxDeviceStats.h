#pragma once

#include <cstdint>

// What the device counts per frame, and the screen's memory.
class GfxDeviceStats
{
public:
    // Cleared, saved and restored as one block.
    struct DrawStats
    {
        uint32_t sceneRendererCounter;
        uint32_t vboUploads;
        uint32_t vboUploadBytes;
        uint32_t ibUploads;
        uint32_t ibUploadBytes;
        uint32_t calls;
        uint32_t triangles;
        uint32_t primitives;
        uint32_t vertices;
        uint32_t batches;
        uint32_t batchedCalls;
        uint32_t batchedTriangles;
        uint32_t batchedVertices;
        // Host clock ticks spent in draw calls and in ending batches.
        uint64_t drawTicks;
        uint64_t batchTicks;
        uint32_t sceneRendererCounters[8];
    };

    GfxDeviceStats() { SetScreenParams(64, 64, 4, 4, 4, 0); }
    virtual ~GfxDeviceStats() = default;

    // Width and height always; the byte counts and samples only when zero or positive (a
    // negative value keeps the old one). Recomputes the screen's bytes.
    virtual void SetScreenParams(int width, int height, int backBytesPerPixel, int frontBytesPerPixel,
                                 int depthBytesPerPixel, int samples);

    void ClearDrawStats() { m_Draw = DrawStats(); }
    DrawStats& GetDrawStats() { return m_Draw; }
    const DrawStats& GetDrawStats() const { return m_Draw; }
    int GetScreenWidth() const { return m_ScreenWidth; }
    int GetScreenHeight() const { return m_ScreenHeight; }
    int64_t GetScreenBytes() const { return m_ScreenBytes; }

    // Timing: seconds since start-up when it began, the seconds gathered, whether it runs.
    double timingStart = 0.0;
    float timingSeconds = 0.0f;
    bool timingActive = false;

private:
    DrawStats m_Draw = DrawStats();
    int m_ScreenWidth = 0;
    int m_ScreenHeight = 0;
    int m_FrontBytesPerPixel = 4;
    int m_BackBytesPerPixel = 4;
    int m_DepthBytesPerPixel = 4;
    int m_Samples = 0;
    int64_t m_ScreenBytes = 0;
};
