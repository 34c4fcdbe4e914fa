using System.Collections;
using VortaEngine;

/// Runs a balancing period on top of the kill odds: while one runs it sums the cost of every shot
/// and the winnings of every paying kill, and every second sets the kill decision's cut to -0.01
/// (a payout period) or +0.01 (a collection period) until the chosen side leads by more than the
/// period's threshold; then the difficulty's cut is back and the period is off. The data store's
/// `BalanceProfile` says which period runs (0: none); the sums survive restarts in two stored values.
public class OddsBalancer : MonoBehaviour
{
    public ScrambledPersistentValue<int, int> savedFirst;
    public ScrambledPersistentValue<int, int> savedSecond;
    public GameDataStore dataStore;
    public int threshold21 = 15000;
    public int threshold22 = 20000;
    public int threshold23 = 25000;
    public int betsSum;
    public int winsSum;
    public bool giving = true;
    public int threshold;

    public const float GivingCut = -0.01F;
    public const float TakingCut = 0.01F;
    /// Threshold by profile 0..24: 0..20 and 24 from the design, 21..23 from the authored fields.
    public static int[] Thresholds = (int[])GameDesignData.OddsBalancer.thresholds.Clone();

    bool joinedAccounts;
    bool joinedPlay;

    void Awake()
    {
        FishGameManager manager = FishGameManager.Instance;
        dataStore = manager != null ? manager.GetDataStore() : null;
    }

    void Start()
    {
        Thresholds[21] = threshold21;
        Thresholds[22] = threshold22;
        Thresholds[23] = threshold23;
        if (!joinedAccounts)
        {
            FishGameManager.AccountsCleared += OnAccountsCleared;
            joinedAccounts = true;
        }
        if (dataStore == null)
        {
            Debug.LogErrorMessage("odds balancer: the game manager has no data store; no balancing period runs");
            return;
        }
        int profile = dataStore.BalanceProfile.Value;
        if (profile == 0)
            return;
        if (profile >= 1 && profile <= 10)
            giving = true;
        else if (profile >= 11 && profile <= 20)
            giving = false;
        else if (profile >= 21 && profile <= 24)
            giving = true;
        else
        {
            Debug.LogErrorMessage("odds balancer: balance profile " + profile + " is none of 0 to 24; no balancing period runs");
            return;
        }
        JoinPlay();
        CreateStoredSums();
        betsSum = savedFirst.Value;
        winsSum = savedSecond.Value;
        threshold = Scaled(Thresholds[profile]);
        StartCoroutineByName("Regulate");
        StartCoroutineByName("SaveTotals");
    }

    void OnDestroy()
    {
        if (joinedAccounts)
            FishGameManager.AccountsCleared -= OnAccountsCleared;
        joinedAccounts = false;
        StopTracking();
        // The stored sums go with the scene (a pending save written first); the next scene's
        // balancer makes its own.
        if (savedFirst != null)
            savedFirst.Release();
        if (savedSecond != null)
            savedSecond.Release();
        savedFirst = null;
        savedSecond = null;
    }

    /// Replaces threshold 21, 22 or 23 by each argument that is 0 or more; then the running
    /// threshold follows the current profile.
    public void SetThresholds(int a, int b, int c)
    {
        if (a >= 0)
            Thresholds[21] = threshold21 = a;
        if (b >= 0)
            Thresholds[22] = threshold22 = b;
        if (c >= 0)
            Thresholds[23] = threshold23 = c;
        if (dataStore == null)
            return;
        int profile = dataStore.BalanceProfile.Value;
        if (profile >= 0 && profile < Thresholds.Length)
            threshold = Scaled(Thresholds[profile]);
    }

    /// Starts a payout period of the amount (times the coin ratio) when none runs; otherwise warns.
    public void StartCustomPayout(int amount)
    {
        if (dataStore == null)
            return;
        if (dataStore.BalanceProfile.Value != 0)
        {
            Debug.LogWarningMessage("odds balancer: a balancing period runs; the custom payout of " + amount + " is not started");
            return;
        }
        dataStore.BalanceProfile.SetDeferred(24);
        Thresholds[24] = amount;
        giving = true;
        JoinPlay();
        CreateStoredSums();
        savedFirst.SetDeferred(0);
        savedSecond.SetDeferred(0);
        betsSum = 0;
        winsSum = 0;
        threshold = Scaled(amount);
        StopCoroutine("Regulate");
        StopCoroutine("SaveTotals");
        StartCoroutineByName("Regulate");
        StartCoroutineByName("SaveTotals");
    }

    public void OnGunFired(Player player, Gun gun, int cost)
    {
        betsSum += cost;
    }

    public void OnFishKilled(Player player, int total, Fish fish, Bullet bullet)
    {
        winsSum += total;
    }

    /// Clears the sums at once and makes the current arena's payout period the next one; the loops
    /// start again with the next start of the play scene.
    public void OnAccountsCleared()
    {
        CreateStoredSums();
        StopCoroutine("Regulate");
        StopCoroutine("SaveTotals");
        betsSum = 0;
        winsSum = 0;
        savedFirst.SetNow(0);
        savedSecond.SetNow(0);
        if (dataStore != null)
        {
            int arena = (int)dataStore.Arena.Value;
            if (arena >= 0 && arena < KillDecision.ArenaDefaults.Length)
                dataStore.BalanceProfile.SetNow(KillDecision.ArenaDefaults[arena]);
        }
    }

    IEnumerator Regulate()
    {
        while (true)
        {
            yield return new WaitForSeconds(1.0F);
            KillDecision.Cut = giving ? GivingCut : TakingCut;
            // Summed in 64 bits: the two sums may lie far apart.
            long lead = giving ? (long)winsSum - betsSum : (long)betsSum - winsSum;
            if (lead > threshold)
            {
                EndPeriod();
                yield break;
            }
        }
    }

    IEnumerator SaveTotals()
    {
        while (true)
        {
            yield return new WaitForSeconds(5.0F);
            savedFirst.SetDeferred(betsSum);
            savedSecond.SetDeferred(winsSum);
        }
    }

    void EndPeriod()
    {
        StopTracking();
        dataStore.BalanceProfile.SetDeferred(0);
        int difficulty = (int)dataStore.Difficulty.Value;
        if (difficulty >= 0 && difficulty < KillDecision.CutTable.Length)
            KillDecision.Cut = KillDecision.CutTable[difficulty];
        savedFirst.SetDeferred(0);
        savedSecond.SetDeferred(0);
    }

    void JoinPlay()
    {
        if (joinedPlay)
            return;
        FishGameManager.GunFired += OnGunFired;
        FishGameManager.FishKilled += OnFishKilled;
        joinedPlay = true;
    }

    public void StopTracking()
    {
        if (!joinedPlay)
            return;
        FishGameManager.GunFired -= OnGunFired;
        FishGameManager.FishKilled -= OnFishKilled;
        joinedPlay = false;
    }

    void CreateStoredSums()
    {
        if (savedFirst == null)
            savedFirst = new ScrambledPersistentValue<int, int>(GameDesignData.OddsBalancer.storedBetsKey);
        if (savedSecond == null)
            savedSecond = new ScrambledPersistentValue<int, int>(GameDesignData.OddsBalancer.storedWinsKey);
    }

    // The table's credits in coins, saturated at the int range.
    int Scaled(int credits)
    {
        long coins = (long)credits * (dataStore != null ? dataStore.CoinRatio.Value : 1);
        return coins > int.MaxValue ? int.MaxValue : coins < int.MinValue ? int.MinValue : (int)coins;
    }
}
