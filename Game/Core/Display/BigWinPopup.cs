using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using VortaEngine;

// A rising, bobbing amount above a seat: when a fish of a listed kind dies, and when a bomb or a
// same-kind group pays its total. A bomb's popup is exclusive: while it shows, no ordinary popup
// starts at that seat (other seats are not affected).
public class BigWinPopup : MonoBehaviour
{
    /// Its root (or a child) carries a sprite and a label.
    public GameObject popupPrefab;
    /// Prefabs whose kinds show a popup on death.
    public Fish[] listedFish;
    /// Played once per popup shown; may be none.
    public AudioClip sound;
    /// By seat index: an exclusive popup is showing.
    public bool[] exclusive;
    /// The kind indexes of the listed prefabs.
    public HashSet<int> listedKinds;
    /// Seconds the popup rests at its top position.
    public float holdTime = 3.0F;
    /// Local height of the top position above the seat.
    public float riseHeight = 130;

    /// Shared by all popups: each new popup is drawn nearer, so overlapping ones do not fight
    /// for one depth. Cycles -0.5, -1.0, ..., -5.0, then 0.
    public static float DepthOffset;

    const float kDepthStep = 0.5F;
    const float kDepthFloor = -5;
    const float kRiseTime = 0.2F;
    const float kFadeTime = 0.2F;
    const float kBombDelay = 1.5F;
    static readonly Vector3 kStart = new Vector3(0, -192, 0);

    FishGameManager.FishDeathHandler fishDiedHandler;
    FishGameManager.PlayerTotalHandler bombWinHandler;
    FishGameManager.PlayerTotalHandler groupWinHandler;

    void Start()
    {
        listedKinds = new HashSet<int>();
        if (listedFish != null)
            foreach (Fish fish in listedFish)
                if (fish != null)
                    listedKinds.Add(fish.KindIndex);
        exclusive = new bool[GameConstants.SeatCapacity];
        fishDiedHandler = OnFishDied;
        bombWinHandler = OnBombWin;
        groupWinHandler = OnGroupWin;
        FishGameManager.FishDied += fishDiedHandler;
        FishGameManager.BombWin += bombWinHandler;
        FishGameManager.GroupWin += groupWinHandler;
    }

    void OnDestroy()
    {
        FishGameManager.FishDied -= fishDiedHandler;
        FishGameManager.BombWin -= bombWinHandler;
        FishGameManager.GroupWin -= groupWinHandler;
    }

    public void OnFishDied(Player player, Bullet bullet, Fish fish)
    {
        // Without the bullet the amount paid is not known: show nothing rather than a guess.
        if (fish == null || bullet == null || listedKinds == null || !listedKinds.Contains(fish.KindIndex))
            return;
        long amount = (long)bullet.multiplier * fish.odds * bullet.levelFactor;
        if (amount > int.MaxValue)
            amount = int.MaxValue;
        else if (amount < int.MinValue)
            amount = int.MinValue;
        StartCoroutineFromEnumerator(Show((int)amount, player, fish.deathTime, false));
    }

    public void OnBombWin(Player player, int total)
    {
        StartCoroutineFromEnumerator(Show(total, player, kBombDelay, true));
    }

    public void OnGroupWin(Player player, int total)
    {
        StartCoroutineFromEnumerator(Show(total, player, kBombDelay, false));
    }

    public IEnumerator Show(int amount, Player player, float delay, bool exclusive)
    {
        int seat = player != null ? player.seatIndex : -1;
        if (player == null || this.exclusive == null || seat < 0 || seat >= this.exclusive.Length)
        {
            Debug.LogWarningMessage("BigWinPopup: no popup for a player without a seat index in 0.." +
                                    (GameConstants.SeatCapacity - 1) + ".");
            yield break;
        }
        if (exclusive)
            this.exclusive[seat] = true;
        else if (this.exclusive[seat])
            yield break;
        yield return new WaitForSeconds(delay);
        // The seat may have gone during the delay (a scene change).
        if (player == null)
        {
            ClearExclusive(seat, exclusive);
            yield break;
        }
        GameObject popup = popupPrefab != null ? Object.Instantiate(popupPrefab) as GameObject : null;
        if (popup == null)
        {
            Debug.LogWarningMessage("BigWinPopup: no popup prefab is set; the amount " + amount + " is not shown.");
            ClearExclusive(seat, exclusive);
            yield break;
        }
        PlaySound();
        var sprite = popup.GetComponentInChildren(typeof(qirnBaseSprite)) as qirnBaseSprite;
        var label = popup.GetComponentInChildren(typeof(qirnLabelMesh)) as qirnLabelMesh;
        if (label != null)
        {
            label.text = amount.ToString(CultureInfo.InvariantCulture);
            label.DoCommit();
        }
        Transform mover = popup.transform;
        mover.parent = player.transform;
        mover.localPosition = kStart;
        mover.localRotation = Quaternion.identity;
        if (label != null)
            TweenDriver.StartSlideOffset(label.gameObject, TweenDriver.Hash(
                "y", 8.0F, "duration", 0.27F, "repeatmode", (TweenDriver.RepeatMode)2, "easecurve", (TweenDriver.EaseCurve)14));
        DepthOffset -= kDepthStep;
        if (DepthOffset < kDepthFloor)
            DepthOffset = 0;
        Vector3 top = new Vector3(0, riseHeight, 0);
        for (float elapsed = 0; elapsed < kRiseTime; elapsed += Time.deltaTime)
        {
            if (popup == null)
                break;
            mover.localPosition = kStart + (top - kStart) * (elapsed / kRiseTime);
            SetDepth(mover);
            yield return null;
        }
        if (popup != null)
        {
            mover.localPosition = top;
            SetDepth(mover);
            yield return new WaitForSeconds(holdTime);
        }
        for (float elapsed = 0; elapsed < kFadeTime && popup != null; elapsed += Time.deltaTime)
        {
            Color faded = new Color(1, 1, 1, 1 - elapsed / kFadeTime);
            if (sprite != null)
                sprite.color = faded;
            if (label != null)
            {
                label.color = faded;
                label.DoCommit();
            }
            yield return null;
        }
        if (popup != null)
            Object.DestroyZeroDelay(popup);
        ClearExclusive(seat, exclusive);
    }

    void ClearExclusive(int seat, bool wasExclusive)
    {
        if (wasExclusive)
            exclusive[seat] = false;
    }

    static void SetDepth(Transform mover)
    {
        Vector3 world = mover.position;
        world.z = GameConstants.Depth400 + DepthOffset;
        mover.position = world;
    }

    void PlaySound()
    {
        FishGameManager manager = FishGameManager.Instance;
        if (sound != null && manager != null && manager.Sound != null)
            manager.Sound.PlayOneShot(sound);
    }
}
