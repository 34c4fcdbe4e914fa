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

    /// Where a child of a panel, or of a panel's prefab, shows to the UI camera (a prefab's copies
    /// are made where the prefab stands). path: the child's path below the panel, "" for the panel itself.
    public static void ReportChild(string name, GameObject panel, string path)
    {
        Transform child = panel == null ? null : path.Length == 0 ? panel.transform : panel.transform.Find(path);
        GameObject ui = GameObject.Find("UI Camera");
        Camera camera = ui != null ? ui.GetComponent(typeof(Camera)) as Camera : null;
        if (child == null || camera == null)
        {
            Debug.LogMessage("GameProbe: no child " + path + " for " + name);
            return;
        }
        Vector3 screen = camera.WorldToScreenPoint(child.position);
        Report(name, screen.x, Screen.height - screen.y);
    }

    /// The centre of a GUI rectangle.
    public static void Report(string name, Rect rect)
    {
        Report(name, rect.x + rect.width * 0.5F, rect.y + rect.height * 0.5F);
    }
}
