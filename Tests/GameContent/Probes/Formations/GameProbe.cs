using System.Collections;
using System.Collections.Generic;
using VortaEngine;

// On the play level: the level's formation picker, in turn mode, plays each of its ten prefabs
// and the first again; each releases fish and finishes once, leaving an empty sea. Then the
// manager's own play cycle, with a short scene, runs three full cycles, each playing a formation
// of the picker's.
public class GameProbe : MonoBehaviour
{
    // Longer than any formation's lifetime; the child layout has none and ends when its groups
    // have crossed.
    const float FinishWithin = 120;
    const float ShortScene = 2;

    int frames;
    bool started;
    int spawned;

    void Update()
    {
        ++frames;
        if (Application.loadedLevel == 0)
        {
            if (frames == 2)
                Application.LoadLevel(1);
            return;
        }
        FishGameManager manager = FishGameManager.Instance;
        if (!started && manager != null && FishGameManager.GameState == 1 && manager.Players != null)
        {
            started = true;
            // The shows are checked by their objects, not their picture: the cameras stay off,
            // which makes a frame several times cheaper.
            foreach (Camera camera in Camera.allCameras)
                camera.enabled = false;
            FishGameManager.FishSpawned += fish => ++spawned;
            StartCoroutineFromEnumerator(Run(manager));
        }
    }

    IEnumerator Run(FishGameManager manager)
    {
        FormationPicker picker = manager.Formations;
        if (picker == null || picker.formationPrefabs == null)
        {
            Debug.LogMessage("GameProbe: the manager has no formation picker");
            yield break;
        }
        Debug.LogMessage("GameProbe: the picker holds " + picker.formationPrefabs.Length + " formations");
        yield return StartCoroutineFromEnumerator(EachInTurn(manager, picker));
        yield return StartCoroutineFromEnumerator(ThreeCycles(manager, picker));
        Debug.LogMessage("GameProbe: done");
        Application.Quit();
    }

    // The manager's cycle waits in its scene meanwhile, its generator stopped and the sea cleared.
    IEnumerator EachInTurn(FishGameManager manager, FormationPicker picker)
    {
        manager.SceneDuration = 100000;
        manager.Generator.StopGeneration();
        manager.Generator.ClearAllFish();
        yield return null;
        bool random = picker.random;
        picker.random = false;
        picker.nextIndex = 0;
        var order = new List<string>();
        int count = picker.formationPrefabs.Length;
        for (int k = 0; k <= count; ++k)
        {
            int index = picker.nextIndex;
            int before = spawned;
            Formation played = picker.PlayNext();
            if (played == null)
            {
                Debug.LogMessage("GameProbe: formation " + index + " was not played");
                continue;
            }
            order.Add(index.ToString());
            string kind = played.GetType().Name;
            int told = 0;
            played.Finished += () => ++told;
            float start = Time.time;
            int most = 0;
            while (told == 0 && Time.time - start < FinishWithin)
            {
                most = System.Math.Max(most, manager.FishCount);
                yield return null;
            }
            float took = Time.time - start;
            // A second finish would come from the other end of the show in a later frame.
            for (int f = 0; f < 30; ++f)
                yield return null;
            bool expected = kind == GameDesignData.Formations.classes[index];
            bool released = spawned > before && most > 0;
            bool cleared = played == null && manager.FishCount == 0;
            if (expected && released && told == 1 && cleared)
                Debug.LogMessage("GameProbe: formation " + index + " " + kind + " released fish and finished once");
            else
                Debug.LogMessage("GameProbe: formation " + index + " " + kind + ": class as designed " + expected + ", fish " +
                                 (spawned - before) + " (at most " + most + " in play), finished " + told + " times after " + took +
                                 " s, gone " + (played == null) + ", fish left " + manager.FishCount);
        }
        Debug.LogMessage("GameProbe: turn order " + string.Join(" ", order.ToArray()));
        picker.random = random;
    }

    IEnumerator ThreeCycles(FishGameManager manager, FormationPicker picker)
    {
        var steps = new List<string>();
        FishGameManager.SceneChangeBegan += () => steps.Add("began");
        FishGameManager.SceneChangeShown += () => steps.Add("shown");
        int left = -1;
        FishGameManager.SceneChangeFinished += () => { steps.Add("finished"); left = manager.FishCount; };
        manager.SceneDuration = ShortScene;
        for (int cycle = 1; cycle <= 3; ++cycle)
        {
            float start = Time.time;
            while (!steps.Contains("shown") && Time.time - start < 60)
                yield return null;
            yield return null;
            Formation playing = (Formation)picker.transform.GetComponentInChildren(typeof(Formation));
            string kind = playing != null ? playing.GetType().Name : "none";
            while (!steps.Contains("finished") && Time.time - start < 60 + FinishWithin)
                yield return null;
            // The cycle goes on into its next scene.
            yield return null;
            bool gone = picker.transform.GetComponentInChildren(typeof(Formation)) == null;
            string seen = string.Join(" ", steps.ToArray());
            steps.Clear();
            if (seen == "began shown finished" && kind != "none" && gone && left == 0 && FishGameManager.GameState == 1)
                Debug.LogMessage("GameProbe: cycle " + cycle + " began, showed a formation, finished and plays again");
            else
                Debug.LogMessage("GameProbe: cycle " + cycle + ": " + seen + ", formation " + kind + ", gone " + gone +
                                 ", fish at the end " + left + ", state " + FishGameManager.GameState);
        }
    }
}
