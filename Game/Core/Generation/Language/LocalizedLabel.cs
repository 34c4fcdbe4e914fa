using VortaEngine;

// Shows its text's current language on the label of its own object.
public class LocalizedLabel : MonoBehaviour
{
    /// The text shown; when none is set, the one on the label's own object (so that every copy of
    /// a caption reads its own).
    public LocalizedText text;
    qirnLabelMesh label;
    FishGameManager.LanguageHandler applyHandler;

    void Start()
    {
        label = (qirnLabelMesh)GetComponent(typeof(qirnLabelMesh));
        if (text == null)
            text = GetComponent(typeof(LocalizedText)) as LocalizedText;
        applyHandler = Apply;
        FishGameManager.LanguageChanged += applyHandler;
        Apply((Language)LanguageSwitch.StoredLanguage());
    }

    /// Sets the label to the text; nothing while either is missing.
    public void Apply(Language changed)
    {
        if (label == null || text == null)
            return;
        label.text = text.Get();
        label.DoCommit();
    }

    void OnDestroy()
    {
        if (applyHandler != null)
            FishGameManager.LanguageChanged -= applyHandler;
        applyHandler = null;
    }
}
