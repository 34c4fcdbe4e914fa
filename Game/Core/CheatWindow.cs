using VortaEngine;

/// A development window that makes and takes credits and moves the player's level. It makes
/// credits from nothing, so it draws and acts only with the design's dev setting.
public class CheatWindow : MonoBehaviour
{
    /// The front end's session manager whose level the window moves; set in the test scene.
    public SessionManager session;
    public bool shown;
    public Rect windowRect = new Rect(0, 100, 0, 0);
    /// The test scene's skin; the built-in one when unset.
    public GUISkin skin;

    void OnGUI()
    {
        if (!GameDesignData.devSettings)
            return;
        if (skin != null)
            GUI.skin = skin;
        if (GUIAutoLayout.ButtonText(shown ? "Hide cheats" : "Show cheats"))
            shown = !shown;
        if (shown)
            windowRect = GUIAutoLayout.WindowText(0, windowRect, DrawWindow, "Cheats");
    }

    void DrawWindow(int id)
    {
        if (GUIAutoLayout.ButtonText("+1000 coins"))
            AddCoins(1000);
        if (GUIAutoLayout.ButtonText("-1000 coins"))
            AddCoins(-1000);
        if (GUIAutoLayout.ButtonText("Clear coins"))
            ClearCoins();
        if (GUIAutoLayout.ButtonText("Level up"))
            LevelUp();
        if (CanLowerLevel() && GUIAutoLayout.ButtonText("Level down"))
            LevelDown();
        GUI.DragWindow(new Rect(0, 0, 10000, 1500));
    }

    /// Changes the local player's coins; false (nothing changed) without the dev setting.
    public bool AddCoins(int amount)
    {
        if (!GameDesignData.devSettings)
            return false;
        GameFacade.AddCoins(amount);
        return true;
    }

    /// Takes every coin of the local player; false without the dev setting.
    public bool ClearCoins()
    {
        return AddCoins(-GameFacade.GetCoins());
    }

    public bool LevelUp()
    {
        if (!GameDesignData.devSettings || session == null)
            return false;
        session.LevelUp();
        return true;
    }

    /// Lowering is offered only once the profile has written its first-run values.
    bool CanLowerLevel()
    {
        return PlayerProfile.Initialised != null && PlayerProfile.Initialised.Value;
    }

    public bool LevelDown()
    {
        if (!GameDesignData.devSettings || session == null || !CanLowerLevel())
            return false;
        session.LevelDown();
        return true;
    }
}
