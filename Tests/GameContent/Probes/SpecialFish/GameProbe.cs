using System.Collections.Generic;
using VortaEngine;

// The play level's growing and combo fish, sent by the generator's unique-fish loop (its other
// unique entries weighed 0 here): the glutton eats the design's edible kinds and starts at the
// running odds; a minnow put at its mouth is eaten, leaving play without a death, and the glutton
// grows by its odds; a kill of the glutton pays the bet times its grown odds and starts the
// running odds again. The combo fish carries one part of the design's candidates at each anchor,
// none twice, its odds their sum; its kill pays the bet times the rewards of every fish it takes
// and shows the parts' death pictures at the anchors for its death time.
public class GameProbe : MonoBehaviour
{
    const int Bet = 10;
    const int GiveUp = 9000;
    FishGenerator generator;
    Fish minnowPrefab;
    Fish glutton, combo, prey;
    int frames, fedAt = -1, comboKilledAt = -1, before;
    bool gluttonDone, comboDone, finished;
    readonly List<Fish> died = new List<Fish>();
    // By fish id: a destroyed fish compares equal to every other destroyed one.
    readonly HashSet<int> removed = new HashSet<int>(), diedIds = new HashSet<int>();
    readonly List<int> paid = new List<int>();
    FishGameManager.FishDeathHandler onDied;
    FishGameManager.FishHandler onRemoved;
    FishGameManager.FishKilledHandler onKilled;
    GameObject comboDeath;
    float comboDeathTime;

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
        minnowPrefab = kinds[0];
        onDied = (player, bullet, fish) =>
        {
            died.Add(fish);
            diedIds.Add(fish.Id);
        };
        onRemoved = fish => removed.Add(fish.Id);
        onKilled = (player, total, fish, bullet) => paid.Add(total);
        FishGameManager.FishDied += onDied;
        FishGameManager.FishRemoved += onRemoved;
        FishGameManager.FishKilled += onKilled;
        ReportWiring(kinds);
        // Only the growing and the combo fish are drawn, from a fresh queue.
        foreach (FishGenerator.FishGenerateData entry in generator.specialEntries)
            if (MouthOf(entry.prefab) == null && entry.prefab.GetComponent(typeof(ComboFish)) == null)
                entry.Weight = 0;
        generator.RecomputeWeights();
    }

    void OnDestroy()
    {
        FishGameManager.FishDied -= onDied;
        FishGameManager.FishRemoved -= onRemoved;
        FishGameManager.FishKilled -= onKilled;
    }

    // The growing fish sits on a child of its fish; a prefab's children count inactive or not.
    static GrowingFish MouthOf(Fish fish)
    {
        Component[] found = fish.GetComponentsInChildren(typeof(GrowingFish), true);
        return found.Length > 0 ? (GrowingFish)found[0] : null;
    }

    static string Capitalised(string name)
    {
        return name.Substring(0, 1).ToUpper() + name.Substring(1);
    }

    void ReportWiring(Fish[] kinds)
    {
        Fish gluttonPrefab = null, comboPrefab = null;
        foreach (Fish kind in kinds)
        {
            if (MouthOf(kind) != null)
                gluttonPrefab = kind;
            if (kind.GetComponent(typeof(ComboFish)) != null)
                comboPrefab = kind;
        }
        if (gluttonPrefab == null || comboPrefab == null)
        {
            Debug.LogMessage("GameProbe: the catalogue lacks the growing or the combo fish");
            return;
        }
        var eats = new List<string>();
        foreach (Fish edible in MouthOf(gluttonPrefab).ediblePrefabs)
            eats.Add(edible.name);
        var design = new List<string>();
        foreach (string kind in GameDesignData.SpecialFish.edibleKinds)
            design.Add(Capitalised(kind));
        Debug.LogMessage("GameProbe: the " + gluttonPrefab.name + " eats " + string.Join(" ", eats.ToArray()) +
                         (string.Join(" ", eats.ToArray()) == string.Join(" ", design.ToArray()) ? ", as designed" : ", not the design's " + string.Join(" ", design.ToArray())));
        var comboFish = (ComboFish)comboPrefab.GetComponent(typeof(ComboFish));
        var parts = new List<string>();
        foreach (ComboPart part in comboFish.candidates)
            parts.Add(part.partFish.name);
        design.Clear();
        foreach (string kind in GameDesignData.SpecialFish.comboCandidates)
            design.Add(Capitalised(kind));
        bool designed = string.Join(" ", parts.ToArray()) == string.Join(" ", design.ToArray()) &&
                        comboFish.anchors.Length == GameDesignData.SpecialFish.comboAnchors;
        Debug.LogMessage("GameProbe: the " + comboPrefab.name + " carries " + comboFish.anchors.Length + " of " + string.Join(" ", parts.ToArray()) +
                         (designed ? ", as designed" : ", not the design's " + GameDesignData.SpecialFish.comboAnchors + " of " + string.Join(" ", design.ToArray())));
    }

    void Update()
    {
        if (generator == null || finished)
            return;
        ++frames;
        if (frames == 2)
        {
            generator.specialQueue.Clear();
            generator.RestartGeneration();
        }
        if (!gluttonDone)
            StepGlutton();
        if (!comboDone)
            StepCombo();
        if ((gluttonDone && comboDone) || frames >= GiveUp)
        {
            if (!gluttonDone || !comboDone)
                Debug.LogMessage("GameProbe: after " + frames + " frames the glutton is " + (gluttonDone ? "done" : "not done") +
                                 ", the combo " + (comboDone ? "done" : "not done"));
            finished = true;
            // Each fish's lines together, whichever swam in first.
            foreach (string line in gluttonLines)
                Debug.LogMessage(line);
            foreach (string line in comboLines)
                Debug.LogMessage(line);
            Debug.LogMessage("GameProbe: done");
            Application.Quit();
        }
    }

    readonly List<string> gluttonLines = new List<string>(), comboLines = new List<string>();

    static void Say(List<string> lines, string line)
    {
        lines.Add(line);
    }

    Fish LiveOf(bool growing)
    {
        foreach (Fish each in Object.FindObjectsOfTypeGeneric<Fish>())
            if (each.Alive && each.transform.parent == generator.transform &&
                (growing ? MouthOf(each) != null : each.GetComponent(typeof(ComboFish)) != null))
                return each;
        return null;
    }

    // A real bullet of seat 0 at the fish, with every chance made certain for this one hit.
    int Kill(Fish fish)
    {
        FishGameManager manager = FishGameManager.Instance;
        var made = new GameObject("Probe bullet");
        made.transform.position = fish.transform.position;
        var bullet = (Bullet)made.AddComponentOfType(typeof(Bullet));
        bullet.owner = manager.Players[0];
        bullet.multiplier = Bet;
        float cut = KillDecision.Cut;
        died.Clear();
        paid.Clear();
        KillDecision.Cut = -1000;
        HitProcessor.OnBulletHitFish(bullet, fish);
        KillDecision.Cut = cut;
        Object.DestroyZeroDelay(made);
        int rewards = 0;
        foreach (Fish each in died)
            rewards += each.rewardMultiple;
        int total = 0;
        foreach (int each in paid)
            total += each;
        return total == Bet * rewards ? rewards : -1;
    }

    void StepGlutton()
    {
        if (glutton == null)
        {
            glutton = LiveOf(true);
            return;
        }
        GrowingFish mouth = MouthOf(glutton);
        if (fedAt < 0)
        {
            bool running = glutton.odds == GrowingFish.CurrentOdds && mouth.oddsLabel.text == glutton.odds.ToString();
            Say(gluttonLines, "GameProbe: " + (running ? "a glutton swims in at the running odds, its label showing them"
                                                      : "a glutton swims in at odds " + glutton.odds + ", running " + GrowingFish.CurrentOdds + ", its label " + mouth.oddsLabel.text));
            before = glutton.odds;
            // A minnow at the mouth, standing still.
            prey = (Fish)Object.Instantiate(minnowPrefab);
            prey.name = minnowPrefab.name;
            prey.transform.parent = generator.transform;
            prey.transform.position = mouth.transform.position;
            prey.gameObject.SetActive(true);
            prey.GetSwimmer().speed = 0;
            fedAt = frames;
            diedIds.Clear();
            removed.Clear();
            return;
        }
        if (frames < fedAt + 10)
            return;
        bool eaten = !prey.Alive && removed.Contains(prey.Id) && !diedIds.Contains(prey.Id);
        bool grown = glutton.odds == before + minnowPrefab.odds && mouth.oddsLabel.text == glutton.odds.ToString();
        Say(gluttonLines, "GameProbe: " + (eaten && grown ? "a minnow at its mouth is eaten without a death, the glutton grows by its odds and its label with it"
                                                         : "the minnow at its mouth: alive " + prey.Alive + ", removed " + removed.Contains(prey.Id) + ", died " +
                                                           diedIds.Contains(prey.Id) + "; the glutton went from " + before + " to " + glutton.odds + ", its label " +
                                                           mouth.oddsLabel.text));
        int odds = glutton.odds;
        int rewards = Kill(glutton);
        bool reset = GrowingFish.CurrentOdds == GrowingFish.StartOdds;
        Say(gluttonLines, "GameProbe: " + (!glutton.Alive && rewards >= odds && glutton.rewardMultiple == odds && reset
                                              ? "its kill pays the bet times its grown odds (and the fish its net takes), and the running odds start again"
                                              : "its kill: alive " + glutton.Alive + ", rewards " + rewards + ", its own " + glutton.rewardMultiple + " for odds " +
                                                odds + ", the running odds " + GrowingFish.CurrentOdds));
        gluttonDone = true;
    }

    void StepCombo()
    {
        if (combo == null)
        {
            combo = LiveOf(false);
            return;
        }
        if (comboKilledAt < 0)
        {
            var parts = (ComboFish)combo.GetComponent(typeof(ComboFish));
            var kinds = new HashSet<string>();
            int sum = 0, shown = 0;
            foreach (ComboPart part in parts.partObjects)
                if (part != null && kinds.Add(part.partFish.name))
                    sum += part.partFish.odds;
            foreach (Transform anchor in parts.anchors)
                if (anchor.childCount == 1)
                    ++shown;
            bool linked = combo.partFish != null && combo.partFish.Length == kinds.Count;
            Say(comboLines, "GameProbe: a combo swims in with " + kinds.Count + " different parts, one shown at each of " + shown + " anchors" +
                             (linked ? ", its group its parts' kinds" : ", its group of " + (combo.partFish != null ? combo.partFish.Length : 0)) +
                             (combo.odds == sum ? ", its odds their sum" : ", odds " + combo.odds + " against the parts' " + sum));
            int odds = combo.odds;
            int rewards = Kill(combo);
            Say(comboLines, "GameProbe: " + (!combo.Alive && rewards >= odds ? "its kill pays the bet times its odds and those of the fish it takes"
                                                                             : "its kill: alive " + combo.Alive + ", rewards " + rewards + " for odds " + odds));
            comboDeathTime = combo.deathTime;
            comboKilledAt = frames;
            foreach (GameObject each in Object.FindObjectsOfTypeGeneric<GameObject>())
                if (each.name == GameDesignData.SpecialFish.comboDeathName)
                    comboDeath = each;
            Say(comboLines, "GameProbe: " + (comboDeath != null ? comboDeath.transform.childCount + " part death pictures show" : "no part death pictures"));
            return;
        }
        // Gone once its death time is over.
        if (frames < comboKilledAt + (int)(comboDeathTime * 60) + 30)
            return;
        Say(comboLines, "GameProbe: " + (comboDeath == null ? "they are gone after the death time" : "they still show after the death time"));
        comboDone = true;
    }
}
