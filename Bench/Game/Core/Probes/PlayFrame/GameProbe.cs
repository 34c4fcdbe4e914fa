using System.Collections.Generic;
using VortaEngine;

// The play-frame benchmark's scene, made on the play level from its own prefabs once the manager
// is set up: the play cycle and the generator stop, 200 fish of the generator's entries swim
// (turned back whenever they leave the upper band), and each of the 4 seats' launchers sends 15
// pooled bullets bouncing in the lower band, which the fish never enter, so that contacts are
// tested as in play but none is made. The benchmark reads `ready`, `fish`, `bullets` and `seats`,
// calls `Capture` between frames for its reference side (`captured`, laid out below), and `Park`
// for frames without the fish or the bullets. A run of its scene built with another part of the
// class gets every frame after the scene is made through `SceneFrame`.
public partial class GameProbe : MonoBehaviour
{
    public const int FishWanted = 200;
    public const int BulletsPerSeat = 15;
    static readonly Rect FishBand = new Rect(-620, -80, 1240, 420);
    static readonly Rect BulletBand = new Rect(-660, -300, 1320, 160);
    static GameProbe instance;

    public static bool ready;
    public static int fish, bullets, seats;

    static int loadFrame;
    bool told;
    readonly List<Fish> swimming = new List<Fish>();
    readonly List<Bullet> flying = new List<Bullet>();

    void Update()
    {
        instance = this;
        if (Application.loadedLevel == 0)
        {
            if (++loadFrame == 2)
                Application.LoadLevel(1);
            return;
        }
        FishGameManager manager = FishGameManager.Instance;
        if (manager == null || FishGameManager.GameState == 0 || manager.Players == null)
            return;
        if (!ready)
            Build(manager);
        KeepFishInBand();
        if (told)
            SceneFrame();
    }

    partial void SceneFrame();

    void Build(FishGameManager manager)
    {
        ready = true;
        manager.StopCoroutine("PlayCycle");
        FishGenerator generator = manager.Generator;
        if (generator == null || generator.fishEntries == null || generator.fishEntries.Length == 0)
        {
            Debug.LogErrorMessage("GameProbe: the play level has no fish generator with fish entries");
            return;
        }
        generator.StopGeneration();
        generator.ClearAllFish();
        for (int i = 0; i < FishWanted; ++i)
        {
            Fish prefab = generator.fishEntries[i % generator.fishEntries.Length].prefab;
            if (prefab == null)
                continue;
            var made = (Fish)VortaEngine.Object.Instantiate(prefab);
            made.transform.parent = generator.transform;
            made.transform.localPosition = new Vector3(Random.Range(FishBand.x, FishBand.xMax), Random.Range(FishBand.y, FishBand.yMax),
                                                       GameConstants.Depth850 + 0.05F * i);
            Vector2 heading = Random.insideUnitCircle.normalized;
            made.transform.rotation = GameConstants.FacingRotation(new Vector3(heading.x, heading.y, 0));
            Swimmer swimmer = made.GetSwimmer();
            if (swimmer != null)
                swimmer.StartSwim();
            swimming.Add(made);
        }
        var launcher = (BulletLauncher)VortaEngine.Object.FindFirstObjectOfType(typeof(BulletLauncher));
        foreach (Player player in manager.Players)
        {
            if (player == null || player.gun == null || launcher == null)
                continue;
            ++seats;
            // The play level's spread-shot launcher has taken the seats' shots over; the frame
            // measured is of plain bullets, fired through the standard launcher for this seat.
            int seat = player.seatIndex;
            bool enabled = launcher.SeatEnabled != null && seat >= 0 && seat < launcher.SeatEnabled.Length &&
                           launcher.SeatEnabled[seat];
            if (launcher.SeatEnabled != null && seat >= 0 && seat < launcher.SeatEnabled.Length)
                launcher.SeatEnabled[seat] = true;
            for (int b = 0; b < BulletsPerSeat; ++b)
                launcher.OnFire(player, player.gun, 1);
            if (launcher.SeatEnabled != null && seat >= 0 && seat < launcher.SeatEnabled.Length)
                launcher.SeatEnabled[seat] = enabled;
        }
        foreach (VortaEngine.Object found in VortaEngine.Object.FindObjectsOfType(typeof(Bullet)))
        {
            var bullet = (Bullet)found;
            if (!bullet.gameObject.activeInHierarchy || bullet.owner == null)
                continue;
            bullet.bounceRect = BulletBand;
            Vector3 p = bullet.transform.position;
            bullet.transform.position = new Vector3(Random.Range(BulletBand.x, BulletBand.xMax), Random.Range(BulletBand.y, BulletBand.yMax), p.z);
            bullet.transform.rotation = Quaternion.AngleAxis(Random.Range(0.0F, 360.0F), Vector3.axisZ);
            flying.Add(bullet);
            ++bullets;
        }
    }

    // A fish outside the band turns toward a point of it, drawn at random.
    void KeepFishInBand()
    {
        foreach (Fish f in swimming)
        {
            if (f == null || !f.Alive || !f.gameObject.activeSelf)
                continue;
            Vector3 p = f.transform.position;
            if (FishBand.ContainsPoint(new Vector2(p.x, p.y)))
                continue;
            Vector2 back = new Vector2(Random.Range(FishBand.x, FishBand.xMax) - p.x, Random.Range(FishBand.y, FishBand.yMax) - p.y);
            f.transform.rotation = GameConstants.FacingRotation(new Vector3(back.x, back.y, 0));
        }
        FishGameManager manager = FishGameManager.Instance;
        fish = manager != null ? manager.FishCount : 0;
        if (!told && fish >= FishWanted)
        {
            told = true;
            Debug.LogMessage("GameProbe: play frame scene: " + fish + " fish, " + bullets + " bullets, " + seats + " seats");
        }
    }

    /// Deactivates the scene's fish (with their bodies) when `fishOff` is not 0 and its bullets
    /// (with their labels) when `bulletsOff` is not 0, and activates the others again. Nothing
    /// they do runs meanwhile (they move in `Update`), so each goes on as it was when it comes
    /// back; the live-fish count and the guns' in-flight counts do not change.
    public static void Park(int fishOff, int bulletsOff)
    {
        if (instance == null)
            return;
        foreach (Fish f in instance.swimming)
            if (f != null && f.Alive)
                f.gameObject.SetActive(fishOff == 0);
        foreach (Bullet b in instance.flying)
            if (b != null)
                b.gameObject.SetActive(bulletsOff == 0);
    }

    // What the last frame drew and how its objects move, for the benchmark's reference side, as
    // one array of numbers (colours 0-255, positions in world units, 2-D transforms as origin,
    // x axis, y axis):
    //   the fish band (4); the bullet band (4);
    //   fish count, per fish: transform (6), speed, hit radius, live rectangle (4), live-check timer,
    //     clip frames per second, clip time in frames, frame count, per frame 4 corners of
    //     (x, y, u, v) in its body's space;
    //   bullet count, per bullet: transform (6), speed, hit radius, bounce rectangle (4);
    //   seat count, per seat: held or rapid (0/1), bullets in flight, cap, enabled (0/1), time
    //     since the last shot, interval;
    //   camera count, per camera in depth order: world to virtual pixels (y down) as
    //     px = c0 x + c1 y + c2, py = c3 x + c4 y + c5; clears (0/1) and its colour (3); renderer
    //     count, per renderer it draws in draw order (depth far to near, then material, then
    //     renderer): mover kind (0 none, 1 fish, 2 bullet), mover index, animated (0/1: its one
    //     quad is its fish's clip frame), GL texture, transform relative to the mover (or the
    //     world) (6), quad count, per quad 4 corners of (x, y, u, v, r, g, b, a) in its own space.
    // `captureError` names what could not be taken, or is empty.
    public static float[] captured;
    public static string captureError = "";

    public static void Capture()
    {
        captureError = "";
        var d = new List<float>();
        if (instance == null)
        {
            captureError = "no probe";
            captured = new float[0];
            return;
        }
        AddRect(d, FishBand);
        AddRect(d, BulletBand);

        var fishIndex = new Dictionary<Transform, int>();
        var liveFish = new List<Fish>();
        foreach (Fish f in instance.swimming)
            if (f != null && f.Alive && f.gameObject.activeInHierarchy)
                liveFish.Add(f);
        d.Add(liveFish.Count);
        foreach (Fish f in liveFish)
        {
            fishIndex[f.transform] = fishIndex.Count;
            Swimmer swimmer = f.GetSwimmer();
            AddTransform(d, f.transform.localToWorldMatrix);
            d.Add(swimmer != null ? swimmer.speed : 0);
            var sphere = (SphereCollider)f.GetComponent(typeof(SphereCollider));
            d.Add(sphere != null ? sphere.radius : 0);
            AddRect(d, swimmer != null ? swimmer.liveRect : new Rect(0, 0, 0, 0));
            d.Add(Swimmer.CheckInterval);
            qirnSpriteAnimator animator = f.bodyAnimator;
            qirnSpriteAnimationClip clip = animator != null ? animator.CurrentClip : null;
            if (clip == null || clip.frames == null || clip.frames.Length == 0)
            {
                captureError = "fish " + f.name + " shows no clip";
                d.Add(0); d.Add(0); d.Add(0);
                continue;
            }
            d.Add(clip.fps);
            d.Add(animator.TimeInClip * clip.fps);
            d.Add(clip.frames.Length);
            foreach (qirnSpriteAnimationFrame frame in clip.frames)
            {
                qirnSpriteDef def = frame.atlas != null && frame.spriteId >= 0 && frame.spriteId < frame.atlas.definitions.Length
                                        ? frame.atlas.definitions[frame.spriteId] : null;
                int[] corners = def != null && def.positions != null && def.uvs != null && def.positions.Length == 4 &&
                                        def.uvs.Length == 4 && def.indices != null && def.indices.Length == 6
                                    ? QuadCorners(def.indices, 0) : null;
                if (corners == null)
                    captureError = "fish " + f.name + " has a clip frame that is not one quad";
                for (int c = 0; c < 4; ++c)
                {
                    int k = corners != null ? corners[c] : -1;
                    d.Add(k >= 0 ? def.positions[k].x : 0); d.Add(k >= 0 ? def.positions[k].y : 0);
                    d.Add(k >= 0 ? def.uvs[k].x : 0); d.Add(k >= 0 ? def.uvs[k].y : 0);
                }
            }
        }

        var bulletIndex = new Dictionary<Transform, int>();
        var liveBullets = new List<Bullet>();
        foreach (VortaEngine.Object found in VortaEngine.Object.FindObjectsOfType(typeof(Bullet)))
        {
            var bullet = (Bullet)found;
            if (bullet.gameObject.activeInHierarchy && bullet.owner != null && !bullet.exploded)
                liveBullets.Add(bullet);
        }
        d.Add(liveBullets.Count);
        foreach (Bullet b in liveBullets)
        {
            bulletIndex[b.transform] = bulletIndex.Count;
            AddTransform(d, b.transform.localToWorldMatrix);
            d.Add(b.speed);
            var capsule = (CapsuleCollider)b.GetComponent(typeof(CapsuleCollider));
            d.Add(capsule != null ? capsule.radius : 0);
            AddRect(d, b.bounceRect);
        }

        FishGameManager manager = FishGameManager.Instance;
        var guns = new List<Gun>();
        if (manager != null && manager.Players != null)
            foreach (Player player in manager.Players)
                if (player != null && player.gun != null)
                    guns.Add(player.gun);
        d.Add(guns.Count);
        foreach (Gun gun in guns)
        {
            d.Add(gun.Rapid || gun.Held ? 1 : 0);
            d.Add(gun.InFlight);
            d.Add(gun.MaxInFlight);
            d.Add(gun.Enabled ? 1 : 0);
            d.Add(Time.time - gun.LastShotTime);
            d.Add(gun.CurrentInterval);
        }

        var meshes = new List<Renderer>();
        foreach (VortaEngine.Object found in VortaEngine.Object.FindObjectsOfType(typeof(Renderer)))
        {
            var r = (Renderer)found;
            if (!r.enabled || !r.gameObject.activeInHierarchy || !r.isVisible)
                continue;
            var filter = (MeshFilter)r.GetComponent(typeof(MeshFilter));
            if (filter == null || filter.sharedMesh == null || r.sharedMaterial == null || r.sharedMaterial.mainTexture == null)
                continue;
            meshes.Add(r);
        }
        var cameras = new List<Camera>();
        foreach (Camera c in Camera.allCameras)
            if (c.enabled && c.gameObject.activeInHierarchy)
                cameras.Add(c);
        cameras.Sort((a, b) => a.depth.CompareTo(b.depth));
        d.Add(cameras.Count);
        foreach (Camera c in cameras)
            AddCamera(d, c, meshes, fishIndex, bulletIndex);
        captured = d.ToArray();
    }

    // A camera's pass: world to virtual pixels, its clear, and the renderers it draws.
    static void AddCamera(List<float> d, Camera camera, List<Renderer> meshes, Dictionary<Transform, int> fishIndex,
                          Dictionary<Transform, int> bulletIndex)
    {
        Matrix4x4 pv = camera.projectionMatrix * camera.worldToCameraMatrix;
        float w = Screen.width, h = Screen.height;
        float c0 = pv.m00 * w / 2, c1 = pv.m01 * w / 2, c2 = (pv.m03 + 1) * w / 2;
        float c3 = -pv.m10 * h / 2, c4 = -pv.m11 * h / 2, c5 = (1 - pv.m13) * h / 2;
        d.Add(c0); d.Add(c1); d.Add(c2); d.Add(c3); d.Add(c4); d.Add(c5);
        bool clears = camera.clearFlags == CameraClearFlags.SolidColor || camera.clearFlags == CameraClearFlags.Skybox;
        Color background = camera.backgroundColor;
        d.Add(clears ? 1 : 0);
        d.Add(background.r * 255); d.Add(background.g * 255); d.Add(background.b * 255);
        var drawn = new List<Renderer>();
        int mask = camera.cullingMask;
        foreach (Renderer r in meshes)
        {
            if ((mask & (1 << r.gameObject.layer)) == 0)
                continue;
            // Drawn when its bounds reach the camera's picture.
            Bounds b = r.bounds;
            float x0 = c0 * b.min.x + c1 * b.min.y + c2, x1 = c0 * b.max.x + c1 * b.max.y + c2;
            float y0 = c3 * b.min.x + c4 * b.min.y + c5, y1 = c3 * b.max.x + c4 * b.max.y + c5;
            if (Mathf.Max(x0, x1) < 0 || Mathf.Min(x0, x1) > w || Mathf.Max(y0, y1) < 0 || Mathf.Min(y0, y1) > h)
                continue;
            drawn.Add(r);
        }
        Matrix4x4 view = camera.worldToCameraMatrix;
        drawn.Sort((a, b) =>
        {
            float da = -view.MultiplyPoint(a.bounds.center).z, db = -view.MultiplyPoint(b.bounds.center).z;
            if (da != db)
                return db.CompareTo(da);
            int ma = a.sharedMaterial.instanceIdentifier, mb = b.sharedMaterial.instanceIdentifier;
            if (ma != mb)
                return ma.CompareTo(mb);
            return a.instanceIdentifier.CompareTo(b.instanceIdentifier);
        });
        d.Add(drawn.Count);
        foreach (Renderer r in drawn)
            AddRenderer(d, r, fishIndex, bulletIndex);
    }

    // The four vertices of the two triangles at `at` in the order the reference draws them (two
    // triangles 0 1 2 and 2 3 0): the first triangle's own vertex, a shared one, the second's own,
    // the other shared one. Null when the triangles do not share an edge.
    static int[] QuadCorners(int[] triangles, int at)
    {
        if (triangles == null || at + 6 > triangles.Length)
            return null;
        int own1 = -1, own2 = -1;
        var shared = new List<int>();
        for (int i = 0; i < 3; ++i)
        {
            int a = triangles[at + i];
            bool inSecond = a == triangles[at + 3] || a == triangles[at + 4] || a == triangles[at + 5];
            if (inSecond) shared.Add(a); else own1 = a;
            int b = triangles[at + 3 + i];
            if (b != triangles[at] && b != triangles[at + 1] && b != triangles[at + 2])
                own2 = b;
        }
        if (shared.Count != 2 || own1 < 0 || own2 < 0)
            return null;
        return new int[] { own1, shared[0], own2, shared[1] };
    }

    static void AddRect(List<float> d, Rect r)
    {
        d.Add(r.x); d.Add(r.y); d.Add(r.width); d.Add(r.height);
    }

    static void AddTransform(List<float> d, Matrix4x4 m)
    {
        d.Add(m.m03); d.Add(m.m13); d.Add(m.m00); d.Add(m.m10); d.Add(m.m01); d.Add(m.m11);
    }

    static void AddRenderer(List<float> d, Renderer r, Dictionary<Transform, int> fishIndex, Dictionary<Transform, int> bulletIndex)
    {
        int kind = 0, index = 0;
        Transform mover = null;
        for (Transform t = r.transform; t != null && mover == null; t = t.parent)
        {
            if (fishIndex.ContainsKey(t)) { kind = 1; index = fishIndex[t]; mover = t; }
            else if (bulletIndex.ContainsKey(t)) { kind = 2; index = bulletIndex[t]; mover = t; }
        }
        Matrix4x4 relative = mover != null ? mover.worldToLocalMatrix * r.transform.localToWorldMatrix : r.transform.localToWorldMatrix;
        Mesh mesh = ((MeshFilter)r.GetComponent(typeof(MeshFilter))).sharedMesh;
        Vector3[] v = mesh.vertices;
        Vector2[] uv = mesh.uv;
        Color32[] colours = mesh.colors32;
        int[] triangles = mesh.triangles;
        bool animated = kind == 1 && r.GetComponent(typeof(qirnQuadSprite)) != null;
        d.Add(kind); d.Add(index); d.Add(animated ? 1 : 0);
        d.Add(r.sharedMaterial.mainTexture.GetNativeTextureID());
        AddTransform(d, relative);
        // Each two triangles over four vertices of their own are a quad.
        int quads = triangles.Length / 6;
        d.Add(quads);
        for (int q = 0; q < quads; ++q)
        {
            int[] corners = QuadCorners(triangles, 6 * q);
            if (corners == null)
                captureError = r.name + " draws triangles that are not quads";
            for (int c = 0; c < 4; ++c)
            {
                int k = corners != null ? corners[c] : 0;
                bool ok = k < v.Length && k < uv.Length;
                d.Add(ok ? v[k].x : 0); d.Add(ok ? v[k].y : 0);
                d.Add(ok ? uv[k].x : 0); d.Add(ok ? uv[k].y : 0);
                Color32 colour = k < colours.Length ? colours[k] : new Color32(255, 255, 255, 255);
                d.Add(colour.r); d.Add(colour.g); d.Add(colour.b); d.Add(colour.a);
            }
        }
    }
}
