using VortaEngine;

// The automatic hunter in the built play level with the dev setting: added beside the level's
// objects with seat 0 given coins and the generator running, it locks seat 0 onto a lockable fish
// inside the seat's rectangle, holds the seat's fire (the seat's shots are fired and paid) while
// the fish lives there, and then lets the lock and the trigger go.
public class GameProbe : MonoBehaviour
{
    const int kFrameLimit = 4000;
    FishGameManager manager;
    AutoHunter hunter;
    TargetLock seatLock;
    Player seat;
    Fish locked;
    int frames;
    int shotsWhileHunting;
    long coinsAtStart;
    bool lockReported;
    bool reported;

    void Start()
    {
        if (Application.loadedLevel == 0)
        {
            Application.LoadLevel(1);
            return;
        }
        manager = FishGameManager.Instance;
        if (manager == null || manager.Generator == null)
            Debug.LogErrorMessage("GameProbe: the play level has no manager with a fish generator");
    }

    void Update()
    {
        if (manager == null || reported)
            return;
        ++frames;
        if (frames == 5)
            Begin();
        if (hunter == null)
            return;
        if (locked != null && !lockReported && seat.gun != null && seat.gun.Held)
        {
            lockReported = true;
            bool inside = seat.seatRect.ContainsVector3Point(locked.transform.position);
            Debug.LogMessage("GameProbe: the hunter locked seat 0 on a lockable fish " + locked.lockable + ", inside the seat's rectangle " +
                             inside + ", fire held " + seat.gun.Held);
        }
        if (lockReported && !hunter.busy)
        {
            long spent = coinsAtStart - manager.GetDataStore().Coins[0].Value;
            Debug.LogMessage("GameProbe: seat 0 fired while hunting " + (shotsWhileHunting > 0) + ", paid " + (spent > 0) +
                             ", then the trigger released " + !seat.gun.Held);
            Finish();
        }
        else if (frames >= kFrameLimit)
        {
            Debug.LogMessage("GameProbe: the hunter locked nothing in " + kFrameLimit + " frames");
            Finish();
        }
    }

    void Begin()
    {
        GameDesignData.devSettings = true;
        seat = manager.Players[0];
        seatLock = (TargetLock)seat.GetComponent(typeof(TargetLock));
        GameDataStore store = manager.GetDataStore();
        store.Coins[0].SetNow(100000);
        coinsAtStart = store.Coins[0].Value;
        seatLock.Locked += (fish, player) => { if (locked == null) locked = fish; };
        FishGameManager.GunFired += (player, gun, cost) => { if (player == seat && hunter != null && hunter.busy) ++shotsWhileHunting; };
        manager.Generator.RestartGeneration();
        hunter = (AutoHunter)new GameObject("AutoHunter").AddComponentOfType(typeof(AutoHunter));
    }

    void Finish()
    {
        reported = true;
        Debug.LogMessage("GameProbe: done");
        Application.Quit();
    }
}
