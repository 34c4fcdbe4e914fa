using System.Collections;
using VortaEngine;

// The seat's gun and keys: the seat rectangle found at start-up, the first gun from the stored
// bet, a gun replaced whole when the bet changes its level, and the seat keys turned into turning,
// the trigger and the bet-up repeat.
public partial class Player : MonoBehaviour
{
    const string kBetUpRepeatName = "BetUpRepeat";
    // Where the gun-change effect sits under the new gun.
    static readonly Vector3 kChangeEffectOffset = new Vector3(0, -18.553251F, -10);

    void Awake()
    {
        turnKeys = new bool[2];
        FishGameManager manager = FishGameManager.Instance;
        if (manager == null)
            return;
        Rect world = manager.FishArea;
        Rect screen = GameConstants.ScreenRect;
        Vector3 p = transform.position;
        for (int i = 0; i < manager.FieldCount; ++i)
        {
            var r = new Rect(world.x + screen.width * i, world.y, screen.width, screen.height);
            // Left and bottom edges inside, right and top edges outside.
            if (p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height)
            {
                seatRect = r;
                break;
            }
        }
    }

    void Start()
    {
        GameDataStore store = Store();
        if (store != null && store.SecondCounter[seatIndex].Value != 0)
            StartSecondValuePayout();
        int bet = store != null ? store.Bet[seatIndex].Value : 0;
        int prefabIndex = Gun.LevelOf(Gun.StepIndexOf(bet), 0);
        if (gun != null)
            Object.DestroyZeroDelay(gun.gameObject);
        gun = NewGun(prefabIndex);
        if (gun == null)
            return;
        Transform t = gun.transform;
        t.parent = transform;
        t.localPosition = Vector3.zero;
        t.localRotation = Quaternion.identity;
    }

    // An instance of the gun prefab at the index, its level set to the index; null (logged) when
    // there is no such prefab or it carries no gun.
    Gun NewGun(int prefabIndex)
    {
        Gun prefab = gunPrefabs != null && prefabIndex >= 0 && prefabIndex < gunPrefabs.Length ? gunPrefabs[prefabIndex] : null;
        if (prefab == null)
        {
            Debug.LogErrorMessage("Seat " + seatIndex + " has no gun prefab at index " + prefabIndex + "; its gun stays as it is.");
            return null;
        }
        var made = Object.Instantiate(prefab) as Gun;
        if (made != null)
            made.Level = prefabIndex;
        return made;
    }

    /// The seat's bet from the front end: shown and stored by the gun, which is replaced when the
    /// bet reaches another level.
    public void ChangeGun(int bet)
    {
        if (gun == null)
            return;
        int before = CurrentLevel();
        gun.SetLevelDisplay(bet);
        int after = CurrentLevel();
        if (after != before)
            ApplyGunLevel(after);
    }

    /// Shows the seat's stored bet and takes the gun of its level, after something other than
    /// the seat set the bet (the operator's settings, a clearing of the accounts): a shot costs
    /// the stored bet, so the seat must not go on showing the old one.
    internal void TakeStoredBet()
    {
        GameDataStore store = Store();
        if (gun == null || store == null)
            return;
        int bet = store.Bet[seatIndex].Value;
        gun.SetLevelDisplay(bet);
        int level = Gun.StepIndexOf(bet);
        if (Gun.LevelOf(level, gun.IsHighLevel() ? 1 : 0) != gun.Level)
            ApplyGunLevel(level);
    }

    int CurrentLevel()
    {
        GameDataStore store = Store();
        return Gun.StepIndexOf(store != null ? store.Bet[seatIndex].Value : 0);
    }

    /// Replaces the gun with the prefab at the index, carrying its place, aim and state over.
    /// Always true; a missing prefab is logged and keeps the gun.
    public bool SwitchGun(int prefabIndex)
    {
        Gun old = gun;
        Gun made = NewGun(prefabIndex);
        if (made == null)
            return true;
        if (old != null)
        {
            Transform t = made.transform;
            t.parent = old.transform.parent;
            t.localPosition = old.transform.localPosition;
            t.localRotation = old.transform.localRotation;
            if (made.turret != null && old.turret != null)
            {
                made.turret.localPosition = old.turret.localPosition;
                made.turret.localRotation = old.turret.localRotation;
            }
            old.CopySettingsTo(made);
            Object.DestroyZeroDelay(old.gameObject);
        }
        gun = made;
        StartCoroutineFromEnumerator(GunChangeEffect(made));
        FishGameManager manager = FishGameManager.Instance;
        if (made.changeSound != null && manager != null && manager.Sound != null)
            manager.Sound.PlayOneShot(made.changeSound);
        if (FishGameManager.PlayerNotice != null)
            FishGameManager.PlayerNotice(this, made);
        return true;
    }

    public void SwitchGunLevel(int level, int variant)
    {
        SwitchGun(Gun.LevelOf(level, variant));
    }

    /// Takes the gun of the level, keeping the power variant of the current gun.
    public void ApplyGunLevel(int level)
    {
        SwitchGunLevel(level, gun != null && gun.IsHighLevel() ? 1 : 0);
    }

    /// A seat key from the manager's dispatch: the turn keys, the trigger, the bet-up repeat,
    /// and the coin-in and payout keys.
    public void OnInputKey(int key, bool down)
    {
        if (key == 6 || key == 7)
        {
            OnMoneyKey(key, down);
            return;
        }
        if (gun == null)
            return;
        switch (key)
        {
            case 2:
            case 3:
                turnKeys[key - 2] = down;
                UpdateTurning();
                break;
            case 4:
                if (down)
                    gun.PressTrigger();
                else
                    gun.ClearHeld();
                break;
            case 5:
                if (down)
                    StartCoroutineByName(kBetUpRepeatName);
                else
                    StopCoroutine(kBetUpRepeatName);
                break;
        }
    }

    void UpdateTurning()
    {
        if (turnKeys[0] == turnKeys[1])
            gun.StopTurning();
        else
            gun.StartTurning(turnKeys[0]);
    }

    /// The change effect under a new gun and a short pulse of its body.
    public IEnumerator GunChangeEffect(Gun changed)
    {
        GameObject effect = null;
        if (gunChangeEffect != null && changed != null)
        {
            var system = Object.Instantiate(gunChangeEffect) as ParticleSystem;
            if (system != null)
            {
                effect = system.gameObject;
                system.transform.parent = changed.transform;
                system.transform.localPosition = kChangeEffectOffset;
                system.transform.localRotation = Quaternion.identity;
                system.Play(true);
            }
        }
        Component body = changed != null ? changed.body : null;
        for (float elapsed = 0; elapsed < 0.1F && body != null; elapsed += Time.deltaTime)
        {
            float scale = 1 + 0.5F * (1 - elapsed / 0.1F);
            body.transform.localScale = new Vector3(scale, scale, scale);
            yield return null;
        }
        if (body != null)
            body.transform.localScale = Vector3.one;
        if (effect != null)
        {
            yield return new WaitForSeconds(3);
            if (effect != null)
                Object.DestroyZeroDelay(effect);
        }
    }

    /// Raises the bet at once, again after 0.2 s and then every 0.1 s while the key is held.
    public IEnumerator BetUpRepeat()
    {
        if (!betRepeatAllowed)
            yield break;
        BetStep();
        yield return new WaitForSeconds(0.2F);
        while (betRepeatAllowed)
        {
            BetStep();
            yield return new WaitForSeconds(0.1F);
        }
    }

    void BetStep()
    {
        if (gun == null)
            return;
        int before = CurrentLevel();
        gun.BetUp();
        int after = CurrentLevel();
        if (after != before)
            ApplyGunLevel(after);
    }
}
