using System.Collections.Generic;
using System.Globalization;
using VortaEngine;

// Tours the UI sample levels: at each of reportFrames (the player's frame count) it reports the
// samples of the level it finds, and in that frame's repaint the colour drawn at the centre of
// each object named in pixelObjects; at nextLevelFrame it loads the next level. A level started a
// second time ends the run when quitOnSecondStart is set.
public class SampleProbe : MonoBehaviour
{
    public int nextLevelFrame;
    public int[] reportFrames = new int[0];
    public string[] pixelObjects = new string[0];
    Texture2D pixel;

    static readonly string[] kPaletteNames = { "green", "blue", "orange", "grey", "white", "red", "yellow", "background" };
    static readonly Color[] kPalette = {
        new Color(0.2f, 0.8f, 0.2f), new Color(0.2f, 0.3f, 0.9f), new Color(1, 0.55f, 0.1f), new Color(0.5f, 0.5f, 0.5f),
        new Color(1, 1, 1), new Color(0.9f, 0.15f, 0.15f), new Color(0.9f, 0.78f, 0.12f), new Color(0.05f, 0.05f, 0.1f),
    };

    // How often each level has started, across level loads.
    static readonly Dictionary<int, int> s_Starts = new Dictionary<int, int>();
    public bool quitOnSecondStart;

    void Start()
    {
        int level = Application.loadedLevel;
        int starts;
        s_Starts.TryGetValue(level, out starts);
        s_Starts[level] = ++starts;
        if (starts == 1)
        {
            Debug.LogMessage("GameProbe: level " + level + " from frame " + Time.frameCount);
            return;
        }
        // A level loaded again in the background: when is up to the loading thread, so the frame
        // is not reported, and the tour ends here.
        Debug.LogMessage("GameProbe: level " + level + " started again, start " + starts);
        if (quitOnSecondStart)
            Application.Quit();
    }

    void Update()
    {
        int frame = Time.frameCount;
        if (frame == nextLevelFrame)
            Application.LoadLevel(Application.loadedLevel + 1);
        if (System.Array.IndexOf(reportFrames, frame) < 0)
            return;
        var parts = new List<string>();
        qirnDemoPanelSwitcher switcher = Find<qirnDemoPanelSwitcher>();
        if (switcher != null)
            parts.Add("current " + (switcher.currentPanel == null ? "none" : switcher.currentPanel.name) +
                      ", A " + Shown(switcher.panelA) + ", B " + Shown(switcher.panelB) + ", bar " + F(switcher.loadingBar.Fraction) +
                      ", scrollbar " + F(switcher.scrollbar.Value));
        qirnDemoLayoutCycler cycler = Find<qirnDemoLayoutCycler>();
        if (cycler != null)
            parts.Add("layout " + cycler.cycleIndex + " " + V(cycler.layout.WorldMin) + "-" + V(cycler.layout.WorldMax));
        qirnDemoPopup popup = Find<qirnDemoPopup>();
        if (popup != null)
            parts.Add("popup " + Shown(popup.popup.gameObject) + " at " + V(popup.popup.transform.position) +
                      ", title y " + F(popup.title.transform.position.y));
        qirnDemoListFiller filler = Find<qirnDemoListFiller>();
        if (filler != null)
            parts.Add(ListRows(filler));
        qirnDemoAnimatorEvents events = Find<qirnDemoAnimatorEvents>();
        if (events != null)
            parts.Add("clip " + (events.animator.CurrentClip != null ? events.animator.CurrentClip.name : "none") +
                      ", message " + (events.messageLabel.gameObject.activeSelf ? "'" + events.messageLabel.text + "'" : "hidden"));
        Debug.LogMessage("GameProbe: frame " + frame + ": " + string.Join("; ", parts.ToArray()));
    }

    // The list's rows (in child order) by their x, the end marker's x and the first row's name;
    // the column's entries by their y.
    static string ListRows(qirnDemoListFiller filler)
    {
        var xs = new List<string>();
        string firstName = "";
        foreach (Transform row in filler.scrollArea.contentRoot.transform)
        {
            if (row == filler.contentEnd.transform || !row.gameObject.activeSelf)
                continue;
            if (xs.Count == 0)
                firstName = row.Find(GameDesignData.UiSamples.listNameLabel).GetComponentGeneric<qirnLabelMesh>().text;
            xs.Add(F(row.localPosition.x));
        }
        var ys = new List<string>();
        qirnUIContainerLayout column = filler.layoutScrollArea.ContentLayout;
        foreach (qirnUILayoutItem entry in column.layoutItems)
            ys.Add(F(entry.gameObj.transform.localPosition.y));
        return "list " + xs.Count + " rows at " + string.Join(" ", xs.ToArray()) + ", end " + F(filler.contentEnd.transform.localPosition.x) +
               ", content " + F(filler.scrollArea.ContentSize) + ", position " + F(filler.scrollArea.Position) +
               ", first '" + firstName + "'; column " + column.layoutItems.Count + " entries at " + string.Join(" ", ys.ToArray()) +
               ", position " + F(filler.layoutScrollArea.Position);
    }

    void OnGUI()
    {
        if (Event.current.type != EventType.Repaint || System.Array.IndexOf(reportFrames, Time.frameCount) < 0 || pixelObjects.Length == 0)
            return;
        if (pixel == null)
            pixel = new Texture2D(1, 1, TextureFormat.ARGB32, false);
        Camera eye = Camera.allCameras.Length > 0 ? Camera.allCameras[0] : null;
        var seen = new List<string>();
        foreach (string objectName in pixelObjects)
        {
            GameObject target = GameObject.Find(objectName);
            if (target == null || eye == null)
            {
                seen.Add(objectName + " missing");
                continue;
            }
            Renderer drawn = target.renderer as Renderer;
            Vector3 centre = drawn != null ? drawn.bounds.center : target.transform.position;
            Vector3 at = eye.WorldToScreenPoint(centre);
            pixel.ReadPixels(new Rect(Mathf.Floor(at.x), Mathf.Floor(at.y), 1, 1), 0, 0, false);
            seen.Add(objectName + " " + Nearest(pixel.GetPixel(0, 0)));
        }
        Debug.LogMessage("GameProbe: frame " + Time.frameCount + " shows " + string.Join(", ", seen.ToArray()));
    }

    static string Nearest(Color c)
    {
        int best = 0;
        float bestDistance = float.MaxValue;
        for (int i = 0; i < kPalette.Length; ++i)
        {
            float d = Mathf.Abs(c.r - kPalette[i].r) + Mathf.Abs(c.g - kPalette[i].g) + Mathf.Abs(c.b - kPalette[i].b);
            if (d < bestDistance)
            {
                bestDistance = d;
                best = i;
            }
        }
        return kPaletteNames[best];
    }

    static T Find<T>() where T : Object
    {
        return Object.FindFirstObjectOfType(typeof(T)) as T;
    }

    static string Shown(GameObject target)
    {
        return target.activeSelf ? "shown" : "hidden";
    }

    static string F(float value)
    {
        return value.ToString("0.00", CultureInfo.InvariantCulture);
    }

    static string V(Vector3 v)
    {
        return "(" + F(v.x) + ", " + F(v.y) + ")";
    }
}
