using System;
using VortaEngine;

// Where a replayed touch must land to hit a point of the frame. The game renders at a resolution of
// its own, which the player stretches over its display, and replayed touches are points of that
// display: a probe reports each point it wants touched as "GameProbe: touch point NAME X Y of W H"
// (rendered pixels from the top left, of the rendered size), and the run script puts the matching
// point of the display in place of @NAME in the touch file it replays.
public static class TouchPoints
{
    /// x, y: rendered pixels from the top left, as GUI rectangles give them.
    public static void Report(string name, float x, float y)
    {
        Debug.LogMessage("GameProbe: touch point " + name + " " + x.ToString("0.##", System.Globalization.CultureInfo.InvariantCulture) + " " +
                         y.ToString("0.##", System.Globalization.CultureInfo.InvariantCulture) + " of " + Screen.width + " " + Screen.height);
    }

    /// The centre of a GUI rectangle.
    public static void Report(string name, Rect rect)
    {
        Report(name, rect.x + rect.width * 0.5F, rect.y + rect.height * 0.5F);
    }
}
