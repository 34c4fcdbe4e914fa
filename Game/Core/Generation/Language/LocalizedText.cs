using VortaEngine;

// A text in every language, read by the display objects that show it.
public class LocalizedText : MonoBehaviour
{
    /// Indexed by the language value.
    public string[] texts;

    /// The stored language's text, the language wrapped around the table; empty without a table.
    public string Get()
    {
        if (texts == null || texts.Length == 0)
            return "";
        int language = LanguageSwitch.StoredLanguage() % texts.Length;
        if (language < 0)
            language += texts.Length;
        return texts[language] ?? "";
    }
}
