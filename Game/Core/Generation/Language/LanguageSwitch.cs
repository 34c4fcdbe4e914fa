using VortaEngine;

// The common life of the language switches: at start each finds what it drives and, with a table
// and that target, applies the stored language's entry and follows every change of it; without
// either it says so and removes itself. A language outside the table changes nothing.
public abstract class LanguageSwitch : MonoBehaviour
{
    FishGameManager.LanguageHandler applyHandler;

    /// Entries of the switch's table; 0 without one.
    protected abstract int TableLength { get; }

    /// Looks the driven component up; false when the switch drives one and it is missing.
    protected virtual bool FindTarget()
    {
        return true;
    }

    /// Drives the target with the table's entry; the index lies inside the table.
    protected abstract void ApplyEntry(int index);

    /// The index the switch applies for a change to the language given.
    protected virtual int IndexFor(Language changed)
    {
        return StoredLanguage();
    }

    /// The language value kept in the game manager's data store; 0 without a store.
    public static int StoredLanguage()
    {
        FishGameManager manager = FishGameManager.Instance;
        GameDataStore store = manager != null ? manager.GetDataStore() : null;
        return store != null ? (int)store.Language.Value : 0;
    }

    void Start()
    {
        bool found = FindTarget();
        if (TableLength == 0 || !found)
        {
            Debug.LogErrorMessage(GetType().Name + " on " + name + (found ? " has no table" : " finds no component to drive") + "; it is removed.");
            VortaEngine.Object.DestroyZeroDelay(this);
            return;
        }
        applyHandler = Apply;
        FishGameManager.LanguageChanged += applyHandler;
        Apply((Language)StoredLanguage());
    }

    /// The change handler: applies the entry of the language, when the table has one.
    public void Apply(Language changed)
    {
        int index = IndexFor(changed);
        if (index >= 0 && index < TableLength)
            ApplyEntry(index);
    }

    void OnDestroy()
    {
        if (applyHandler != null)
            FishGameManager.LanguageChanged -= applyHandler;
        applyHandler = null;
    }
}
