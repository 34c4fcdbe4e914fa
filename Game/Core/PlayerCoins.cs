using System;
using System.Reflection;
using VortaEngine;

// The seat's money: every coin change goes through ChangeCoins, which keeps the coins between
// the seat's floor and the largest stored value and tells the coins-changed event; winnings go
// to the coins or, in the payout modes, to the second value.
public partial class Player : MonoBehaviour
{
    GameDataStore Store()
    {
        FishGameManager manager = FishGameManager.Instance;
        return manager != null ? manager.GetDataStore() : null;
    }

    /// The seat's stored coins.
    public int Coins
    {
        get
        {
            GameDataStore store = Store();
            return store != null ? store.Coins[seatIndex].Value : 0;
        }
    }

    /// Adds the change to the seat's coins. A sum below 0, below the seat's floor or above the
    /// largest stored value is refused: nothing changes and no event is raised. The sum is taken
    /// in 64 bits, so a change cannot wrap round into an accepted value.
    public bool ChangeCoins(int change)
    {
        GameDataStore store = Store();
        if (store == null)
        {
            Debug.LogErrorMessage("Seat " + seatIndex + ": no game data store; a coin change of " + change + " is refused.");
            return false;
        }
        ScrambledPersistentValue<int, int> coins = store.Coins[seatIndex];
        long sum = (long)coins.Value + change;
        if (sum < 0 || sum < minimumCoins || sum > int.MaxValue)
            return false;
        coins.SetDeferred((int)sum);
        if (FishGameManager.CoinsChanged != null)
            FishGameManager.CoinsChanged(this, (int)sum, change);
        return true;
    }

    /// The seat's key-in: 10 units, or 100 with `hundred`, of the coin ratio's coins each. A key-in
    /// that would bring the coins to the coin limit (`GameConstants.MaxCoins`) is refused and told;
    /// otherwise the coins grow, the key-in and net-in totals count the units, and the coin sound
    /// plays. True when the coins were credited.
    public bool InsertCoins(bool hundred)
    {
        GameDataStore store = Store();
        if (store == null)
        {
            Debug.LogErrorMessage("Seat " + seatIndex + ": no game data store; a key-in is refused.");
            return false;
        }
        int units = hundred ? 100 : 10;
        long add = (long)units * store.CoinRatio.Value;
        if ((long)Coins + add >= GameConstants.MaxCoins || add > int.MaxValue || !ChangeCoins((int)add))
        {
            Debug.LogWarningMessage("Seat " + seatIndex + ": a key-in of " + add + " coins to " + Coins +
                                    " would reach the coin limit of " + GameConstants.MaxCoins + "; it is refused.");
            return false;
        }
        store.KeyInTotal.SetDeferred(store.KeyInTotal.Value + units);
        store.NetIn.SetDeferred(store.NetIn.Value + units);
        store.RecomputeTotalIn();
        FishGameManager manager = FishGameManager.Instance;
        if (manager != null && manager.Sound != null && manager.Sound.coinClip != null)
            manager.Sound.PlayOneShot(manager.Sound.coinClip);
        return true;
    }

    /// Credits a kill: to the coins in modes 0 and 1, to the second value in modes 2 and 3.
    /// A credit the coins refuse is logged with the seat and the amount; false when the credit
    /// was refused (or the mode takes none), so that a caller holding it pending keeps it.
    public bool AddWinnings(int amount)
    {
        GameDataStore store = Store();
        GameMode mode = store != null ? store.Mode.Value : GameMode.Mode0;
        if (mode == GameMode.Mode0 || mode == GameMode.Mode1)
        {
            if (ChangeCoins(amount))
                return true;
            Debug.LogErrorMessage("Seat " + seatIndex + ": a credit of " + amount + " coins was refused (coins " + Coins +
                                  ", floor " + minimumCoins + ").");
            return false;
        }
        if (mode == GameMode.Mode2 || mode == GameMode.Mode3)
            return ChangeSecondValue(amount);
        return false;
    }

    /// Adds the change to the seat's second value (no floor), tells the second-value event and
    /// starts paying it out. A sum outside the stored 32-bit range is refused and logged (false).
    public bool ChangeSecondValue(int change)
    {
        GameDataStore store = Store();
        if (store == null)
            return false;
        ScrambledPersistentValue<int, int> value = store.SecondCounter[seatIndex];
        long sum = (long)value.Value + change;
        if (sum < int.MinValue || sum > int.MaxValue)
        {
            Debug.LogErrorMessage("Seat " + seatIndex + ": a second-value change of " + change + " is refused; the value " +
                                  value.Value + " would leave the stored range.");
            return false;
        }
        value.SetDeferred((int)sum);
        if (FishGameManager.SecondValueChanged != null)
            FishGameManager.SecondValueChanged(this, (int)sum);
        StartSecondValuePayout();
        return true;
    }

    // The second value is paid out by the seat's payout routine; a build without it keeps the
    // value for later.
    void StartSecondValuePayout()
    {
        const string routine = "PayOutSecondUnit";
        if (GetType().GetMethod(routine, BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic) != null)
            StartCoroutineByName(routine);
    }
}
