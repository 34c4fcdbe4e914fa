using System;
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

    // The second value is paid out item by item by the seat's payout routine.
    void StartSecondValuePayout()
    {
        StartCoroutineFromEnumerator(PayOutSecondUnit());
    }
}
