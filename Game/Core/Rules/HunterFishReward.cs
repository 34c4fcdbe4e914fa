using System.Collections;
using System.Collections.Generic;
using VortaEngine;

/// The hunter bonus of the play scene. The key fish is harder to kill by the average odds of the
/// prey; the seat that kills it wins a hunter fish, stored per seat as the killing bullet's
/// multiplier, which swims out from the seat and catches the first prey it touches for the prey's
/// odds times that multiplier. A won hunter lives on across scene changes and restarts until it
/// has caught and its credit was accepted; the operator's clear takes it away.
public class HunterFishReward : MonoBehaviour
{
    /// Identifies the key kind by its kind index.
    public Fish keyFish;
    /// The kinds a hunter may catch.
    public Fish[] prey;
    /// The hunter fish: carries a HunterFishMouth and a child with a seat-number label.
    public Fish hunterPrefab;
    /// Per seat: the multiplier of a won, unpaid hunter; 0 = none. Made by Start.
    public ScrambledPersistentValue<int, int>[] storedMultipliers;
    /// Shown where a prey was caught.
    public GameObject catchEffect;
    /// Shown on every play field when a hunter is won; has a seat-number label child.
    public GameObject seatBanner;
    /// The kind index of every prey prefab.
    public HashSet<int> preyKinds = new HashSet<int>();
    /// The spawn weight every prey kind's unique entry gets at the start of play.
    public int generatorWeight = 1000;
    /// The average of the prey's odds, computed at start.
    public int averagePreyOdds;

    // The hunter swimming for each seat, so that a respawn never makes a seat's second one.
    readonly Fish[] hunters = new Fish[GameConstants.SeatCapacity];
    HitProcessor.OddsModifier keyFishOdds;
    FishGameManager.FishDeathHandler fishDied;
    FishGameManager.NoArgumentHandler respawn, playStarted, accountsCleared;
    bool joined;

    void Start()
    {
        keyFishOdds = KeyFishOdds;
        HitProcessor.AddOddsModifiers(keyFishOdds, null);
        fishDied = OnFishDied;
        respawn = RespawnHunters;
        playStarted = OnPlayStarted;
        accountsCleared = OnAccountsCleared;
        FishGameManager.FishDied += fishDied;
        FishGameManager.SceneChangeFinished += respawn;
        FishGameManager.PlayStarted += playStarted;
        FishGameManager.AccountsCleared += accountsCleared;
        joined = true;
        storedMultipliers = new ScrambledPersistentValue<int, int>[GameConstants.SeatCapacity];
        for (int i = 0; i < storedMultipliers.Length; ++i)
            storedMultipliers[i] = new ScrambledPersistentValue<int, int>(GameDesignData.Hunter.multiplierKeyPrefix + i);
        AveragePrey();
    }

    // The class-wide events and the registry outlive the scene: a reloaded scene's reward joins
    // them anew, so this one leaves what it joined.
    void OnDestroy()
    {
        // The values go with the scene; the next scene's reward makes its own.
        ScrambledPersistentValue<int, int>.Release(storedMultipliers);
        if (!joined)
            return;
        HitProcessor.RemoveOddsModifiers(keyFishOdds, null);
        FishGameManager.FishDied -= fishDied;
        FishGameManager.SceneChangeFinished -= respawn;
        FishGameManager.PlayStarted -= playStarted;
        FishGameManager.AccountsCleared -= accountsCleared;
        joined = false;
    }

    // A prey with an odds range counts with the middle of its range.
    void AveragePrey()
    {
        long sum = 0;
        int count = 0;
        preyKinds.Clear();
        for (int i = 0; prey != null && i < prey.Length; ++i)
        {
            if (prey[i] == null)
                continue;
            var range = (FishRandomOdds)prey[i].GetComponent(typeof(FishRandomOdds));
            sum += range != null ? (range.min + range.max) / 2 : prey[i].odds;
            preyKinds.Add(prey[i].KindIndex);
            ++count;
        }
        if (count == 0)
        {
            Debug.LogErrorMessage(gameObject.name + ": the hunter reward lists no prey; the key fish keeps its own odds and a hunter catches nothing.");
            averagePreyOdds = 0;
            return;
        }
        averagePreyOdds = (int)(sum / count);
    }

    int StoredMultiplier(int seat)
    {
        if (storedMultipliers == null || seat < 0 || seat >= storedMultipliers.Length)
            return 0;
        return storedMultipliers[seat].Value;
    }

    static int SeatOf(Player player)
    {
        return player != null ? player.seatIndex : -1;
    }

    /// Kill-odds modifier: the key fish of a seat that holds no hunter counts the prey's average.
    public HitProcessor.OperatorOddFix KeyFishOdds(Player player, Bullet bullet, Fish evaluated, Fish hit)
    {
        if (keyFish == null || evaluated == null || evaluated.KindIndex != keyFish.KindIndex)
            return null;
        int seat = SeatOf(player);
        if (seat < 0 || seat >= GameConstants.SeatCapacity || StoredMultiplier(seat) != 0)
            return null;
        return new HitProcessor.OperatorOddFix(1, averagePreyOdds);
    }

    /// A key fish killed by a seat without a hunter wins it one for the bullet's multiplier.
    public void OnFishDied(Player player, Bullet bullet, Fish fish)
    {
        if (keyFish == null || fish == null || fish.KindIndex != keyFish.KindIndex || bullet == null)
            return;
        int seat = SeatOf(player);
        if (seat < 0 || seat >= GameConstants.SeatCapacity || StoredMultiplier(seat) != 0)
            return;
        if (bullet.multiplier <= 0)
        {
            Debug.LogWarningMessage("Seat " + seat + " killed the key fish with a bullet of multiplier " + bullet.multiplier +
                                    "; it wins no hunter.");
            return;
        }
        // Written with the kill's payment, in the same frame's commit.
        storedMultipliers[seat].SetDeferred(bullet.multiplier);
        SpawnHunter(seat, bullet.multiplier);
        ShowBanners(seat);
    }

    void ShowBanners(int seat)
    {
        FishGameManager manager = FishGameManager.Instance;
        if (manager == null)
            return;
        float w = GameConstants.ScreenRect.width;
        for (int k = 0; k < manager.FieldCount; ++k)
            StartCoroutineFromEnumerator(ShowSeatBanner(seat, new Vector2(manager.FishArea.x + (k + 0.5F) * w, 0)));
    }

    /// Brings back the hunter of every seat that holds one; a scene change took them away.
    public void RespawnHunters()
    {
        for (int seat = 0; seat < GameConstants.SeatCapacity; ++seat)
        {
            int m = StoredMultiplier(seat);
            if (m != 0)
                SpawnHunter(seat, m);
        }
    }

    /// Respawns the hunters and gives every prey kind's unique entry the generator weight.
    public void OnPlayStarted()
    {
        RespawnHunters();
        FishGameManager manager = FishGameManager.Instance;
        FishGenerator generator = manager != null ? manager.Generator : null;
        if (generator == null)
            return;
        FishGenerator.FishGenerateData[] entries = generator.specialEntries;
        for (int i = 0; prey != null && i < prey.Length; ++i)
        {
            if (prey[i] == null)
                continue;
            for (int j = 0; entries != null && j < entries.Length; ++j)
                if (entries[j] != null && entries[j].prefab != null && entries[j].prefab.KindIndex == prey[i].KindIndex)
                {
                    entries[j].Weight = generatorWeight;
                    break;
                }
        }
        generator.RecomputeWeights();
    }

    /// The operator's clear: every stored hunter is dropped and the hunters in play leave, so
    /// none catches for nothing.
    public void OnAccountsCleared()
    {
        for (int seat = 0; storedMultipliers != null && seat < storedMultipliers.Length; ++seat)
            storedMultipliers[seat].SetDeferred(0);
        for (int seat = 0; seat < hunters.Length; ++seat)
            if (HunterOf(seat) != null)
            {
                var mouth = (HunterFishMouth)hunters[seat].transform.GetComponentInChildren(typeof(HunterFishMouth));
                if (mouth != null)
                    mouth.RemoveHunter();
                else
                    hunters[seat].Remove();
                hunters[seat] = null;
            }
    }

    // The seat's hunter while it swims, else null.
    Fish HunterOf(int seat)
    {
        Fish hunter = hunters[seat];
        if (hunter == null || !hunter.Alive)
        {
            hunters[seat] = null;
            return null;
        }
        return hunter;
    }

    /// Puts the seat's hunter in the water at its player; a seat that has one swimming keeps it.
    public void SpawnHunter(int seat, int multiplier)
    {
        if (multiplier == 0)
        {
            Debug.LogWarningMessage("Seat " + seat + ": a hunter of multiplier 0 is not spawned.");
            return;
        }
        if (seat < 0 || seat >= hunters.Length || HunterOf(seat) != null)
            return;
        FishGameManager manager = FishGameManager.Instance;
        Player player = manager != null && manager.Players != null && seat < manager.Players.Length ? manager.Players[seat] : null;
        if (player == null || hunterPrefab == null)
        {
            Debug.LogErrorMessage("Seat " + seat + ": its hunter cannot be spawned (" + (player == null ? "no player" : "no hunter prefab") +
                                  "); it stays stored.");
            return;
        }
        var hunter = VortaEngine.Object.Instantiate(hunterPrefab) as Fish;
        if (hunter == null)
            return;
        Transform t = hunter.transform;
        if (manager.Generator != null)
            t.parent = manager.Generator.transform;
        t.position = player.transform.position;
        t.rotation = player.transform.rotation * Quaternion.AngleAxis(90, Vector3.axisZ);
        Vector3 local = t.localPosition;
        t.localPosition = new Vector3(local.x, local.y, -3.1F);
        Swimmer swimmer = hunter.GetSwimmer();
        if (swimmer != null)
            swimmer.StartSwim();
        hunters[seat] = hunter;
        var mouth = (HunterFishMouth)t.GetComponentInChildren(typeof(HunterFishMouth));
        if (mouth == null)
        {
            Debug.LogErrorMessage(hunterPrefab.name + " has no HunterFishMouth: seat " + seat + "'s hunter swims but catches nothing.");
            return;
        }
        mouth.player = player;
        mouth.owner = this;
        Transform label = mouth.transform.Find(GameDesignData.Hunter.labelChildName);
        if (label == null)
        {
            Debug.LogErrorMessage(hunterPrefab.name + " has no child \"" + GameDesignData.Hunter.labelChildName + "\" for the seat number.");
            return;
        }
        FieldBanner.SetLabel((qirnLabelMesh)label.GetComponent(typeof(qirnLabelMesh)), (seat + 1).ToString());
    }

    /// A hunter touched a fish: a live prey is caught for its odds times the seat's multiplier.
    /// The stored multiplier is cleared only when the credit is accepted; a refused credit is
    /// logged and the hunter stays won (it comes back after the next scene change or restart).
    public void OnPreyCaught(HunterFishMouth mouth, Fish prey, Player player)
    {
        if (prey == null || !prey.Alive || !preyKinds.Contains(prey.KindIndex) || mouth == null || mouth.caught)
            return;
        int seat = SeatOf(player);
        int m = StoredMultiplier(seat);
        if (m == 0)
            return;
        mouth.caught = true;
        long reward = (long)prey.odds * m;
        var holder = new GameObject(GameDesignData.Hunter.catchBulletName);
        holder.SetActive(false);
        var bullet = (Bullet)holder.AddComponentOfType(typeof(Bullet));
        bullet.multiplier = m;
        bullet.owner = player;
        // What the kill shows is what the catch pays.
        prey.rewardMultiple = prey.odds;
        Vector3 at = prey.transform.position;
        prey.Die(player, bullet, 0);
        bool paid = reward <= int.MaxValue && player.AddWinnings((int)reward);
        VortaEngine.Object.DestroyImmediate(holder, false);
        if (paid)
            storedMultipliers[seat].SetDeferred(0);
        else
            Debug.LogErrorMessage("Seat " + seat + ": the hunter's catch of " + reward + " was not credited; the hunter stays won.");
        mouth.RemoveHunter();
        if (hunters[seat] == mouth.Fish)
            hunters[seat] = null;
        if (catchEffect != null)
            VortaEngine.Object.InstantiateAt(catchEffect, new Vector3(at.x, at.y, GameConstants.Depth300), Quaternion.identity);
        PersistentDataCoroWriter writer = PersistentDataCoroWriter.Instance;
        if (writer != null)
            writer.FlushAll();
    }

    /// Unfolds the seat's banner at the position, holds it 5 s and folds it away.
    public IEnumerator ShowSeatBanner(int seat, Vector2 position)
    {
        GameObject banner = FieldBanner.Make(seatBanner, position);
        if (banner == null)
            yield break;
        FieldBanner.SetLabel(banner, GameDesignData.Hunter.labelChildName, (seat + 1).ToString());
        yield return StartCoroutineFromEnumerator(FieldBanner.Show(banner));
    }
}
