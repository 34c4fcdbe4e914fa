/*
 * Converts between interface orientations 1 to 4, the engine's allowed-mask bits and the
 * platform's mask, and answers rotation questions from them. A requested orientation of 5 means
 * automatic rotation, where the allowed mask decides; otherwise the request itself decides.
 */
#include "Classes/OrientationRules.h"

namespace
{
constexpr int kAutoRotation = 5;

bool IsKnown(int orientation)
{
    return orientation >= 1 && orientation <= 4;
}
} // namespace

// Unknown values become 1, so the table index stays within 0 to 3 and the bit is always set.
int InterfaceToEngineOrientation(int orientation, int* bit)
{
    static const int kBits[] = {1, 2, 4, 8};
    const int engine = IsKnown(orientation) ? orientation : 1;
    if (bit != nullptr)
        *bit = kBits[engine - 1];
    return engine;
}

int EngineToInterfaceOrientation(int orientation)
{
    return IsKnown(orientation) ? orientation : 1;
}

int PlatformOrientationMask(int orientation)
{
    // Orientations 1 to 4 give 2, 4, 8 and 16, each twice its engine bit.
    return 2 << (EngineToInterfaceOrientation(orientation) - 1);
}

bool ShouldAutorotateToOrientation(int interfaceOrientation, int requestedOrientation, int allowedMask)
{
    if (requestedOrientation != kAutoRotation)
        return interfaceOrientation == requestedOrientation;
    int bit = 0;
    InterfaceToEngineOrientation(interfaceOrientation, &bit);
    // The range check is needed because an unknown orientation was given the bit of orientation 1.
    return IsKnown(interfaceOrientation) && (allowedMask & bit) != 0;
}

int SupportedInterfaceOrientations(int requestedOrientation, int allowedMask)
{
    if (requestedOrientation != kAutoRotation)
        return PlatformOrientationMask(requestedOrientation);
    // An allowed mask of 5 admits orientations 1 and 3, giving 2 + 8 = 10; a mask of 0 gives 0.
    int mask = 0;
    for (int orientation = 1; orientation <= 4; ++orientation)
    {
        int bit = 0;
        InterfaceToEngineOrientation(orientation, &bit);
        if ((allowedMask & bit) != 0)
            mask += PlatformOrientationMask(orientation);
    }
    return mask;
}

bool ShouldAutorotate(int requestedOrientation)
{
    return requestedOrientation == kAutoRotation;
}

// The angle is in radians; unknown orientations are not turned.
double OrientationTransform(int orientation)
{
    constexpr double kPi = 3.14159265358979323846;
    switch (orientation)
    {
    case 2: return kPi;
    case 3: return kPi / 2.0;
    case 4: return -kPi / 2.0;
    default: return 0.0;
    }
}

OrientationRect OrientationBounds(int orientation, const OrientationRect& screenBounds)
{
    // Sideways orientations swap the axes: a 390 by 844 screen becomes 844 by 390.
    if (orientation == 3 || orientation == 4)
        return {screenBounds.y, screenBounds.x, screenBounds.height, screenBounds.width};
    return screenBounds;
}
