using System.Collections;
using System.Collections.Generic;
using VortaEngine;

// The play level's area hits at the distances fish swim apart on the field, each hit made by an
// instance of seat 0's own bullet prefab, as its gun fires it: a net shot on a minnow takes the
// minnow swimming beside it, and a bomb hit takes the minnows around the bomb and pays the bet
// times their odds, where before both reached no farther than the bullet's point.
public class GameProbe : MonoBehaviour
{
    const int Bet = 10;
    FishGameManager manager;
    int bombTotal = -1;
    FishGameManager.PlayerTotalHandler onBombWin;

    static void Report(string line)
    {
        Debug.LogMessage("GameProbe: " + line);
    }

    void OnDestroy()
    {
        if (onBombWin != null)
            FishGameManager.BombWin -= onBombWin;
    }

    IEnumerator Start()
    {
        if (Application.loadedLevel == 0)
        {
            Application.LoadLevel(1);
            yield break;
        }
        while ((manager = FishGameManager.Instance) == null || FishGameManager.GameState == 0 || manager.Players == null ||
               manager.Players.Length == 0 || manager.Players[0] == null || manager.Players[0].gun == null)
            yield return null;
        onBombWin = (player, total) => bombTotal = total;
        FishGameManager.BombWin += onBombWin;
        manager.Generator.StopGeneration();
        manager.Generator.ClearAllFish();
        yield return null;
        // No cut spares a fish here: every decision is won, so what a hit takes is what it reaches.
        KillDecision.Cut = -1000;

        var net = new List<Fish>();
        foreach (Vector3 at in new[] { new Vector3(-300, 0, 0), new Vector3(-270, 0, 0) })
            net.Add(Spawn("minnow", at));
        yield return null;
        Hit(net[0]);
        Report("a net shot on a minnow takes " + Dead(net.GetRange(1, 1)) + " of the 1 minnow 30 units beside it");

        Fish bomb = Spawn("bomb", new Vector3(300, 0, 0));
        var around = new List<Fish>();
        foreach (Vector3 at in new[] { new Vector3(450, 0, 0), new Vector3(300, -200, 0), new Vector3(120, 120, 0) })
            around.Add(Spawn("minnow", at));
        yield return null;
        Hit(bomb);
        Report("a bomb hit takes " + Dead(around) + " of the 3 minnows 150 to 220 units round it, the bomb dead " +
               !bomb.Alive + ", paying " + bombTotal);
        Report("done");
    }

    // A fish of the catalogue's kind at the position (it swims a few units before its hit).
    Fish Spawn(string kind, Vector3 at)
    {
        Fish prefab = null;
        foreach (Fish each in manager.Generator.GetFishPrefabs())
            if (each != null && GameDesignData.Generation.catalogue[each.KindIndex].name == kind)
                prefab = each;
        var fish = (Fish)Object.Instantiate(prefab);
        fish.transform.position = at;
        return fish;
    }

    // Seat 0's bullet, made from the prefab its gun fires, handed the hit where the fish is.
    void Hit(Fish fish)
    {
        Player seat = manager.Players[0];
        Bullet prefab = ((BulletLauncher)Object.FindFirstObjectOfType(typeof(BulletLauncher))).SelectBulletPrefab(seat.gun);
        var bullet = (Bullet)Object.Instantiate(prefab);
        bullet.transform.position = fish.transform.position;
        bullet.owner = seat;
        bullet.multiplier = Bet;
        bullet.exploded = true;
        HitProcessor.OnBulletHitFish(bullet, fish);
        Object.Destroy(bullet.gameObject, 5);
    }

    static int Dead(List<Fish> fish)
    {
        int dead = 0;
        foreach (Fish f in fish)
            if (!f.Alive)
                ++dead;
        return dead;
    }
}
