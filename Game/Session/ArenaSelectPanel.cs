using VortaEngine;

/// The arena selection.
public class ArenaSelectPanel : MonoBehaviour
{
    /// Set by the arena choice: a game was started from the selection.
    public static bool GameStarted;
}
