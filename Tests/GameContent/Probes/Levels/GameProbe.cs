using VortaEngine;

// Reports what the levels hold once loaded: the play field's cameras and the design holder's
// switch in level 0, then loads level 1 and reports again there.
public class GameProbe : MonoBehaviour
{
    int frames;

    void Start()
    {
        Debug.LogMessage("GameProbe: level " + Application.loadedLevel + " " + Application.loadedLevelName);
        GameObject main = GameObject.Find("Main Camera");
        Camera camera = main == null ? null : main.GetComponent(typeof(Camera)) as Camera;
        qirnScreenCamera screen = main == null ? null : main.GetComponent(typeof(qirnScreenCamera)) as qirnScreenCamera;
        if (camera != null && screen != null)
            Debug.LogMessage("GameProbe: main camera " + (camera.orthographic ? "orthographic " : "perspective ") +
                             camera.orthographicSize + " screen " + screen.nativeWidth + "x" + screen.nativeHeight);
        GameObject ui = GameObject.Find("UI Camera");
        qirnUICamera uiCamera = ui == null ? null : ui.GetComponent(typeof(qirnUICamera)) as qirnUICamera;
        if (Application.loadedLevel == 0 && uiCamera != null)
        {
            Debug.LogMessage("GameProbe: ui camera ray mask " + uiCamera.rayMask);
            int through = uiCamera.FilteredMask;
            Debug.LogMessage("GameProbe: ui rays hit fish " + ((through & (1 << GameDesignData.Layers.fish)) != 0) + " bullets " +
                             ((through & (1 << GameDesignData.Layers.bullet)) != 0) + " ui " +
                             ((through & (1 << GameDesignData.Layers.ui)) != 0));
        }
        if (Application.loadedLevel == 1)
            PlaceCatalogueFish();
        if (Application.loadedLevel == 0)
        {
            Debug.LogMessage("GameProbe: devSettings " + GameDesignData.devSettings);
            ReportLayers();
            ReportFrontEnd();
        }
    }

    // One fish of each catalogue prefab, in a row across the field's middle, for the hit test's
    // cast.
    readonly System.Collections.Generic.List<GameObject> placed = new System.Collections.Generic.List<GameObject>();

    void PlaceCatalogueFish()
    {
        FishCatalogue catalogue = Object.FindFirstObjectOfType(typeof(FishCatalogue)) as FishCatalogue;
        if (catalogue == null || catalogue.prefabs == null)
            return;
        for (int i = 0; i < catalogue.prefabs.Length; ++i)
        {
            GameObject fish = (GameObject)Object.Instantiate(catalogue.prefabs[i]);
            fish.transform.position = new Vector3(-600 + 1200F * i / catalogue.prefabs.Length, 0, 0);
            placed.Add(fish);
        }
    }

    // The hit test's cast: a sphere from z -3000 along +z through each placed fish finds its root
    // collider, and the root carries the Fish.
    string CastsFindFishRoots()
    {
        int found = 0;
        foreach (GameObject fish in placed)
        {
            if (fish == null)
                continue;
            Vector3 at = fish.transform.position;
            foreach (RaycastHit hit in Physics.SphereCastAllInfinite(new Vector3(at.x, at.y, -3000), 1, new Vector3(0, 0, 1)))
                if (hit.collider != null && hit.collider.gameObject == fish && fish.GetComponent(typeof(Fish)) != null)
                {
                    ++found;
                    break;
                }
        }
        return found + " of " + placed.Count;
    }

    bool done;

    static bool SetUp()
    {
        return FishGameManager.Instance != null && FishGameManager.GameState == 1 && FishGameManager.Instance.Players != null;
    }

    // What the set-up made of the content: the manager's store and cabinet driver, a player at
    // each seat spawner holding the gun of level 0, and the background, one picture per field,
    // under the main camera at depth 950.
    static void ReportPlayField()
    {
        FishGameManager manager = FishGameManager.Instance;
        if (!SetUp())
        {
            Debug.LogMessage("GameProbe: the manager was not set up");
            return;
        }
        Debug.LogMessage("GameProbe: manager with store " + (manager.GetComponent(typeof(GameDataStore)) != null) + " driver " +
                         (manager.GetComponent(typeof(DaskUsbHid_DazuRido)) != null));
        int spawners = 0, seated = 0, armed = 0;
        foreach (VortaEngine.Object found in Object.FindObjectsOfType(typeof(SeatSpawner)))
        {
            var spawner = (SeatSpawner)found;
            ++spawners;
            int seat = spawner.seatIndex;
            Player player = seat >= 0 && seat < manager.Players.Length ? manager.Players[seat] : null;
            if (player == null || (player.transform.position - spawner.transform.position).magnitude > 0.001F)
                continue;
            ++seated;
            if (player.gun != null && player.gun.Level == 0 && player.gun.transform.parent == player.transform)
                ++armed;
        }
        Debug.LogMessage("GameProbe: " + spawners + " seat spawners for " + GameDesignData.DataStore.playerCountByLayout[7] +
                         " seats, " + seated + " players at theirs, " + armed + " holding gun 0");
        var background = Object.FindFirstObjectOfType(typeof(SceneBackground)) as SceneBackground;
        GameObject main = GameObject.Find("Main Camera");
        GameObject shown = background == null ? null : background.current;
        bool hung = shown != null && main != null && shown.transform.parent == main.transform &&
                    Mathf.Abs(shown.transform.position.z - 950) < 0.001F;
        Debug.LogMessage("GameProbe: background under the main camera at z 950 " + hung + ", " +
                         (shown == null ? 0 : shown.transform.childCount) + " pictures for " + manager.FieldCount + " fields");
    }

    // The content's resource paths (its atlases, clip libraries and bitmap fonts) that load.
    static readonly string[] kResourcePaths = {
        "atlases/fish", "atlases/guns", "atlases/effects", "atlases/panels", "atlases/backgrounds",
        "clips/fish", "clips/guns", "clips/effects", "fonts/digits", "fonts/text", "fonts/title"};

    static string ResourcesLoading()
    {
        var missing = new System.Collections.Generic.List<string>();
        foreach (string path in kResourcePaths)
            if (Resources.Load(path, typeof(VortaEngine.Object)) == null)
                missing.Add(path);
        return (kResourcePaths.Length - missing.Count) + " of " + kResourcePaths.Length + " load" +
               (missing.Count == 0 ? "" : ", not " + string.Join(" ", missing.ToArray()));
    }

    // The two objects the host's messages go to, active with their behaviours, and the buttons
    // the menu panel finds by name in its two prefabs.
    static void ReportFrontEnd()
    {
        GameObject module = GameObject.Find("Module_MainStart");
        MainMenuPanel panel = module == null ? null : module.GetComponent(typeof(MainMenuPanel)) as MainMenuPanel;
        GameObject sdk = GameObject.Find("SDKCallBackGameObject");
        Debug.LogMessage("GameProbe: front end Module_MainStart " + (module != null && module.activeInHierarchy) + " " +
                         (panel != null) + " SDKCallBackGameObject " +
                         (sdk != null && sdk.activeInHierarchy && sdk.GetComponent(typeof(SdkCallbackReceiver)) != null));
        if (panel == null)
            return;
        Debug.LogMessage("GameProbe: menu buttons" +
                         Buttons(panel.menuPrefab, GameDesignData.MainMenu.MenuButtons.login,
                                 GameDesignData.MainMenu.MenuButtons.help, GameDesignData.MainMenu.MenuButtons.achievements,
                                 GameDesignData.MainMenu.MenuButtons.ranking) +
                         " exit buttons" +
                         Buttons(panel.exitPrefab, GameDesignData.MainMenu.ExitButtons.quit,
                                 GameDesignData.MainMenu.ExitButtons.cancel));
    }

    // The names among these whose child of a copy of the prefab carries a UI item.
    static string Buttons(GameObject prefab, params string[] names)
    {
        if (prefab == null)
            return " (no prefab)";
        GameObject copy = (GameObject)Object.Instantiate(prefab);
        string found = "";
        foreach (string name in names)
        {
            Transform child = copy.transform.Find(name);
            if (child != null && child.GetComponent(typeof(qirnUIItem)) != null)
                found += " " + name;
        }
        Object.DestroyZeroDelay(copy);
        return found;
    }

    // The layer names at the design file's numbers, and which pairs physics keeps apart; an axis
    // the input manager lacks would print an error line.
    static void ReportLayers()
    {
        int fish = GameDesignData.Layers.fish, bullet = GameDesignData.Layers.bullet;
        int ui = GameDesignData.Layers.ui, hunter = GameDesignData.Layers.hunter;
        Debug.LogMessage("GameProbe: layers " + LayerMask.LayerToName(fish) + " " + LayerMask.LayerToName(bullet) + " " +
                         LayerMask.LayerToName(ui) + " " + LayerMask.LayerToName(hunter));
        int[,] pairs = {{fish, fish}, {fish, bullet}, {bullet, fish}, {bullet, bullet}, {bullet, hunter},
                        {hunter, bullet}, {hunter, fish}, {hunter, hunter}, {bullet, ui}, {bullet, 0}, {fish, ui}};
        string ignored = "";
        for (int i = 0; i < pairs.GetLength(0); ++i)
            ignored += " " + pairs[i, 0] + "-" + pairs[i, 1] + " " +
                       Physics.GetIgnoreLayerCollision(pairs[i, 0], pairs[i, 1]);
        Debug.LogMessage("GameProbe: ignore" + ignored);
        Debug.LogMessage("GameProbe: scroll wheel " + Input.GetAxis("Mouse ScrollWheel"));
        // Two bullet triggers and two fish colliders brought together: each bullet enters each fish.
        ProbeTriggers.Place("bulletA", bullet, true);
        ProbeTriggers.Place("bulletB", bullet, true);
        ProbeTriggers.Place("fishA", fish, false);
        ProbeTriggers.Place("fishB", fish, false);
    }

    // The session manager's level-up effect, made from its prefab by two level-ups in a row.
    SessionManager session;
    GameObject firstEffect, secondEffect;
    float secondAt = -1F;
    bool seenBeforeItsEnd;

    // Levels up once, then again 30 frames later: each shows the new level in the effect's label
    // and the top bar's, the second takes the first's place, and it goes 2 s after it came.
    // Returns true once the second effect has gone or the wait gave up.
    bool PlayLevelUps()
    {
        if (frames == 10)
        {
            session = Object.FindFirstObjectOfType(typeof(SessionManager)) as SessionManager;
            if (session == null || PlayerProfile.Level == null)
            {
                Debug.LogMessage("GameProbe: no session manager with a profile");
                return true;
            }
            Debug.LogMessage("GameProbe: level-up effect" + Labels(session.levelUpEffectPrefab, GameDesignData.Session.levelEffectLabelChild));
            PlayerProfile.Level.SetNow(1);
            session.LevelUp();
            firstEffect = session.levelUpEffect;
        }
        else if (frames == 11)
            Debug.LogMessage("GameProbe: level up to " + PlayerProfile.Level.Value + ": " + Shown(firstEffect));
        else if (frames == 40)
        {
            session.LevelUp();
            secondEffect = session.levelUpEffect;
            secondAt = Time.time;
        }
        else if (frames == 41)
            Debug.LogMessage("GameProbe: level up to " + PlayerProfile.Level.Value + ": " + Shown(secondEffect) +
                             ", the first gone " + (firstEffect == null));
        else if (secondAt >= 0 && Time.time - secondAt > 1.9F && Time.time - secondAt < 1.95F)
            seenBeforeItsEnd = secondEffect != null;
        else if (secondAt >= 0 && Time.time - secondAt > 2.1F)
        {
            Debug.LogMessage("GameProbe: the level-up effect stays 2 s " + seenBeforeItsEnd + " and goes " + (secondEffect == null));
            return true;
        }
        return frames > 400;
    }

    // Whether the effect is shown on the UI layer, and the level its label and the top bar's show.
    string Shown(GameObject effect)
    {
        if (effect == null)
            return "no effect";
        Transform child = effect.transform.Find(GameDesignData.Session.levelEffectLabelChild);
        var label = child == null ? null : child.GetComponent(typeof(qirnLabelMesh)) as qirnLabelMesh;
        var renderer = child == null ? null : child.GetComponent(typeof(Renderer)) as Renderer;
        var top = session.levelLabel == null ? null : session.levelLabel.GetComponent(typeof(qirnLabelMesh)) as qirnLabelMesh;
        return "effect active " + effect.activeInHierarchy + " on the UI layer " + (child != null && child.gameObject.layer == GameDesignData.Layers.ui) +
               " drawn " + (renderer != null && renderer.enabled) + ", label " + (label == null ? "none" : label.text) +
               ", top bar " + (top == null ? "none" : top.text);
    }

    // The names among these whose child of a copy of the prefab carries a label.
    static string Labels(GameObject prefab, params string[] names)
    {
        if (prefab == null)
            return " (no prefab)";
        GameObject copy = (GameObject)Object.Instantiate(prefab);
        string found = "";
        foreach (string name in names)
        {
            Transform child = copy.transform.Find(name);
            if (child != null && child.GetComponent(typeof(qirnLabelMesh)) != null)
                found += " " + name;
        }
        Object.DestroyZeroDelay(copy);
        return found;
    }

    void Update()
    {
        if (Application.loadedLevel == 0 && frames == 1)
            ProbeTriggers.Gather();
        // Level 0 waits for a few fixed steps to have run for its trigger probes, then plays the
        // level-ups; level 1 waits for its start-up routine to have set the manager up (a frame
        // after its start), or gives up.
        ++frames;
        if (Application.loadedLevel == 0 && frames == 10)
            Debug.LogMessage("GameProbe: triggers " + ProbeTriggers.Report());
        if (Application.loadedLevel == 0 ? frames < 10 || !PlayLevelUps() : frames < 3 || (!SetUp() && frames < 25))
            return;
        if (Application.loadedLevel == 0)
        {
            Application.LoadLevel(1);
        }
        else if (!done)
        {
            done = true;
            Debug.LogMessage("GameProbe: sphere casts find the roots of " + CastsFindFishRoots() + " catalogue fish");
            ReportPlayField();
            Debug.LogMessage("GameProbe: resources " + ResourcesLoading());
            Debug.LogMessage("GameProbe: done");
            Application.Quit();
        }
    }
}
