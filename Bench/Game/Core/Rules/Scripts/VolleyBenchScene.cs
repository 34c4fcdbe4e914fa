using System.Collections.Generic;
using VortaEngine;

namespace RulesBench
{
    // Tells each seat's shot every frame and, after the Update pass, takes the bullets back and
    // moves the targets. The rules side raises the fire event, which the spread-shot launcher
    // answers with a volley (the standard and lock-on launchers look and pass), while the lock-on
    // launcher's aiming routines turn the guns. The hand side does what they do in one loop: the
    // same pool spawns, marker, multiplier and share writes, Launch calls (each writes the bullet's
    // value label) and turning-transform slerps with the swing limit.
    public class SeatDriver : MonoBehaviour
    {
        public bool byHand;
        public int frame;
        public List<Player> players = new List<Player>();
        public List<Fish> targets = new List<Fish>();
        public Bullet prefab;
        public GameObject visual;
        public string[] normalClips, powerClips;
        public float spacing;
        public int cost;
        public float swingRange = 180;
        // What the LateUpdate pass found each frame, summed over the side's frames.
        public long bullets, launched, marked, multiplied, labelled, shared, attached, slerps;
        readonly List<Bullet> found = new List<Bullet>();

        void Update()
        {
            if (byHand)
                ByHand();
            else
                for (int s = 0; s < players.Count; ++s)
                    FishGameManager.GunFired(players[s], players[s].gun, cost);
        }

        void ByHand()
        {
            int count = VolleyBenchScene.VolleySize;
            for (int s = 0; s < players.Count; ++s)
            {
                Player player = players[s];
                Gun gun = player.gun;
                string[] clips = gun.IsHighLevel() ? powerClips : normalClips;
                Vector3 offset = new Vector3(-(spacing * count) / 2, 0, 0);
                Vector3 muzzle = gun.Muzzle.position;
                Quaternion rotation = gun.body.transform.rotation;
                for (int i = 0; i < count; ++i)
                {
                    GameObject made = Pool_GameObj.Spawn(prefab.gameObject);
                    var bullet = (Bullet)made.GetComponent(typeof(Bullet));
                    bullet.attachmentPrefab = visual;
                    bullet.attachmentAnimations = clips;
                    ((VolleyMarker)made.GetComponent(typeof(VolleyMarker))).count = count;
                    bullet.transform.position = muzzle + rotation * offset;
                    offset.x += spacing;
                    bullet.multiplier = cost;
                    bullet.share = cost / count + (i == count - 1 ? cost % count : 0);
                    bullet.Launch(player, null, rotation);
                }
            }
            for (int s = 0; s < players.Count; ++s)
                Aim(players[s].gun, targets[s]);
        }

        /// The aiming routine's frame, written out.
        public void Aim(Gun gun, Fish target)
        {
            float half = swingRange * 0.5F;
            Transform turning = gun.turret;
            Vector3 d = target.transform.position - turning.position;
            d.z = 0;
            Quaternion wanted = Quaternion.FromToRotation(Vector3.axisY, d);
            turning.rotation = Quaternion.Slerp(turning.rotation, wanted, 10 * Time.deltaTime);
            float e = turning.localEulerAngles.z;
            if (half < e && e < 360 - half)
                turning.RotateXYZSelf(0, 0, e < 180 ? -(e - half) : 360 - half - e);
            ++slerps;
        }

        void LateUpdate()
        {
            Count();
            foreach (Bullet bullet in found)
                Pool_GameObj.Recycle(prefab.gameObject, bullet.gameObject);
            ++frame;
            MoveTargets();
        }

        void Count()
        {
            found.Clear();
            foreach (VortaEngine.Object o in VortaEngine.Object.FindObjectsOfType(typeof(Bullet)))
            {
                var bullet = (Bullet)o;
                if (bullet.gameObject.activeSelf && bullet.owner != null)
                    found.Add(bullet);
            }
            string text = cost.ToString();
            foreach (Bullet bullet in found)
            {
                ++bullets;
                var marker = (VolleyMarker)bullet.GetComponent(typeof(VolleyMarker));
                if (marker != null && marker.count == VolleyBenchScene.VolleySize)
                    ++marked;
                if (bullet.multiplier == cost)
                    ++multiplied;
                if (bullet.valueLabel != null && bullet.valueLabel.text == text)
                    ++labelled;
                if (bullet.attachment != null)
                    ++attached;
                shared += bullet.share;
            }
            foreach (Player player in players)
                launched += player.gun.InFlight;
        }

        /// Each target on a circle of its own around its seat, a step further every frame.
        public void MoveTargets()
        {
            for (int s = 0; s < targets.Count; ++s)
            {
                float a = 0.05F * frame + s;
                Vector3 seat = players[s].transform.position;
                targets[s].transform.position = new Vector3(seat.x + 300 * Mathf.Cos(a), seat.y + 200 + 150 * Mathf.Sin(a), 0);
            }
        }

        public void ResetCounts()
        {
            bullets = launched = marked = multiplied = labelled = shared = attached = slerps = 0;
        }

        public string Counts()
        {
            return "bullets " + bullets + ", launched " + launched + ", markers " + marked + ", multipliers " + multiplied +
                   ", labels " + labelled + ", visuals " + attached + ", shares " + shared;
        }
    }

    // The scene of the volley-and-aim frame: a manager with its store, 20 seats whose players made
    // their guns at the top bet step (a volley of 7), each seat locked on a fish of its own that
    // has just died, so that the seat fires unlocked (the spread launcher's volley) while the
    // lock-on launcher's routine still turns the gun toward the fish it holds.
    public static class VolleyBenchScene
    {
        public const int Seats = 20;
        public const int VolleySize = 7;
        static readonly int[] kBetSteps = { 10, 20, 50, 100, 200, 500 };
        static FishGameManager manager;
        static BulletLauncher standard;
        static SpreadShotLauncher spread;
        static LockOnLauncher lockOn;
        static SeatDriver driver;
        static readonly List<GameObject> made = new List<GameObject>();
        static readonly List<Quaternion> rulesTurns = new List<Quaternion>();
        static string rulesCounts = "";

        public static System.Type[] Types()
        {
            return new[] { typeof(FishGameManager), typeof(GameDataStore), typeof(Player), typeof(Gun), typeof(Bullet),
                           typeof(VolleyMarker), typeof(qirnLabelMesh), typeof(Fish), typeof(BulletLauncher),
                           typeof(SpreadShotLauncher), typeof(LockOnLauncher), typeof(SeatDriver) };
        }

        static GameObject Made(string name)
        {
            var o = new GameObject(name);
            made.Add(o);
            return o;
        }

        /// The manager, the launchers, the seats (their guns made at their start) and the targets.
        public static void MakeScene()
        {
            SqlitePersistentValueBase.databaseFileName = "RulesFrameBench.db";
            GameObject holder = Made("Manager");
            holder.AddComponentOfType(typeof(GameDataStore));
            manager = (FishGameManager)holder.AddComponentOfType(typeof(FishGameManager));
            manager.FieldCount = 2;
            manager.FishArea = new Rect(-1366, -384, 2732, 768);
            manager.BetSteps = kBetSteps;
            // Every seat is in play (the manager took the count of its stored layout): the
            // launchers size their seat tables by it.
            GameConstants.PlayerCount = Seats;
            GameDataStore store = manager.GetDataStore();

            Bullet prefab = BulletPrefab();
            var visual = Made("Glow");
            visual.SetActive(false);
            // The pools keep a frame's bullets and visuals, so that taking them back destroys none.
            Pool_GameObj.SetCapacity(prefab.gameObject, 2 * Seats * VolleySize);
            Pool_GameObj.SetCapacity(visual, 2 * Seats * VolleySize);
            standard = (BulletLauncher)Made("Launcher").AddComponentOfType(typeof(BulletLauncher));
            // One prefab per bet step: the launcher picks by the step.
            standard.LowBullets = new[] { prefab, prefab, prefab, prefab, prefab, prefab };
            standard.HighBullets = standard.LowBullets;
            GameObject spreadHolder = Made("Spread");
            spreadHolder.SetActive(false);
            spread = (SpreadShotLauncher)spreadHolder.AddComponentOfType(typeof(SpreadShotLauncher));
            spread.launcher = standard;
            spread.spacingByBetLevel = new[] { 30.0F, 30.0F, 30.0F, 30.0F, 30.0F, 30.0F };
            spread.normalClipTable = new[] { "normal" };
            spread.powerClipTable = new[] { "power" };
            spread.bulletVisual = visual;
            spreadHolder.SetActive(true);
            lockOn = (LockOnLauncher)Made("Lock On").AddComponentOfType(typeof(LockOnLauncher));
            lockOn.launcher = standard;

            GameObject driverHolder = Made("Driver");
            driverHolder.SetActive(false);
            driver = (SeatDriver)driverHolder.AddComponentOfType(typeof(SeatDriver));
            driver.prefab = prefab;
            driver.visual = visual;
            driver.normalClips = spread.normalClipTable;
            driver.powerClips = spread.powerClipTable;
            driver.spacing = spread.spacingByBetLevel[kBetSteps.Length - 1];
            driver.cost = kBetSteps[kBetSteps.Length - 1];
            driver.swingRange = lockOn.swingRange;

            Gun template = GunTemplate();
            for (int s = 0; s < Seats; ++s)
            {
                store.Bet[s].SetNow(driver.cost);
                GameObject seat = Made("Seat" + s);
                // Ten seats along the bottom of each field, turned toward the middle.
                seat.transform.position = new Vector3(-1300 + 137 * s, -350, 0);
                seat.SetActive(false);
                var player = (Player)seat.AddComponentOfType(typeof(Player));
                player.seatIndex = s;
                player.gunPrefabs = new[] { template, template, template, template, template, template };
                seat.SetActive(true);
                driver.players.Add(player);
                var target = (Fish)Made("Target" + s).AddComponentOfType(typeof(Fish));
                target.odds = 10;
                driver.targets.Add(target);
            }
            driver.MoveTargets();
        }

        // A marker and a value label, as the game's are. Active, as the pool starts fresh copies
        // as they are; far from play and still.
        static Bullet BulletPrefab()
        {
            GameObject root = Made("Bullet");
            root.transform.position = new Vector3(50000, 50000, 0);
            var bullet = (Bullet)root.AddComponentOfType(typeof(Bullet));
            bullet.speed = 0;
            root.AddComponentOfType(typeof(VolleyMarker));
            var label = new GameObject("Label");
            label.transform.parent = root.transform;
            bullet.valueLabel = (qirnLabelMesh)label.AddComponentOfType(typeof(qirnLabelMesh));
            return bullet;
        }

        // A gun built as a gun prefab is: a turret turning a body that holds the muzzle.
        static Gun GunTemplate()
        {
            GameObject root = Made("Gun");
            root.SetActive(false);
            var gun = (Gun)root.AddComponentOfType(typeof(Gun));
            var turret = new GameObject("Turret");
            turret.transform.parent = root.transform;
            var body = new GameObject("Body");
            body.transform.parent = turret.transform;
            body.transform.localPosition = new Vector3(0, 10, 0);
            var muzzle = new GameObject("Muzzle");
            muzzle.transform.parent = body.transform;
            muzzle.transform.localPosition = new Vector3(0, 40, 0);
            gun.turret = turret.transform;
            gun.body = body.transform;
            gun.Muzzle = muzzle.transform;
            gun.Barrel = muzzle.transform;
            return gun;
        }

        /// The guns the seats made are copies of an inactive template: they start once active.
        public static int StartGuns()
        {
            int started = 0;
            foreach (Player player in driver.players)
                if (player.gun != null)
                {
                    player.gun.gameObject.SetActive(true);
                    ++started;
                }
            return started;
        }

        /// Seats ready to play: the gun started for its player at the top bet step, and the
        /// spread launcher has taken the shots over.
        public static int Ready()
        {
            int ready = 0;
            foreach (Player player in driver.players)
                if (player.gun != null && player.gun.Owner == player && player.gun.BetLevelIndex() == kBetSteps.Length - 1)
                    ++ready;
            return SpreadShotLauncher.TakesShots() ? ready : 0;
        }

        /// Starts a side from the same state: guns at rest, targets at their first places, counts
        /// at 0. The rules side locks every seat on its living target (the routine's first step
        /// holds it and turns the gun once) and lets the target die; the hand side unlocks them
        /// (their routines end) and turns each gun once by hand.
        public static void Arm(bool byHand)
        {
            driver.gameObject.SetActive(false);
            driver.frame = 0;
            driver.MoveTargets();
            foreach (Player player in driver.players)
                player.gun.turret.localRotation = Quaternion.identity;
            for (int s = 0; s < Seats; ++s)
            {
                Player player = driver.players[s];
                Fish target = driver.targets[s];
                if (byHand)
                {
                    lockOn.Unlock(player);
                    driver.Aim(player.gun, target);
                }
                else
                {
                    target.Alive = true;
                    lockOn.Lock(player, target);
                    target.Alive = false;
                }
            }
            driver.ResetCounts();
            driver.byHand = byHand;
            driver.gameObject.SetActive(true);
        }

        /// Takes the volley scene out of the frames while the displays' rows run, or brings it
        /// back: parked, no seat fires or stays locked (the aiming routines end in the next
        /// frame) and the seats, their guns, the targets and the manager are inactive, so that
        /// none of their behaviours runs. A side is armed again after the scene is back.
        public static void Park(bool parked)
        {
            if (parked)
            {
                driver.gameObject.SetActive(false);
                foreach (Player player in driver.players)
                    lockOn.Unlock(player);
            }
            foreach (Player player in driver.players)
                player.gameObject.SetActive(!parked);
            foreach (Fish target in driver.targets)
                target.gameObject.SetActive(!parked);
            manager.gameObject.SetActive(!parked);
        }

        /// After the rules side's check frames: its guns' turns and its counts.
        public static void KeepRulesSide()
        {
            rulesTurns.Clear();
            foreach (Player player in driver.players)
                rulesTurns.Add(player.gun.turret.rotation);
            rulesCounts = driver.Counts();
        }

        /// After the hand side's check frames: a line naming every difference from the rules side
        /// (the counts, and each gun's turn bit for bit), or an empty text.
        public static string Differences()
        {
            var differences = new System.Text.StringBuilder();
            string counts = driver.Counts();
            if (counts != rulesCounts)
                differences.Append("rules side ").Append(rulesCounts).Append("; hand side ").Append(counts).Append(". ");
            int frames = driver.frame;
            long volleys = (long)frames * Seats, expected = volleys * VolleySize;
            if (driver.bullets != expected || driver.launched != expected || driver.marked != expected ||
                driver.multiplied != expected || driver.labelled != expected || driver.attached != expected ||
                driver.shared != volleys * driver.cost)
                differences.Append("the hand side is not ").Append(volleys).Append(" volleys of ").Append(VolleySize).Append(". ");
            if (driver.slerps != volleys)
                differences.Append("the hand side turned ").Append(driver.slerps).Append(" times. ");
            for (int s = 0; s < Seats; ++s)
            {
                Quaternion a = rulesTurns[s], b = driver.players[s].gun.turret.rotation;
                if (!(a.x.Equals(b.x) && a.y.Equals(b.y) && a.z.Equals(b.z) && a.w.Equals(b.w)))
                    differences.Append("seat ").Append(s).Append("'s gun turned otherwise. ");
            }
            bool turned = false;
            for (int s = 0; s < Seats; ++s)
                turned |= !rulesTurns[s].w.Equals(1.0F);
            if (!turned)
                differences.Append("no gun turned. ");
            return differences.ToString();
        }

        /// Closes the store's database; its folder goes with the program.
        public static void Finish()
        {
            SqlitePersistentValueRegistry.ReleaseAll();
        }
    }
}
