using VortaEngine;

/// A development button captioned with the display language: pressing it switches the stored
/// language between the two and tells the game. Dev setting only.
public class LanguageToggleButton : MonoBehaviour
{
    void OnGUI()
    {
        GameDataStore store = Store();
        if (GameDesignData.devSettings && store != null && GUIAutoLayout.ButtonText(store.Language.Value.ToString()))
            Toggle();
    }

    static GameDataStore Store()
    {
        FishGameManager manager = FishGameManager.Instance;
        return manager != null ? manager.GetDataStore() : null;
    }

    /// Switches the stored language between 0 and 1 and raises the language-changed event with
    /// it; false (nothing changed) without the dev setting or a store.
    public bool Toggle()
    {
        GameDataStore store = Store();
        if (!GameDesignData.devSettings || store == null)
            return false;
        Language next = store.Language.Value == Language.English ? Language.German : Language.English;
        store.Language.SetDeferred(next);
        if (FishGameManager.LanguageChanged != null)
            FishGameManager.LanguageChanged(next);
        return true;
    }
}
