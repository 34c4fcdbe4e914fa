using System.Collections.Generic;
using VortaEngine;

// Runs the play level's fish generator: the kinds numbered as the game manager numbers them, the
// loops started; then reports what swims in: fish of the catalogue's kinds and odds, each with
// its pooled body, and a kill that leaves the sea without an error.
public class GameProbe : MonoBehaviour
{
    FishGenerator generator;
    int frames;

    void Start()
    {
        if (Application.loadedLevel == 0)
        {
            Application.LoadLevel(1);
            return;
        }
        generator = (FishGenerator)Object.FindFirstObjectOfType(typeof(FishGenerator));
        if (generator == null)
        {
            Debug.LogErrorMessage("GameProbe: the play level has no fish generator");
            return;
        }
        Fish[] kinds = generator.GetFishPrefabs();
        for (int i = 0; i < kinds.Length; ++i)
            kinds[i].KindIndex = i;
        Debug.LogMessage("GameProbe: catalogue " + kinds.Length + " kinds, " + generator.fishEntries.Length + " fish entries, " +
                         generator.specialEntries.Length + " unique entries");
    }

    void Update()
    {
        if (generator == null)
            return;
        ++frames;
        if (frames == 2)
            generator.RestartGeneration();
        var fish = new List<Fish>();
        foreach (Fish each in Object.FindObjectsOfTypeGeneric<Fish>())
            if (each.Alive && each.transform.parent == generator.transform)
                fish.Add(each);
        if (fish.Count < 8 && frames < 3000)
            return;
        Report(fish);
        generator = null;
        Application.Quit();
    }

    // A combo fish's odds are its parts' odds summed.
    static int RowOdds(Fish fish, GameDesignData.Generation.CatalogueRow row)
    {
        var combo = (ComboFish)fish.GetComponent(typeof(ComboFish));
        if (combo == null || combo.partObjects == null)
            return row.odds;
        int sum = 0;
        foreach (ComboPart part in combo.partObjects)
            if (part != null && part.partFish != null)
                sum += part.partFish.odds;
        return sum;
    }

    void Report(List<Fish> fish)
    {
        int matching = 0, shown = 0, bodies = 0;
        foreach (Fish each in fish)
        {
            GameDesignData.Generation.CatalogueRow row = GameDesignData.Generation.catalogue[each.KindIndex];
            string name = row.name.Substring(0, 1).ToUpper() + row.name.Substring(1);
            if (each.name == name && each.kind == row.kind && each.odds == RowOdds(each, row) && each.GetSwimmer().radius == row.radius &&
                each.deathSounds.Length == 4 && each.deathSounds[3] != null)
                ++matching;
            if (each.body != null && each.bodyAnimator != null && each.GetSwimmer().State == 1)
                ++bodies;
            if (each.body != null && each.bodyAnimator != null && each.bodyAnimator.Playing &&
                each.bodyAnimator.currentClip == each.bodyAnimator.library.clips[2 * each.KindIndex] &&
                each.GetSwimmer().State == 1)
                ++shown;
        }
        Debug.LogMessage("GameProbe: " + (fish.Count >= 8 ? "fish swim in" : "only " + fish.Count + " fish"));
        Debug.LogMessage("GameProbe: " + (matching == fish.Count ? "every fish is of its catalogue row" : matching + " of " + fish.Count + " fish match their row"));
        Debug.LogMessage("GameProbe: " + (bodies == fish.Count ? "every fish swims with its pooled body" : bodies + " of " + fish.Count + " fish have a body"));
        // The bodies' atlas and clip library are assets that only the prefabs' script fields keep
        // through the play level's load.
        Debug.LogMessage("GameProbe: " + (shown == fish.Count ? "every body plays its swim clip" : shown + " of " + fish.Count + " bodies play their swim clip"));
        if (fish.Count > 0)
            fish[0].Die(null, null, 0);
        Debug.LogMessage("GameProbe: done");
    }
}
