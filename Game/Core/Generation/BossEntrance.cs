using System.Collections;
using VortaEngine;

// Holds a newly arrived fish of the watched kind still for a while and, while it lives, lets the
// generator keep fewer fish per field; when it goes, the limit it found is back.
public class BossEntrance : MonoBehaviour
{
    /// The game manager's, taken at start.
    public FishGenerator generator;
    /// The held fish's.
    public Swimmer swimmer;
    /// Its kind is watched.
    public Fish fishPrefab;
    /// Seconds the fish stands still.
    public float holdTime = 5.0F;
    /// Fish per field while the watched fish is present.
    public int limitPerField = 10;
    public float savedSpeed;
    public bool activeFlag;
    public int savedLimit;

    const int kRunning = 1;
    bool joined;

    void Start()
    {
        FishGameManager manager = FishGameManager.Instance;
        generator = manager != null ? manager.Generator : null;
        if (fishPrefab == null)
            Debug.LogErrorMessage(name + ": a boss entrance without a fish prefab watches nothing.");
        FishGameManager.FishSpawned += OnFishSpawned;
        FishGameManager.FishRemoved += OnFishRemoved;
        joined = true;
    }

    // The events are class-wide and outlive the scene.
    void OnDestroy()
    {
        if (!joined)
            return;
        FishGameManager.FishSpawned -= OnFishSpawned;
        FishGameManager.FishRemoved -= OnFishRemoved;
        joined = false;
    }

    bool Watched(Fish fish)
    {
        return fish != null && fishPrefab != null && fish.KindIndex == fishPrefab.KindIndex;
    }

    public void OnFishSpawned(Fish fish)
    {
        if (!Watched(fish) || FishGameManager.GameState != kRunning || activeFlag || generator == null)
            return;
        swimmer = fish.GetSwimmer();
        if (swimmer == null)
            return;
        savedSpeed = swimmer.speed;
        StartCoroutineByName("Run");
    }

    public void OnFishRemoved(Fish fish)
    {
        if (!Watched(fish) || !activeFlag)
            return;
        if (generator != null)
            generator.maxFish = savedLimit;
        activeFlag = false;
    }

    IEnumerator Run()
    {
        swimmer.speed = 0;
        savedLimit = generator.maxFish;
        FishGameManager manager = FishGameManager.Instance;
        int fields = manager != null ? manager.FieldCount : 1;
        generator.maxFish = limitPerField * fields;
        activeFlag = true;
        yield return new WaitForSeconds(holdTime);
        if (swimmer != null)
            swimmer.speed = savedSpeed;
    }
}
