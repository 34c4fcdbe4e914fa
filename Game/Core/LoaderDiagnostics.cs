// The start-up loader's diagnostic text: the persistence opening sequence appends its progress
// markers and the full texts of its errors, so that a support page can show how the last start
// went.
public static class LoaderDiagnostics
{
    /// Grows for the whole run; never cleared.
    public static string text = "";

    public static void Append(string part)
    {
        text += part;
    }
}
