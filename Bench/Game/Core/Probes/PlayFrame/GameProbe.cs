using System.Collections.Generic;
using VortaEngine;

// The play-frame benchmark's scene, made on the play level from its own prefabs once the manager
// is set up: the play cycle and the generator stop, 200 fish of the generator's entries swim
// (turned back whenever they leave the upper band), and each of the 4 seats' launchers sends 15
// pooled bullets bouncing in the lower band, which the fish never enter, so that contacts are
// tested as in play but none is made. The benchmark reads `ready`, `fish`, `bullets` and `seats`.
public class GameProbe : MonoBehaviour
{
    public const int FishWanted = 200;
    public const int BulletsPerSeat = 15;
    static readonly Rect FishBand = new Rect(-620, -80, 1240, 420);
    static readonly Rect BulletBand = new Rect(-660, -300, 1320, 160);

    public static bool ready;
    public static int fish, bullets, seats;

    static int loadFrame;
    bool told;
    readonly List<Fish> swimming = new List<Fish>();

    void Update()
    {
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
    }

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
            ++bullets;
        }
    }

    // A fish outside the band turns toward a point of it, drawn at random.
    void KeepFishInBand()
    {
        foreach (Fish f in swimming)
        {
            if (f == null || !f.Alive)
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
}
