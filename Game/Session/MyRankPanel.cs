using System;
using VortaEngine;

/// The player's place in the server ranking: up to five neighbouring ranks, a marker on the
/// player's row, and the player's name or, while none was chosen, a rename button.
public class MyRankPanel : MonoBehaviour
{
    /// Raised by the session manager once a rank reply is stored.
    public static Action RankDataArrived;
    /// The one panel instance, made at the first opening.
    public static GameObject Panel;

    /// Shows the player's own row as the profile says: the name once one was set, else the
    /// rename button.
    public static void RefreshOwnName()
    {
    }
}
