using VortaEngine;

/// The one doorway through which the front end drives the fish game core; always on the local
/// player, the game manager's first seat.
public class GameFacade : MonoBehaviour
{
    /// Seat 0's coins from the game data store; 0 while the scene has no game manager.
    public static int GetCoins()
    {
        FishGameManager manager = FishGameManager.Instance;
        GameDataStore store = manager != null ? manager.GetDataStore() : null;
        return store != null && store.Coins != null && store.Coins.Length > 0 ? store.Coins[0].Value : 0;
    }
}
