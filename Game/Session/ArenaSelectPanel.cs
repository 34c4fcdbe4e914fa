using System;
using VortaEngine;

/// The arena selection: four arena buttons, the first always open, the others unlocked by the
/// player's progress; choosing one starts the game in it as the main menu does.
public class ArenaSelectPanel : MonoBehaviour
{
    public GameObject panelPrefab;
    /// The instance of the last opening (every opening makes one).
    public GameObject panel;
    /// The colour of a locked arena's sprites.
    public float lockedTintR, lockedTintG, lockedTintB;

    /// Set by the arena choice: a game was started from the selection.
    public static bool GameStarted;

    Action showHandler;

    void Start()
    {
        showHandler = Show;
        RankPanel.OpenArenaSelection += showHandler;
        lockedTintR = lockedTintG = lockedTintB = GameDesignData.Session.Arenas.lockedTint;
    }

    void OnDestroy()
    {
        RankPanel.OpenArenaSelection -= showHandler;
    }

    /// Arena 0 is always open; 1 and 2 above the design's levels, 3 above its kills.
    public static bool IsOpen(int arena)
    {
        if (arena == 0)
            return true;
        if (PlayerProfile.Level == null)
            return false;
        if (arena <= 2)
            return PlayerProfile.Level.Value > GameDesignData.Session.Arenas.unlockLevels[arena - 1];
        return PlayerProfile.TotalKills.Value > GameDesignData.Session.Arenas.unlockKills;
    }

    public void Show()
    {
        panel = panelPrefab != null ? Instantiate(panelPrefab) as GameObject : null;
        if (panel == null)
        {
            Debug.LogErrorMessage("ArenaSelectPanel: no panel prefab; no arena can be chosen");
            return;
        }
        Action[] choices = { Choose0, Choose1, Choose2, Choose3 };
        string[] buttons = GameDesignData.Session.Arenas.buttons;
        for (int arena = 0; arena < buttons.Length && arena < choices.Length; ++arena)
        {
            Transform button = panel.transform.Find(buttons[arena]);
            if (button == null)
                continue;
            if (IsOpen(arena))
            {
                var item = button.GetComponent(typeof(qirnUIItem)) as qirnUIItem;
                if (item != null)
                    item.OnClick += choices[arena];
                continue;
            }
            var collider = button.GetComponent(typeof(Collider)) as Collider;
            if (collider != null)
                collider.enabled = false;
            // The channel values are kept as given, alpha 255 with them.
            var tint = new Color(lockedTintR, lockedTintG, lockedTintB, 255);
            Tint(GameDesignData.Session.Arenas.pictures[arena - 1], tint);
            Tint(GameDesignData.Session.Arenas.frames[arena - 1], tint);
        }
    }

    void Tint(string child, Color tint)
    {
        Transform holder = panel.transform.Find(child);
        var sprite = holder != null ? holder.GetComponent(typeof(qirnBaseSprite)) as qirnBaseSprite : null;
        if (sprite != null)
            sprite.color = tint;
    }

    public void Choose0() { Choose(0); }
    public void Choose1() { Choose(1); }
    public void Choose2() { Choose(2); }
    public void Choose3() { Choose(3); }

    public void Choose(int arena)
    {
        GameFacade.StartGame(arena);
        GameFacade.RestartFishGeneration();
        RankPanel.Raise(RankPanel.GameStarted);
        if (panel != null)
            panel.SetActive(false);
        if (PlayerProfile.FirstStartBonusGiven != null && !PlayerProfile.FirstStartBonusGiven.Value)
        {
            GameFacade.AddCoins(GameDesignData.MainMenu.firstStartBonus);
            PlayerProfile.FirstStartBonusGiven.SetNow(true);
        }
        GameStarted = true;
        if (RankPanel.OpenDailyReward != null && SessionManager.DailyRewardPending)
        {
            RankPanel.Raise(RankPanel.OpenDailyReward);
            RankPanel.ShowBackdrop(true);
        }
    }
}
