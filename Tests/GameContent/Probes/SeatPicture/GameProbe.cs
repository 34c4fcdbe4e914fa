using System;
using System.Globalization;
using System.Text;
using VortaEngine;

// The play level's seats and coin displays, for pictures of the frame. What the run does comes
// from VORTA_SEAT_PICTURE:
//   prepare  once the manager is set up, stores a second value of 150 at seat 1 and 10,000,000
//            coins at seat 2, which a later run on the same data folder shows at its set-up
//   shown    once the manager is set up, stops the fish generator and clears its fish each
//            frame, so the frame holds the background, the seats and what they display
//   noseats  as shown, and destroys the seats' players
//   noguns   as shown, and destroys the players' guns
// At frame 120 after the set-up it reports the camera, the background's index and the world boxes
// (x0 y0 x1 y1) of the renderers below each object: the background, each seat, its colour sprite,
// its gun, its badge and its side column. Then it quits, so that the last frame is the one reported on.
public class GameProbe : MonoBehaviour
{
    const int ReportFrame = 120;
    static int loadFrame;
    int frame = -1;
    string mode;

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
        if (frame < 0)
            Begin(manager);
        ++frame;
        if (mode != "prepare" && manager.Generator != null)
            manager.Generator.ClearAllFish();
    }

    // After every behaviour's Update (the badge's animator turns its coin there), so that the
    // boxes are those of the frame drawn next.
    void LateUpdate()
    {
        FishGameManager manager = FishGameManager.Instance;
        if (frame == ReportFrame && manager != null)
            Report(manager);
    }

    void Begin(FishGameManager manager)
    {
        mode = Environment.GetEnvironmentVariable("VORTA_SEAT_PICTURE") ?? "shown";
        GameDataStore store = manager.GetDataStore();
        Debug.LogMessage("GameProbe: " + mode + ", stored second value " + store.SecondCounter[1].Value + " at seat 1, coins " +
                         store.Coins[2].Value + " at seat 2");
        if (mode == "prepare")
        {
            store.SecondCounter[1].SetNow(150);
            store.Coins[2].SetNow(GameConstants.MaxCoins);
            return;
        }
        if (manager.Generator != null)
            manager.Generator.StopGeneration();
        if (mode == "noseats")
            foreach (Player player in manager.Players)
                if (player != null)
                    VortaEngine.Object.DestroyZeroDelay(player.gameObject);
        if (mode == "noguns")
            foreach (Player player in manager.Players)
                if (player != null && player.gun != null)
                    VortaEngine.Object.DestroyZeroDelay(player.gun.gameObject);
    }

    void Report(FishGameManager manager)
    {
        Camera camera = Camera.main;
        Vector3 at = camera.transform.position;
        Debug.LogMessage("GameProbe: screen " + Screen.width + " " + Screen.height + " camera " + F(at.x) + " " + F(at.y) +
                         " half height " + F(camera.orthographicSize));
        SceneBackground background = manager.background;
        if (background != null && background.current != null)
        {
            Debug.LogMessage("GameProbe: background " + background.index);
            Box("background", background.current);
        }
        var badge = (HighCoinsBadge)VortaEngine.Object.FindFirstObjectOfType(typeof(HighCoinsBadge));
        foreach (Player player in manager.Players)
        {
            if (player == null)
                continue;
            int s = player.seatIndex;
            Box("seat " + s, player.gameObject);
            Transform colour = player.transform.Find(GameDesignData.Seats.seatSpriteChildName);
            Box("seat " + s + " colour", colour != null ? colour.gameObject : null);
            Box("seat " + s + " gun", player.gun != null ? player.gun.gameObject : null);
            bool badged = badge != null && badge.badges != null && s < badge.badges.Length && badge.badges[s] != null;
            Box("seat " + s + " badge", badged ? badge.badges[s].gameObject : null);
            var side = player.GetComponentInChildren(typeof(SideCoinColumn)) as SideCoinColumn;
            Box("seat " + s + " side", side != null ? side.gameObject : null);
        }
        Debug.LogMessage("GameProbe: done");
        // The frame shown last is the one reported on.
        Application.Quit();
    }

    static void Box(string what, GameObject target)
    {
        bool found = false;
        Bounds all = new Bounds();
        if (target != null)
            foreach (Component c in target.GetComponentsInChildrenOfType(typeof(Renderer), false))
            {
                var r = (Renderer)c;
                if (!r.enabled)
                    continue;
                if (!found)
                    all = r.bounds;
                else
                    all.EncapsulateBounds(r.bounds);
                found = true;
            }
        if (!found)
        {
            Debug.LogMessage("GameProbe: " + what + " none");
            return;
        }
        Vector3 lo = all.min, hi = all.max;
        Debug.LogMessage("GameProbe: " + what + " " + F(lo.x) + " " + F(lo.y) + " " + F(hi.x) + " " + F(hi.y));
    }

    static string F(float v)
    {
        return v.ToString("R", CultureInfo.InvariantCulture);
    }
}
