extern alias GameScripts;

using VortaEngine;
using Design = GameScripts::GameDesignData;

// The one warning a small behaviour gives when what it acts on is missing: it then does nothing,
// frame after frame, without a further word.
internal static class SmallScriptWarnings
{
    /// Warns once per behaviour: warned is the behaviour's own flag, set here.
    public static void Missing(MonoBehaviour behaviour, string what, ref bool warned)
    {
        if (warned)
            return;
        warned = true;
        Debug.LogWarningMessage(string.Format(Design.SmallScripts.missingObjectMessage, behaviour.GetType().Name,
                                       behaviour.gameObject.name, what));
    }
}
