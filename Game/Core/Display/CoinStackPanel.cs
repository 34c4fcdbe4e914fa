using VortaEngine;

// The bridge between kills and the coin stacks beside each seat: every paying kill queues one
// stack on the seat's stack manager, and the seat's second value is shown by its side stack.
// The set-up restores the side stacks from the stored values, so they match after a restart.
public class CoinStackPanel : MonoBehaviour
{
    /// The seats' coin stack managers, by seat index.
    public CoinStackManager[] managers;

    FishGameManager.FishKilledHandler fishKilledHandler;
    FishGameManager.PlayerValueHandler secondValueHandler;
    FishGameManager.NoArgumentHandler setupDoneHandler;

    void Start()
    {
        fishKilledHandler = OnFishKilled;
        secondValueHandler = OnSecondValueChanged;
        setupDoneHandler = OnSetupDone;
        FishGameManager.FishKilled += fishKilledHandler;
        FishGameManager.SecondValueChanged += secondValueHandler;
        FishGameManager.SetupDone += setupDoneHandler;
        managers = new CoinStackManager[GameConstants.SeatCapacity];
    }

    // The events are class-wide and outlive the scene: a reloaded scene's panel joins them anew.
    void OnDestroy()
    {
        FishGameManager.FishKilled -= fishKilledHandler;
        FishGameManager.SecondValueChanged -= secondValueHandler;
        FishGameManager.SetupDone -= setupDoneHandler;
    }

    static GameDataStore Store()
    {
        FishGameManager manager = FishGameManager.Instance;
        return manager != null ? manager.GetDataStore() : null;
    }

    /// The seat's stack manager: the one found under the seat's player.
    static CoinStackManager ManagerOf(Player player)
    {
        return player.GetComponentInChildren(typeof(CoinStackManager)) as CoinStackManager;
    }

    CoinStackManager ManagerAt(int seat)
    {
        return managers != null && seat >= 0 && seat < managers.Length ? managers[seat] : null;
    }

    public void OnSetupDone()
    {
        FishGameManager manager = FishGameManager.Instance;
        if (manager == null || manager.Players == null || managers == null)
            return;
        foreach (Player player in manager.Players)
            if (player != null && player.seatIndex >= 0 && player.seatIndex < managers.Length)
                managers[player.seatIndex] = ManagerOf(player);
        GameDataStore store = Store();
        if (store == null)
            return;
        foreach (Player player in manager.Players)
        {
            CoinStackManager stacks = player != null ? ManagerAt(player.seatIndex) : null;
            if (stacks == null)
                continue;
            int v = store.SecondCounter[player.seatIndex].Value;
            if (v != 0)
                stacks.SetSideStack(v);
        }
    }

    /// Queues a stack of the kill's total; an ordinary fish's stack is as high as its base odds,
    /// another kind's the total over the bullet's multiplier. Modes 2 and 3 show the side stack
    /// instead; a kill before the set-up finds no manager and shows nothing.
    public void OnFishKilled(Player player, int total, Fish fish, Bullet bullet)
    {
        GameDataStore store = Store();
        GameMode mode = store != null ? store.Mode.Value : GameMode.Mode0;
        if (mode != GameMode.Mode0 && mode != GameMode.Mode1)
            return;
        if (player == null || fish == null || bullet == null)
            return;
        CoinStackManager stacks = ManagerAt(player.seatIndex);
        if (stacks == null)
            return;
        int multiplier = bullet.multiplier;
        int height;
        if (fish.kind == GameDesignData.Hits.kindStrings[0])
            height = fish.odds;
        else if (multiplier != 0)
            height = total / multiplier;
        else
            return;
        stacks.EnqueueStack(total, height, multiplier);
    }

    public void OnSecondValueChanged(Player player, int value)
    {
        CoinStackManager stacks = player != null ? ManagerAt(player.seatIndex) : null;
        if (stacks != null)
            stacks.SetSideStack(value);
    }
}
