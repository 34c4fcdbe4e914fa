using System.Collections;
using VortaEngine;

/// Shows the fish collection of the bonus on the same object: an icon per collected item on an
/// anchor at each seat, the set's closing flash, the seat's bonus message and a banner on every
/// play field when a bonus is paid.
public class CollectionSetDisplay : MonoBehaviour
{
    /// One icon per collected item.
    public qirnQuadSprite iconPrefab;
    /// Sprite name of each item's icon, by item index.
    public string[] iconNames;
    /// Local position of each item's icon on the seat anchor.
    public Vector3[] iconPositions;
    /// Made once per seat to hold the icons.
    public GameObject anchorPrefab;
    /// The seat's bonus message: a sprite and a text label.
    public GameObject messagePrefab;
    /// The field banner, with a seat-number and an amount label child.
    public GameObject bannerPrefab;
    /// Played when the bonus message is shown.
    public AudioClip bonusSound;
    /// The anchor of each seat; made when the seats are set up.
    public Transform[] anchors = new Transform[GameConstants.SeatCapacity];
    /// The bonus on the same object, found at start.
    public FishCollectionBonus bonus;
    /// Local position of an anchor on its seat.
    public Vector3 anchorPosition = new Vector3(0.3864782F, 0.07634497F, -0.09000015F);
    /// Seconds the bonus message stays.
    public float messageHold = 5.0F;

    FishCollectionBonus.ItemHandler restored, collectedHandler, completed;
    FishCollectionBonus.AmountHandler paid;

    void Start()
    {
        bonus = (FishCollectionBonus)GetComponent(typeof(FishCollectionBonus));
        if (bonus == null)
        {
            Debug.LogErrorMessage(gameObject.name + ": the collection display finds no FishCollectionBonus on its object.");
            return;
        }
        restored = OnItemRestored;
        collectedHandler = OnItemCollected;
        completed = OnSetCompleted;
        paid = OnBonusPaid;
        bonus.ItemRestored += restored;
        bonus.ItemCollected += collectedHandler;
        bonus.SetCompleted += completed;
        bonus.BonusPaid += paid;
        // Seats set up before this display started: show what they collected.
        if (bonus.PlayersReady)
        {
            MakeAnchors();
            for (int s = 0; bonus.collected != null && bonus.players != null && s < bonus.collected.Length && s < bonus.players.Length; ++s)
                if (bonus.players[s] != null)
                    foreach (int i in FishCollectionBonus.SortedIndexes(bonus.collected[s]))
                        OnItemRestored(bonus.players[s], bonus.items[i], i);
        }
    }

    void OnDestroy()
    {
        if (bonus == null || restored == null)
            return;
        bonus.ItemRestored -= restored;
        bonus.ItemCollected -= collectedHandler;
        bonus.SetCompleted -= completed;
        bonus.BonusPaid -= paid;
    }

    /// Makes an anchor on every seated player's mount child, once per seat.
    internal void MakeAnchors()
    {
        FishCollectionBonus owner = bonus != null ? bonus : (FishCollectionBonus)GetComponent(typeof(FishCollectionBonus));
        Player[] players = owner != null ? owner.players : null;
        if (players == null || anchorPrefab == null)
            return;
        for (int s = 0; s < players.Length; ++s)
        {
            Player player = players[s];
            if (player == null || player.seatIndex < 0 || player.seatIndex >= anchors.Length || anchors[player.seatIndex] != null)
                continue;
            Transform mount = player.transform.Find(GameDesignData.Collection.mountChildName);
            if (mount == null)
            {
                Debug.LogErrorMessage(player.gameObject.name + " has no child \"" + GameDesignData.Collection.mountChildName +
                                      "\"; its collection icons are not shown.");
                continue;
            }
            var anchor = VortaEngine.Object.Instantiate(anchorPrefab) as GameObject;
            if (anchor == null)
                continue;
            Transform t = anchor.transform;
            t.parent = mount;
            t.localPosition = anchorPosition;
            t.localRotation = Quaternion.identity;
            anchors[player.seatIndex] = t;
        }
    }

    Transform AnchorOf(Player player)
    {
        int seat = player != null ? player.seatIndex : -1;
        return seat >= 0 && seat < anchors.Length ? anchors[seat] : null;
    }

    // The item's icon on the seat's anchor; null when the seat has no anchor or no icon prefab.
    qirnQuadSprite PlaceIcon(Player player, int i)
    {
        Transform anchor = AnchorOf(player);
        if (anchor == null || iconPrefab == null)
            return null;
        var icon = VortaEngine.Object.Instantiate(iconPrefab) as qirnQuadSprite;
        if (icon == null)
            return null;
        if (iconNames != null && i < iconNames.Length)
            icon.SetSpriteByName(iconNames[i]);
        Transform t = icon.transform;
        t.parent = anchor;
        t.localPosition = iconPositions != null && i < iconPositions.Length ? iconPositions[i] : Vector3.zero;
        t.localRotation = Quaternion.identity;
        return icon;
    }

    /// An item collected before: its icon shows at once.
    public void OnItemRestored(Player player, Fish item, int i)
    {
        PlaceIcon(player, i);
    }

    /// A new item: its icon blinks, or, when it fills the row, the whole set flashes and goes.
    public void OnItemCollected(Player player, Fish item, int i)
    {
        qirnQuadSprite icon = PlaceIcon(player, i);
        Transform anchor = AnchorOf(player);
        if (anchor == null || icon == null)
            return;
        if (anchor.childCount >= bonus.ItemCount)
            StartCoroutineFromEnumerator(FlashSetAndClear(anchor, bonus.payoutDelay));
        else
            StartCoroutineFromEnumerator(FlashIcon(icon, 5));
    }

    /// Nothing: the collected event of the completing item shows the set's end.
    public void OnSetCompleted(Player player, Fish item, int i)
    {
    }

    /// A paid bonus: the seat's message and a banner at the centre of every play field.
    public void OnBonusPaid(Player player, int amount)
    {
        StartCoroutineFromEnumerator(ShowBonusMessage(amount, player));
        FishGameManager manager = FishGameManager.Instance;
        if (manager == null || player == null)
            return;
        float w = GameConstants.ScreenRect.width;
        for (int k = 0; k < manager.FieldCount; ++k)
            StartCoroutineFromEnumerator(ShowFieldBanner(player.seatIndex, amount, new Vector2(manager.FishArea.x + (k + 0.5F) * w, 0)));
    }

    static void SetAlpha(qirnBaseSprite sprite, float alpha)
    {
        Color c = sprite.color;
        sprite.color = new Color(c.r, c.g, c.b, alpha);
    }

    /// Blinks the icon six times over the duration, then leaves it opaque.
    public IEnumerator FlashIcon(qirnBaseSprite sprite, float duration)
    {
        float remaining = duration;
        while (remaining > 0 && sprite != null)
        {
            SetAlpha(sprite, Mathf.Abs(Mathf.Cos(remaining / duration * Mathf.PI * 6)));
            remaining -= Time.deltaTime;
            yield return null;
        }
        if (sprite != null)
            SetAlpha(sprite, 1);
    }

    /// Moves the anchor's icons under an object of their own, flashes them for the duration and
    /// destroys them.
    public IEnumerator FlashSetAndClear(Transform anchor, float duration)
    {
        var holder = new GameObject(GameDesignData.Collection.flashObjectName);
        Transform moved = holder.transform;
        int count = anchor != null ? anchor.childCount : 0;
        var icons = new Transform[count];
        for (int i = 0; i < count; ++i)
            icons[i] = anchor.GetChild(i);
        foreach (Transform icon in icons)
        {
            icon.parent = moved;
            var sprite = (qirnBaseSprite)icon.GetComponent(typeof(qirnBaseSprite));
            if (sprite != null)
                StartCoroutineFromEnumerator(FlashIcon(sprite, duration));
        }
        yield return new WaitForSeconds(duration);
        if (holder != null)
            VortaEngine.Object.DestroyZeroDelay(holder);
    }

    /// The seat's bonus message: slides in, bobs, stays for the hold time and fades.
    public IEnumerator ShowBonusMessage(int amount, Player player)
    {
        if (messagePrefab == null || player == null)
            yield break;
        FishGameManager manager = FishGameManager.Instance;
        if (manager != null && manager.Sound != null && bonusSound != null)
            manager.Sound.PlayOneShot(bonusSound);
        var message = VortaEngine.Object.Instantiate(messagePrefab) as GameObject;
        if (message == null)
            yield break;
        var label = (qirnLabelMesh)message.transform.GetComponentInChildren(typeof(qirnLabelMesh));
        var sprite = (qirnBaseSprite)message.transform.GetComponentInChildren(typeof(qirnBaseSprite));
        FieldBanner.SetLabel(label, amount.ToString());
        Transform t = message.transform;
        t.parent = player.transform;
        var start = new Vector3(0.385F, -0.5F, -0.19F);
        var end = new Vector3(0.385F, 0.5F, -0.19F);
        t.localPosition = start;
        t.localRotation = Quaternion.identity;
        if (label != null)
            TweenDriver.StartSlideOffset(label.gameObject, TweenDriver.Hash("y", 8.0F, "duration", 0.27F,
                                                                            "repeatmode", TweenDriver.RepeatMode.Bounce,
                                                                            "easecurve", TweenDriver.EaseCurve.SineInOut));
        for (float elapsed = 0; elapsed < 0.2F && t != null; elapsed += Time.deltaTime)
        {
            t.localPosition = start + (end - start) * (elapsed / 0.2F);
            yield return null;
        }
        if (t == null)
            yield break;
        t.localPosition = end;
        yield return new WaitForSeconds(messageHold);
        for (float elapsed = 0; elapsed < 0.2F && message != null; elapsed += Time.deltaTime)
        {
            var faded = new Color(1, 1, 1, 1 - elapsed / 0.2F);
            if (sprite != null)
                sprite.color = faded;
            if (label != null)
            {
                label.color = faded;
                label.DoCommit();
            }
            yield return null;
        }
        if (message != null)
            VortaEngine.Object.DestroyZeroDelay(message);
    }

    /// A field's banner of the seat and its bonus: unfolds, holds 5 s and folds away.
    public IEnumerator ShowFieldBanner(int seat, int amount, Vector2 position)
    {
        GameObject banner = FieldBanner.Make(bannerPrefab, position);
        if (banner == null)
            yield break;
        FieldBanner.SetLabel(banner, GameDesignData.Collection.seatLabelChildName, (seat + 1).ToString());
        FieldBanner.SetLabel(banner, GameDesignData.Collection.amountLabelChildName, amount.ToString());
        yield return StartCoroutineFromEnumerator(FieldBanner.Show(banner));
    }
}
