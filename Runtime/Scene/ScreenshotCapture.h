#pragma once

#include <string>

// A script's screenshot, taken at the main display's present from the framebuffer bound then:
// one read-back of the screen rectangle, or, for a super size n of 2 or more (16 at most), n x n
// renders of the screen cameras with sub-pixel offsets interleaved into an image n times as wide
// and high. The image goes to a writer thread that stores it as an RGB PNG at the path. A
// read-back that fails, or an image too big to allocate, logs "Failed to capture screen shot" and
// writes nothing. Main thread only.
void CaptureScreenshot(const std::string& path, int superSize);
// Waits for the image being written, if any, and ends the writer.
void StopScreenshotWriter();
