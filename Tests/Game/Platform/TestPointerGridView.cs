using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The pointer grid view on a pointer device: where its grid lines lie, and the marker of the
// last point, its label and its life on the player loop's 50 frames a second.
public static class TestPointerGridView
{
    static PointerGridView NewView(int columns, int rows, out SerialPointerDevice device)
    {
        BehaviourProbe.ResetFrames();
        GameObject holder = new GameObject("Pointer");
        device = (SerialPointerDevice)holder.AddComponentOfType(typeof(SerialPointerDevice));
        device.Columns = columns;
        device.Rows = rows;
        var view = (PointerGridView)holder.AddComponentOfType(typeof(PointerGridView));
        BehaviourProbe.RunFrames(1);
        return view;
    }

    // "x" or "y" of each line's first end, by the lines' direction, rounded to four places.
    static string Lines(PointerGridView view, bool columns)
    {
        var found = new List<string>();
        foreach (Component c in view.gameObject.GetComponentsInChildrenOfType(typeof(LineRenderer), true))
        {
            LineRenderer line = (LineRenderer)c;
            Assert.AreEqual(2, ShadingProbe.LinePositionCount(line), "a line has two ends");
            Vector3 from, to;
            ShadingProbe.LinePosition(line, 0, out from);
            ShadingProbe.LinePosition(line, 1, out to);
            Assert.AreEqual(20f, from.z, "at depth 20");
            Assert.IsFalse(line.useWorldSpace, "in the object's own space");
            Assert.IsTrue(ReferenceEquals(line.transform.parent, view.transform), "a child of the view");
            bool vertical = from.x == to.x;
            if (vertical == columns)
                found.Add((vertical ? from.x : from.y).ToString("F4"));
        }
        return string.Join(" ", found.ToArray());
    }

    public static void TheGridLinesLieEvenlyAroundTheCentre()
    {
        var cases = new[] {
            new { columns = 4, rows = 3, x = "-0.9600 -0.3200 0.3200 0.9600", y = "-0.5000 0.0000 0.5000" },
            new { columns = 0, rows = -2, x = "", y = "" },
        };
        foreach (var c in cases)
        {
            SerialPointerDevice device;
            PointerGridView view = NewView(c.columns, c.rows, out device);
            Assert.AreEqual(c.x, Lines(view, true), c.columns + " columns");
            Assert.AreEqual(c.y, Lines(view, false), c.rows + " rows");
            VortaEngine.Object.DestroyImmediateNoFlag(view.gameObject);
        }
        SerialPointerDevice standard;
        PointerGridView full = NewView(40, 23, out standard);
        string[] xs = Lines(full, true).Split(' ');
        string[] ys = Lines(full, false).Split(' ');
        Assert.AreEqual("40 -1.5220 1.5220", xs.Length + " " + xs[0] + " " + xs[xs.Length - 1], "the default grid's outer columns");
        Assert.AreEqual("23 -0.9167 0.9167", ys.Length + " " + ys[0] + " " + ys[ys.Length - 1], "and rows");
        VortaEngine.Object.DestroyImmediateNoFlag(full.gameObject);
    }

    static List<GameObject> Markers()
    {
        var found = new List<GameObject>();
        foreach (VortaEngine.Object o in VortaEngine.Object.FindObjectsOfType(typeof(TextMesh)))
            if (((TextMesh)o).gameObject.name == "Marker(Clone)")
                found.Add(((TextMesh)o).gameObject);
        return found;
    }

    // Two points 0.3 s apart: the second replaces the first marker and then stays 0.5 s. A point
    // at (0.5, 0.5) of a 4 by 3 device is labelled 2 and 2 (2.5 goes to the even neighbour).
    public static void TheLastPointsMarkerStaysHalfASecond()
    {
        SerialPointerDevice device;
        PointerGridView view = NewView(4, 3, out device);
        GameObject prefab = new GameObject("Marker");
        prefab.AddComponentOfType(typeof(TextMesh));
        view.markerPrefab = prefab;
        GameObject eye = new GameObject("Eye");
        view.viewCamera = (Camera)eye.AddComponentOfType(typeof(Camera));
        try
        {
            view.OnPoint(0.5f, 0.5f);
            BehaviourProbe.RunFrames(1);
            List<GameObject> markers = Markers();
            Assert.AreEqual(1, markers.Count, "one marker");
            Assert.AreEqual("2,2", ((TextMesh)markers[0].GetComponent(typeof(TextMesh))).text, "labelled in sensor units");
            Assert.AreEqual(1f, markers[0].transform.position.z, "at depth 1");
            BehaviourProbe.RunFrames(14);
            view.OnPoint(0.95f, 0.1f);
            BehaviourProbe.RunFrames(1);
            markers = Markers();
            Assert.AreEqual(1, markers.Count, "the first marker is replaced");
            Assert.AreEqual("5,0", ((TextMesh)markers[0].GetComponent(typeof(TextMesh))).text, "by the second");
            BehaviourProbe.RunFrames(22);
            Assert.AreEqual(1, Markers().Count, "still shown 0.46 s after its point");
            BehaviourProbe.RunFrames(4);
            Assert.AreEqual(0, Markers().Count, "gone 0.54 s after it");
        }
        finally
        {
            VortaEngine.Object.DestroyImmediateNoFlag(eye);
            VortaEngine.Object.DestroyImmediateNoFlag(prefab);
            VortaEngine.Object.DestroyImmediateNoFlag(view.gameObject);
        }
    }

    public static void WithoutADeviceNothingIsDrawnOrJoined()
    {
        BehaviourProbe.ResetFrames();
        var view = (PointerGridView)new GameObject("Alone").AddComponentOfType(typeof(PointerGridView));
        BehaviourProbe.RunFrames(2);
        Assert.AreEqual(0, view.gameObject.GetComponentsInChildrenOfType(typeof(LineRenderer), true).Length, "no grid");
        view.OnPoint(0.5f, 0.5f);
        Assert.AreEqual(0, Markers().Count, "and no marker without a camera or prefab");
        VortaEngine.Object.DestroyImmediateNoFlag(view.gameObject);
    }
}
