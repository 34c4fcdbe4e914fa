using System;
using VortaEngine;

/// The root of the on-screen game controls: its children stay hidden until the front end starts a
/// game (the login's start or an arena's), then show for the rest of the session. Before that the
/// menu and its panels own the screen, and the fire button, which catches touches over the whole
/// field, would lie behind every one of them.
public class TouchControls : MonoBehaviour
{
    Action shown;

    void Start()
    {
        bool running = RankPanel.Mode == 1;
        ShowChildren(running);
        if (running)
            return;
        shown = Show;
        RankPanel.GameStarted += shown;
    }

    void OnDestroy()
    {
        if (shown != null)
            RankPanel.GameStarted -= shown;
        shown = null;
    }

    void Show()
    {
        ShowChildren(true);
        OnDestroy();
    }

    void ShowChildren(bool on)
    {
        Transform root = transform;
        for (int i = 0; i < root.childCount; ++i)
            root.GetChild(i).gameObject.SetActive(on);
    }
}
