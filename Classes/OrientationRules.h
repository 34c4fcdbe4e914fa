#pragma once

// The platform's interface orientations and the engine's orientation values share their
// numbers: 1 portrait, 2 portrait upside down, 3 and 4 the two landscapes. The rotation answers
// the host gives from the screen manager's requested orientation (5: automatic rotation) and
// its mask of orientations allowed for automatic rotation.

// Values outside 1 to 4 convert to 1; bit, when given, receives the orientation's bit of the
// engine's allowed-orientation mask (1, 2, 4, 8).
int InterfaceToEngineOrientation(int orientation, int* bit = nullptr);
int EngineToInterfaceOrientation(int orientation);
// The platform's orientation mask of an engine orientation: 2, 4, 8, 16 (2 outside 1 to 4).
int PlatformOrientationMask(int orientation);

// Whether the display may turn to the interface orientation.
bool ShouldAutorotateToOrientation(int interfaceOrientation, int requestedOrientation, int allowedMask);
// The platform mask of the orientations the display may show.
int SupportedInterfaceOrientations(int requestedOrientation, int allowedMask);
bool ShouldAutorotate(int requestedOrientation);

// The rotation that lays a view out for the orientation, in radians: pi for 2, pi/2 for 3,
// -pi/2 for 4, none otherwise.
double OrientationTransform(int orientation);
// A view's bounds for the orientation: the screen's, with origin coordinates and width and
// height swapped for the two landscapes.
struct OrientationRect
{
    float x;
    float y;
    float width;
    float height;
};
OrientationRect OrientationBounds(int orientation, const OrientationRect& screenBounds);
