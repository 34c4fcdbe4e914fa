using System.IO;
using VortaEngine;

/// A development window that makes and takes credits, moves the player's level, blanks the main
/// camera's effect for a moment and says whether the game's files are where they belong. It makes
/// credits from nothing, so it draws and acts only with the design's dev setting.
public class CheatWindow : MonoBehaviour
{
    // The camera effect comes back this long after the button zeroed it, by this invoke.
    const float kEffectRestoreDelay = 0.1F;
    const string kRestoreEffect = "RestoreCameraEffect";

    /// The window's static literal, the caption of its third file button.
    public static string note = "Cheats: dev only";

    /// The front end's session manager whose level the window moves; set in the test scene.
    public SessionManager session;
    public bool shown;
    public Rect windowRect = new Rect(0, 100, 0, 0);
    /// The test scene's skin; the built-in one when unset.
    public GUISkin skin;
    /// The effect the camera button zeroed and the value it had, until the restore.
    IScreenEffectAmount zeroedEffect;
    float savedAmount;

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
        if (GUIAutoLayout.ButtonText("Blank camera effect"))
            BlankCameraEffect();
        GUIAutoLayout.ButtonText("Database in persistent data: " + PersistentFileExists());
        GUIAutoLayout.ButtonText("mainData in Data: " + DataFileExists());
        GUIAutoLayout.ButtonText(note);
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

    /// Saves the main camera's effect value, sets it to 0 and restores it a tenth of a second
    /// later; false when there is nothing to blank (no dev setting, camera or effect).
    public bool BlankCameraEffect()
    {
        if (!GameDesignData.devSettings)
            return false;
        IScreenEffectAmount effect = MainCameraEffect();
        if (effect == null)
            return false;
        // A second press before the restore keeps the value the first one saved.
        if (zeroedEffect == null)
        {
            zeroedEffect = effect;
            savedAmount = effect.Amount;
        }
        effect.Amount = 0;
        CancelInvoke(kRestoreEffect);
        Invoke(kRestoreEffect, kEffectRestoreDelay);
        return true;
    }

    // A window that goes before its restore is due gives the value back at once: its invoke
    // would never come, leaving the camera without its effect.
    void OnDisable()
    {
        if (zeroedEffect == null)
            return;
        CancelInvoke(kRestoreEffect);
        RestoreCameraEffect();
    }

    void RestoreCameraEffect()
    {
        if (zeroedEffect != null && !(zeroedEffect is Object && (Object)zeroedEffect == null))
            zeroedEffect.Amount = savedAmount;
        zeroedEffect = null;
    }

    static IScreenEffectAmount MainCameraEffect()
    {
        Camera main = Camera.main;
        if (main == null)
            return null;
        foreach (Component component in main.gameObject.GetComponentsOfType(typeof(MonoBehaviour)))
        {
            var effect = component as IScreenEffectAmount;
            if (effect != null)
                return effect;
        }
        return null;
    }

    public static bool PersistentFileExists()
    {
        return File.Exists(Path.Combine(Application.persistentDataPath, GameDesignData.DevTools.cheatPersistentFile));
    }

    public static bool DataFileExists()
    {
        return File.Exists(Path.Combine(Application.dataPath, GameDesignData.DevTools.cheatDataFile));
    }
}
