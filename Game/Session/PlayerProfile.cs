using System.Collections.Generic;
using VortaEngine;

/// The player's long-lived progress outside the fish game core: the server identity, experience
/// and level, kill counters, the achievements, the daily-reward day, the free-gift countdown and
/// one-time flags. Each is a class-wide persistent value, made by the first profile to wake and
/// shared by all code; the first run on an installation writes the defaults.
public class PlayerProfile : MonoBehaviour
{
    /// One entry per fish kind that has a per-kind counter (set in the scene).
    public Fish[] fishKinds = new Fish[0];
    /// Kind identifier -> position in `fishKinds`, built at wake-up.
    public Dictionary<int, int> kindIndex = new Dictionary<int, int>();

    public static ScrambledPersistentValue<bool, bool> FirstStartBonusGiven;
    public static ScrambledPersistentValue<bool, bool> NeedUserId;
    /// The id the server gave; -1 while none is stored.
    public static ScrambledPersistentValue<int, int> UserId;
    public static ScrambledPersistentValue<int, int> GiftHours;
    public static ScrambledPersistentValue<int, int> GiftMinutes;
    public static ScrambledPersistentValue<int, int> GiftSeconds;
    public static ScrambledPersistentValue<float, float> Experience;
    public static ScrambledPersistentValue<int, int> Level;
    public static ScrambledPersistentValue<int, int> ConsecutiveMisses;
    public static ScrambledPersistentValue<int, int> ConsecutiveKills;
    public static ScrambledPersistentValue<int, int> KindBKills;
    public static ScrambledPersistentValue<int, int> KindAKills;
    public static ScrambledPersistentValue<int, int> TotalKills;
    /// One counter per `fishKinds` entry, 1 once that kind was caught.
    public static ScrambledPersistentValue<int, int>[] KindValues;
    public static ScrambledPersistentValue<bool, bool> Initialised;
    public static ScrambledPersistentValue<bool, bool> Achievement1, Achievement2, Achievement3, Achievement4, Achievement5,
        Achievement6, Achievement7, Achievement8, Achievement9, Achievement10, Achievement11, Achievement12, Achievement13,
        Achievement14, Achievement15, Achievement16, Achievement17, Achievement18, Achievement19;
    /// Day 1-7 of the daily-reward cycle; 0 before the first reward.
    public static ScrambledPersistentValue<int, int> DailyRewardDay;
    public static ScrambledPersistentValue<bool, bool> NameNotSet;
    public static ScrambledPersistentValue<bool, bool> FirstGiftPending;

    static string Key(string name)
    {
        return GameDesignData.Session.profileKeyPrefix + name;
    }

    static void Make<T, S>(ref ScrambledPersistentValue<T, S> value, string name)
    {
        if (value == null)
            value = new ScrambledPersistentValue<T, S>(Key(name));
    }

    /// The nineteen achievement flags, achievement 1 first.
    public static ScrambledPersistentValue<bool, bool>[] Achievements()
    {
        return new[] { Achievement1, Achievement2, Achievement3, Achievement4, Achievement5, Achievement6, Achievement7,
                       Achievement8, Achievement9, Achievement10, Achievement11, Achievement12, Achievement13, Achievement14,
                       Achievement15, Achievement16, Achievement17, Achievement18, Achievement19 };
    }

    void Awake()
    {
        Make(ref FirstStartBonusGiven, "FirstStartBonusGiven");
        Make(ref NeedUserId, "NeedUserId");
        Make(ref UserId, "UserId");
        Make(ref GiftHours, "GiftHours");
        Make(ref GiftMinutes, "GiftMinutes");
        Make(ref GiftSeconds, "GiftSeconds");
        Make(ref Experience, "Experience");
        Make(ref Level, "Level");
        Make(ref ConsecutiveMisses, "ConsecutiveMisses");
        Make(ref ConsecutiveKills, "ConsecutiveKills");
        Make(ref KindBKills, "KindBKills");
        Make(ref KindAKills, "KindAKills");
        Make(ref TotalKills, "TotalKills");
        Make(ref Initialised, "Initialised");
        Make(ref Achievement1, "Achievement1"); Make(ref Achievement2, "Achievement2"); Make(ref Achievement3, "Achievement3");
        Make(ref Achievement4, "Achievement4"); Make(ref Achievement5, "Achievement5"); Make(ref Achievement6, "Achievement6");
        Make(ref Achievement7, "Achievement7"); Make(ref Achievement8, "Achievement8"); Make(ref Achievement9, "Achievement9");
        Make(ref Achievement10, "Achievement10"); Make(ref Achievement11, "Achievement11"); Make(ref Achievement12, "Achievement12");
        Make(ref Achievement13, "Achievement13"); Make(ref Achievement14, "Achievement14"); Make(ref Achievement15, "Achievement15");
        Make(ref Achievement16, "Achievement16"); Make(ref Achievement17, "Achievement17"); Make(ref Achievement18, "Achievement18");
        Make(ref Achievement19, "Achievement19");
        Make(ref DailyRewardDay, "DailyRewardDay");
        Make(ref NameNotSet, "NameNotSet");
        Make(ref FirstGiftPending, "FirstGiftPending");

        Fish[] kinds = fishKinds ?? new Fish[0];
        kindIndex = new Dictionary<int, int>();
        for (int i = 0; i < kinds.Length; ++i)
            if (kinds[i] != null)
                kindIndex[kinds[i].KindIndex] = i;
        if (KindValues == null || KindValues.Length != kinds.Length)
        {
            var made = new ScrambledPersistentValue<int, int>[kinds.Length];
            for (int i = 0; KindValues != null && i < made.Length && i < KindValues.Length; ++i)
                made[i] = KindValues[i];
            KindValues = made;
        }
        for (int i = 0; i < KindValues.Length; ++i)
            if (KindValues[i] == null)
                KindValues[i] = new ScrambledPersistentValue<int, int>(Key("KindValue" + i));

        if (Initialised.Value)
            return;
        NeedUserId.SetNow(true);
        UserId.SetNow(-1);
        GiftHours.SetNow(0);
        GiftMinutes.SetNow(0);
        GiftSeconds.SetNow(0);
        Experience.SetNow(0F);
        Level.SetNow(0);
        ConsecutiveMisses.SetNow(0);
        ConsecutiveKills.SetNow(0);
        KindBKills.SetNow(0);
        Initialised.SetNow(true);
        KindAKills.SetNow(0);
        TotalKills.SetNow(0);
        foreach (var value in KindValues)
            value.SetNow(0);
        CheckLevelAchievements();
        ScrambledPersistentValue<bool, bool>[] achievements = Achievements();
        for (int i = 5; i < 19; ++i)
            achievements[i].SetNow(false);
        for (int i = 0; i < 5; ++i)
            achievements[i].SetNow(false);
        DailyRewardDay.SetNow(0);
        NameNotSet.SetNow(true);
        FirstGiftPending.SetNow(true);
        CheckCoinAchievements();
    }

    /// Sets the level achievements whose level is reached; never clears one.
    public static void CheckLevelAchievements()
    {
        int level = Level.Value;
        if (level > 4) Achievement1.SetNow(true);
        if (level > 9) Achievement2.SetNow(true);
        if (level >= 20) Achievement3.SetNow(true);
        if (level >= 30) Achievement4.SetNow(true);
        if (level >= 40) Achievement5.SetNow(true);
    }

    /// Sets the coin achievements the local player's coins reach; never clears one.
    public static void CheckCoinAchievements()
    {
        if (GameFacade.GetCoins() >= 500) Achievement15.SetNow(true);
        if (GameFacade.GetCoins() >= 1000) Achievement16.SetNow(true);
        if (GameFacade.GetCoins() > 9999) Achievement17.SetNow(true);
        if (GameFacade.GetCoins() > 99999) Achievement18.SetNow(true);
        if (GameFacade.GetCoins() >= 1000000) Achievement19.SetNow(true);
    }
}
