using System;
using VortaEngine;

// The built-in GUI skin as the game's Data folder holds it: a GUI method reports the skin each pass
// starts with (its button style as the skin description gives it, its pictures and settings),
// checks that setting no skin selects it again, and holds a default-style button that the
// replayed touch presses and releases.
public class GameProbe : MonoBehaviour
{
    static readonly Rect ButtonRect = new Rect(20, 20, 120, 40);
    bool reported;
    int clicks;

    void OnGUI()
    {
        if (Application.loadedLevel != 0)
            return;
        if (!reported && Event.current.type == EventType.Repaint)
        {
            reported = true;
            Report(GUI.skin);
        }
        if (GUI.ButtonText(ButtonRect, "Probe"))
            Debug.LogMessage("GameProbe: button clicked " + (++clicks));
    }

    void Report(GUISkin skin)
    {
        if (skin == null)
        {
            Debug.LogMessage("GameProbe: no built-in skin");
            return;
        }
        GUIStyle button = skin.button;
        Texture2D picture = button.normal.background;
        Debug.LogMessage("GameProbe: skin " + skin.name + " button " + button.name + " border " + Sides(button.border) +
                         " padding " + Sides(button.padding) + " alignment " + (int)button.alignment);
        Debug.LogMessage("GameProbe: button background " + (picture != null ? picture.name + " " + picture.width + "x" + picture.height : "none") +
                         " text " + button.normal.textColor + " hover " + (button.hover.background != null ? button.hover.background.name : "none"));
        Debug.LogMessage("GameProbe: lookup " + (skin.LookupStyle("HORIZONTALSLIDER") == skin.sliderH) + " arrow " + skin.scrollBarHLeftArrow.name +
                         " settings " + skin.settings.caretBlinkRate + " " + skin.settings.highlightColor);
        GUI.skin = null;
        Debug.LogMessage("GameProbe: no skin selects the built-in one " + (GUI.skin == skin));
    }

    static string Sides(RectOffset offset)
    {
        return offset.left + " " + offset.right + " " + offset.top + " " + offset.bottom;
    }

    void Update()
    {
        if (Time.frameCount == 2 && Application.loadedLevel == 0)
        {
            TouchPoints.Report("button", ButtonRect);
            TouchPoints.Report("outside", Screen.width * 0.6F, Screen.height * 0.6F);
        }
        if (Time.frameCount == 50)
            Debug.LogMessage("GameProbe: done, clicks " + clicks);
    }
}
