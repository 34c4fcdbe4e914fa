#pragma once

#include <string>

// The full-screen movie player of this host. It has no video decoder: a movie "plays" by
// showing its background for a set number of display-link ticks, after which it finishes as a
// movie that reached its end does. Only local files play (a "file://" address names one); the
// file must exist and be readable. One movie at a time. Main thread only.
class MoviePlayer
{
public:
    struct Movie
    {
        // A path, or an address with "://".
        std::string location;
        float background[4] = {0.0F, 0.0F, 0.0F, 1.0F};
        // The player's control style: 2 full screen, 1 embedded, 0 none.
        int controlStyle = 2;
        int scalingMode = 1;
        bool cancelOnTouch = false;
    };

    // How long a movie plays, in ticks. Default: one second at 60 ticks a second.
    void SetPlayTicks(int ticks) { m_PlayTicks = ticks > 0 ? ticks : 1; }
    int GetPlayTicks() const { return m_PlayTicks; }

    // True when the movie started; false, with the reason in error, when it cannot play (a
    // movie plays already, the address is not a local file, the file cannot be read).
    bool Play(const Movie& movie, std::string& error);
    // One display-link tick of the playing movie; true on the tick it finishes.
    bool Tick();
    // A touch on the screen: ends a movie that touches cancel; true when it did.
    bool Touch();
    // Ends the movie at once (leaving the application, a script's stop); true when one played.
    bool Stop();

    bool IsPlaying() const { return m_Playing; }
    const Movie& GetMovie() const { return m_Movie; }
    // Movies that ran to their end or were stopped since the start.
    int GetFinishedCount() const { return m_Finished; }

private:
    Movie m_Movie;
    bool m_Playing = false;
    int m_PlayTicks = 60;
    int m_TicksLeft = 0;
    int m_Finished = 0;
};
