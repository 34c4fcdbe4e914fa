using System;
using VortaEngine;

// An automatically laid-out window holding the GUI's controls, dragged by its title bar with a
// replayed touch. A second GUI method, drawn after the windows, reads the frame back where the
// window stood and where it went; a tap on a grid cell of the moved window selects it.
public class GameProbe : MonoBehaviour
{
    public static readonly Rect StartRect = new Rect(40, 40, 260, 200);
    public static readonly Vector2 Drag = new Vector2(200, 120);
    public static Rect windowRect = StartRect;
    public static GameProbe instance;

    GUIStyle windowStyle;
    Rect gridRect;
    float slider = 0.5F;
    float bar;
    int grid = -1;
    int row;
    bool toggle;
    string text = "text";
    Vector2 scroll;
    int reportedGrid = -1;
    Vector2 sizeBefore;

    void Start()
    {
        instance = this;
        Texture2D magenta = new Texture2D(4, 4, TextureFormat.ARGB32, false);
        Color[] pixels = new Color[16];
        for (int i = 0; i < pixels.Length; i++)
            pixels[i] = new Color(1, 0, 1, 1);
        magenta.SetPixels(pixels);
        magenta.Apply();
        windowStyle = new GUIStyle();
        windowStyle.normal.background = magenta;
        windowStyle.onNormal.background = magenta;
        windowStyle.padding = new RectOffset(6, 6, 24, 6);
        gameObject.AddComponentOfType(typeof(GameProbeReader));
    }

    void OnGUI()
    {
        if (Application.loadedLevel != 0 || windowStyle == null)
            return;
        windowRect = GUIAutoLayout.WindowTextStyled(1, windowRect, Contents, "Probe window", windowStyle);
    }

    void Contents(int id)
    {
        GUIAutoLayout.LabelText("Controls");
        GUIAutoLayout.ButtonText("Button");
        toggle = GUIAutoLayout.ToggleText(toggle, "Toggle");
        slider = GUIAutoLayout.SliderH(slider, 0, 1);
        bar = GUIAutoLayout.ScrollBarH(bar, 10, 0, 100);
        row = GUIAutoLayout.ButtonRowTexts(row, new[] { "one", "two", "three" });
        grid = GUIAutoLayout.ButtonGridTexts(grid, new[] { "a", "b", "c", "d" }, 2);
        if (Event.current.type == EventType.Repaint)
            gridRect = GUILayoutUtility.LastReservedRect();
        text = GUIAutoLayout.EditTextSingleLine(text);
        scroll = GUIAutoLayout.OpenScrollViewDefault(scroll, GUIAutoLayout.HeightOption(40));
        GUIAutoLayout.LabelText("Scrolled line one");
        GUIAutoLayout.LabelText("Scrolled line two");
        GUIAutoLayout.LabelText("Scrolled line three");
        GUIAutoLayout.CloseScrollView(true);
        GUI.DragWindow(new Rect(0, 0, 10000, 20));
    }

    void Update()
    {
        if (Application.loadedLevel != 0)
            return;
        if (Time.frameCount == 2)
        {
            Vector2 title = new Vector2(StartRect.x + 60, StartRect.y + 10);
            TouchPoints.Report("title", title.x, title.y);
            TouchPoints.Report("halfway", title.x + Drag.x / 2, title.y + Drag.y / 2);
            TouchPoints.Report("target", title.x + Drag.x, title.y + Drag.y);
            // The grid's last cell (of two columns, two rows) once the window has moved.
            TouchPoints.Report("cell", StartRect.x + Drag.x + gridRect.x + gridRect.width * 0.75F,
                               StartRect.y + Drag.y + gridRect.y + gridRect.height * 0.75F);
        }
        if (grid != reportedGrid && grid >= 0)
        {
            reportedGrid = grid;
            Debug.LogMessage("GameProbe: grid cell " + grid + " selected");
        }
        // Layout sizes the window to its content at once; the drag keeps that size.
        if (Time.frameCount == 12)
            sizeBefore = new Vector2(windowRect.width, windowRect.height);
        if (Time.frameCount == 44)
        {
            Vector2 moved = new Vector2(windowRect.x - StartRect.x, windowRect.y - StartRect.y);
            bool near = Mathf.Abs(moved.x - Drag.x) <= 3 && Mathf.Abs(moved.y - Drag.y) <= 3;
            bool kept = windowRect.width == sizeBefore.x && windowRect.height == sizeBefore.y;
            Debug.LogMessage("GameProbe: window moved by the drag " + near + " size kept " + kept);
        }
    }
}

// Drawn after the windows (depth 0): reads the frame back at the window's first place and where
// the drag takes it.
public class GameProbeReader : MonoBehaviour
{
    Texture2D pixel;

    void OnGUI()
    {
        GUI.depth = 0;
        if (Event.current.type != EventType.Repaint || Application.loadedLevel != 0)
            return;
        int frame = Time.frameCount;
        if (frame != 12 && frame != 46)
            return;
        if (pixel == null)
            pixel = new Texture2D(1, 1, TextureFormat.ARGB32, false);
        Rect start = GameProbe.StartRect;
        // Inside the window's top left corner, where its title bar has no control over it.
        bool atStart = IsWindow(start.x + 8, start.y + 8);
        bool atTarget = IsWindow(start.x + GameProbe.Drag.x + 8, start.y + GameProbe.Drag.y + 8);
        Debug.LogMessage("GameProbe: frame " + (frame == 12 ? "before" : "after") + " the drag shows the window at its start " + atStart +
                         ", at the target " + atTarget);
    }

    bool IsWindow(float x, float y)
    {
        pixel.ReadPixels(new Rect(x, Screen.height - y - 1, 1, 1), 0, 0, false);
        Color c = pixel.GetPixel(0, 0);
        return c.r > 0.9F && c.g < 0.1F && c.b > 0.9F;
    }
}
