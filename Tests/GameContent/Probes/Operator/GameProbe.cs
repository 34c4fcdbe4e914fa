using System;
using System.Globalization;
using VortaEngine;

// An operator's start of level 0, as its configuration file leaves the odds: the game starts (as
// the login's start would) and the probe reports the values in effect once the level's
// configuration loader has run: the five cuts and the cut factor of the kill decision, the coin
// limit, the balancer's three thresholds and the running one, the balance profile. Then seat 0's
// key-in just below and at the coin limit. With VORTA_OPERATOR_PLAY set it goes on: a second into
// the payout period of a fresh store the cut is the period's; seat 0 then fires with every hit a
// kill (the probe keeps the cut far below zero) until its winnings lead the shots by more than the
// period's threshold, when the balancer ends the period and the cut is the difficulty's again.
public class GameProbe : MonoBehaviour
{
    static readonly bool Play = Environment.GetEnvironmentVariable("VORTA_OPERATOR_PLAY") == "1";
    bool forcing;
    bool ended;
    int endFrame;

    static string F(float value)
    {
        return value.ToString("0.####", CultureInfo.InvariantCulture);
    }

    static OddsBalancer Balancer()
    {
        GameObject holder = GameObject.Find("Odds Balancer");
        return holder != null ? holder.GetComponent(typeof(OddsBalancer)) as OddsBalancer : null;
    }

    static GameDataStore Store()
    {
        return FishGameManager.Instance != null ? FishGameManager.Instance.GetDataStore() : null;
    }

    void Update()
    {
        if (Application.loadedLevel != 0)
            return;
        int frame = Time.frameCount;
        if (frame == 2)
        {
            GameFacade.StartGame(0);
            GameFacade.RestartFishGeneration();
        }
        if (frame == 5)
            ReportValues();
        if (frame == 6)
            ReportKeyIns();
        if (!Play)
        {
            if (frame == 8)
                Debug.LogMessage("GameProbe: done");
            return;
        }
        GameDataStore store = Store();
        if (frame == 70)
        {
            Debug.LogMessage("GameProbe: a second into the period: profile " + store.BalanceProfile.Value + ", cut " + F(KillDecision.Cut));
            store.Coins[0].SetNow(100000);
            forcing = true;
            FishGameManager.SeatKey(0, 4, true);
        }
        if (forcing && store.BalanceProfile.Value == 0)
        {
            // The period ended this frame: the cut is the balancer's again from now on.
            forcing = false;
            ended = true;
            endFrame = frame;
            FishGameManager.SeatKey(0, 4, false);
        }
        if (ended && frame == endFrame + 2)
        {
            int difficulty = (int)store.Difficulty.Value;
            Debug.LogMessage("GameProbe: the period ended: profile " + store.BalanceProfile.Value + ", cut " + F(KillDecision.Cut) +
                             ", the cut of difficulty " + difficulty + " " + F(KillDecision.CutTable[difficulty]));
        }
        // The balancer's save loop writes its sums every 5 s: past a save after the end.
        if (ended && frame == endFrame + 330)
            Debug.LogMessage("GameProbe: done");
    }

    // After the balancer's loop in the frame, until it has ended the period.
    void LateUpdate()
    {
        GameDataStore store = Store();
        if (forcing && store != null && store.BalanceProfile.Value != 0)
            KillDecision.Cut = -1000;
    }

    static void ReportValues()
    {
        OddsBalancer balancer = Balancer();
        GameDataStore store = Store();
        string cuts = "";
        foreach (float cut in KillDecision.CutTable)
            cuts += (cuts.Length > 0 ? " " : "") + F(cut);
        Debug.LogMessage("GameProbe: in effect: cuts " + cuts + ", cut factor " + F(KillDecision.CutFactor) + ", coin limit " +
                         GameConstants.MaxCoins + ", thresholds " +
                         (balancer != null ? balancer.threshold21 + " " + balancer.threshold22 + " " + balancer.threshold23 +
                                             ", running " + balancer.threshold : "none") +
                         ", profile " + (store != null ? store.BalanceProfile.Value.ToString() : "none") +
                         ", coin ratio " + (store != null ? store.CoinRatio.Value.ToString() : "none"));
    }

    // A small key-in of seat 0 that ends one coin below the limit, and one that would reach it.
    static void ReportKeyIns()
    {
        GameDataStore store = Store();
        Player player = GameFacade.GetLocalPlayer();
        int step = 10 * store.CoinRatio.Value;
        int below = GameConstants.MaxCoins - step - 1;
        store.Coins[0].SetNow(below);
        bool first = player.InsertCoins(false);
        int afterFirst = store.Coins[0].Value;
        bool second = player.InsertCoins(false);
        Debug.LogMessage("GameProbe: key-ins of " + step + " from " + below + ": taken " + first + " (coins " + afterFirst +
                         "), then taken " + second + " (coins " + store.Coins[0].Value + ")");
    }
}
