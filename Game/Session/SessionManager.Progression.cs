using System.Collections;
using System.Collections.Generic;
using VortaEngine;

// The player's long-lived progression, kept in the player profile: experience and level from
// kills, the kinds caught, the kill and hit streaks, and the nineteen one-time achievements that
// pay coins and show a pop-up.
public partial class SessionManager
{
    /// Experience needed to leave level i (index = the current level); one entry per level below
    /// the last, from the design file.
    public float[] experienceTable = ExperienceTable();
    /// Level-up effects made so far; only the newest is kept alive.
    public List<GameObject> levelUpEffects = new List<GameObject>();
    /// Achievement pop-ups made so far; only the newest is kept alive.
    public List<GameObject> achievementPopups = new List<GameObject>();
    /// The bar whose horizontal scale shows the progress through the level.
    public GameObject experienceBar;
    /// Shows the level (a sprite-toolkit label).
    public GameObject levelLabel;
    public GameObject levelUpEffectPrefab;
    public GameObject levelUpEffect;
    /// Pop-up prefab and current instance per achievement, achievement 1 first.
    public GameObject[] achievementPrefabs = new GameObject[kAchievements];
    public GameObject[] achievementInstances = new GameObject[kAchievements];
    /// Every configured fish kind was caught at least once.
    public bool allKindsCaught;

    const int kAchievements = 19;
    // Coins each achievement pays, achievement 1 first.
    static readonly int[] kAchievementCoins = { 150, 200, 500, 1500, 3000, 30, 150, 30, 200, 30, 120, 300, 1000, 5000, 50, 100, 500, 4000, 120000 };

    FishGameManager.FishKilledHandler fishKilledHandler;
    FishGameManager.FishDeathHandler fishDiedHandler;
    GameFacade.HitResolvedHandler hitResolvedHandler;

    static float[] ExperienceTable()
    {
        int[] design = GameDesignData.Progression.experienceTable;
        var table = new float[design.Length];
        for (int i = 0; i < design.Length; ++i)
            table[i] = design[i];
        return table;
    }

    partial void StartProgression()
    {
        levelUpEffects = new List<GameObject>();
        achievementPopups = new List<GameObject>();
        fishKilledHandler = OnFishKilled;
        fishDiedHandler = OnFishDied;
        hitResolvedHandler = OnHitResolved;
        FishGameManager.FishKilled += fishKilledHandler;
        FishGameManager.FishDied += fishDiedHandler;
        GameFacade.HitResolved += hitResolvedHandler;
    }

    partial void StopProgression()
    {
        FishGameManager.FishKilled -= fishKilledHandler;
        FishGameManager.FishDied -= fishDiedHandler;
        GameFacade.HitResolved -= hitResolvedHandler;
    }

    partial void UpdateProgression()
    {
        if (PlayerProfile.Level == null)
            return;
        CheckAchievements();
        UpdateExperienceBar(PlayerProfile.Level.Value, PlayerProfile.Experience.Value);
    }

    // Every fish death restarts the ambient timer of the game core.
    void OnFishDied(Player player, Bullet bullet, Fish fish)
    {
        FishGameManager.StartAmbientTimer();
    }

    /// A kill paid to any seat: experience, the kind caught, the kill counters, and a level-up
    /// when the experience passes the level's threshold.
    public void OnFishKilled(Player player, int total, Fish fish, Bullet bullet)
    {
        if (PlayerProfile.Experience == null || fish == null)
            return;
        PlayerProfile.Experience.SetDeferred(PlayerProfile.Experience.Value + 300F);
        int kind = fish.KindIndex;
        PlayerProfile profile = Profile();
        int slot;
        if (profile != null && profile.kindIndex.TryGetValue(kind, out slot) && slot < PlayerProfile.KindValues.Length)
            PlayerProfile.KindValues[slot].SetDeferred(1);
        allKindsCaught = AllKindsCaught();
        PlayerProfile.TotalKills.SetDeferred(PlayerProfile.TotalKills.Value + 1);
        if (kind == 21)
            PlayerProfile.KindAKills.SetDeferred(PlayerProfile.KindAKills.Value + 1);
        if (kind == 24)
            PlayerProfile.KindBKills.SetDeferred(PlayerProfile.KindBKills.Value + 1);
        int level = PlayerProfile.Level.Value;
        // The last level has no threshold: it levels no further.
        if (level >= experienceTable.Length || !(PlayerProfile.Experience.Value > experienceTable[level]))
            return;
        if (GameFacade.GetBet() < level * 10)
            GameFacade.ChangeGun(level * 10);
        LevelUp();
    }

    static PlayerProfile Profile()
    {
        return Object.FindFirstObjectOfType(typeof(PlayerProfile)) as PlayerProfile;
    }

    public void OnHitResolved(bool killed, Player player, Bullet bullet, Fish fish)
    {
        if (PlayerProfile.ConsecutiveMisses == null)
            return;
        if (killed)
        {
            PlayerProfile.ConsecutiveMisses.SetDeferred(0);
            PlayerProfile.ConsecutiveKills.SetDeferred(PlayerProfile.ConsecutiveKills.Value + 1);
        }
        else
        {
            PlayerProfile.ConsecutiveMisses.SetDeferred(PlayerProfile.ConsecutiveMisses.Value + 1);
            PlayerProfile.ConsecutiveKills.SetDeferred(0);
        }
    }

    /// True when every configured kind's counter is non-zero.
    public static bool AllKindsCaught()
    {
        if (PlayerProfile.KindValues == null)
            return false;
        foreach (var value in PlayerProfile.KindValues)
            if (value.Value == 0)
                return false;
        return true;
    }

    public void LevelUp()
    {
        ChangeLevel(1);
    }

    /// The level-up's steps with the level lowered by one (never below 0) and no analytics report.
    public void LevelDown()
    {
        ChangeLevel(-1);
    }

    void ChangeLevel(int by)
    {
        int level = PlayerProfile.Level.Value;
        int next = level + by;
        if (next < 0 || next > experienceTable.Length)
            return;
        levelUpEffect = levelUpEffectPrefab != null ? Instantiate(levelUpEffectPrefab) as GameObject : null;
        StopCoroutine("LevelUpEffectTimer");
        StartCoroutineByName("LevelUpEffectTimer");
        levelUpEffects.Add(levelUpEffect);
        KeepNewest(levelUpEffects);
        if (by > 0)
            PlayerProfile.Experience.SetDeferred(System.Math.Max(0F, PlayerProfile.Experience.Value - experienceTable[level]));
        PlayerProfile.Level.SetDeferred(next);
        string text = next.ToString(System.Globalization.CultureInfo.InvariantCulture);
        if (levelUpEffect != null)
            SetLabel(levelUpEffect.transform.Find(GameDesignData.Session.levelEffectLabelChild), text);
        if (levelLabel != null)
            SetLabel(levelLabel.transform, text);
        if (by > 0)
            Umeng.GA.SetUserLevel(text);
    }

    static void SetLabel(Transform holder, string text)
    {
        qirnLabelMesh label = holder != null ? holder.GetComponent(typeof(qirnLabelMesh)) as qirnLabelMesh : null;
        if (label != null)
            label.text = text;
    }

    // Destroys every entry but the last; the entries stay in the list.
    static void KeepNewest(List<GameObject> made)
    {
        for (int i = 0; i < made.Count - 1; ++i)
            if (made[i] != null)
                DestroyZeroDelay(made[i]);
    }

    IEnumerator LevelUpEffectTimer()
    {
        yield return new WaitForSeconds(2F);
        if (levelUpEffect != null)
            DestroyZeroDelay(levelUpEffect);
    }

    /// The bar's horizontal scale: the experience over the level's threshold; full at the last
    /// level, which has none.
    public void UpdateExperienceBar(int level, float experience)
    {
        if (experienceBar == null)
            return;
        float fill = level >= 0 && level < experienceTable.Length && experienceTable[level] > 0 ? experience / experienceTable[level] : 1F;
        experienceBar.transform.localScale = new Vector3(fill, 1, 1);
    }

    // The achievements whose flag is clear and whose condition holds, in order: each pays its
    // coins, shows its pop-up and is set. The equalities hold only in a frame with that value.
    void CheckAchievements()
    {
        ScrambledPersistentValue<bool, bool>[] flags = PlayerProfile.Achievements();
        int level = PlayerProfile.Level.Value;
        int misses = PlayerProfile.ConsecutiveMisses.Value, kills = PlayerProfile.ConsecutiveKills.Value;
        int kindA = PlayerProfile.KindAKills.Value, kindB = PlayerProfile.KindBKills.Value, total = PlayerProfile.TotalKills.Value;
        for (int i = 0; i < kAchievements; ++i)
        {
            if (flags[i].Value)
                continue;
            int coins = GameFacade.GetCoins();
            bool reached;
            switch (i)
            {
                case 0: reached = level > 4; break;
                case 1: reached = level > 9; break;
                case 2: reached = level > 19; break;
                case 3: reached = level > 29; break;
                case 4: reached = level > 39; break;
                case 5: reached = misses == 10; break;
                case 6: reached = misses == 20; break;
                case 7: reached = kills == 10; break;
                case 8: reached = kills == 20; break;
                case 9: reached = kindB == 1; break;
                case 10: reached = total == 20; break;
                case 11: reached = kindA == 50; break;
                case 12: reached = kindB == 100; break;
                case 13: reached = allKindsCaught; break;
                case 14: reached = coins > 499; break;
                case 15: reached = coins > 999; break;
                case 16: reached = coins > 9999; break;
                case 17: reached = coins > 99999; break;
                default: reached = coins > 999999; break;
            }
            if (!reached)
                continue;
            GameFacade.AddCoins(kAchievementCoins[i]);
            StartCoroutineFromEnumerator(ShowAchievement(i));
            flags[i].SetNow(true);
        }
    }

    /// Shows achievement `index`'s pop-up for five seconds; an earlier pop-up goes at once.
    public IEnumerator ShowAchievement(int index)
    {
        GameObject prefab = achievementPrefabs != null && index < achievementPrefabs.Length ? achievementPrefabs[index] : null;
        GameObject shown = prefab != null ? Instantiate(prefab) as GameObject : null;
        achievementInstances[index] = shown;
        achievementPopups.Add(shown);
        KeepNewest(achievementPopups);
        yield return new WaitForSeconds(5F);
        if (achievementInstances[index] != null)
            DestroyZeroDelay(achievementInstances[index]);
    }
}
