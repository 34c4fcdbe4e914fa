using VortaEngine;

/// A development window showing the game manager's live fish count. Dev setting only.
public class ManagerStatsWindow : MonoBehaviour
{
    public Rect windowRect = new Rect(20, 20, 120, 50);
    /// The test scene's skin; the built-in one when unset.
    public GUISkin skin;

    void OnGUI()
    {
        if (!GameDesignData.devSettings)
            return;
        if (skin != null)
            GUI.skin = skin;
        windowRect = GUIAutoLayout.WindowText(0, windowRect, DrawWindow, "Manager");
    }

    void DrawWindow(int id)
    {
        GUIAutoLayout.EditTextMultiLine(Shown());
        GUI.DragWindowWhole();
    }

    /// The number shown: the scene's manager's live fish, or "-" without a manager.
    public static string Shown()
    {
        FishGameManager manager = FishGameManager.Instance;
        return manager != null ? manager.FishCount.ToString() : "-";
    }
}
