using System.Collections.Generic;
using VortaEngine;

// The play level's seats lock fish: every seat carries its target lock with the sprites of its
// digit, hidden; the catalogue's lockable kinds are the design's; with the generator running,
// seat 0 locks a fish of a lockable kind and, once the flight is over, its marker sits on it.
public class GameProbe : MonoBehaviour
{
    FishGenerator generator;
    TargetLock seatLock;
    Fish locked;
    int frames;
    int lockedAt = -1;
    bool reported;
    bool seeking = true;

    void Start()
    {
        if (Application.loadedLevel == 0)
        {
            Application.LoadLevel(1);
            return;
        }
        generator = (FishGenerator)Object.FindFirstObjectOfType(typeof(FishGenerator));
        if (generator == null)
            Debug.LogErrorMessage("GameProbe: the play level has no fish generator");
    }

    void Update()
    {
        if (generator == null || reported)
            return;
        ++frames;
        if (frames == 5)
            ReportSeats();
        if (frames == 6)
            generator.RestartGeneration();
        if (seatLock == null || frames < 6)
            return;
        // Asked again only once a flight has ended without a lock.
        if (seeking && lockedAt < 0 && frames < 3000)
        {
            seeking = seatLock.LockNext() == null;
            return;
        }
        if (lockedAt >= 0 && frames == lockedAt + 1)
            ReportLock();
        if (frames >= 3000 && lockedAt < 0)
        {
            Debug.LogMessage("GameProbe: seat 0 found no lockable fish in 3000 frames");
            Finish();
        }
    }

    void ReportSeats()
    {
        var locks = new List<TargetLock>();
        foreach (TargetLock each in Object.FindObjectsOfTypeGeneric<TargetLock>())
            locks.Add(each);
        int withLock = 0, named = 0;
        foreach (TargetLock each in locks)
        {
            if (each.player == null)
                continue;
            ++withLock;
            int digit = each.player.seatIndex % 10;
            if (each.lockedSprite.CurrentSprite.name == GameDesignData.TargetLock.lockedSpritePrefix + digit &&
                each.flyingSprite.CurrentSprite.name == GameDesignData.TargetLock.flyingSpritePrefix + digit &&
                !each.lockedSprite.CachedRenderer.enabled && !each.flyingSprite.CachedRenderer.enabled)
                ++named;
            if (each.player.seatIndex == 0)
                seatLock = each;
        }
        FishGameManager manager = FishGameManager.Instance;
        int seats = 0;
        foreach (Player player in manager.Players)
            if (player != null)
                ++seats;
        Debug.LogMessage("GameProbe: " + (withLock == seats && seats > 0 ? seats + " seats, each with its target lock" : withLock + " locks on " + seats + " seats"));
        Debug.LogMessage("GameProbe: " + (named == withLock ? "lock sprites by seat digit, hidden" : named + " of " + withLock + " locks show their digit's hidden sprites"));
        var names = new List<string>();
        foreach (Fish kind in TargetLock.LockableKinds)
            names.Add(GameDesignData.Generation.catalogue[kind.KindIndex].name);
        Debug.LogMessage("GameProbe: lockable kinds " + string.Join(" ", names.ToArray()));
        if (seatLock != null)
        {
            seatLock.Locked = (fish, player) => { locked = fish; lockedAt = frames; };
            seatLock.Unlocked = player => seeking = true;
        }
    }

    void ReportLock()
    {
        bool lockable = locked.lockable;
        Vector3 aim = TargetLock.TargetPoint(locked);
        Vector3 marker = seatLock.marker.position;
        bool on = !locked.Alive || (Mathf.Abs(aim.x - marker.x) < 1e-2F && Mathf.Abs(aim.y - marker.y) < 1e-2F);
        Debug.LogMessage("GameProbe: " + (lockable && on && seatLock.lockedSprite.CachedRenderer.enabled
                                              ? "seat 0 locked a lockable fish and its marker sits on it"
                                              : "seat 0's lock: lockable " + lockable + ", marker on its fish " + on));
        Finish();
    }

    void Finish()
    {
        reported = true;
        Debug.LogMessage("GameProbe: done");
        Application.Quit();
    }
}
