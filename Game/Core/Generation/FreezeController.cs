using System.Collections.Generic;
using VortaEngine;

// Holds the sea still through a freeze: at its start the generator stops (while a scene plays),
// every live fish and school leader stops swimming and the fishes' free-motion behaviours pause;
// at its end all of it goes on. It keeps no freeze state of its own.
public class FreezeController : MonoBehaviour
{
    /// Fetched at start.
    public FishGameManager manager;
    bool joined;

    const int kRunning = 1;

    void Start()
    {
        FishGameManager.FreezeBegan += OnFreezeBegan;
        FishGameManager.FreezeEnded += OnFreezeEnded;
        joined = true;
        manager = FishGameManager.Instance;
    }

    // The events are class-wide and outlive the scene.
    void OnDestroy()
    {
        if (!joined)
            return;
        FishGameManager.FreezeBegan -= OnFreezeBegan;
        FishGameManager.FreezeEnded -= OnFreezeEnded;
        joined = false;
    }

    public void OnFreezeBegan()
    {
        Walk(true);
    }

    public void OnFreezeEnded()
    {
        Walk(false);
    }

    void Walk(bool freeze)
    {
        FishGenerator generator = manager != null ? manager.Generator : null;
        if (generator == null)
        {
            Debug.LogWarningMessage(name + ": the game manager has no fish generator; the freeze holds nothing.");
            return;
        }
        if (FishGameManager.GameState == kRunning)
        {
            if (freeze)
                generator.StopGeneration();
            else
                generator.RestartGeneration();
        }
        if (generator.liveByKind != null)
            foreach (Fish prefab in generator.GetFishPrefabs())
            {
                if (prefab == null || prefab.KindIndex < 0 || prefab.KindIndex >= FishGenerator.KindSlots)
                    continue;
                Dictionary<int, Fish> live = generator.liveByKind[prefab.KindIndex];
                if (live != null)
                    foreach (Fish fish in live.Values)
                        if (fish != null && fish.Alive)
                            Hold(fish, freeze);
            }
        if (generator.schoolLeaders != null)
            foreach (Swimmer leader in generator.schoolLeaders.Values)
                if (leader != null)
                    Swim(leader, !freeze);
    }

    static void Hold(Fish fish, bool freeze)
    {
        var motion = fish.GetComponentByTypeName(GameDesignData.Generation.freeMotionTypeName) as IPausableMotion;
        if (motion != null)
        {
            if (freeze)
                motion.Pause();
            else
                motion.Resume();
        }
        Swimmer swimmer = fish.GetSwimmer();
        if (swimmer != null)
            Swim(swimmer, !freeze);
    }

    static void Swim(Swimmer swimmer, bool on)
    {
        if (on)
            swimmer.StartSwim();
        else
            swimmer.StopSwim();
    }
}
