#pragma once

#include <cstdint>

class VideoPlayer;

// A view a video player plays into: the whole of the drawable it is drawn into shows the
// player's current frame, scaled to fit with its proportions kept and black bars on the sides it
// does not fill. The host draws it last in a frame, into the window's framebuffer. Main thread
// only, with the GL context current.
class VideoPlayerView
{
public:
    VideoPlayerView() = default;
    // Clears the player first, so that the player no longer draws into this view.
    ~VideoPlayerView();

    VideoPlayerView(const VideoPlayerView&) = delete;
    VideoPlayerView& operator=(const VideoPlayerView&) = delete;

    // Not owned; a player clears itself from its view when it unloads.
    VideoPlayer* GetPlayer() const { return m_Player; }
    void SetPlayer(VideoPlayer* player);

    // Draws into the bound framebuffer, `width` x `height` pixels; false (nothing drawn)
    // without a player or a frame to show.
    bool Draw(int width, int height);

private:
    bool MakeProgram();

    VideoPlayer* m_Player = nullptr;
    uint32_t m_Program = 0;
    uint32_t m_Vertices = 0;
    int m_PositionLocation = -1;
    int m_TexCoordLocation = -1;
};
