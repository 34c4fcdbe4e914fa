using System.Collections;
using System.Collections.Generic;
using VortaEngine;

/// A development player: it plays seat 0 by itself, locking the seat onto a lockable fish inside
/// the seat's rectangle and holding fire while the fish lives there. It spends the seat's coins,
/// so it acts only with the design's dev setting.
public class AutoHunter : MonoBehaviour
{
    // The hunt is started and stopped by this name.
    const string kHunt = "Hunt";
    const float kHuntDelay = 0.1F;
    const float kBusyWait = 1.0F;

    /// The scene's game manager; found at start when not set.
    public FishGameManager manager;
    /// The kind to hunt while any kind is off (compared by kind index); none hunts every kind.
    public Fish reference;
    /// Set by the GUI toggle: hunt any kind, not only the reference's.
    public bool anyKind;
    /// Compared with the special kinds' minimum levels.
    public int level = 50;
    /// Compared with the special kinds' minimum limits.
    public int limit = 100;
    /// True while a hunt runs.
    public bool busy;
    /// Index into `TargetLock.LockableKinds` where the next search starts.
    public int kindCursor;

    static Dictionary<string, int> s_SpecialKinds;

    // The seat a running hunt holds (locked and firing), so that it can be let go when the hunt
    // ends early: a seat left firing would spend its coins for good.
    Player m_HeldSeat;
    TargetLock m_HeldLock;

    void Start()
    {
        if (!GameDesignData.devSettings)
            return;
        if (manager == null)
            manager = (FishGameManager)Object.FindFirstObjectOfType(typeof(FishGameManager));
        StartCoroutineByName("HuntLoop");
    }

    // Disabling or destroying the hunter ends its hunt; its coroutine would otherwise stop (or
    // carry on) with the seat still locked and firing.
    void OnDisable()
    {
        StopCoroutine(kHunt);
        LetGo();
    }

    void LetGo()
    {
        // Not while the lock's own object is going (a level unloading): its flight back could not start.
        if (m_HeldLock != null && m_HeldLock.gameObject.activeInHierarchy)
            m_HeldLock.Unlock();
        // The seat's gun may have been replaced by a bet change while the fish lived.
        if (m_HeldSeat != null && m_HeldSeat.gun != null)
            m_HeldSeat.gun.ReleaseTrigger();
        m_HeldSeat = null;
        m_HeldLock = null;
        busy = false;
    }

    void OnGUI()
    {
        if (GameDesignData.devSettings)
            anyKind = GUIAutoLayout.ToggleText(anyKind, "Hunt any kind");
    }

    /// The special kinds' indices (0, 1, 2) by kind string, from the design's table.
    public static int SpecialKindOf(string kind)
    {
        if (s_SpecialKinds == null)
        {
            s_SpecialKinds = new Dictionary<string, int>();
            GameDesignData.DevTools.HunterSpecialKindsRow[] rows = GameDesignData.DevTools.hunterSpecialKinds;
            for (int i = 0; i < rows.Length; ++i)
                s_SpecialKinds[rows[i].kind] = i;
        }
        int index;
        return kind != null && s_SpecialKinds.TryGetValue(kind, out index) ? index : -1;
    }

    /// Whether the hunter goes after the fish's kind: any ordinary kind, a special one only while
    /// its row's conditions hold.
    public bool Hunts(Fish fish)
    {
        int special = SpecialKindOf(fish.kind);
        if (special < 0)
            return true;
        GameDesignData.DevTools.HunterSpecialKindsRow row = GameDesignData.DevTools.hunterSpecialKinds[special];
        return level >= row.minimumLevel && limit >= row.minimumLimit && (anyKind || !row.needsAnyKind);
    }

    /// A handler taking a fish, wired in the scene: hunts it when idle and it is of the reference's kind.
    public void OnFishEvent(Fish fish)
    {
        if (!GameDesignData.devSettings || busy || fish == null || !fish.Alive || reference == null ||
            reference.KindIndex != fish.KindIndex)
            return;
        Restart(fish);
    }

    void Restart(Fish fish)
    {
        StopCoroutine(kHunt);
        StartCoroutine(kHunt, fish);
    }

    Player Seat()
    {
        Player[] players = manager != null ? manager.Players : null;
        return players != null && players.Length > 0 ? players[0] : null;
    }

    static bool Inside(Player seat, Fish fish)
    {
        return seat != null && fish != null && seat.seatRect.ContainsVector3Point(fish.transform.position);
    }

    /// The first live fish inside seat 0's rectangle of the next lockable kind that has one, from
    /// the cursor round; null (the cursor back where it started) when none has.
    public Fish PickNext()
    {
        Fish[] kinds = TargetLock.LockableKinds;
        FishGenerator generator = manager != null ? manager.Generator : null;
        Player seat = Seat();
        if (kinds == null || kinds.Length == 0 || generator == null || generator.liveByKind == null || seat == null)
            return null;
        if (kindCursor < 0 || kindCursor >= kinds.Length)
            kindCursor = 0;
        int start = kindCursor;
        do
        {
            Fish found = FirstInside(generator, kinds[kindCursor], seat);
            kindCursor = (kindCursor + 1) % kinds.Length;
            if (found != null)
                return found;
        }
        while (kindCursor != start);
        return null;
    }

    static Fish FirstInside(FishGenerator generator, Fish kind, Player seat)
    {
        if (kind == null || kind.KindIndex < 0 || kind.KindIndex >= generator.liveByKind.Length)
            return null;
        Dictionary<int, Fish> live = generator.liveByKind[kind.KindIndex];
        if (live == null)
            return null;
        foreach (Fish fish in live.Values)
            if (fish != null && fish.Alive && Inside(seat, fish))
                return fish;
        return null;
    }

    public IEnumerator HuntLoop()
    {
        while (GameDesignData.devSettings)
        {
            Fish fish = enabled ? PickNext() : null;
            if (busy)
                yield return new WaitForSeconds(kBusyWait);
            else if (fish == null || !fish.Alive)
                yield return null;
            else if (!anyKind && reference != null && reference.KindIndex != fish.KindIndex)
                yield return null;
            else
            {
                Restart(fish);
                yield return new WaitForSeconds(kHuntDelay);
            }
        }
    }

    public IEnumerator Hunt(Fish fish)
    {
        if (!GameDesignData.devSettings)
            yield break;
        busy = true;
        yield return new WaitForSeconds(kHuntDelay);
        Player seat = Seat();
        if (fish == null || !fish.Alive || !Hunts(fish) || seat == null)
        {
            busy = false;
            yield break;
        }
        var seatLock = (TargetLock)seat.GetComponent(typeof(TargetLock));
        Gun gun = seat.gun;
        m_HeldSeat = seat;
        m_HeldLock = seatLock;
        if (Inside(seat, fish))
        {
            if (seatLock != null)
                seatLock.LockOn(fish);
            if (gun != null)
            {
                gun.ReleaseTrigger();
                gun.PressTrigger();
            }
        }
        while (fish != null && fish.Alive && Inside(seat, fish))
            yield return null;
        LetGo();
    }
}
