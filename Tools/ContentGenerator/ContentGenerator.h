#pragma once

#include "Tools/DataBuilder/SoundConversion.h"

#include <cstdint>
#include <string>
#include <vector>

class BuildJobs;

// The project's own art and sounds, drawn and synthesised from a seed: the same seed always gives
// the same pixels and samples, whatever the machine's locale, time or random state.

// An RGBA picture, row 0 the top.
struct GeneratedImage
{
    std::string name; // the file name below the output folder, without ".png" ("Fish/clown_00")
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

struct GeneratedSound
{
    std::string name; // without ".wav" ("Sounds/shot_0")
    PcmSound sound;
};

// Shapes, digits, coin frames, bullets, fish silhouettes with their swim frames, panels and
// backgrounds, each `scale` times its usual size. With jobs, each image's rows are drawn side by
// side; the pixels are the same.
std::vector<GeneratedImage> GenerateArt(uint64_t seed, int scale = 1, const BuildJobs* jobs = nullptr);

// Shots, coins, explosions, waves, clicks and music loops, 16-bit mono at 22,050 Hz. With jobs,
// the sounds whose samples depend on their time alone are synthesised in blocks side by side; the
// samples are the same.
std::vector<GeneratedSound> GenerateSounds(uint64_t seed, const BuildJobs* jobs = nullptr);

// The fish game's own art (below "Game/", and the GUI skin's pictures below "GameSkin/"): its fish
// kinds with swim and death frames, six guns with bullets, nets and muzzle flashes, seat plates,
// effects, coins and coin-stack parts, the front end's panels, buttons and icons, and the sea
// backgrounds. One pixel is one unit of the game's world.
std::vector<GeneratedImage> GenerateGameArt(uint64_t seed, const BuildJobs* jobs = nullptr);

// The fish game's sounds (below "Sounds/Game/") and music tracks (below "Music/Game/"), 16-bit mono
// at 22,050 Hz.
std::vector<GeneratedSound> GenerateGameSounds(uint64_t seed, const BuildJobs* jobs = nullptr);

// The images side by side in cells of `cell` pixels (each scaled to fit, on a checkerboard that
// shows transparency), in the order given, `columns` to a row.
GeneratedImage ContactSheet(const std::vector<GeneratedImage>& images, int cell, int columns);

// Writes the images (the sample's art, then the game's) as PNG files below the folder's "Art" (their folders made), with
// "Art/ContactSheet.png" and "Art/ContactSheet.txt" (one line per cell: row, column, name), and,
// when asked, the sounds as WAVE files. False with the reason when a file cannot be written (the
// first in order). With jobs, the art is drawn and its files encoded side by side.
bool WriteGeneratedContent(const std::string& folder, uint64_t seed, bool sounds, std::string& error,
                           const BuildJobs* jobs = nullptr);
