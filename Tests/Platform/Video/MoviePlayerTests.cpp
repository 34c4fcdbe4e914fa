/*
 * Checks the movie player's life cycle: what it agrees to play, how ticks bring a movie to its
 * end, and what a touch or a stop does. The movies are small text files in a temporary folder, so
 * nothing here depends on decoding. Play either starts the movie or fills in an error, and the
 * later calls are judged by their results and by IsPlaying.
 */
#include "Platform/Video/MoviePlayer.h"
#include "Tests/Support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace
{
std::string WriteMovie(const TemporaryFolder& folder, const std::string& name)
{
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before its path is returned.
    std::ofstream(folder / name) << "movie bytes";
    return folder / name;
}
} // namespace

TEST(MoviePlayerTest, AMoviePlaysItsTicksThenFinishes)
{
    TemporaryFolder folder;
    MoviePlayer player;
    player.SetPlayTicks(3);
    MoviePlayer::Movie movie;
    movie.location = WriteMovie(folder, "intro.mp4");
    std::string error;
    ASSERT_TRUE(player.Play(movie, error)) << error;
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_FALSE(player.Tick());
    EXPECT_FALSE(player.Tick());
    EXPECT_TRUE(player.Tick());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.GetFinishedCount(), 1);
    // The end is reported by one tick only; a tick with nothing playing answers false.
    EXPECT_FALSE(player.Tick());
}

TEST(MoviePlayerTest, NothingPlaysWithoutAReadableLocalFileOrWhileAMoviePlays)
{
    TemporaryFolder folder;
    const std::string file = WriteMovie(folder, "a.mp4");
    std::ofstream(folder / "empty.mp4").flush();
    struct Case
    {
        std::string location;
        bool plays;
    };
    const Case cases[] = {
        {file, true},
        {"file://" + file, true},
        {folder / "missing.mp4", false},
        {folder / "empty.mp4", false},
        {folder.Path(), false},
        {"http://example.invalid/a.mp4", false},
    };
    for (const Case& c : cases)
    {
        // Each case gets a new player, as one still playing would refuse the next movie.
        MoviePlayer player;
        MoviePlayer::Movie movie;
        movie.location = c.location;
        std::string error;
        EXPECT_EQ(player.Play(movie, error), c.plays) << c.location;
        EXPECT_EQ(error.empty(), c.plays) << c.location << ": " << error;
        EXPECT_EQ(player.IsPlaying(), c.plays);
    }
    MoviePlayer player;
    MoviePlayer::Movie movie;
    movie.location = file;
    std::string error;
    ASSERT_TRUE(player.Play(movie, error));
    // The same file was accepted just before, so only the running movie can cause this refusal.
    EXPECT_FALSE(player.Play(movie, error));
    EXPECT_EQ(error, "a movie plays already");
}

TEST(MoviePlayerTest, OnlyAMovieThatTouchesCancelEndsAtATouchAndStopEndsAny)
{
    TemporaryFolder folder;
    for (const bool cancelOnTouch : {false, true})
    {
        MoviePlayer player;
        MoviePlayer::Movie movie;
        movie.location = WriteMovie(folder, "m.mp4");
        movie.cancelOnTouch = cancelOnTouch;
        std::string error;
        ASSERT_TRUE(player.Play(movie, error));
        EXPECT_EQ(player.Touch(), cancelOnTouch);
        EXPECT_EQ(player.IsPlaying(), !cancelOnTouch);
        // Stop answers whether it ended something: false here when the touch already had.
        EXPECT_EQ(player.Stop(), !cancelOnTouch);
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_FALSE(player.Stop());
    }
}
