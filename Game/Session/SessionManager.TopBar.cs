using System.Collections;
using System.Globalization;
using VortaEngine;

// The in-game top bar built at the first game start: buttons to the help, info, achievements and
// ranking, the level label and badge, the experience bar, the coins label and the free-coins
// countdown that tops a poor player up; and the countdown of the free gift.
public partial class SessionManager
{
    public GameObject topBarPrefab;
    /// Shows the local player's coins; a prefab in the scene, its instance from the start on.
    public GameObject coinsLabel;
    public GameObject freeMinutesLabel;
    public GameObject freeSecondsLabel;
    /// The free-coins countdown: minutes, and seconds counting 9 down to 0.
    public int freeMinutes = GameDesignData.Session.freeCoinsMinutes;
    public int freeSeconds;
    public GameObject giftButtonPrefab;
    /// The top bar's badge whose sprite shows the level band.
    public qirnBaseSprite levelBadge;

    public static GameObject TopBar;
    public static GameObject GiftButton;
    public static GameObject GiftHoursLabel;
    public static GameObject GiftMinutesLabel;
    /// Cleared when the gift countdown runs out; set again when the gift is claimed.
    public static bool GiftCountdownRunning = true;

    System.Action gameStartedHandler;
    bool freeCoinsRunning;
    bool giftCountdownRunning;

    partial void StartTopBar()
    {
        gameStartedHandler = OnGameStarted;
        RankPanel.GameStarted += gameStartedHandler;
        experienceBar = MadeHidden(experienceBar);
        levelLabel = MadeHidden(levelLabel);
        freeMinutesLabel = MadeHidden(freeMinutesLabel);
        freeSecondsLabel = MadeHidden(freeSecondsLabel);
        GiftButton = MadeHidden(giftButtonPrefab);
        coinsLabel = MadeHidden(coinsLabel);
        GiftHoursLabel = Child(GiftButton, GameDesignData.Session.giftHoursChild);
        GiftMinutesLabel = Child(GiftButton, GameDesignData.Session.giftMinutesChild);
    }

    partial void StopTopBar()
    {
        RankPanel.GameStarted -= gameStartedHandler;
    }

    partial void UpdateTopBar()
    {
        ShowNumber(coinsLabel, GameFacade.GetCoins());
        if (RankPanel.Mode != 1 || !ArenaSelectPanel.GameStarted || levelBadge == null || PlayerProfile.Level == null)
            return;
        int level = PlayerProfile.Level.Value;
        int band = level < 5 ? 0 : level < 10 ? 1 : level < 20 ? 2 : level < 30 ? 3 : 4;
        if (band == 0 && TopBar == null)
            return;
        string[] sprites = GameDesignData.Progression.levelBandSprites;
        if (band < sprites.Length)
            levelBadge.SetSpriteByName(sprites[band]);
    }

    static GameObject MadeHidden(GameObject prefab)
    {
        GameObject made = prefab != null ? Instantiate(prefab) as GameObject : null;
        if (made != null)
            made.SetActive(false);
        return made;
    }

    static GameObject Child(GameObject parent, string name)
    {
        Transform child = parent != null ? parent.transform.Find(name) : null;
        return child != null ? child.gameObject : null;
    }

    static void Show(GameObject shown, bool on)
    {
        if (shown != null)
            shown.SetActive(on);
    }

    static void ShowText(GameObject holder, string text)
    {
        if (holder == null)
            return;
        var label = holder.GetComponent(typeof(qirnLabelMesh)) as qirnLabelMesh;
        if (label != null)
        {
            label.text = text;
            return;
        }
        var mesh = holder.GetComponent(typeof(TextMesh)) as TextMesh;
        if (mesh != null)
            mesh.text = text;
    }

    static void ShowNumber(GameObject holder, int value)
    {
        ShowText(holder, value.ToString(CultureInfo.InvariantCulture));
    }

    /// A game started: the first start builds the top bar and starts the free-coins and the free
    /// gift's countdowns (the gift shows where its countdown runs out, so nothing of it shows before
    /// a game); every start refreshes its labels (one top bar and one of each countdown per session
    /// manager).
    public void OnGameStarted()
    {
        if (TopBar == null)
        {
            TopBar = topBarPrefab != null ? Instantiate(topBarPrefab) as GameObject : null;
            Click(GameDesignData.Session.TopBarButtons.help, OpenHelp);
            Click(GameDesignData.Session.TopBarButtons.info, OpenInfo);
            Click(GameDesignData.Session.TopBarButtons.achievements, OpenAchievements);
            Click(GameDesignData.Session.TopBarButtons.ranking, CommitScoreAndRequestRank);
            GameObject badge = Child(TopBar, GameDesignData.Session.levelBadgeChild);
            levelBadge = badge != null ? badge.GetComponent(typeof(qirnBaseSprite)) as qirnBaseSprite : null;
        }
        if (!giftCountdownRunning)
        {
            giftCountdownRunning = true;
            ShowStoredGift();
            StartCoroutineFromEnumerator(GiftCountdown());
        }
        ShowNumber(levelLabel, PlayerProfile.Level.Value);
        ShowNumber(coinsLabel, GameFacade.GetCoins());
        foreach (GameObject shown in new[] { coinsLabel, experienceBar, levelLabel, freeMinutesLabel, freeSecondsLabel })
            Show(shown, true);
        if (!freeCoinsRunning)
        {
            freeCoinsRunning = true;
            StartCoroutineFromEnumerator(FreeCoinsCountdown());
        }
    }

    void Click(string child, System.Action handler)
    {
        GameObject button = Child(TopBar, child);
        var item = button != null ? button.GetComponent(typeof(qirnUIItem)) as qirnUIItem : null;
        if (item != null)
            item.OnClick += handler;
    }

    public void OpenHelp()
    {
        OpenPanel(0, RankPanel.OpenHelp);
    }

    public void OpenInfo()
    {
        OpenPanel(1, RankPanel.OpenInfo);
    }

    public void OpenAchievements()
    {
        OpenPanel(2, RankPanel.OpenAchievements);
    }

    static void OpenPanel(int line, System.Action open)
    {
        LogHelper.Write(GameDesignData.Session.topBarLogLines[line]);
        RankPanel.ShowBackdrop(true);
        RankPanel.Raise(open);
    }

    /// Every second: above the design's limit the countdown holds at its start; at or below it
    /// counts down and pays the design's free coins when it runs out.
    public IEnumerator FreeCoinsCountdown()
    {
        while (true)
        {
            FreeCoinsTick();
            yield return new WaitForSeconds(1F);
        }
    }

    void FreeCoinsTick()
    {
        if (GameFacade.GetCoins() > GameDesignData.Session.freeCoinsLimit)
        {
            freeMinutes = GameDesignData.Session.freeCoinsMinutes;
            freeSeconds = 0;
        }
        else
        {
            freeSeconds -= 1;
            if (freeMinutes == 0 && freeSeconds < 0)
            {
                freeMinutes = GameDesignData.Session.freeCoinsMinutes;
                freeSeconds = 0;
                GameFacade.AddCoins(GameDesignData.Session.freeCoins);
            }
            if (freeSeconds < 0)
            {
                freeMinutes -= 1;
                freeSeconds = 9;
            }
        }
        ShowNumber(freeMinutesLabel, freeMinutes);
        ShowNumber(freeSecondsLabel, freeSeconds);
    }

    /// Every second while the transport is alive the free gift's countdown ticks; its labels are
    /// refreshed every second.
    public IEnumerator GiftCountdown()
    {
        while (true)
        {
            if (transport != null && transport.IsAlive() && PlayerProfile.GiftSeconds != null)
                GiftTick();
            if (PlayerProfile.GiftHours != null)
            {
                ShowNumber(GiftHoursLabel, PlayerProfile.GiftHours.Value);
                int minutes = PlayerProfile.GiftMinutes.Value;
                ShowText(GiftMinutesLabel, (minutes < 10 ? GameDesignData.Progression.minutesPrefix : "") +
                                           minutes.ToString(CultureInfo.InvariantCulture));
            }
            yield return new WaitForSeconds(1F);
        }
    }

    /// The gift as an earlier run left it in the profile: a countdown that ran out waits to be
    /// claimed, one that still runs from a claim shows as the claim left it. A countdown at zero (a
    /// new profile's) runs out at its next tick.
    void ShowStoredGift()
    {
        if (PlayerProfile.GiftHours == null)
            return;
        int hours = PlayerProfile.GiftHours.Value, minutes = PlayerProfile.GiftMinutes.Value;
        int seconds = PlayerProfile.GiftSeconds.Value;
        if (hours < 0)
            GiftReady();
        else if (hours > 0 || minutes > 0 || seconds > 0)
            ShowGiftClaimed();
    }

    /// A claimed gift: its button shows its countdown, with the top bar's clock, and takes no
    /// touch until the countdown runs out.
    public static void ShowGiftClaimed()
    {
        Show(GiftButton, true);
        foreach (string child in GameDesignData.Session.topBarGiftHiddenChildren)
            Show(Child(TopBar, child), true);
        Show(GiftHoursLabel, true);
        Show(GiftMinutesLabel, true);
        Collider collider = GiftButton != null ? GiftButton.GetComponent(typeof(Collider)) as Collider : null;
        if (collider != null)
            collider.enabled = false;
    }

    void GiftTick()
    {
        int hours = PlayerProfile.GiftHours.Value, minutes = PlayerProfile.GiftMinutes.Value;
        int seconds = PlayerProfile.GiftSeconds.Value - 1;
        if (hours == 0 && minutes == 0 && seconds < 0)
            GiftReady();
        if (seconds < 0)
        {
            minutes -= 1;
            seconds = 59;
        }
        if (minutes < 0)
        {
            hours -= 1;
            minutes = 59;
        }
        PlayerProfile.GiftSeconds.SetDeferred(seconds);
        PlayerProfile.GiftMinutes.SetDeferred(minutes);
        PlayerProfile.GiftHours.SetDeferred(hours);
    }

    void GiftReady()
    {
        GiftCountdownRunning = false;
        Show(GiftHoursLabel, false);
        Show(GiftMinutesLabel, false);
        Show(GiftButton, true);
        foreach (string child in GameDesignData.Session.giftShownChildren)
            Show(Child(GiftButton, child), true);
        StopCoroutine("BlinkGiftButton");
        StartCoroutineByName("BlinkGiftButton");
        foreach (string child in GameDesignData.Session.topBarGiftHiddenChildren)
            Show(Child(TopBar, child), false);
        Collider collider = GiftButton != null ? GiftButton.GetComponent(typeof(Collider)) as Collider : null;
        if (collider != null)
            collider.enabled = true;
    }

    IEnumerator BlinkGiftButton()
    {
        int counter = 0;
        while (true)
        {
            counter = (counter + 1) % 2;
            GameObject blink = Child(GiftButton, GameDesignData.Session.giftBlinkChild);
            var sprite = blink != null ? blink.GetComponent(typeof(qirnBaseSprite)) as qirnBaseSprite : null;
            if (sprite != null)
                sprite.color = new Color(1, 1, 1, counter);
            yield return new WaitForSeconds(0.5F);
        }
    }
}
