using System.Collections;
using VortaEngine;

// The sea-floor picture behind the fish: one prefab repeated once per screen, hung under the
// main camera far behind everything else. It switches at once, or with a wave that sweeps across
// the table revealing the new picture, clears the fish and fades out; the game manager's scene
// change is that sweep.
public class SceneBackground : MonoBehaviour
{
    /// The available pictures.
    public GameObject[] backgrounds;
    /// Created once, with the first background, when set.
    public GameObject overlayPrefab;
    /// Set in the scene; not read here.
    public GameObject sceneReference;
    /// Enabled only during a transition; the new picture hangs under it while the wave passes.
    public Behaviour revealMask;
    /// The wave that sweeps across the screen.
    public Transform wavePrefab;
    /// The current background object; null before the first change.
    public GameObject current;
    public GameObject overlay;
    /// A set-up-done event picks a random picture while set.
    public bool changeOnEvent = true;
    /// Seconds the wave takes to cross: the scene change's time.
    public float duration = 3.0F;
    /// Index of the current picture.
    public int index;

    FishGameManager.NoArgumentHandler setupDoneHandler;

    void Awake()
    {
        setupDoneHandler = OnChangeEvent;
        FishGameManager.SetupDone += setupDoneHandler;
    }

    void OnDestroy()
    {
        FishGameManager.SetupDone -= setupDoneHandler;
    }

    public void OnChangeEvent()
    {
        if (changeOnEvent)
            Change(-1);
    }

    public GameObject Current
    {
        get { return current; }
    }

    static Transform MainCamera()
    {
        Camera main = Camera.main;
        return main != null ? main.transform : null;
    }

    // Hangs the picture under the main camera, at the background's depth in the world.
    static void HangBehind(GameObject picture, Vector3 position)
    {
        Transform camera = MainCamera();
        if (camera != null)
            picture.transform.parent = camera;
        picture.transform.position = position;
    }

    /// Replaces the background by picture i (mod the count), a random one when i is negative.
    public void Change(int i)
    {
        if (backgrounds == null || backgrounds.Length == 0)
            return;
        int count = backgrounds.Length;
        index = i < 0 ? VortaEngine.Random.Range(0, count) : i % count;
        if (current != null)
            VortaEngine.Object.DestroyZeroDelay(current);
        current = BuildBackground(backgrounds[index]);
        HangBehind(current, new Vector3(0, 0, GameConstants.Depth950));
        if (overlay == null && overlayPrefab != null)
            overlay = VortaEngine.Object.Instantiate(overlayPrefab) as GameObject;
    }

    /// One instance of the prefab per screen, each centred on its screen, under a new object.
    public GameObject BuildBackground(GameObject prefab)
    {
        var built = new GameObject(GameDesignData.Background.objectName);
        FishGameManager manager = FishGameManager.Instance;
        Rect w = manager != null ? manager.FishArea : GameConstants.ScreenRect;
        int n = manager != null ? manager.FieldCount : 1;
        for (int i = 0; i < n && prefab != null; ++i)
        {
            var picture = VortaEngine.Object.Instantiate(prefab) as GameObject;
            if (picture == null)
                continue;
            picture.transform.parent = built.transform;
            picture.transform.localPosition = new Vector3(w.x + w.width / 2 * (1.0F / n + i), 0, 0);
        }
        return built;
    }

    /// Starts the scene change: the wave sweeping across the table.
    public void StartTransition()
    {
        StartCoroutineByName(nameof(SweepTransition));
    }

    static GameSoundPlayer Sound()
    {
        FishGameManager manager = FishGameManager.Instance;
        return manager != null ? manager.Sound : null;
    }

    // Plays the wave clip, shows the mask and builds the next picture under it; the old picture.
    GameObject BeginSweep(int next, Vector3 localUnderMask)
    {
        GameSoundPlayer sound = Sound();
        if (sound != null && sound.waveClip != null)
            sound.PlayOneShot(sound.waveClip);
        if (revealMask != null)
            revealMask.enabled = true;
        GameObject old = current;
        index = next;
        current = BuildBackground(backgrounds[index]);
        if (revealMask != null)
            current.transform.parent = revealMask.transform;
        current.transform.localPosition = localUnderMask;
        return old;
    }

    Transform NewWave()
    {
        if (wavePrefab == null)
            return null;
        var wave = VortaEngine.Object.Instantiate(wavePrefab) as Transform;
        if (wave != null)
            wave.parent = transform;
        return wave;
    }

    static void ClearFish()
    {
        FishGameManager manager = FishGameManager.Instance;
        if (manager != null && manager.Generator != null)
            manager.Generator.ClearAllFish();
    }

    // Fades the waves' sprites out over a second.
    static IEnumerator FadeWaves(Transform[] waves)
    {
        var sprites = new qirnBaseSprite[waves.Length];
        var colours = new Color[waves.Length];
        for (int i = 0; i < waves.Length; ++i)
        {
            sprites[i] = waves[i] != null ? waves[i].GetComponent(typeof(qirnBaseSprite)) as qirnBaseSprite : null;
            colours[i] = sprites[i] != null ? sprites[i].color : Color.white;
        }
        for (float elapsed = 0; elapsed < 1; elapsed += Time.deltaTime)
        {
            for (int i = 0; i < sprites.Length; ++i)
            {
                if (sprites[i] == null)
                    continue;
                colours[i].a = 1 - elapsed / 1;
                sprites[i].color = colours[i];
            }
            yield return null;
        }
    }

    void EndSweep(GameObject old, Transform[] waves)
    {
        if (revealMask != null)
            revealMask.enabled = false;
        foreach (Transform wave in waves)
            if (wave != null)
                VortaEngine.Object.DestroyZeroDelay(wave.gameObject);
        if (old != null)
            VortaEngine.Object.DestroyZeroDelay(old);
    }

    /// The world-space sweep: a wave per screen crosses the table in `duration` seconds.
    public IEnumerator SweepTransition()
    {
        if (current == null || backgrounds == null || backgrounds.Length == 0)
            yield break;
        FishGameManager manager = FishGameManager.Instance;
        Rect w = manager != null ? manager.FishArea : GameConstants.ScreenRect;
        int n = manager != null ? manager.FieldCount : 1;
        GameObject old = BeginSweep(index % backgrounds.Length, new Vector3(0, 0, GameConstants.Depth950));
        Transform[] waves = new Transform[n > 1 ? 2 : 1];
        waves[0] = NewWave();
        if (waves[0] != null)
            waves[0].position = new Vector3(w.x + w.width, 0, GameConstants.Depth590);
        if (n > 1)
        {
            waves[1] = NewWave();
            if (waves[1] != null)
            {
                waves[1].position = new Vector3(w.x, 0, GameConstants.Depth590);
                waves[1].worldAxisX = new Vector3(1, 0, 0);
            }
        }
        float factor = n > 1 ? 0.5F : 1.0F;
        float extra = n == 1 ? 0.84F : 0;
        float speed = duration > 0 ? (w.width + extra) * factor / duration : 0;
        for (float elapsed = 0; elapsed < duration; elapsed += Time.deltaTime)
        {
            foreach (Transform wave in waves)
                if (wave != null)
                    wave.position += wave.worldAxisX * (speed * Time.deltaTime);
            yield return null;
        }
        ClearFish();
        yield return StartCoroutineFromEnumerator(FadeWaves(waves));
        HangBehind(current, new Vector3(0, 0, GameConstants.Depth950));
        EndSweep(old, waves);
    }

    /// The camera-local sweep: one wave crosses the camera's view to the next picture.
    public IEnumerator SweepTransitionLocal()
    {
        if (current == null || backgrounds == null || backgrounds.Length == 0)
            yield break;
        GameObject old = BeginSweep((index + 1) % backgrounds.Length, new Vector3(0, 0, 10));
        Transform camera = MainCamera();
        Transform wave = NewWave();
        if (wave != null)
        {
            if (camera != null)
                wave.parent = camera;
            wave.localPosition = new Vector3(2.3F, 0, 2.5F);
        }
        float speed = duration > 0 ? (-2.5F - 2.3F) / duration : 0;
        while (wave != null && wave.localPosition.x >= -2.5F && speed < 0)
        {
            Vector3 p = wave.localPosition;
            p.x += speed * Time.deltaTime;
            wave.localPosition = p;
            yield return null;
        }
        ClearFish();
        Transform[] waves = { wave };
        yield return StartCoroutineFromEnumerator(FadeWaves(waves));
        if (camera != null)
            current.transform.parent = camera;
        current.transform.localPosition = new Vector3(0, 0, 9.99F);
        EndSweep(old, waves);
    }
}
