/*
 * Runs a movie as a countdown: Play checks the file and sets the count, Tick lowers it, and Tick
 * and Touch both end the movie through Stop, the one place that counts it as finished.
 */
#include "Platform/Video/MoviePlayer.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace
{
constexpr const char* kFileScheme = "file://";
} // namespace

bool MoviePlayer::Play(const Movie& movie, std::string& error)
{
    if (m_Playing)
    {
        error = "a movie plays already";
        return false;
    }
    std::string path = movie.location;
    if (path.find("://") != std::string::npos)
    {
        if (path.compare(0, strlen(kFileScheme), kFileScheme) != 0)
        {
            error = "only local movie files play on this host, not " + movie.location;
            return false;
        }
        path = path.substr(strlen(kFileScheme));
    }
    // Cleared first, so that a code left by an earlier call is not given as the reason. An empty
    // file is refused as well.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file || file.peek() == std::ifstream::traits_type::eof())
    {
        error = "the movie " + path + " cannot be read" + (errno != 0 ? std::string(" (") + strerror(errno) + ")" : std::string());
        return false;
    }
    m_Movie = movie;
    m_Playing = true;
    m_TicksLeft = m_PlayTicks;
    return true;
}

bool MoviePlayer::Tick()
{
    if (!m_Playing)
        return false;
    // With 60 ticks set, calls 1 to 59 return false and call 60 ends the movie.
    if (--m_TicksLeft > 0)
        return false;
    return Stop();
}

bool MoviePlayer::Touch()
{
    return m_Playing && m_Movie.cancelOnTouch && Stop();
}

bool MoviePlayer::Stop()
{
    if (!m_Playing)
        return false;
    m_Playing = false;
    m_TicksLeft = 0;
    ++m_Finished;
    return true;
}
