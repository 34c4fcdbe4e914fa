/*
 * Builds the pictures and sounds of the fish game from code alone. Each Add function appends
 * pictures by handing Draw a function that tests one point against simple shapes and sets its
 * colour; the first shape that matches wins, so the order of tests is the order of layers, front
 * first. GenerateGameArt runs them over one shared random stream, which makes the order of calls
 * and of draws part of the result. GenerateGameSounds works the same way with Synthesise, then
 * levels each sound to a peak chosen by its name.
 */
#include "Tools/ContentGenerator/ContentGenerator.h"
#include "Tools/ContentGenerator/Drawing.h"

#include "Tools/DataBuilder/BuildJobs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The fish game's own art: its fish kinds with swim and death frames, the six guns with their
// bullets, nets and muzzle flashes, seat plates, effects, coins and coin-stack parts, the front
// end's panels and buttons, the GUI skin's textures and the sea backgrounds; and its sounds. Sizes
// are in pixels of a world where one pixel is one unit (a 1366 x 768 field).

using namespace content_drawing;

namespace
{
// Both have alpha 1, and Mix blends alpha along with the colour, so mixing a see-through colour
// towards either also makes it more opaque. Shades that want a fixed alpha set it after the mix.
const Colour kWhite{1, 1, 1, 1};
const Colour kBlack{0, 0, 0, 1};

// The zero in front keeps a picture's frames in playing order when their names are sorted as text.
std::string TwoDigits(int n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// Distance from a point to a rounded box (negative inside), all in pixels.
double RoundedBox(double px, double py, double cx, double cy, double halfWidth, double halfHeight, double radius)
{
    // Folds the point into one quarter and measures from the centre of the corner's circle. With a
    // centre of (60, 34), half sizes 56 and 24 and radius 12, the point (116, 34) gives qx = 12
    // and qy = -12, so 12 + 0 - 12 = 0: exactly on the edge. Callers compare the result with small
    // negative numbers to draw a border of that many pixels.
    const double qx = std::fabs(px - cx) - halfWidth + radius, qy = std::fabs(py - cy) - halfHeight + radius;
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// The two radii are in the caller's own units for each axis. In a picture that is not square,
// equal radii therefore give a stretched shape, and a round one needs them corrected by the
// picture's proportions. Points on the edge count as outside.
bool InEllipse(double u, double v, double cu, double cv, double ru, double rv)
{
    const double du = (u - cu) / ru, dv = (v - cv) / rv;
    return du * du + dv * dv < 1.0;
}

// Distance from a point to the segment a-b.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    // `length` is the squared length, which is what the projection below divides by. Clamping t
    // keeps the nearest point between the ends, so lines drawn with this distance have round caps.
    // When both ends coincide, t stays 0 and the result is the distance to that point.
    const double dx = bx - ax, dy = by - ay, length = dx * dx + dy * dy;
    const double t = length > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length, 0.0, 1.0) : 0.0;
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// A zigzag bolt across the unit square's middle, from left to right.
bool OnBolt(double u, double v, double width)
{
    const std::pair<double, double> bolt[] = {{-0.8, -0.1}, {-0.3, 0.25}, {-0.05, -0.2}, {0.3, 0.2}, {0.8, -0.1}};
    // Each pair of neighbouring corners is one stroke, hence the stop one before the end. `width`
    // is half the stroke's thickness, and the round caps of SegmentDistance fill the joints.
    for (size_t i = 0; i + 1 < std::size(bolt); ++i)
        if (SegmentDistance(u, v, bolt[i].first, bolt[i].second, bolt[i + 1].first, bolt[i + 1].second) < width)
            return true;
    return false;
}

enum class Body
{
    kOval,    // a body with a forked tail and a back fin
    kRound,   // a ball with a small tail
    kLong,    // an eel's wave
    kDiamond, // a ray's wings and a whip tail
    kBell,    // a jellyfish's bell and tentacles
    kShark,   // a pointed body, a tall fin and a crescent tail
    kShell,   // a turtle's shell, flippers and head
};

enum class Mark
{
    kNone,
    kStripes,
    kSpots,
    kSpikes,
    kBomb,
    kFrost,
    kBolt,
    kCrown,
};

// One row of a fish table. The name becomes part of the file names, and the size holds for swim
// and death frames alike. The oval, shark and long bodies take their thickness from the depth; the
// other bodies have fixed proportions in ShadeFish.
struct FishKind
{
    const char* name;
    int width, height;
    Body body;
    Mark mark;
    double depth; // the body's half height, a fraction of the image's
};

// The catalogue's pictures, smallest first; the design file's catalogue names its kinds by these.
const FishKind kFishKinds[] = {
    {"minnow", 48, 28, Body::kOval, Mark::kNone, 0.42},
    {"guppy", 52, 32, Body::kOval, Mark::kSpots, 0.45},
    {"clown", 60, 36, Body::kOval, Mark::kStripes, 0.5},
    {"tang", 64, 44, Body::kOval, Mark::kNone, 0.55},
    {"angel", 60, 60, Body::kOval, Mark::kStripes, 0.62},
    {"puffer", 60, 56, Body::kRound, Mark::kSpikes, 0.5},
    {"butterfly", 64, 52, Body::kOval, Mark::kSpots, 0.6},
    {"lion", 72, 60, Body::kOval, Mark::kSpikes, 0.5},
    {"snapper", 80, 48, Body::kOval, Mark::kNone, 0.48},
    {"grouper", 96, 60, Body::kOval, Mark::kSpots, 0.5},
    {"turtle", 104, 80, Body::kShell, Mark::kNone, 0.5},
    {"ray", 112, 96, Body::kDiamond, Mark::kSpots, 0.5},
    {"eel", 140, 40, Body::kLong, Mark::kNone, 0.3},
    {"jelly", 64, 88, Body::kBell, Mark::kNone, 0.5},
    {"octopus", 96, 96, Body::kBell, Mark::kSpots, 0.5},
    {"lobster", 104, 64, Body::kOval, Mark::kStripes, 0.4},
    {"swordfish", 160, 64, Body::kShark, Mark::kNone, 0.34},
    {"hammerhead", 176, 80, Body::kShark, Mark::kStripes, 0.32},
    {"shark", 192, 88, Body::kShark, Mark::kNone, 0.34},
    {"manta", 192, 160, Body::kDiamond, Mark::kNone, 0.5},
    {"whale", 256, 128, Body::kOval, Mark::kSpots, 0.5},
    {"dragon", 224, 96, Body::kLong, Mark::kSpikes, 0.32},
    {"bomb", 72, 72, Body::kRound, Mark::kBomb, 0.5},
    {"frost", 72, 72, Body::kRound, Mark::kFrost, 0.5},
    {"thunder", 80, 80, Body::kRound, Mark::kBolt, 0.5},
    {"king", 240, 140, Body::kOval, Mark::kCrown, 0.52},
};

// The special fish's kinds, after the catalogue's first rows: a growing fish that eats small fish,
// and a combo fish that carries its parts on its back. They draw their colours from a stream of
// their own, so the pictures drawn before and after the catalogue's first rows stay as they were.
const FishKind kSpecialFishKinds[] = {
    {"glutton", 96, 76, Body::kRound, Mark::kSpots, 0.5},
    {"combo", 168, 92, Body::kOval, Mark::kNone, 0.46},
};

// Frame f has the wag sin(2 pi f / kSwimFrames), so the frame after the last would equal the first
// and the cycle loops without a jump.
constexpr int kSwimFrames = 8;
constexpr int kDeathFrames = 4;

struct FishColours
{
    Colour body, fin, mark;
};

// One fish in the unit square's coordinates (u, v from -1 to 1, head towards +u, v down), the
// swim frame's wag from -1 to 1.
bool ShadeFish(const FishKind& kind, const FishColours& colours, double u, double v, double wag, Colour& out)
{
    const double depth = kind.depth;
    // Shared by the bodies: lightens the upper half (v below 0) and then lays stripes or spots
    // over it. At v = -0.5 with shade 1, the colour moves 0.5 * 0.35 = 0.175 of the way to white.
    // The other marks change the outline or are painted by the body's own case.
    const auto bodyColour = [&](double shade) {
        Colour c = Mix(colours.body, kWhite, std::max(0.0, -v) * 0.35 * shade);
        switch (kind.mark)
        {
        case Mark::kStripes:
            // The cosine repeats every 2 / 4.5 = 0.44 in u, with a stripe centred on u = -0.1. The
            // threshold leaves each stripe about 0.1 wide; raising it narrows them.
            if (std::cos((u + 0.1) * 4.5 * M_PI) > 0.75)
                c = Mix(c, kWhite, 0.8);
            break;
        case Mark::kSpots:
            // The product is also high where both cosines are near -1, so the spots sit in
            // staggered rows, about 0.29 apart along each axis.
            if (std::cos(u * 11) * std::cos(v * 11) > 0.7)
                c = colours.mark;
            break;
        default: break;
        }
        return c;
    };
    // The eye, on every body but the bell.
    if (kind.body != Body::kBell && kind.body != Body::kDiamond)
    {
        // Tested ahead of the body, which would otherwise cover it. The eye sits further forward
        // on the long body, whose head is near the right edge, and further back on the round one.
        const double eyeU = kind.body == Body::kRound ? 0.45 : kind.body == Body::kLong ? 0.78 : 0.55;
        // The second radius is scaled by width / height so the eye is round in pixels. For a 60 x
        // 36 fish, 0.06 of the half width 30 is 1.8 pixels, and 0.1 of the half height 18 is 1.8
        // as well.
        if (InEllipse(u, v, eyeU, -0.15, 0.06, 0.06 * kind.width / kind.height))
        {
            out = {0.05, 0.05, 0.1, 1};
            return true;
        }
    }
    switch (kind.body)
    {
    case Body::kOval:
    case Body::kShark:
    {
        const bool shark = kind.body == Body::kShark;
        // Narrows a shark towards the head and widens it towards the tail: at u = 0.8 the factor
        // is 0.56, and at u = -0.5 it would be 1.275 but is held at 1.2.
        const double taper = shark ? std::clamp(1.0 - 0.55 * u, 0.4, 1.2) : 1.0;
        if (InEllipse(u, v, 0.12, 0, 0.72, depth * taper))
        {
            out = bodyColour(1);
            // Tints the upper front of the body gold beneath the crown, whose points are drawn
            // above the outline further down.
            if (kind.mark == Mark::kCrown && v < -depth * 0.2 && std::fabs(u - 0.1) < 0.3)
                out = Mix(out, {1, 0.85, 0.1, 1}, 0.7);
            return true;
        }
        // The colour may be set before it is known whether the point is inside, because Draw
        // ignores it when the answer is false. The cases below rely on this to share one colour
        // among several shapes.
        out = colours.fin;
        // The kind is told apart by the first two letters of its name. Another oval or shark kind
        // whose name starts with these letters would get the blade too.
        if (kind.name[0] == 's' && kind.name[1] == 'w' && std::fabs(v + 0.05) < 0.04 && u > 0.7)
            return true; // the sword
        if (kind.mark == Mark::kCrown &&
            InPolygon(u, v, {{-0.05, -depth - 0.02}, {0.02, -depth - 0.3}, {0.1, -depth - 0.12},
                             {0.18, -depth - 0.3}, {0.26, -depth - 0.12}, {0.34, -depth - 0.3}, {0.4, -depth - 0.02}}))
        {
            out = {1, 0.85, 0.15, 1};
            return true;
        }
        // The tail's root lies within the body ellipse, which reaches back to u = -0.6, so no gap
        // shows between them. The wag moves the outer points alone, which makes the tail swing
        // about its root.
        const double tailRoot = -0.5;
        const double spread = shark ? 0.75 : 0.6;
        const bool tail = shark ? InPolygon(u, v, {{tailRoot, 0}, {-0.98, -spread + 0.1 * wag}, {-0.8, 0.1 * wag},
                                                   {-0.98, spread * 0.6 + 0.1 * wag}})
                                : InPolygon(u, v, {{tailRoot, 0}, {-0.98, -spread + 0.2 * wag},
                                                   {-0.98, spread + 0.2 * wag}});
        // v grows downwards, so a more negative value is a taller fin. The base of the fin lies
        // inside the body, which was tested first and hides it.
        const double finTop = shark ? -depth - 0.55 : -depth - 0.3;
        const bool fin = InPolygon(u, v, {{-0.15, -depth * 0.7}, {0.25, -depth * 0.8}, {shark ? -0.1 : 0.0, finTop}});
        bool spikes = false;
        if (kind.mark == Mark::kSpikes)
            for (int k = 0; k < 5 && !spikes; ++k)
            {
                // Five spikes, centred from u = -0.35 to 0.25 in steps of 0.15. Each is a triangle
                // 0.1 wide whose foot starts at or under the body's outline.
                const double at = -0.35 + 0.15 * k;
                spikes = InPolygon(u, v, {{at - 0.05, -depth * 0.8}, {at + 0.05, -depth * 0.8}, {at, -depth - 0.35}});
            }
        return tail || fin || spikes;
    }
    case Body::kRound:
    {
        const double aspect = double(kind.width) / kind.height;
        // Measures the radius in units of the picture's longer half side, so the ball is round in
        // pixels whatever the proportions. In a 96 x 76 picture the edge 0.7 is 0.7 * 48 = 33.6
        // pixels both across and down, which still fits the half height of 38.
        const double r = std::hypot(u * aspect / std::max(aspect, 1.0), v / std::max(aspect, 1.0));
        const double angle = std::atan2(v, u);
        double edge = 0.7;
        // The cosine peaks 14 times around the circle, and max drops its negative half, leaving 14
        // bumps that reach 0.82 with plain edge between them.
        if (kind.mark == Mark::kSpikes)
            edge += 0.12 * std::max(0.0, std::cos(angle * 14));
        if (r < edge)
        {
            out = bodyColour(1);
            // These three marks replace the body colour altogether, so a kind's random body colour
            // does not show on its ball. Other marks keep what bodyColour gave.
            switch (kind.mark)
            {
            case Mark::kBomb:
                out = Mix({0.12, 0.12, 0.15, 1}, kWhite, std::max(0.0, -v - u) * 0.3);
                break;
            case Mark::kFrost:
                out = Mix({0.55, 0.85, 1, 1}, kWhite, std::max(0.0, -v) * 0.5);
                // Three full diameters, 60 degrees apart, make the six arms of a snowflake.
                for (int k = 0; k < 3; ++k)
                {
                    const double a = M_PI * k / 3;
                    if (SegmentDistance(u, v, -0.5 * std::cos(a), -0.5 * std::sin(a), 0.5 * std::cos(a),
                                        0.5 * std::sin(a)) < 0.05)
                        out = kWhite;
                }
                break;
            case Mark::kBolt:
                out = Mix({0.35, 0.2, 0.6, 1}, kWhite, std::max(0.0, -v) * 0.3);
                if (OnBolt(u, v, 0.08))
                    out = {1, 0.95, 0.3, 1};
                break;
            default: break;
            }
            return true;
        }
        out = colours.fin;
        if (kind.mark == Mark::kBomb)
        {
            // The fuse and its spark above the ball.
            if (SegmentDistance(u, v, 0.2, -0.65, 0.45, -0.9) < 0.05)
            {
                out = {0.6, 0.45, 0.2, 1};
                return true;
            }
            // The wag has no tail to move here, so it drives the spark: green runs from 0.3 to 0.9
            // over the swim frames, a flicker between red and yellow.
            out = {1, 0.6 + 0.3 * wag, 0.1, 1};
            return InEllipse(u, v, 0.5, -0.92, 0.1, 0.08);
        }
        return InPolygon(u, v, {{-0.6, 0}, {-0.98, -0.35 + 0.15 * wag}, {-0.98, 0.35 + 0.15 * wag}});
    }
    case Body::kLong:
    {
        // Leaves a small margin at both ends, since the body runs almost the full width of the
        // picture.
        if (u < -0.97 || u > 0.97)
            return false;
        // The middle line of the body is a sine whose phase follows the wag, so the wave moves
        // along the fish. The last factor makes it swing 0.35 at the tail (u = -1) and 0.07 at the
        // head (u = 1).
        const double centre = 0.35 * std::sin(M_PI * (1.2 * u + 0.5 * wag)) * (0.6 - 0.4 * u);
        const double thickness = depth * (1.0 - 0.6 * (u + 1) * (u + 1) / 4) * (u > 0.8 ? (0.97 - u) / 0.17 : 1.0);
        if (std::fabs(v - centre) < thickness)
        {
            out = bodyColour(1);
            return true;
        }
        // A crest along the back: a strip centred 0.1 above the upper edge with a half height of
        // 0.12, so it meets the body. The fmod lets through 0.05 of every 0.1 in u, which cuts the
        // strip into separate teeth.
        if (kind.mark == Mark::kSpikes && std::fabs(v - centre + thickness + 0.1) < 0.12 &&
            std::fmod(std::fabs(u) * 10, 1.0) < 0.5)
        {
            out = colours.fin;
            return true;
        }
        return false;
    }
    case Body::kDiamond:
    {
        // The stretch grows with the distance from the middle line, so the wing tips travel while
        // the body stays still. A positive wag lengthens the wings, a negative one shortens them.
        const double flap = 1.0 + 0.12 * wag * std::fabs(v);
        if (std::fabs(u - 0.15) / 0.75 + std::fabs(v) / (0.95 * flap) < 1.0)
        {
            out = bodyColour(0.6);
            // This body is seen from above and shows two eyes, one on each side, which is why the
            // shared eye test leaves it out.
            if (InEllipse(u, v, 0.55, -0.12, 0.05, 0.05) || InEllipse(u, v, 0.55, 0.12, 0.05, 0.05))
                out = {0.05, 0.05, 0.1, 1};
            return true;
        }
        out = colours.fin;
        // The whip bends by its distance from the root: the offset is 0 at u = -0.55, so the tail
        // stays attached at any wag.
        return u < -0.55 && u > -0.99 && std::fabs(v - 0.05 * wag * (u + 0.55)) < 0.035;
    }
    case Body::kBell:
    {
        // Keeps the upper half of an ellipse, flat below. It is tested before the tentacles, whose
        // range starts slightly higher at v = 0, so the two overlap and leave no gap.
        if (v < 0.05 && InEllipse(u, v, 0, 0.05, 0.8, 0.85))
        {
            out = bodyColour(1);
            out.a = 0.9;
            return true;
        }
        if (v >= 0.0 && v < 0.95 && std::fabs(u) < 0.7)
        {
            const double sway = 0.08 * std::sin(v * 7 + wag * 2.5);
            // Divides u into lanes 1 / 3.5 = 0.29 wide, each with a tentacle in its middle 28
            // percent. Adding 1 keeps the sum above zero for |u| < 0.7, as fmod of a negative
            // number would be negative and break the pattern. The sway depends on v, so each
            // tentacle ripples down its length.
            const double lane = std::fmod((u + sway + 1.0) * 3.5, 1.0);
            out = Mix(colours.fin, kWhite, 0.2);
            out.a = 0.85;
            return std::fabs(lane - 0.5) < 0.14;
        }
        return false;
    }
    case Body::kShell:
    {
        if (InEllipse(u, v, 0.05, 0, 0.55, 0.6))
        {
            // The product of cosines marks staggered patches of the shell, darkened as its plates.
            out = std::cos(u * 14) * std::cos(v * 12) > 0.5 ? Mix(colours.body, kBlack, 0.35) : colours.body;
            return true;
        }
        out = colours.fin;
        if (InEllipse(u, v, 0.75, 0, 0.2, 0.22))
            return true;
        // Front and rear flippers move against each other. At wag 1 the front pair stands at 0.87
        // from the middle line and the rear pair at 0.25; at wag -1 they are at 0.37 and 0.75.
        const double paddle = 0.25 * wag;
        return InEllipse(u, v, 0.3, -0.62 - paddle, 0.3, 0.14) || InEllipse(u, v, 0.3, 0.62 + paddle, 0.3, 0.14) ||
               InEllipse(u, v, -0.45, -0.5 + paddle, 0.2, 0.12) || InEllipse(u, v, -0.45, 0.5 - paddle, 0.2, 0.12) ||
               InPolygon(u, v, {{-0.5, -0.06}, {-0.85, 0}, {-0.5, 0.06}});
    }
    }
    // Each body's case returns by itself; this ends the function for a value outside the
    // enumeration.
    return false;
}

// Appends the swim frames and then the death frames of each kind in the table. The table's length
// is deduced, so a kind is added by adding a row. Where the row goes matters: each kind takes
// three numbers from the stream, so a row put in the middle recolours the kinds after it and
// whatever else is drawn later from the same stream.
template <size_t N>
void AddFish(std::vector<GeneratedImage>& images, Random& random, const BuildJobs* jobs, const FishKind (&kinds)[N])
{
    for (const FishKind& kind : kinds)
    {
        // Elements of a braced list are evaluated from left to right, so body, fin and mark take
        // their numbers in that order. Passing the three calls as function arguments would not
        // guarantee it.
        const FishColours colours{RandomColour(random, 0.85), RandomColour(random, 0.6), RandomColour(random, 0.4)};
        const std::string stem = std::string("Game/Fish/") + kind.name;
        for (int f = 0; f < kSwimFrames; ++f)
        {
            const double wag = std::sin(2 * M_PI * f / kSwimFrames);
            images.push_back(Draw(jobs, stem + "_swim_" + TwoDigits(f), kind.width, kind.height,
                                  [&](double x, double y, Colour& out) {
                                      return ShadeFish(kind, colours, 2 * x - 1, 2 * y - 1, wag, out);
                                  }));
        }
        // Dying: the fish rolls over, paling and fading out.
        for (int d = 0; d < kDeathFrames; ++d)
        {
            // The four frames turn by 22.5, 45, 67.5 and 90 degrees, with alpha 1, 0.8, 0.6 and
            // 0.4. The first one is already turned, since the upright pose belongs to the swim
            // frames.
            const double angle = M_PI / 2 * (d + 1) / kDeathFrames, fade = 1.0 - 0.2 * d;
            const double c = std::cos(angle), s = std::sin(angle), w = kind.width, h = kind.height;
            images.push_back(Draw(jobs, stem + "_die_" + TwoDigits(d), kind.width, kind.height,
                                  [&](double x, double y, Colour& out) {
                                      // Rotate the pixel back around the middle (in pixels), then to
                                      // the fish's own square.
                                      const double px = (x - 0.5) * w, py = (y - 0.5) * h;
                                      // Turning happens in pixels because the unit square is
                                      // stretched in a picture that is not square: turned there,
                                      // the fish would shear. Parts that swing beyond the picture
                                      // are cut off, as the size stays that of the swim frames.
                                      const double rx = c * px + s * py, ry = -s * px + c * py;
                                      if (!ShadeFish(kind, colours, 2 * rx / w, 2 * ry / h, 0, out))
                                          return false;
                                      // Paling comes before fading. White has alpha 1, so a mix
                                      // after the fade would make the fish opaque again; the last
                                      // frame is fully white at 0.4 alpha.
                                      out = Mix(out, kWhite, 0.25 * (d + 1));
                                      out.a *= fade;
                                      return true;
                                  }));
        }
    }
}

// Gun levels 0-5: power 0..2 of the plain tier, then of the strong one.
constexpr int kGunCount = 6;

// Makes each level's base, turret, muzzle flash, bullet and net from the same few numbers. One
// glow colour per level ties its pictures together, and it is the only number taken from the
// shared stream for that level.
void AddGuns(std::vector<GeneratedImage>& images, Random& random, const BuildJobs* jobs)
{
    for (int g = 0; g < kGunCount; ++g)
    {
        // Level 4, for example, gives power 1 of the strong tier: blue-grey metal turns to gold,
        // while sizes follow the power plus a bonus for the tier.
        const int power = g % 3;
        const bool strong = g >= 3;
        const Colour metal = Mix({0.55, 0.6, 0.68, 1}, strong ? Colour{1, 0.8, 0.3, 1} : Colour{0.4, 0.7, 1, 1}, 0.35);
        const Colour glow = RandomColour(random, 0.95);
        const std::string stem = "Game/Guns/gun" + std::to_string(g);
        // The base: a plate with the level's pips.
        images.push_back(Draw(jobs, stem + "_base", 120, 60, [&](double x, double y, Colour& out) {
            const double px = x * 120, py = y * 60;
            const double d = RoundedBox(px, py, 60, 34, 56, 24, 12);
            if (d >= 0)
                return false;
            // The outer 4 pixels form a dark rim. Inside, the plate lightens upwards from row 40;
            // max stops the rows beneath from being darkened by a negative share.
            out = d > -4 ? Mix(metal, kBlack, 0.4) : Mix(metal, kWhite, std::max(0.0, (40 - py) / 60));
            for (int p = 0; p <= power; ++p)
                if (std::hypot(px - (60 + (p - power / 2.0) * 18), py - 44) < 5)
                    out = glow;
            return true;
        }));
        // The turret: a hub at the foot and a barrel pointing up, longer and wider with the level.
        const int height = 112 + 12 * power;
        // Half widths run from 9 for level 0 to 9 + 6 + 3 = 18 for level 5, below the hub's radius
        // of 26, so the hub covers the barrel's foot.
        const double barrelHalf = 9 + 3 * power + (strong ? 3 : 0);
        images.push_back(Draw(jobs, stem + "_turret", 64, height, [&](double x, double y, Colour& out) {
            const double px = x * 64, py = y * height;
            // The hub's centre is measured from the bottom edge, so it stays 30 pixels above the
            // foot for each barrel length.
            if (std::hypot(px - 32, py - (height - 30)) < 26)
            {
                out = Mix(metal, kBlack, std::hypot(px - 32, py - (height - 30)) / 40);
                return true;
            }
            if (std::fabs(px - 32) < barrelHalf && py > 6 && py < height - 30)
            {
                out = Mix(metal, kWhite, 0.5 - std::fabs(px - 32) / barrelHalf * 0.4);
                // Glowing rings 4 pixels high repeat every 24 pixels down the barrel; the strong
                // tier adds a glowing line along its middle.
                if (std::fmod(py, 24.0) < 4 || (strong && std::fabs(px - 32) < 3))
                    out = glow;
                return true;
            }
            // The collar at the muzzle, 3 pixels wider than the barrel on each side. The comma
            // expression sets the colour and yields true, and it runs only once the position tests
            // have passed.
            return std::fabs(px - 32) < barrelHalf + 3 && py > 2 && py <= 10 && (out = Mix(metal, kBlack, 0.3), true);
        }));
        // The muzzle flash: a star that opens and fades.
        for (int f = 0; f < 4; ++f)
        {
            // Sizes are 0.45, 0.6, 0.75 and 0.9 and alphas 1, 0.78, 0.56 and 0.34, so the star
            // stays within the picture as it opens.
            const double size = 0.45 + 0.15 * f, fade = 1.0 - 0.22 * f;
            images.push_back(Draw(jobs, stem + "_flash_" + TwoDigits(f), 64, 64, [&](double x, double y, Colour& out) {
                const double u = 2 * x - 1, v = 2 * y - 1, r = std::hypot(u, v), a = std::atan2(v, u);
                // |cos(4a)| peaks eight times in a turn, giving eight rays. The third power
                // narrows them, and between the rays the edge falls back to 0.55 of the size.
                const double edge = size * (0.55 + 0.45 * std::pow(std::fabs(std::cos(a * 4)), 3));
                out = Mix(kWhite, glow, r / edge);
                out.a = fade;
                return r < edge;
            }));
        }
        // The bullet, and the net it opens on a hit.
        images.push_back(Draw(jobs, "Game/Bullets/bullet" + std::to_string(g), 20 + 2 * power, 44 + 4 * power,
                              [&](double x, double y, Colour& out) {
                                  // An upright capsule: dy is 0 between 0.3 and 0.8 of the height,
                                  // so the sides are straight there, and the ends are rounded by
                                  // the circle test. At the top dy is -0.99 and at the bottom 1,
                                  // so the shape just fits its picture.
                                  const double dx = (x - 0.5) * 2.4,
                                               dy = y < 0.3 ? (y - 0.3) * 3.3 : y > 0.8 ? (y - 0.8) * 5 : 0;
                                  out = Mix(glow, kWhite, std::max(0.0, 0.6 - std::fabs(dx)));
                                  return dx * dx + dy * dy < 1.0;
                              }));
        // From 96 pixels for level 0 to 96 + 32 + 16 = 144 for level 5.
        const int netSize = 96 + 16 * power + (strong ? 16 : 0);
        for (int f = 0; f < 4; ++f)
        {
            const double open = 0.6 + 0.13 * f, fade = 1.0 - 0.18 * f;
            images.push_back(Draw(jobs, "Game/Nets/net" + std::to_string(g) + "_" + TwoDigits(f), netSize, netSize,
                                  [&](double x, double y, Colour& out) {
                                      // Dividing by `open` scales the whole net, so the pattern
                                      // below is written once for the unit circle. The net spans
                                      // 0.6, 0.73, 0.86 and 0.99 of the picture over the four
                                      // frames.
                                      const double u = (2 * x - 1) / open, v = (2 * y - 1) / open;
                                      const double r = std::hypot(u, v), a = std::atan2(v, u);
                                      if (r > 1)
                                          return false;
                                      // Mesh rings start at radius 0, 0.25, 0.5 and 0.75, each
                                      // 0.03 thick on its outer side; the separate test adds a
                                      // thicker rim at 1, of which the cut above keeps the inner
                                      // part.
                                      const bool ring = std::fabs(r - 1) < 0.06 || std::fabs(std::fmod(r, 0.25)) < 0.03;
                                      // |sin(6a)| is zero 12 times in a turn, giving 12 spokes.
                                      // The factor r keeps their thickness roughly even; without
                                      // it they would widen like wedges towards the rim.
                                      const bool spoke = std::fabs(std::sin(a * 6)) * r < 0.04;
                                      out = Mix(glow, kWhite, 0.3);
                                      out.a = fade;
                                      return ring || spoke;
                                  }));
        }
    }
}

// Eight seat colours, a plate each, and the coin display's panel.
void AddSeats(std::vector<GeneratedImage>& images, const BuildJobs* jobs)
{
    // The position in this list is the number in the file name, and the loop below draws eight
    // plates, so list and loop must change together. The colours are fixed and take nothing from
    // the random stream.
    const Colour seatColours[] = {{0.9, 0.25, 0.2, 1}, {0.2, 0.55, 0.95, 1}, {0.25, 0.8, 0.3, 1}, {0.95, 0.8, 0.2, 1},
                                  {0.7, 0.3, 0.9, 1},  {0.2, 0.85, 0.85, 1}, {0.95, 0.5, 0.15, 1}, {0.9, 0.4, 0.7, 1}};
    for (int s = 0; s < 8; ++s)
        images.push_back(Draw(jobs, "Game/Seats/seat_colour_" + std::to_string(s), 160, 48,
                              [&](double x, double y, Colour& out) {
                                  const double d = RoundedBox(x * 160, y * 48, 80, 24, 78, 22, 14);
                                  out = d > -4 ? Mix(seatColours[s], kBlack, 0.45)
                                               : Mix(seatColours[s], kWhite, std::max(0.0, 0.5 - y) * 0.6);
                                  return d < 0;
                              }));
    images.push_back(Draw(jobs, "Game/Seats/seat_panel", 200, 56, [&](double x, double y, Colour& out) {
        const double d = RoundedBox(x * 200, y * 56, 100, 28, 98, 26, 10);
        // The alpha differs between frame and filling: the frame is opaque and the dark middle
        // lets a tenth of the background through.
        out = d > -3 ? Colour{0.75, 0.65, 0.35, 1} : Colour{0.05, 0.08, 0.18, 0.9};
        return d < 0;
    }));
}

void AddEffects(std::vector<GeneratedImage>& images, Random& random, const BuildJobs* jobs)
{
    for (int f = 0; f < 8; ++f)
    {
        const double t = (f + 1) / 8.0;
        // Each frame takes one number from the shared stream and draws its twelve rays from a
        // generator of its own. Changing the number of rays therefore leaves the colours of the
        // panels and backgrounds as they are.
        Random sparks(random.Next());
        double rays[12];
        for (double& ray : rays)
            ray = sparks.Range(0.6, 1.0);
        images.push_back(Draw(jobs, "Game/Effects/explosion_" + TwoDigits(f), 128, 128, [&](double x, double y, Colour& out) {
            const double u = 2 * x - 1, v = 2 * y - 1, r = std::hypot(u, v), a = std::atan2(v, u) + M_PI;
            // The angle, shifted to run from 0 to 2 pi, picks one of twelve sectors. atan2 can
            // return exactly pi, which would give index 12, so min holds it at 11.
            const double edge = t * rays[std::min(11, int(a / (2 * M_PI) * 12))];
            out = Mix(Mix({1, 1, 0.7, 1}, {1, 0.45, 0.1, 1}, r / std::max(edge, 1e-3)), {0.3, 0.3, 0.3, 1}, t * 0.6);
            // The burst hollows out as it grows: the hole's radius is 0.8 t * t. At t = 0.5 it is
            // 0.2 with the edge between 0.3 and 0.5; at t = 1 it is 0.8, and sectors whose ray is
            // shorter than that have vanished.
            out.a = 1.0 - 0.8 * t * t;
            return r < edge && r > t * t * 0.8;
        }));
    }
    for (int f = 0; f < 6; ++f)
        images.push_back(Draw(jobs, "Game/Effects/sparkle_" + TwoDigits(f), 48, 48, [&](double x, double y, Colour& out) {
            const double u = 2 * x - 1, v = 2 * y - 1, a = M_PI * f / 12;
            // Turns the star by 15 degrees a frame. Its size swells to the middle two frames and
            // shrinks again.
            const double ru = std::cos(a) * u + std::sin(a) * v, rv = -std::sin(a) * u + std::cos(a) * v;
            const double size = 0.5 + 0.5 * std::sin(M_PI * (f + 1) / 7);
            out = {1, 1, 0.75, 1};
            // The product of the distances from both axes is small only near the axes, which draws
            // a star with four thin points and hollow sides; the second test ends the points.
            return std::fabs(ru) * std::fabs(rv) < 0.015 * size && std::hypot(ru, rv) < size;
        }));
    for (int f = 0; f < 6; ++f)
        images.push_back(Draw(jobs, "Game/Effects/ripple_" + TwoDigits(f), 96, 96, [&](double x, double y, Colour& out) {
            // The ring widens from radius 0.3 to 0.9 in six frames while its alpha falls from 1 to
            // 0.25.
            const double r = std::hypot(2 * x - 1, 2 * y - 1), at = 0.3 + 0.12 * f;
            out = {0.75, 0.95, 1, 1.0 - 0.15 * f};
            return std::fabs(r - at) < 0.05;
        }));
    for (int f = 0; f < 4; ++f)
        images.push_back(Draw(jobs, "Game/Effects/lightning_" + TwoDigits(f), 256, 48, [&](double x, double y, Colour& out) {
            // The frame number shifts the phase of the bend, so the bolt writhes when the frames
            // are played. The white core is 0.08 to each side, and the see-through blue around it
            // ends at 0.2.
            const double u = 2 * x - 1, v = 2 * y - 1 + 0.25 * std::sin(u * 9 + f * 1.7);
            out = std::fabs(v) < 0.08 ? kWhite : Colour{0.6, 0.8, 1, 0.8};
            return std::fabs(v) < 0.2;
        }));
    images.push_back(Draw(jobs, "Game/Effects/freeze_overlay", 128, 72, [&](double x, double y, Colour& out) {
        const double frost = std::fabs(std::sin(x * 37 + y * 11) * std::cos(y * 29 - x * 7));
        out = Mix({0.6, 0.85, 1, 0.35}, {1, 1, 1, 0.6}, frost);
        // Covers each pixel: this is a tint whose alpha varies between 0.35 and 0.6, not a shape.
        return true;
    }));
    images.push_back(Draw(jobs, "Game/Effects/lock_target", 96, 96, [&](double x, double y, Colour& out) {
        const double u = 2 * x - 1, v = 2 * y - 1, r = std::hypot(u, v);
        out = {1, 0.25, 0.2, 1};
        return std::fabs(r - 0.8) < 0.07 || std::fabs(r - 0.3) < 0.06 ||
               ((std::fabs(u) < 0.04 || std::fabs(v) < 0.04) && r > 0.45 && r < 0.98);
    }));
    images.push_back(Draw(jobs, "Game/Effects/lock_line", 16, 16, [&](double, double, Colour& out) {
        out = {1, 0.3, 0.25, 0.8};
        return true;
    }));
    images.push_back(Draw(jobs, "Game/Effects/bubble", 24, 24, [&](double x, double y, Colour& out) {
        const double r = std::hypot(2 * x - 1, 2 * y - 1);
        out = r > 0.8 ? Colour{0.85, 0.95, 1, 0.9} : Colour{0.7, 0.9, 1, 0.25};
        return r < 0.95;
    }));
    images.push_back(Draw(jobs, "Game/Effects/wave", 160, 384, [&](double x, double y, Colour& out) {
        // The crest is on the right and its edge waves between 0.63 and 0.87 of the width. The
        // last 0.15 before it whitens to foam, up to 0.15 * 4 = 0.6 of the way to white.
        const double front = 0.75 + 0.12 * std::sin(y * 18);
        out = Mix({0.6, 0.9, 1, 0.9}, kWhite, std::max(0.0, x - front + 0.15) * 4);
        // Replaces the mixed alpha: clear at the left edge and rising to 0.9 at about 0.69 of the
        // width, so the wave trails off behind its crest.
        out.a = std::clamp(x * 1.3, 0.0, 0.9);
        return x < front;
    }));
    // A seat's lock marks, named by the seat's digit: the ring held on a fish and the dart that
    // flies to it, each with the digit in its middle.
    for (int flying = 0; flying < 2; ++flying)
        for (int digit = 0; digit < 10; ++digit)
        {
            const Colour colour = flying != 0 ? Colour{1, 0.75, 0.2, 1} : Colour{1, 0.25, 0.2, 1};
            images.push_back(Draw(jobs, std::string("Game/Effects/lock_") + (flying != 0 ? "flying_" : "locked_") +
                                            std::to_string(digit),
                                  64, 64, [&](double x, double y, Colour& out) {
                                      const double u = 2 * x - 1, v = 2 * y - 1, r = std::hypot(u, v);
                                      // Maps the digit's cell, x from 0.36 to 0.64 and y from 0.3
                                      // to 0.7, to the 0 to 1 range that Segment expects. Points
                                      // outside the cell skip the digit.
                                      const double dx = (x - 0.36) / 0.28, dy = (y - 0.3) / 0.4;
                                      out = kWhite;
                                      // A point in the cell but on no lit segment goes on to the
                                      // ring tests below, so the digit needs no background of its
                                      // own. Bit k of the table's entry stands for segment k.
                                      if (dx > 0 && dx < 1 && dy > 0 && dy < 1)
                                          for (int k = 0; k < 7; ++k)
                                              if ((kSegments[digit] >> k & 1) != 0 && Segment(k, dx, dy))
                                                  return true;
                                      out = colour;
                                      // The flying mark is a ring left open for 0.6 radians to
                                      // either side of the right-hand direction; the held mark is
                                      // a closed ring with four short ticks.
                                      if (flying != 0)
                                          return std::fabs(r - 0.8) < 0.1 && std::fabs(std::atan2(v, u)) > 0.6;
                                      return std::fabs(r - 0.85) < 0.09 ||
                                             ((std::fabs(u) < 0.06 || std::fabs(v) < 0.06) && r > 0.62 && r < 0.99);
                                  }));
        }
}

// Coins: a small and a big one turning in eight frames, the stacks' column and top coin, and the
// stacks' two label backgrounds (nine-sliced).
void AddCoins(std::vector<GeneratedImage>& images, const BuildJobs* jobs)
{
    for (int big = 0; big < 2; ++big)
        for (int f = 0; f < 8; ++f)
        {
            // The coin narrows as it turns and is edge-on at f = 4, where the cosine is 0. The
            // floor of 0.08 keeps a sliver visible there and keeps the division below from being
            // by zero. Eight frames make half a turn, after which the coin looks the same again.
            const double squeeze = std::max(0.08, std::fabs(std::cos(M_PI * f / 8)));
            const int size = big != 0 ? 48 : 32;
            const Colour rim = big != 0 ? Colour{0.8, 0.35, 0.1, 1} : Colour{0.75, 0.5, 0.1, 1};
            images.push_back(Draw(jobs, std::string("Game/Coins/coin_") + (big != 0 ? "big_" : "small_") + TwoDigits(f),
                                  size, size, [&](double x, double y, Colour& out) {
                                      const double dx = (x - 0.5) / squeeze, dy = y - 0.5;
                                      const double r = std::sqrt(dx * dx + dy * dy);
                                      out = r > 0.36 ? rim : Mix({1, 0.85, 0.2, 1}, {1, 1, 0.7, 1}, std::max(0.0, -dy));
                                      // Uses the squeezed dx, so the star narrows with the coin.
                                      // The 0.5 moves it back to the 0 to 1 square in which the
                                      // star's points are given.
                                      if (big != 0 && r < 0.22 && InPolygon(dx + 0.5, dy + 0.5,
                                                                            {{0.5, 0.3}, {0.56, 0.45}, {0.7, 0.45},
                                                                             {0.59, 0.54}, {0.63, 0.7}, {0.5, 0.6},
                                                                             {0.37, 0.7}, {0.41, 0.54}, {0.3, 0.45},
                                                                             {0.44, 0.45}}))
                                          out = {1, 0.6, 0.1, 1};
                                      return r < 0.45;
                                  }));
        }
    // The column at full height (thirty coins): 180 pixels of coin edges.
    images.push_back(Draw(jobs, "Game/Coins/coinstack_column", 28, 180, [&](double x, double y, Colour& out) {
        // 180 pixels for thirty coins make 6 pixels a coin, the first of them a dark line. A lower
        // stack can be cut from the column at multiples of 6 pixels without splitting a coin.
        const double band = std::fmod(y * 180, 6.0);
        out = band < 1 ? Colour{0.7, 0.45, 0.08, 1} : Mix({1, 0.82, 0.25, 1}, {1, 1, 0.7, 1}, 1 - std::fabs(x - 0.4) * 2);
        return x > 0.04 && x < 0.96;
    }));
    for (int f = 0; f < 8; ++f)
    {
        // The narrowest frame is wider than that of the loose coins, 0.15 against 0.08, and the
        // floor again keeps the division below finite.
        const double squeeze = std::max(0.15, std::fabs(std::cos(M_PI * f / 8)));
        images.push_back(Draw(jobs, "Game/Coins/coinstack_top_" + TwoDigits(f), 32, 16, [&](double x, double y, Colour& out) {
            const double dx = (x - 0.5) / (0.48 * squeeze), dy = (y - 0.5) / 0.45;
            out = Mix({1, 0.9, 0.3, 1}, kWhite, std::max(0.0, -dy) * 0.5);
            return dx * dx + dy * dy < 1;
        }));
    }
    const Colour labels[] = {{0.85, 0.2, 0.15, 1}, {0.15, 0.4, 0.85, 1}};
    for (int l = 0; l < 2; ++l)
        images.push_back(Draw(jobs, std::string("Game/Coins/coinstack_label_") + char('a' + l), 48, 24,
                              [&](double x, double y, Colour& out) {
                                  const double d = RoundedBox(x * 48, y * 24, 24, 12, 23, 11, 9);
                                  // Leaves a light border 2 pixels wide around the plain colour.
                                  out = d > -2 ? Mix(labels[l], kWhite, 0.5) : labels[l];
                                  return d < 0;
                              }));
}

// The front end's panels, buttons and icons.
void AddPanels(std::vector<GeneratedImage>& images, Random& random, const BuildJobs* jobs)
{
    const char* const panels[] = {"panel_main", "panel_rank", "panel_settings", "panel_popup", "panel_notice",
                                  "panel_banner", "panel_info", "panel_bar"};
    for (const char* name : panels)
    {
        // Two numbers a panel, fill first and then border. The order of the names above therefore
        // decides the colours, and a new name changes them for the panels after it and the icons.
        const Colour fill = RandomColour(random, 0.3), border = RandomColour(random, 0.9);
        images.push_back(Draw(jobs, std::string("Game/Panels/") + name, 64, 64, [&](double x, double y, Colour& out) {
            const double d = RoundedBox(x * 64, y * 64, 32, 32, 31, 31, 14);
            // The border is opaque; only the filling gets alpha 0.88. It is a dark shade, because
            // the lightness asked for is 0.3.
            out = d > -5 ? border : Colour{fill.r, fill.g, fill.b, 0.88};
            return d < 0;
        }));
    }
    const struct
    {
        const char* name;
        Colour colour;
        bool down;
    } buttons[] = {{"button_up", {0.2, 0.55, 0.9, 1}, false},  {"button_down", {0.15, 0.4, 0.7, 1}, true},
                   {"button_green_up", {0.25, 0.75, 0.3, 1}, false}, {"button_green_down", {0.2, 0.55, 0.2, 1}, true},
                   {"button_red_up", {0.9, 0.3, 0.25, 1}, false}, {"button_red_down", {0.7, 0.2, 0.15, 1}, true}};
    for (const auto& button : buttons)
        images.push_back(Draw(jobs, std::string("Game/Panels/") + button.name, 96, 40, [&](double x, double y, Colour& out) {
            // A pressed button sits one pixel lower, covering rows 3 to 39 instead of 2 to 38 of
            // the 40, and is lit from below instead of from above.
            const double d = RoundedBox(x * 96, y * 40, 48, button.down ? 21 : 20, 46, 18, 12);
            const double light = button.down ? std::max(0.0, y - 0.5) : std::max(0.0, 0.5 - y);
            out = d > -3 ? Mix(button.colour, kBlack, 0.4) : Mix(button.colour, kWhite, light * 0.7);
            return d < 0;
        }));
    // Icons: a coin, a star, a clock, a gift, a cross, a tick, a speaker, a lock.
    const char* const icons[] = {"icon_coin", "icon_star", "icon_clock", "icon_gift", "icon_close", "icon_ok",
                                 "icon_sound", "icon_lock"};
    for (int i = 0; i < 8; ++i)
    {
        // Taken outside the shade, once an icon. Inside it, each sample would get a colour of its
        // own, and jobs drawing side by side would share the generator.
        const Colour colour = RandomColour(random, 0.95);
        images.push_back(Draw(jobs, std::string("Game/Panels/") + icons[i], 48, 48, [&](double x, double y, Colour& out) {
            const double u = 2 * x - 1, v = 2 * y - 1, r = std::hypot(u, v);
            out = colour;
            // The case numbers are positions in `icons`, so a name moved there needs its case
            // moved too.
            switch (i)
            {
            case 0: return r < 0.85;
            case 1:
            {
                std::pair<double, double> star[10];
                // Ten corners alternate between the outer and inner radius. The quarter turn taken
                // off starts with a tip pointing up, since v grows downwards. The array sits on
                // the stack, so the per-sample code allocates nothing.
                for (int k = 0; k < 10; ++k)
                {
                    const double a = M_PI * k / 5 - M_PI / 2, radius = k % 2 == 0 ? 0.95 : 0.4;
                    star[k] = {radius * std::cos(a), radius * std::sin(a)};
                }
                return InPolygon(u, v, star, 10);
            }
            // A ring for the clock's face and two capsules from the centre for its hands.
            case 2: return std::fabs(r - 0.75) < 0.12 || SegmentDistance(u, v, 0, 0, 0, -0.5) < 0.08 ||
                           SegmentDistance(u, v, 0, 0, 0.35, 0.1) < 0.08;
            case 3: return (std::fabs(u) < 0.75 && v > -0.3 && v < 0.85) || (std::fabs(v + 0.55) < 0.15 && std::fabs(u) < 0.9);
            case 4: return SegmentDistance(u, v, -0.7, -0.7, 0.7, 0.7) < 0.16 || SegmentDistance(u, v, -0.7, 0.7, 0.7, -0.7) < 0.16;
            case 5: return SegmentDistance(u, v, -0.7, 0.05, -0.2, 0.55) < 0.16 || SegmentDistance(u, v, -0.2, 0.55, 0.75, -0.6) < 0.16;
            case 6: return InPolygon(u, v, {{-0.8, -0.3}, {-0.3, -0.3}, {0.3, -0.8}, {0.3, 0.8}, {-0.3, 0.3}, {-0.8, 0.3}}) ||
                           (u > 0.45 && std::fabs(r - 0.7) < 0.08);
            // The lock's body is a box and its shackle the part of a ring above it, cut off at the
            // top of the box.
            default: return (std::fabs(u) < 0.7 && v > -0.1 && v < 0.85) || (std::fabs(r - 0.45) < 0.12 && v < -0.1 && v > -0.7);
            }
        }));
    }
    // Level-band badges, five of them, and the cursor mark.
    for (int b = 0; b < 5; ++b)
    {
        // The five badges step evenly from brown (b = 0) to gold (b = 4); dividing by 4.0 keeps
        // the fractions that integer division would lose.
        const Colour colour = Mix({0.6, 0.4, 0.25, 1}, {1, 0.9, 0.3, 1}, b / 4.0);
        images.push_back(Draw(jobs, "Game/Panels/level_band_" + std::to_string(b), 48, 48, [&](double x, double y, Colour& out) {
            const double u = 2 * x - 1, v = 2 * y - 1;
            // |u| + |v| makes a diamond, with a darker border between 0.75 and 0.95.
            out = std::fabs(u) + std::fabs(v) > 0.75 ? Mix(colour, kBlack, 0.3) : colour;
            return std::fabs(u) + std::fabs(v) < 0.95;
        }));
    }
    images.push_back(Draw(jobs, "Game/Panels/cursor_mark", 24, 24, [&](double x, double y, Colour& out) {
        out = kWhite;
        // Unlike most shapes here, this triangle is given in the 0 to 1 coordinates that Draw
        // passes, not in -1 to 1.
        return InPolygon(x, y, {{0.1, 0.1}, {0.9, 0.5}, {0.1, 0.9}});
    }));
    for (int v = 0; v < 2; ++v)
        images.push_back(Draw(jobs, std::string("Game/Panels/volume_bar_") + (v == 0 ? "empty" : "full"), 16, 32,
                              [&](double x, double y, Colour& out) {
                                  out = v == 0 ? Colour{0.3, 0.3, 0.35, 0.8} : Colour{0.3, 0.9, 0.4, 1};
                                  return x > 0.1 && x < 0.9 && y > 0.05 && y < 0.95;
                              }));
}

// The 26 pictures of the GUI skin, under the names the built-in resources give them.
void AddSkin(std::vector<GeneratedImage>& images, const BuildJobs* jobs)
{
    // One row of the skin table. The name goes into the file name exactly as written, spaces
    // included, so a change of spelling renames the picture. `on` selects the bright edge and, for
    // a check box, the tick.
    struct SkinPicture
    {
        const char* name;
        int width, height;
        Colour fill;
        int shape; // 0 a framed box, 1 a round thumb, 2 a check box, 3 a thin track
        bool on;
    };
    const Colour base{0.35, 0.37, 0.42, 1}, hover{0.45, 0.48, 0.55, 1}, active{0.25, 0.27, 0.3, 1},
        on{0.3, 0.5, 0.8, 1}, onHover{0.4, 0.6, 0.9, 1}, onActive{0.22, 0.4, 0.65, 1};
    const SkinPicture pictures[] = {
        {"box", 16, 16, {0.2, 0.2, 0.24, 0.85}, 0, false},
        {"button active", 16, 16, active, 0, false},
        {"button hover", 16, 16, hover, 0, false},
        {"button on hover", 16, 16, onHover, 0, true},
        {"button on", 16, 16, on, 0, true},
        {"button", 16, 16, base, 0, false},
        {"horizontal scrollbar thumb", 16, 12, hover, 0, false},
        {"horizontal scrollbar", 16, 12, active, 3, false},
        {"horizontalslider", 16, 8, active, 3, false},
        {"slider thumb active", 12, 16, active, 1, false},
        {"slider thumb", 12, 16, base, 1, false},
        {"slidert humb hover", 12, 16, hover, 1, false},
        {"toggle active", 16, 16, active, 2, false},
        {"toggle hover", 16, 16, hover, 2, false},
        {"toggle on hover", 16, 16, onHover, 2, true},
        {"toggle on", 16, 16, on, 2, true},
        {"toggle on active", 16, 16, onActive, 2, true},
        {"toggle", 16, 16, base, 2, false},
        {"vertical scrollbar thumb", 12, 16, hover, 0, false},
        {"vertical scrollbar", 12, 16, active, 3, false},
        {"verticalslider", 8, 16, active, 3, false},
        {"window on", 32, 32, {0.3, 0.32, 0.4, 0.95}, 0, true},
        {"window", 32, 32, {0.22, 0.24, 0.3, 0.95}, 0, false},
        {"textfield", 16, 16, {0.1, 0.1, 0.12, 1}, 0, false},
        {"textfield on", 16, 16, {0.12, 0.14, 0.2, 1}, 0, true},
        {"textfield hover", 16, 16, {0.14, 0.14, 0.17, 1}, 0, false},
    };
    // Stops the build when a row is added or dropped, so the count given above and the table stay
    // in step.
    static_assert(std::size(pictures) == 26);
    for (const SkinPicture& picture : pictures)
        images.push_back(Draw(jobs, std::string("GameSkin/") + picture.name, picture.width, picture.height,
                              [&](double x, double y, Colour& out) {
                                  const double px = x * picture.width, py = y * picture.height;
                                  const double w = picture.width, h = picture.height;
                                  const Colour edge = picture.on ? Colour{0.6, 0.8, 1, 1} : Colour{0.1, 0.1, 0.12, 1};
                                  switch (picture.shape)
                                  {
                                  case 1:
                                  {
                                      // Half sizes are one less than the picture's, which leaves a
                                      // clear margin of one pixel around the thumb.
                                      const double d = RoundedBox(px, py, w / 2, h / 2, w / 2 - 1, h / 2 - 1, 4);
                                      out = d > -1.5 ? edge : picture.fill;
                                      return d < 0;
                                  }
                                  case 2:
                                  {
                                      const double d = RoundedBox(px, py, w / 2, h / 2, w / 2 - 2, h / 2 - 2, 3);
                                      out = d > -1.5 ? edge : picture.fill;
                                      // The tick is placed in whole pixels, from (4, 8) by (7, 11)
                                      // to (12, 4), which suits the 16 x 16 size that the table
                                      // gives its check boxes. Another size would need other
                                      // points.
                                      if (picture.on && (SegmentDistance(px, py, 4, 8, 7, 11) < 1.2 ||
                                                         SegmentDistance(px, py, 7, 11, 12, 4) < 1.2))
                                          out = kWhite;
                                      return d < 0;
                                  }
                                  case 3:
                                  {
                                      const double d = RoundedBox(px, py, w / 2, h / 2, w / 2 - 1, h / 2 - 1, 3);
                                      // The track is one plain colour: neither the edge colour nor
                                      // `on` has an effect on this shape.
                                      out = picture.fill;
                                      return d < 0;
                                  }
                                  default:
                                  {
                                      // The box fills the whole picture, without a margin, so only
                                      // the corners are clear. The light share is 0 from the
                                      // middle of the height down.
                                      const double d = RoundedBox(px, py, w / 2, h / 2, w / 2, h / 2, 4);
                                      out = d > -1.5 ? edge : Mix(picture.fill, kWhite, std::max(0.0, 0.5 - y) * 0.3);
                                      return d < 0;
                                  }
                                  }
                              }));
}

// Sea backgrounds, one per arena and one more: water under light rays over a sandy floor with
// rocks and weed, at half the field's size (drawn twice as large).
void AddBackgrounds(std::vector<GeneratedImage>& images, Random& random, const BuildJobs* jobs)
{
    for (int g = 0; g < 4; ++g)
    {
        // Each background takes six numbers, in the order of these declarations: two hues, the
        // rays, the phase, the dunes and the rock's place. Mixing the random hues with fixed blue
        // and sand tones keeps each scene a believable sea while the four still differ.
        const Colour top = Mix(RandomColour(random, 0.6), {0.4, 0.8, 1, 1}, 0.55), bottom{0.02, 0.06, 0.2, 1};
        const Colour sand = Mix(RandomColour(random, 0.7), {0.85, 0.75, 0.5, 1}, 0.7);
        const double rays = random.Range(4, 8), phase = random.Unit() * 6.28, dunes = random.Range(3, 7);
        const double rockAt = random.Range(0.15, 0.85);
        images.push_back(Draw(jobs, "Game/Backgrounds/sea_" + std::to_string(g), 683, 384, [&](double x, double y, Colour& out) {
            // The line between water and sand waves between 0.82 and 0.90 of the height. Rock and
            // weed are placed against it, so they follow the dunes.
            const double floor = 0.86 - 0.04 * std::sin(x * dunes * 6.28 + phase);
            if (y > floor)
            {
                // The ripple term can make the share slightly negative just below the line, down
                // to -0.08. Mix then goes a little past the sand colour, and Draw clamps the
                // result.
                out = Mix(sand, kBlack, (y - floor) * 1.5 + 0.08 * std::sin(x * 140) * std::sin(y * 90));
                return true;
            }
            // Turns the distance across into fractions of the height, so that the rock keeps its
            // proportions: about 0.14 to each side and 0.11 upwards. Its lower half lies under the
            // sand, which was tested first.
            const double rx = (x - rockAt) * 683 / 384;
            if (rx * rx / 0.02 + (y - floor) * (y - floor) / 0.012 < 1)
            {
                out = Mix({0.3, 0.3, 0.35, 1}, kBlack, (y - floor + 0.1) * 2);
                return true;
            }
            // Nine strands across the picture, one in the middle of each ninth, swaying with the
            // height. Each covers 0.05 of its ninth, about 4 pixels, and ends 0.22 above the
            // floor.
            const double weed = std::fmod(x * 9 + 0.03 * std::sin(y * 25 + g), 1.0);
            if (y > floor - 0.22 && std::fabs(weed - 0.5) < 0.025)
            {
                out = {0.15, 0.55, 0.3, 1};
                return true;
            }
            // Slanted stripes of light: max drops the dark half of the sine, and (1 - y) fades
            // them out towards the floor.
            const double ray = std::max(0.0, std::sin((x + y * 0.4) * rays * 6.28 + phase)) * (1 - y) * 0.22;
            out = Mix(Mix(top, bottom, y), kWhite, ray);
            return true;
        }));
    }
}
} // namespace

// Fish, guns, effects, panels and backgrounds draw on the same generator in turn, so a changed
// order, or one more number taken by an earlier step, recolours the later ones. Seats, coins and
// the skin take no numbers and could move without changing a pixel, though the order of the list
// would change.
std::vector<GeneratedImage> GenerateGameArt(uint64_t seed, const BuildJobs* jobs)
{
    // The constant sets this stream apart from others that start from the same seed, such as the
    // one for the sounds.
    Random random(seed ^ 0x6A3E5A7EULL);
    std::vector<GeneratedImage> images;
    AddFish(images, random, jobs, kFishKinds);
    AddGuns(images, random, jobs);
    AddSeats(images, jobs);
    AddEffects(images, random, jobs);
    AddCoins(images, jobs);
    AddPanels(images, random, jobs);
    AddSkin(images, jobs);
    AddBackgrounds(images, random, jobs);
    Random special(seed ^ 0x5EC1A1F15ULL);
    AddFish(images, special, jobs, kSpecialFishKinds);
    return images;
}

// The peaks the sounds are levelled to, as shares of full scale. The game plays its effects at
// full volume scale, over each other and over the music, and their sum must stay below full
// scale: four seats firing keep a dozen or more effects sounding at once, and the shots of seats
// fired together (the fire-all key) start in the same frame and add up in phase.
constexpr double kShotPeak = 0.07;
// An example of the sum: four shots in phase give 4 * 0.07 = 0.28, the music adds 0.30 and three
// effects at their peaks add 0.39, together 0.97 of full scale. Raising one of the shares uses up
// the little that is left.
constexpr double kEffectPeak = 0.13;
constexpr double kMusicPeak = 0.30;

// Scales the sound so that its largest sample is `peak` of full scale.
static void LevelPeak(PcmSound& sound, double peak)
{
    // Widened to int before abs, because the positive of -32768 does not fit in 16 bits.
    int largest = 0;
    for (int16_t sample : sound.samples)
        largest = std::max(largest, std::abs(int(sample)));
    // A silent or empty sound has nothing to scale, and the division below would be by zero.
    if (largest == 0)
        return;
    // For example, a largest sample of 16000 and a peak of 0.07 give 2293.69 / 16000 = 0.143,
    // which brings that sample to 2294.
    const double scale = peak * 32767.0 / largest;
    for (int16_t& sample : sound.samples)
        sample = int16_t(std::lround(sample * scale));
}

// Builds the list in a fixed order, since several sounds take numbers from the shared generator,
// then levels it in one pass at the end. Sounds with noise run a generator of their own, seeded by
// one number from the shared one, so their length does not affect the sounds after them. Those
// waves keep state and use the default kind; waves that depend on time alone are marked pure and
// may be split into blocks.
std::vector<GeneratedSound> GenerateGameSounds(uint64_t seed, const BuildJobs* jobs)
{
    Random random(seed ^ 0x50D5A7E50D5ULL);
    std::vector<GeneratedSound> sounds;
    // A shot per gun level, lower and fuller as the level rises.
    for (int g = 0; g < kGunCount; ++g)
    {
        // Level 0 starts between 1450 and 1550 Hz, level 5 between 700 and 800.
        const double start = 1500 - 150 * g + random.Range(-50, 50);
        Random noise(random.Next());
        // The noise is captured by reference so that it advances from sample to sample. That is
        // sound here because Synthesise calls the wave only before it returns, while `noise` still
        // lives.
        sounds.push_back({"Sounds/Game/fire_" + std::to_string(g), Synthesise(0.16 + 0.02 * (g % 3), [=, &noise](double t, size_t) {
                              // The pitch factor drops quickly, to about half after 0.05 seconds,
                              // which gives the shot its falling chirp.
                              const double pitch = start * std::exp(-t * 14);
                              return (0.55 * std::sin(2 * M_PI * pitch * t) + (0.2 + 0.05 * g) * noise.Range(-1, 1)) *
                                     std::exp(-t * 16);
                          })});
    }
    // Coins: by a fish's odds (up to 10, to 24, 25 and more), coin-in, and the bet change.
    for (int k = 0; k < 3; ++k)
    {
        const double base = 1300 + 250 * k;
        // One, three or five rings, 0.07 seconds apart; better odds also sound higher and longer.
        const int rings = 1 + 2 * k;
        sounds.push_back({"Sounds/Game/coin_" + std::to_string(k), Synthesise(0.25 + 0.15 * k, [=](double t, size_t) {
                              const double step = 0.07;
                              // The last ring keeps its number through the rest of the sound
                              // instead of making way for further ones. `local` restarts the decay
                              // at each ring, and each ring is 12 percent of the base higher than
                              // the one before.
                              const int ring = std::min(rings - 1, int(t / step));
                              const double local = t - ring * step;
                              return 0.5 * std::sin(2 * M_PI * base * (1 + 0.12 * ring) * t) * std::exp(-local * 16);
                          }, Wave::kPure, jobs)});
    }
    sounds.push_back({"Sounds/Game/coin_in", Synthesise(0.35, [](double t, size_t) {
                          // Two notes: the second starts at 0.1 seconds, with its decay counted
                          // anew from there.
                          const double f = t < 0.1 ? 1800 : 2400;
                          return 0.5 * std::sin(2 * M_PI * f * t) * std::exp(-(t < 0.1 ? t : t - 0.1) * 12);
                      }, Wave::kPure, jobs)});
    sounds.push_back({"Sounds/Game/bet", Synthesise(0.12, [](double t, size_t) {
                          return 0.5 * std::sin(2 * M_PI * (700 + 2500 * t) * t) * std::exp(-t * 20);
                      }, Wave::kPure, jobs)});
    // Bullet explosions (ordinary and kind 2), net opening, wave transition.
    for (int k = 0; k < 2; ++k)
    {
        Random noise(random.Next());
        // The filter's memory: each sample moves `low` a fraction `cut` towards fresh noise, which
        // removes the hiss. A smaller cut gives a duller and quieter rumble, so the second
        // explosion also has the larger gain.
        double low = 0;
        const double cut = k == 0 ? 0.12 : 0.05;
        sounds.push_back({"Sounds/Game/explode_" + std::to_string(k), Synthesise(0.5 + 0.3 * k, [=, &noise, &low](double t, size_t) mutable {
                              low += (noise.Range(-1, 1) - low) * cut;
                              return (k == 0 ? 1.8 : 2.8) * low * std::exp(-t * (k == 0 ? 7 : 4));
                          })});
    }
    {
        Random noise(random.Next());
        double low = 0;
        sounds.push_back({"Sounds/Game/wave", Synthesise(2.5, [&](double t, size_t) {
                              low += (noise.Range(-1, 1) - low) * 0.02;
                              // The half sine over the 2.5 seconds swells from silence and returns
                              // to it. It must match the length passed above, or the sound would
                              // end abruptly.
                              return 3.0 * low * std::sin(M_PI * t / 2.5);
                          })});
    }
    // Fish deaths: four bubbly pops.
    for (int k = 0; k < 4; ++k)
    {
        // Taken from the shared generator directly, one number a sound, so the four pops differ in
        // pitch. The wave itself holds no generator and stays pure.
        const double base = random.Range(250, 600);
        sounds.push_back({"Sounds/Game/fish_die_" + std::to_string(k), Synthesise(0.3, [=](double t, size_t) {
                              return 0.6 * std::sin(2 * M_PI * base * (1 + 2 * t) * t + 3 * std::sin(40 * t)) *
                                     std::exp(-t * 10);
                          }, Wave::kPure, jobs)});
    }
    // Special events.
    sounds.push_back({"Sounds/Game/freeze", Synthesise(0.8, [](double t, size_t) {
                          // Two high tones whose loudness trembles 18 times a second between 0.2
                          // and 1 while both die away.
                          return 0.35 * (std::sin(2 * M_PI * 2200 * t) + std::sin(2 * M_PI * 3300 * t)) *
                                 std::exp(-t * 3) * (0.6 + 0.4 * std::sin(2 * M_PI * 18 * t));
                      }, Wave::kPure, jobs)});
    {
        Random noise(random.Next());
        double low = 0;
        sounds.push_back({"Sounds/Game/bomb", Synthesise(1.2, [&](double t, size_t) {
                              low += (noise.Range(-1, 1) - low) * 0.04;
                              // Filtered noise over a steady 55 Hz tone. The sum may pass full
                              // scale at first; Synthesise clamps it.
                              return 3.5 * low * std::exp(-t * 2.5) + 0.3 * std::sin(2 * M_PI * 55 * t) * std::exp(-t * 3);
                          })});
    }
    {
        Random noise(random.Next());
        sounds.push_back({"Sounds/Game/thunder", Synthesise(0.7, [&](double t, size_t) {
                              // About one sample in twelve becomes a crack and the rest stay
                              // silent. A crack takes two numbers and silence one, so the value at
                              // a given time depends on all samples before it.
                              const double crackle = noise.Unit() < 0.08 ? noise.Range(-1, 1) : 0;
                              return (0.8 * crackle + 0.3 * std::sin(2 * M_PI * 90 * t)) * std::exp(-t * 4);
                          })});
    }
    sounds.push_back({"Sounds/Game/lock", Synthesise(0.15, [](double t, size_t) {
                          // The sign of a sine makes a square wave, harsher than the other tones.
                          return 0.45 * (std::sin(2 * M_PI * 1000 * t) > 0 ? 1 : -1) * std::exp(-t * 25);
                      }, Wave::kPure, jobs)});
    sounds.push_back({"Sounds/Game/click", Synthesise(0.04, [](double t, size_t) {
                          // By the end, at 0.04 seconds, the decay has reached about 0.0007, so
                          // the cut is not heard.
                          return 0.7 * std::sin(2 * M_PI * 2600 * t) * std::exp(-t * 180);
                      }, Wave::kPure, jobs)});
    sounds.push_back({"Sounds/Game/countdown", Synthesise(0.2, [](double t, size_t) {
                          // Holds its full level, then falls in a straight line over the last
                          // thirtieth of a second, so the tone does not stop with a click.
                          return 0.5 * std::sin(2 * M_PI * 880 * t) * std::min(1.0, (0.2 - t) * 30);
                      }, Wave::kPure, jobs)});
    // Fanfares: a short and a long arpeggio, and a level-up chime.
    const double fanfare[] = {523.25, 659.25, 783.99, 1046.5, 1318.5};
    for (int k = 0; k < 2; ++k)
    {
        // The small win plays the first three notes of the list and the big one all five.
        const int notes = k == 0 ? 3 : 5;
        const double step = k == 0 ? 0.09 : 0.12;
        sounds.push_back({std::string("Sounds/Game/win_") + (k == 0 ? "small" : "big"),
                          Synthesise(step * notes + 0.4, [=](double t, size_t) {
                              const int note = std::min(notes - 1, int(t / step));
                              // After the last step the final note holds, and it decays more
                              // slowly (4 instead of 10) to ring through the extra 0.4 seconds.
                              const double local = t - note * step;
                              return 0.45 * std::sin(2 * M_PI * fanfare[note] * t) * std::exp(-local * (note == notes - 1 ? 4 : 10));
                          }, Wave::kPure, jobs)});
    }
    sounds.push_back({"Sounds/Game/level_up", Synthesise(0.6, [](double t, size_t) {
                          return 0.4 * (std::sin(2 * M_PI * 1046.5 * t) + 0.5 * std::sin(2 * M_PI * 1568 * t)) * std::exp(-t * 5);
                      }, Wave::kPure, jobs)});
    // Music: four tracks of arpeggiated chords in whole bars, one per arena and one for the front
    // end, each of its own tempo and key.
    const double chords[][4][3] = {
        {{261.63, 329.63, 392.0}, {220.0, 261.63, 329.63}, {174.61, 220.0, 261.63}, {196.0, 246.94, 293.66}},
        {{220.0, 261.63, 329.63}, {174.61, 220.0, 261.63}, {261.63, 329.63, 392.0}, {196.0, 246.94, 293.66}},
        {{293.66, 369.99, 440.0}, {246.94, 293.66, 369.99}, {196.0, 246.94, 293.66}, {220.0, 277.18, 329.63}},
        {{174.61, 220.0, 261.63}, {196.0, 246.94, 293.66}, {220.0, 261.63, 329.63}, {261.63, 329.63, 392.0}}};
    for (int k = 0; k < 4; ++k)
    {
        // Half of a beat at 100 to 132 beats a minute, so one step lasts between 0.23 and 0.3
        // seconds. 32 steps make four chords of eight; at 120 a minute that is 32 * 0.25 = 8
        // seconds.
        const double beat = 60.0 / random.Range(100, 132) / 2;
        // Moves the key by whole semitones. The conversion to int cuts towards zero, so everything
        // between -1 and 1 becomes 0 and the original key comes up about twice as often as each
        // neighbour.
        const double shift = std::pow(2.0, double(int(random.Range(-3, 3))) / 12.0);
        const auto& progression = chords[k];
        sounds.push_back({"Music/Game/track_" + std::to_string(k), Synthesise(beat * 32, [=](double t, size_t) {
                              const int step = int(t / beat);
                              // The remainder keeps the index within the four chords even if
                              // rounding puts the last sample on step 32.
                              const double* chord = progression[(step / 8) % 4];
                              // The steps run through the chord's three notes in turn. Eight steps
                              // are not a multiple of three, so the pattern carries on across a
                              // change of chord instead of restarting.
                              const double f = chord[step % 3] * shift, local = t - step * beat;
                              // The melody's sine runs on `local`, so each note begins at zero and
                              // does not start with a click. The quiet bass under it, an octave
                              // below the chord's first note, runs on t and sounds without a break
                              // within a chord.
                              return 0.35 * std::sin(2 * M_PI * f * local) * std::exp(-local * 5) +
                                     0.1 * std::sin(2 * M_PI * chord[0] * shift / 2 * t);
                          }, Wave::kPure, jobs)});
    }
    for (GeneratedSound& sound : sounds)
    {
        // A search from position 0 that must match there is a test for a prefix. The name thus
        // decides the level: a renamed sound, or a new one under another folder, falls back to the
        // effects' peak.
        const bool shot = sound.name.rfind("Sounds/Game/fire_", 0) == 0;
        LevelPeak(sound.sound, sound.name.rfind("Music/Game/", 0) == 0 ? kMusicPeak : shot ? kShotPeak : kEffectPeak);
    }
    return sounds;
}
