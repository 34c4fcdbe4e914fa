using System;
using System.Collections.Generic;
using System.Globalization;
using VortaEngine;

// A touch-only game in level 0, played through the on-screen controls the level places: the menu's
// login, the daily reward's claim, then either the fire button (a finger on the field above the
// guns fires and aims, one on the guns' band fires without turning the gun) and the bet button, or
// (VORTA_TOUCH_PLAY=pad) the direction pad: its joystick pushed right turns the gun, its fire key
// fires and its bet key steps the bet up. Every hit kills here (the probe keeps the cut far below
// zero), so that a run of a few hundred frames has kills; their coins fly to the seat's drop point
// and the seat's coins count them. It reports where each touched control lies on the display at
// frame 2, what each step did at set frames, and, with VORTA_TOUCH_SHOTS set, writes a screenshot
// of each step to the player's documents folder.
public class GameProbe : MonoBehaviour
{
    static readonly bool Pad = Environment.GetEnvironmentVariable("VORTA_TOUCH_PLAY") == "pad";
    static readonly string Shots = Environment.GetEnvironmentVariable("VORTA_TOUCH_SHOTS");
    // A point of the field above the guns, and one on the guns' band, in world units.
    static readonly Vector3 FieldPoint = new Vector3(-150, 120, 0);
    static readonly Vector3 BandPoint = new Vector3(150, -360, 0);

    readonly List<string> keys = new List<string>();
    int shots, kills, paid, flown, finished, landed;
    int coinsAtClaim, betBefore;
    readonly HashSet<string> totals = new HashSet<string>();
    Vector3 turretBefore;
    readonly HashSet<FlyingCoin> flying = new HashSet<FlyingCoin>();
    float longestStep;
    readonly Dictionary<FlyingCoin, float> nearest = new Dictionary<FlyingCoin, float>();
    FishGameManager.SeatKeyHandler keyLogger;
    FishGameManager.GunFiredHandler fired;
    FishGameManager.FishKilledHandler killed;

    void Start()
    {
        if (Application.loadedLevel != 0)
            return;
        // As a server's daily reward leaves it: day 1 of the cycle, pending until claimed.
        PlayerProfile.DailyRewardDay.SetNow(1);
        SessionManager.DailyRewardPending = true;
        keyLogger = (seat, key, down) => keys.Add(seat + ":" + key + (down ? " down" : " up"));
        fired = (player, gun, cost) => { if (player != null && player.seatIndex == 0) ++shots; };
        killed = (player, total, fish, bullet) =>
        {
            if (player == null || player.seatIndex != 0)
                return;
            ++kills;
            paid += total;
            totals.Add(total.ToString(CultureInfo.InvariantCulture));
        };
        FishGameManager.SeatKey += keyLogger;
        FishGameManager.GunFired += fired;
        FishGameManager.FishKilled += killed;
    }

    void OnDestroy()
    {
        FishGameManager.SeatKey -= keyLogger;
        FishGameManager.GunFired -= fired;
        FishGameManager.FishKilled -= killed;
    }

    // After the hit processor and the balancer's loop have run in the frame: every hit kills.
    void LateUpdate()
    {
        if (Application.loadedLevel != 0)
            return;
        if (FishGameManager.GameState != 0)
            KillDecision.Cut = -1000;
        WatchCoins();
    }

    void Update()
    {
        if (Application.loadedLevel != 0)
            return;
        int frame = Time.frameCount;
        if (frame == 2)
            ReportPoints();
        if (frame == 60)
            Step("logged in", "mode " + RankPanel.Mode + ", game state " + FishGameManager.GameState + ", controls " + ControlsShown() +
                 ", daily reward " + Active(DailyPanel()));
        if (frame == 90)
        {
            coinsAtClaim = GameFacade.GetCoins();
            Step("claimed", "coins " + coinsAtClaim + ", reward pending " + SessionManager.DailyRewardPending + ", daily reward " +
                 Active(DailyPanel()));
        }
        if (Pad)
            PadSteps(frame);
        else
            FireButtonSteps(frame);
        if (frame == 560)
        {
            Step("kills", "seat 0 killed " + (kills > 0) + " and was paid " + (paid > 0) + ", coins flew " + (flown > 0) +
                 " and every one back in the pool landed on the seat's drop point " + (finished > 0 && landed == finished) +
                 ", the seat's coin stacks show a kill's total " + StacksShowAKill());
            Debug.LogMessage("GameProbe: done");
        }
    }

    void FireButtonSteps(int frame)
    {
        if (frame == 99)
            betBefore = GameFacade.GetBet();
        if (frame == 115)
            Step("bet button", "bet " + betBefore + " -> " + GameFacade.GetBet());
        if (frame == 119)
            shots = 0;
        if (frame == 200)
            Step("the finger on the field", "fire button pressed " + FireButtonPressed() + ", seat 0 fires " + (shots > 0) +
                 ", its gun points at the finger " + AimsAt(FieldPoint));
        if (frame == 399)
        {
            Player player = GameFacade.GetLocalPlayer();
            turretBefore = Up(player.gun.turret);
            shots = 0;
        }
        if (frame == 450)
        {
            Player player = GameFacade.GetLocalPlayer();
            Step("the finger on the guns' band", "seat 0 fires " + (shots > 0) + ", its gun turned " +
                 (Angle(turretBefore, Up(player.gun.turret)) > 0.01F));
        }
    }

    void PadSteps(int frame)
    {
        if (frame == 99)
        {
            Player player = GameFacade.GetLocalPlayer();
            turretBefore = Up(player.gun.turret);
            keys.Clear();
        }
        if (frame == 160)
        {
            Player player = GameFacade.GetLocalPlayer();
            Step("the joystick pushed right", "knob at " + Knob() + ", seat keys " + string.Join(", ", keys.ToArray()) +
                 ", the gun turned " + (Angle(turretBefore, Up(player.gun.turret)) > 1));
        }
        if (frame == 180)
        {
            Step("the joystick let go", "knob at " + Knob() + ", seat keys " + string.Join(", ", keys.ToArray()));
            keys.Clear();
            shots = 0;
            betBefore = GameFacade.GetBet();
        }
        if (frame == 400)
            Step("the fire and bet keys", "seat keys " + string.Join(", ", keys.ToArray()) + ", seat 0 fired " + (shots > 0) +
                 ", bet " + betBefore + " -> " + GameFacade.GetBet());
    }

    // The coins of every seat-0 drop in flight: how near each came to the drop point (its parent's
    // origin) before the pool took it back.
    void WatchCoins()
    {
        Player player = GameFacade.GetLocalPlayer();
        CoinDropEffect drop = player != null ? player.transform.GetComponentInChildren(typeof(CoinDropEffect)) as CoinDropEffect : null;
        if (drop == null)
            return;
        longestStep = Math.Max(longestStep, Time.deltaTime);
        var now = new HashSet<FlyingCoin>();
        foreach (VortaEngine.Object found in VortaEngine.Object.FindObjectsOfType(typeof(FlyingCoin)))
        {
            FlyingCoin coin = (FlyingCoin)found;
            if (!coin.gameObject.activeInHierarchy || coin.transform.parent != drop.transform)
                continue;
            FlyingCoin id = coin;
            now.Add(id);
            float distance = coin.transform.localPosition.magnitude;
            float before;
            if (!nearest.TryGetValue(id, out before) || distance < before)
                nearest[id] = distance;
            if (flying.Add(id))
                ++flown;
        }
        foreach (FlyingCoin id in new List<FlyingCoin>(flying))
            if (!now.Contains(id))
            {
                flying.Remove(id);
                ++finished;
                // A coin flies a little past the point (its flight's overshoot): within a frame's travel.
                if (nearest[id] <= GameDesignData.CoinDrop.coinSpeed * longestStep)
                    ++landed;
                nearest.Remove(id);
            }
    }

    void Step(string name, string what)
    {
        Debug.LogMessage("GameProbe: " + name + ": " + what);
        if (!string.IsNullOrEmpty(Shots))
            Application.CaptureScreenshot((Pad ? "pad-" : "touch-") + Time.frameCount + "-" + name.Replace(' ', '-').Replace("'", "") + ".png");
    }

    // Whether one of seat 0's coin stacks, its counter of the kills' coins, shows a total one of its
    // kills paid.
    bool StacksShowAKill()
    {
        Player player = GameFacade.GetLocalPlayer();
        if (player == null)
            return false;
        foreach (Component found in player.GetComponentsInChildren(typeof(CoinStack), false))
        {
            CoinStack stack = (CoinStack)found;
            if (stack.valueLabel != null && totals.Contains(stack.valueLabel.text))
                return true;
        }
        return false;
    }

    static GameObject Controls()
    {
        return GameObject.Find("Touch Controls");
    }

    static bool Active(GameObject shown)
    {
        return shown != null && shown.activeInHierarchy;
    }

    static string ControlsShown()
    {
        GameObject root = Controls();
        if (root == null)
            return "missing";
        string shown = "";
        foreach (string child in new[] { "Fire Button", "Bet Button", "Joystick", "Direction Pad" })
        {
            Transform found = root.transform.Find(child);
            shown += (shown.Length > 0 ? " " : "") + child.Replace(" ", "") + "=" + (found != null && found.gameObject.activeInHierarchy);
        }
        return shown;
    }

    static GameObject DailyPanel()
    {
        GameObject holder = GameObject.Find("Daily Reward Panel");
        DailyRewardPanel daily = holder != null ? holder.GetComponent(typeof(DailyRewardPanel)) as DailyRewardPanel : null;
        return daily != null ? daily.panel : null;
    }

    static bool FireButtonPressed()
    {
        Transform fire = Controls().transform.Find("Fire Button");
        FireButton button = fire != null ? fire.GetComponent(typeof(FireButton)) as FireButton : null;
        return button != null && button.pressed;
    }

    // Whether the local gun's turret points its up axis at the point, within a degree.
    static bool AimsAt(Vector3 point)
    {
        Player player = GameFacade.GetLocalPlayer();
        Transform turret = player != null && player.gun != null ? player.gun.turret : null;
        if (turret == null)
            return false;
        Vector3 toward = new Vector3(point.x, point.y, turret.position.z) - turret.position;
        return Angle(Up(turret), toward) < 1;
    }

    static string Knob()
    {
        Transform stick = Controls().transform.Find("Joystick");
        VirtualJoystick joystick = stick != null ? stick.GetComponent(typeof(VirtualJoystick)) as VirtualJoystick : null;
        if (joystick == null)
            return "none";
        Vector3 offset = joystick.thumb.position - joystick.home;
        return offset.magnitude <= joystick.radius + 0.01F
            ? (offset.magnitude < 0.01F ? "home" : "amount " + joystick.amount.ToString("0.0", CultureInfo.InvariantCulture) + " toward " +
               (Math.Abs(offset.x) > Math.Abs(offset.y) ? (offset.x > 0 ? "right" : "left") : (offset.y > 0 ? "up" : "down")))
            : "outside its circle";
    }

    static Vector3 Up(Transform turret)
    {
        return turret.TransformDirection(new Vector3(0, 1, 0));
    }

    // Degrees between two directions.
    static float Angle(Vector3 a, Vector3 b)
    {
        float cos = Vector3.Dot(a.normalized, b.normalized);
        return (float)(Math.Acos(Math.Max(-1.0, Math.Min(1.0, cos))) * 180 / Math.PI);
    }

    static void ReportWorld(string name, Vector3 world)
    {
        GameObject ui = GameObject.Find("UI Camera");
        Camera camera = ui != null ? ui.GetComponent(typeof(Camera)) as Camera : null;
        Vector3 screen = camera.WorldToScreenPoint(world);
        TouchPoints.Report(name, screen.x, Screen.height - screen.y);
    }

    static void ReportPoints()
    {
        GameObject menuHolder = GameObject.Find("Module_MainStart");
        MainMenuPanel main = menuHolder != null ? menuHolder.GetComponent(typeof(MainMenuPanel)) as MainMenuPanel : null;
        TouchPoints.ReportChild("login", main != null ? main.menu : null, GameDesignData.MainMenu.MenuButtons.login);
        GameObject dailyHolder = GameObject.Find("Daily Reward Panel");
        DailyRewardPanel daily = dailyHolder != null ? dailyHolder.GetComponent(typeof(DailyRewardPanel)) as DailyRewardPanel : null;
        TouchPoints.ReportChild("claim", daily != null ? daily.panelPrefab : null, GameDesignData.Session.RewardPanels.claimButtonChild);
        ReportWorld("field", FieldPoint);
        ReportWorld("band", BandPoint);
        GameObject controls = Controls();
        TouchPoints.ReportChild("bet", controls, "Bet Button");
        TouchPoints.ReportChild("stick", controls, "Joystick");
        Transform stick = controls != null ? controls.transform.Find("Joystick") : null;
        if (stick != null)
            ReportWorld("stickRight", stick.position + new Vector3(GameDesignData.Session.joystickRadius * 2, 0, 0));
        TouchPoints.ReportChild("fireKey", controls, "Direction Pad/Key4");
        TouchPoints.ReportChild("betKey", controls, "Direction Pad/Key5");
    }
}
