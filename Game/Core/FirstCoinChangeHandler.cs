// Joined to the coins-changed event by the game manager's start while the store says nothing
// was touched since the last reset: the first coin change clears that flag (deferred) and the
// handler leaves the event, so it runs once.
public sealed class FirstCoinChangeHandler
{
    readonly FishGameManager manager;
    /// The handler as joined, kept so that it can leave the event again.
    readonly FishGameManager.CoinsChangedHandler self;

    public FirstCoinChangeHandler(FishGameManager manager)
    {
        this.manager = manager;
        self = Run;
    }

    public void Join()
    {
        FishGameManager.CoinsChanged += self;
    }

    /// Leaves the event when it has not run yet (the manager goes before the first change).
    public void Leave()
    {
        FishGameManager.CoinsChanged -= self;
    }

    public void Run(Player player, int coins, int change)
    {
        GameDataStore store = manager != null ? manager.GetDataStore() : null;
        if (store != null)
            store.UntouchedSinceReset.SetDeferred(false);
        FishGameManager.CoinsChanged -= self;
    }
}
