using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using VortaEngine;

// The play level's displays and effects on their triggers, in the real player: the probe loads
// the play level, leaves 10 coins in seat 0's escrow and loads it again, so that play starts with
// a refund. Then, with the generator stopped, it spawns fish of the catalogue and hands them to
// the hit processor with a bullet of multiplier 10 and a negative cut (every hit kills), one kind
// at a time, and reports what the displays show: the refund message, the lamps through the
// cabinet driver, the win popups (a bomb's blocking ordinary ones at its seat only), the floating
// values, the freeze countdown, the kind effects and the overlay, the locked kill's effect, the
// chain links and the lock marker. Where a picture is the point, the frame is read back.
public class GameProbe : MonoBehaviour
{
    const int kMultiplier = 10;
    static int playLoads;

    // The flasher's cabinet driver, wrapped: every lamp it is told to set is recorded, then passed on.
    class LampLog : CabinetIO
    {
        public readonly CabinetIO driver;
        public readonly List<string> lamps = new List<string>();

        public LampLog(CabinetIO driver)
        {
            this.driver = driver;
        }

        public BoardReportHandlerType BoardReportHandler { get { return driver.BoardReportHandler; } set { driver.BoardReportHandler = value; } }
        public CabinetKeyHandler KeyHandler { get { return driver.KeyHandler; } set { driver.KeyHandler = value; } }
        public CoinInHandlerType CoinInHandler { get { return driver.CoinInHandler; } set { driver.CoinInHandler = value; } }
        public CountNoticeHandler PayoutADoneHandler { get { return driver.PayoutADoneHandler; } set { driver.PayoutADoneHandler = value; } }
        public CountNoticeHandler PayoutBDoneHandler { get { return driver.PayoutBDoneHandler; } set { driver.PayoutBDoneHandler = value; } }
        public SwitchNoticeHandler SwitchAHandler { get { return driver.SwitchAHandler; } set { driver.SwitchAHandler = value; } }
        public SwitchNoticeHandler SwitchBHandler { get { return driver.SwitchBHandler; } set { driver.SwitchBHandler = value; } }
        public NoticeHandlerType NoticeHandler { get { return driver.NoticeHandler; } set { driver.NoticeHandler = value; } }
        public SwitchNoticeHandler StateAHandler { get { return driver.StateAHandler; } set { driver.StateAHandler = value; } }
        public SwitchNoticeHandler StateBHandler { get { return driver.StateBHandler; } set { driver.StateBHandler = value; } }
        public RawMessageHandlerType RawMessageHandler { get { return driver.RawMessageHandler; } set { driver.RawMessageHandler = value; } }
        public void StartPayoutA(int count, int player) { driver.StartPayoutA(count, player); }
        public void StartPayoutB(int count, int player) { driver.StartPayoutB(count, player); }
        public void SetOutput(int seat, int lamp, bool on)
        {
            lamps.Add(seat + ":" + lamp + ":" + (on ? "on" : "off") + "@" + Time.time.ToString("0.000", CultureInfo.InvariantCulture));
            driver.SetOutput(seat, lamp, on);
        }
        public void Refresh() { driver.Refresh(); }
        public void WriteBoardValue(bool flag, int address, byte count, byte[] value) { driver.WriteBoardValue(flag, address, count, value); }
        public bool ReadBoardValue(int address, byte count, out byte[] value) { return driver.ReadBoardValue(address, count, out value); }
        public int Begin() { return driver.Begin(); }
        public bool IsOpen() { return driver.IsOpen(); }
        public void Stop() { driver.Stop(); }

        public string Take()
        {
            string all = string.Join(" ", lamps.ToArray());
            lamps.Clear();
            return all;
        }
    }

    LampLog lampLog;
    float lampsFrom;
    FishGameManager manager;
    int bombTotal = -1;
    FishGameManager.PlayerTotalHandler onBombWin;

    static void Report(string line)
    {
        Debug.LogMessage("GameProbe: " + line);
    }

    void Awake()
    {
        if (Application.loadedLevel != 1)
            return;
        // The flasher took the manager's driver on its own awake, before this one (the probe is
        // the level's last object); its sweep starts with the first frame.
        var flasher = (SeatLampFlasher)Object.FindFirstObjectOfType(typeof(SeatLampFlasher));
        if (flasher == null || flasher.cabinet == null)
        {
            Report("the play level has no lamp flasher holding a cabinet driver");
            return;
        }
        if (playLoads == 1)
            Report("the lamp flasher holds the manager's " + flasher.cabinet.GetType().Name);
        lampLog = new LampLog(flasher.cabinet);
        flasher.cabinet = lampLog;
        lampsFrom = Time.time;
    }

    void OnDestroy()
    {
        if (onBombWin != null)
            FishGameManager.BombWin -= onBombWin;
    }

    IEnumerator Start()
    {
        if (Application.loadedLevel == 0)
        {
            Application.LoadLevel(1);
            yield break;
        }
        ++playLoads;
        while ((manager = FishGameManager.Instance) == null || FishGameManager.GameState == 0 || manager.Players == null ||
               manager.Players.Length == 0 || manager.Players[0] == null)
            yield return null;
        if (playLoads == 1)
        {
            // In flight at a stop: the next start of play refunds it.
            manager.GetDataStore().InFlightCost[0].SetNow(10);
            Application.LoadLevel(1);
            yield break;
        }
        onBombWin = (player, total) => bombTotal = total;
        FishGameManager.BombWin += onBombWin;
        FishGenerator generator = manager.Generator;
        generator.StopGeneration();
        generator.ClearAllFish();
        // The seats' behaviours start in the frame after the set-up.
        yield return null;
        ReportPlacement();
        yield return StartCoroutineFromEnumerator(RefundShows());
        yield return StartCoroutineFromEnumerator(LampsSweep());
        yield return StartCoroutineFromEnumerator(ListedKillShowsItsPopup());
        yield return StartCoroutineFromEnumerator(BombBlocksItsSeatOnly());
        yield return StartCoroutineFromEnumerator(FreezeCountsDown());
        yield return StartCoroutineFromEnumerator(LockedGroupKill());
        yield return StartCoroutineFromEnumerator(ChainLinksReachTheLinkedFish());
        yield return StartCoroutineFromEnumerator(LockMarkerCircles());
        Report("done");
        Application.Quit();
    }

    // ---- what the level holds ----

    static string KindNames(IEnumerable<int> kinds)
    {
        var names = new List<string>();
        foreach (int kind in kinds)
            names.Add(GameDesignData.Generation.catalogue[kind].name);
        names.Sort(System.StringComparer.Ordinal);
        return string.Join(" ", names.ToArray());
    }

    static string Sorted(string[] names)
    {
        var copy = new List<string>(names);
        copy.Sort(System.StringComparer.Ordinal);
        return string.Join(" ", copy.ToArray());
    }

    void ReportPlacement()
    {
        var popup = (BigWinPopup)Object.FindFirstObjectOfType(typeof(BigWinPopup));
        string listed = popup != null ? KindNames(popup.listedKinds) : "none";
        Report(listed == Sorted(GameDesignData.WinPopups.listedKinds) ? "win popups for the design's kinds " + listed
                                                                       : "win popups for " + listed);
        var effects = (KindDeathEffects)Object.FindFirstObjectOfType(typeof(KindDeathEffects));
        var rows = new List<string>();
        var expected = new List<string>();
        for (int i = 0; effects != null && i < effects.kindSets.Length; ++i)
            rows.Add(KindNames(effects.kindSets[i]) + ">" + effects.entries[i].effectPrefab.name);
        foreach (var row in GameDesignData.KillEffects.kindEffects)
            expected.Add(row.kind + ">" + row.effect.Substring(row.effect.LastIndexOf('/') + 1));
        string shown = string.Join(" ", rows.ToArray());
        Report(shown == string.Join(" ", expected.ToArray()) ? "kind effects as the design's " + shown : "kind effects " + shown);
        int markers = 0, seats = 0;
        foreach (Player player in manager.Players)
        {
            if (player == null)
                continue;
            ++seats;
            var marker = (LockTargetMarker)player.GetComponent(typeof(LockTargetMarker));
            if (marker != null && marker.marker != null && !marker.markerRenderer.enabled)
                ++markers;
        }
        Report(markers == seats ? seats + " seats, each with a hidden lock marker" : markers + " hidden lock markers on " + seats + " seats");
    }

    // ---- the displays on their triggers ----

    IEnumerator RefundShows()
    {
        // The refund ran at the start of play; its message has slid in by now.
        yield return new WaitForSeconds(0.5F);
        string wanted = string.Format(CultureInfo.InvariantCulture, GameDesignData.Refund.templates[0], 10);
        DualLabel message = null;
        foreach (Component each in manager.Players[0].GetComponentsInChildren(typeof(DualLabel), false))
            message = (DualLabel)each;
        if (message == null)
        {
            Report("seat 0 shows no refund message");
            yield break;
        }
        Vector3 at = message.transform.localPosition;
        bool rests = Vector3.Distance(at, ToVector(GameDesignData.Refund.endPosition)) < 1e-3F;
        Report(message.Text == wanted && rests ? "seat 0's refund shows \"" + wanted + "\" at its rest"
                                               : "seat 0's refund shows \"" + message.Text + "\" at " + at);
    }

    IEnumerator LampsSweep()
    {
        while (Time.time < lampsFrom + 2.05F)
            yield return null;
        string log = lampLog != null ? lampLog.Take() : "";
        var wanted = new List<string>();
        for (int seat = 0; seat < GameConstants.SeatCapacity; ++seat)
        {
            wanted.Add(seat + ":0:on");
            wanted.Add(seat + ":1:on");
        }
        Report(Paced(log, wanted, lampsFrom, 0.1F) ? "both lamps of seats 0-19 switched on 0.1 s apart" : "lamp sweep " + log);
    }

    IEnumerator ListedKillShowsItsPopup()
    {
        Player seat0 = manager.Players[0];
        Fish shark = null;
        yield return StartCoroutineFromEnumerator(Spawn("shark", new Vector3(0, 0, 0), f => shark = f));
        Color32[] before = null;
        yield return StartCoroutineFromEnumerator(Grab(p => before = p));
        float deathTime = shark.deathTime;
        string amount = (kMultiplier * shark.odds).ToString(CultureInfo.InvariantCulture);
        lampLog.Take();
        float hitAt = Time.time;
        Hit(seat0, shark, false);
        yield return null;
        qirnLabelMesh value = FindLabel(seat0.transform, GameDesignData.WinPopups.catchValuePrefab, amount);
        Report(value != null && Mathf.Abs(value.transform.localScale.x - GameDesignData.WinPopups.catchValueScale) < 1e-4F
                   ? "a shark's catch floats " + amount + ", enlarged"
                   : "the shark's catch shows no enlarged floating value " + amount);
        while (Time.time < hitAt + deathTime + 0.3F)
            yield return null;
        qirnLabelMesh popup = FindLabel(seat0.transform, GameDesignData.WinPopups.popupPrefab, amount);
        Transform root = popup != null ? popup.transform.parent : null;
        bool placed = root != null && Mathf.Abs(root.localPosition.y - 130) < 1e-3F &&
                      Mathf.Abs(root.position.z - (GameConstants.Depth400 + BigWinPopup.DepthOffset)) < 1e-3F;
        Color32[] during = null;
        yield return StartCoroutineFromEnumerator(Grab(p => during = p));
        int changed = root != null ? Changed(before, during, ScreenBox(root)) : 0;
        Report(placed && changed > 200 ? "seat 0's win popup shows " + amount + " 130 above its seat and draws there"
                                       : "seat 0's popup: " + (popup != null) + ", placed " + placed + ", " + changed + " pixels drawn");
        // The label bobs on its slide tween, 8 units up and back.
        float low = float.MaxValue, high = float.MinValue;
        for (int frame = 0; frame < 40 && popup != null; ++frame)
        {
            low = Mathf.Min(low, popup.transform.localPosition.y);
            high = Mathf.Max(high, popup.transform.localPosition.y);
            yield return null;
        }
        Report(high - low > 7.9F && high - low < 8.01F ? "its label bobs 8 units" : "its label moves " + (high - low) + " units");
        while (Time.time < hitAt + 1.25F)
            yield return null;
        string blink = lampLog.Take();
        var wanted = new List<string>();
        for (int i = 0; i < 6; ++i)
            wanted.Add("0:0:" + (i % 2 == 0 ? "off" : "on"));
        Report(Paced(blink, wanted, hitAt, 0.2F) ? "seat 0's lamp blinked three times and ended on" : "seat 0's lamp " + blink);
        // The popup rests 3 s and fades.
        while (Time.time < hitAt + deathTime + 3.5F)
            yield return null;
        Report(root == null ? "the popup is gone" : "the popup stays");
    }

    IEnumerator BombBlocksItsSeatOnly()
    {
        Player seat0 = manager.Players[0], seat1 = manager.Players[1];
        Fish bomb = null, first = null, second = null;
        // The blast reaches most of the field: only its own victims may be there.
        manager.Generator.ClearAllFish();
        yield return StartCoroutineFromEnumerator(Spawn("bomb", new Vector3(-300, 100, 0), f => bomb = f));
        // Its victims, under it: a bomb with none has nothing at stake.
        for (int i = 0; i < 2; ++i)
            yield return StartCoroutineFromEnumerator(Spawn("minnow", new Vector3(-300, 100, 0), f => { }));
        Color32[] before = null;
        yield return StartCoroutineFromEnumerator(Grab(p => before = p));
        Vector3 at = bomb.transform.position;
        float hitAt = Time.time;
        Hit(seat1, bomb, false);
        yield return null;
        var blast = GameObject.Find(PrefabName(GameDesignData.KillEffects.kindEffects[0].effect) + "(Clone)");
        bool blastPlaced = blast != null && Mathf.Abs(blast.transform.position.x - at.x) < 1e-2F &&
                           Mathf.Abs(blast.transform.position.y - at.y) < 1e-2F && blast.transform.position.z == GameConstants.Depth300;
        yield return new WaitForSeconds(0.1F);
        int rings = blast != null ? blast.transform.childCount : 0;
        Report(blastPlaced && rings >= 1 ? "the bomb's blast stands where it died, its ripple rings spreading" : "the bomb's blast: placed " + blastPlaced + ", " + rings + " rings");
        var holder = GameObject.Find(GameDesignData.KillEffects.overlayObjectName);
        Animation overlay = null;
        if (holder != null && holder.transform.childCount == 1)
            overlay = (Animation)holder.transform.GetChild(0).GetComponent(typeof(Animation));
        Color32[] flash = null;
        yield return StartCoroutineFromEnumerator(Grab(p => flash = p));
        int changed = Changed(before, flash, new Rect(0, 0, grabWidth, grabHeight));
        bool playing = overlay != null && overlay.IsPlaying(GameDesignData.KillEffects.overlayClipName);
        Report(playing && changed > grabWidth * grabHeight / 2 ? "the overlay plays its clip over the field"
                                                                     : "the overlay: playing " + playing + ", " + changed + " pixels changed");
        while (Time.time < hitAt + 1.2F)
            yield return null;
        Report(holder == null && blast == null ? "the overlay went after 1.1 s and the blast after its delay" : "the overlay or the blast stays");
        // Ordinary popups while the bomb's shows at seat 1: none there, one at seat 0.
        yield return StartCoroutineFromEnumerator(Spawn("shark", new Vector3(100, 0, 0), f => first = f));
        yield return StartCoroutineFromEnumerator(Spawn("shark", new Vector3(200, 0, 0), f => second = f));
        float sharksAt = Time.time;
        float deathTime = first.deathTime;
        Hit(seat1, first, false);
        Hit(seat0, second, false);
        while (Time.time < hitAt + 1.5F + 0.3F)
            yield return null;
        string total = bombTotal.ToString(CultureInfo.InvariantCulture);
        Report(FindLabel(seat1.transform, GameDesignData.WinPopups.popupPrefab, total) != null
                   ? "seat 1 shows the bomb's popup " + total + " after 1.5 s" : "seat 1 shows no bomb popup " + total);
        while (Time.time < sharksAt + deathTime + 0.3F)
            yield return null;
        string amount = (kMultiplier * first.odds).ToString(CultureInfo.InvariantCulture);
        int atSeat1 = CountLabels(seat1.transform, GameDesignData.WinPopups.popupPrefab);
        bool atSeat0 = FindLabel(seat0.transform, GameDesignData.WinPopups.popupPrefab, amount) != null;
        Report(atSeat1 == 1 && atSeat0 ? "the bomb's popup keeps the shark's off seat 1, not off seat 0"
                                       : "popups at seat 1: " + atSeat1 + ", the shark's at seat 0: " + atSeat0);
        while (Time.time < hitAt + 1.5F + 3.5F)
            yield return null;
    }

    IEnumerator FreezeCountsDown()
    {
        Fish frost = null;
        yield return StartCoroutineFromEnumerator(Spawn("frost", new Vector3(300, 100, 0), f => frost = f));
        float hitAt = Time.time;
        Hit(manager.Players[2], frost, false);
        yield return null;
        bool sparkle = GameObject.Find(PrefabName(GameDesignData.KillEffects.kindEffects[1].effect) + "(Clone)") != null;
        Report(CountdownsRead("10") ? "every seat counts down from 10" : "the countdown does not start at 10");
        while (Time.time < hitAt + 0.6F)
            yield return null;
        Report(sparkle && GameObject.Find(PrefabName(GameDesignData.KillEffects.kindEffects[1].effect) + "(Clone)") == null ? "the frost's sparkle came and went" : "the frost's sparkle: seen " + sparkle);
        while (Time.time < hitAt + 1.05F)
            yield return null;
        Report(CountdownsRead("9") ? "a second later every seat reads 9" : "a second later the countdown does not read 9");
        while (Time.time < hitAt + 9.05F)
            yield return null;
        Report(CountdownsRead("1") ? "the last second reads 1" : "the last second does not read 1");
        while (Time.time < hitAt + 10.1F)
            yield return null;
        Report(CountdownsRead(null) ? "after 10 s the countdown is gone" : "the countdown stays");
    }

    bool CountdownsRead(string text)
    {
        Vector3 offset = ToVector(GameDesignData.WinPopups.countdownOffset);
        foreach (Player player in manager.Players)
        {
            if (player == null)
                continue;
            int found = 0;
            foreach (Component each in player.GetComponentsInChildren(typeof(qirnLabelMesh), false))
            {
                var label = (qirnLabelMesh)each;
                if (label.name.StartsWith(PrefabName(GameDesignData.WinPopups.countdownPrefab)) &&
                    Vector3.Distance(label.transform.localPosition, offset) < 1e-3F && label.text == text)
                    ++found;
                else if (label.name.StartsWith(PrefabName(GameDesignData.WinPopups.countdownPrefab)))
                    return false;
            }
            if (found != (text == null ? 0 : 1))
                return false;
        }
        return true;
    }

    IEnumerator LockedGroupKill()
    {
        Player seat3 = manager.Players[3];
        Fish king = null;
        yield return StartCoroutineFromEnumerator(Spawn("king", new Vector3(0, 150, 0), f => king = f));
        Vector3 at = king.transform.position;
        Hit(seat3, king, true);
        yield return null;
        var effect = GameObject.Find(PrefabName(GameDesignData.KillEffects.lockedKillEffect) + "(Clone)");
        Vector3 seatAt = seat3.transform.position;
        Report(effect != null && Mathf.Abs(effect.transform.position.x - seatAt.x) < 1e-2F &&
               Mathf.Abs(effect.transform.position.y - seatAt.y) < 1e-2F && effect.transform.position.z == GameConstants.Depth300
                   ? "the locked kill's effect stands at seat 3, not at the fish" : "no locked-kill effect at seat 3");
        var burst = GameObject.Find(PrefabName(GameDesignData.KillEffects.kindEffects[3].effect) + "(Clone)");
        var angles = new List<string>();
        if (burst != null)
            for (int i = 0; i < burst.transform.childCount; ++i)
                angles.Add(Mathf.RoundToInt(burst.transform.GetChild(i).eulerAngles.z).ToString(CultureInfo.InvariantCulture));
        bool burstPlaced = burst != null && Mathf.Abs(burst.transform.position.x - at.x) < 1e-2F;
        Report(burstPlaced ? "the king's burst fans out at " + string.Join(" ", angles.ToArray()) + " degrees" : "no king burst where it died");
        yield return new WaitForSeconds(1.6F);
        string total = (kMultiplier * king.odds).ToString(CultureInfo.InvariantCulture);
        Report(FindLabel(seat3.transform, GameDesignData.WinPopups.popupPrefab, total) != null
                   ? "the group's popup shows " + total + " at seat 3 after 1.5 s" : "no group popup " + total + " at seat 3");
        // The burst flies its duration, the popups rest and fade.
        yield return new WaitForSeconds(3.6F);
        Report(burst == null ? "the burst is gone" : "the burst stays");
    }

    IEnumerator ChainLinksReachTheLinkedFish()
    {
        Fish thunder = null;
        var linked = new List<Fish>();
        yield return StartCoroutineFromEnumerator(Spawn("thunder", new Vector3(0, -50, 0), f => thunder = f));
        string[] kinds = GameDesignData.KillEffects.chainLinkedKinds;
        for (int i = 0; i < 5; ++i)
            yield return StartCoroutineFromEnumerator(Spawn(kinds[i % kinds.Length], new Vector3(-400 + 200 * i, 200 - 60 * i, 0), f => linked.Add(f)));
        // The links reach every live fish of the linked kinds, the generator's and these.
        var targets = new List<Vector3>();
        foreach (Fish part in thunder.partFish)
            foreach (Fish f in manager.Generator.liveByKind[part.KindIndex].Values)
                if (f != null && f.Alive)
                    targets.Add(f.transform.position);
        Vector3 from = thunder.transform.position;
        int limit = ((ChainLinkEffect)thunder.GetComponent(typeof(ChainLinkEffect))).linkLimit;
        Hit(manager.Players[0], thunder, false);
        yield return null;
        var container = GameObject.Find(GameDesignData.KillEffects.linkContainerName);
        int pointing = 0;
        int links = container != null ? container.transform.childCount : 0;
        for (int i = 0; i < links; ++i)
        {
            Transform link = container.transform.GetChild(i);
            Vector3 up = link.worldAxisY;
            foreach (Vector3 target in targets)
            {
                Vector3 v = target - from;
                v.z = 0;
                if (Vector3.Distance(up.normalized, v.normalized) < 1e-3F)
                {
                    ++pointing;
                    break;
                }
            }
        }
        // At most the limit plus one: the play level's own schools may add many of these kinds.
        int wanted = System.Math.Min(targets.Count, limit + 1);
        Report(links == wanted && pointing == links && links >= linked.Count
                   ? "the chain draws a link toward each live fish of the linked kinds, up to the limit plus one"
                                                           : "the chain drew " + links + " links, " + pointing + " toward a linked fish");
        yield return new WaitForSeconds(2.1F);
        Report(container == null ? "the links went after 2 s" : "the links stay");
    }

    IEnumerator LockMarkerCircles()
    {
        Player seat0 = manager.Players[0];
        var targetLock = (TargetLock)seat0.GetComponent(typeof(TargetLock));
        var marker = (LockTargetMarker)seat0.GetComponent(typeof(LockTargetMarker));
        Rect seatRect = seat0.seatRect;
        yield return StartCoroutineFromEnumerator(Spawn("whale", new Vector3(seatRect.x + seatRect.width / 2, seatRect.y + seatRect.height / 2, 0), f => { }));
        Fish locked = null;
        TargetLock.FishHandler onLocked = (fish, player) => locked = fish;
        targetLock.Locked += onLocked;
        // The search goes round the lockable kinds; the whale is one of them.
        for (int tries = 0; tries < 20 && locked == null; ++tries)
        {
            bool flying = targetLock.LockNext() != null;
            // A flight lasts half a second; the lock is told when it arrives.
            for (float waited = 0; waited < 1 && locked == null; waited += Time.deltaTime)
                yield return null;
            if (!flying)
                yield return new WaitForSeconds(0.5F);
        }
        targetLock.Locked -= onLocked;
        if (locked == null)
        {
            Report("seat 0 locked no fish (locking " + targetLock.lockEnabled + ", in " + seatRect + ")");
            yield break;
        }
        yield return null;
        var centre = new Vector3(98.56155F, 55.57428F, -19.67065F);
        int onCircle = 0;
        float turned = 0, last = float.NaN;
        for (int frame = 0; frame < 30; ++frame)
        {
            Vector3 p = marker.markerTransform.localPosition - centre;
            if (Mathf.Abs(p.magnitude - 4.427628F) < 1e-3F && Mathf.Abs(p.z) < 1e-4F)
                ++onCircle;
            float angle = Mathf.Atan2(p.x, p.y) * Mathf.Rad2Deg;
            if (!float.IsNaN(last))
                turned += Mathf.Repeat(angle - last, 360);
            last = angle;
            yield return null;
        }
        string sprite = marker.marker.CurrentSprite.name;
        bool shown = marker.markerRenderer.enabled;
        // 29 steps of a sixtieth of a second at 640 degrees a second.
        bool speed = Mathf.Abs(turned - 29 * 640.0F / 60) < 1;
        string kind = GameDesignData.Generation.catalogue[locked.KindIndex].name;
        Report(shown && sprite == kind + "_swim_00" && onCircle == 30 && speed
                   ? "seat 0's lock marker shows the locked kind and circles its spot at 640 degrees a second"
                   : "lock marker: shown " + shown + ", sprite " + sprite + ", on its circle " + onCircle + " of 30, turned " + turned);
        targetLock.Unlock();
        yield return null;
        Report(!marker.markerRenderer.enabled ? "the released lock hides the marker" : "the marker stays after the release");
    }

    // ---- helpers ----

    // A fish of the catalogue's kind, started (in its generator's live lists) at the position.
    IEnumerator Spawn(string kind, Vector3 at, System.Action<Fish> take)
    {
        Fish prefab = null;
        foreach (Fish each in manager.Generator.GetFishPrefabs())
            if (each != null && GameDesignData.Generation.catalogue[each.KindIndex].name == kind)
                prefab = each;
        var fish = (Fish)Object.Instantiate(prefab);
        fish.transform.position = at;
        yield return null;
        yield return null;
        take(fish);
    }

    // A hit of a bullet of seat's that no cut can spare: a negative cut raises every chance to 1.
    static void Hit(Player seat, Fish fish, bool locked)
    {
        var shot = new GameObject("Probe Shot");
        // Where the fish is: a bomb gathers its victims around the bullet.
        shot.transform.position = fish.transform.position;
        var bullet = (Bullet)shot.AddComponentOfType(typeof(Bullet));
        bullet.owner = seat;
        bullet.multiplier = kMultiplier;
        bullet.locked = locked;
        // Never flies: the hit is handed over here.
        bullet.exploded = true;
        KillDecision.Cut = -1000;
        HitProcessor.OnBulletHitFish(bullet, fish);
        if (fish.Alive)
            Report("the " + fish.name + " survived its hit");
        Object.Destroy(shot, 10);
    }

    static string PrefabName(string path)
    {
        return path.Substring(path.LastIndexOf('/') + 1);
    }

    // The label under the seat's popups of that prefab that shows the text.
    static qirnLabelMesh FindLabel(Transform seat, string prefab, string text)
    {
        string root = PrefabName(prefab);
        foreach (Component each in seat.GetComponentsInChildren(typeof(qirnLabelMesh), false))
        {
            var label = (qirnLabelMesh)each;
            Transform t = label.transform;
            if ((t.name.StartsWith(root) || (t.parent != null && t.parent.name.StartsWith(root))) && label.text == text)
                return label;
        }
        return null;
    }

    static int CountLabels(Transform seat, string prefab)
    {
        string root = PrefabName(prefab);
        int count = 0;
        foreach (Component each in seat.GetComponentsInChildren(typeof(qirnLabelMesh), false))
        {
            Transform t = each.transform;
            if (t.name.StartsWith(root) || (t.parent != null && t.parent.name.StartsWith(root)))
                ++count;
        }
        return count;
    }

    static Vector3 ToVector(float[] v)
    {
        return new Vector3(v[0], v[1], v[2]);
    }

    // The log holds the wanted states in order, the first at `first` and each later time `step`
    // after the one before (entries of one time count as one): a step may end up to a frame late,
    // as a wait resumes on the first frame at or after its end.
    static bool Paced(string log, List<string> states, float first, float step)
    {
        string[] got = log.Split(' ');
        if (got.Length != states.Count)
            return false;
        const float frame = 1.0F / 60 + 0.001F;
        float previous = float.NaN;
        for (int i = 0; i < got.Length; ++i)
        {
            string[] entry = got[i].Split('@');
            if (entry.Length != 2 || entry[0] != states[i])
                return false;
            float t = float.Parse(entry[1], CultureInfo.InvariantCulture);
            if (i == 0 && (t < first - 0.006F || t > first + frame))
                return false;
            if (i > 0 && Mathf.Abs(t - previous) > 0.006F)
            {
                if (t - previous < step - 0.006F || t - previous > step + frame + 0.006F)
                    return false;
            }
            previous = t;
        }
        return true;
    }

    // ---- the frame, read back ----

    static int grabs;
    static int grabWidth, grabHeight;

    // The frame as the player presents it: its screenshot, written after the frame, read back.
    IEnumerator Grab(System.Action<Color32[]> take)
    {
        string name = "displays-" + (++grabs) + ".png";
        Application.CaptureScreenshot(name);
        // Written to the host's documents folder, below the run's data folder.
        string root = System.Environment.GetEnvironmentVariable("XDG_DATA_HOME") ?? ".";
        string file = "";
        for (int wait = 0; wait < 120 && file == ""; ++wait)
        {
            yield return null;
            string[] found = System.IO.Directory.GetFiles(root, name, System.IO.SearchOption.AllDirectories);
            file = found.Length > 0 ? found[0] : "";
        }
        // The writer may still be at it in the frame the file appears.
        yield return null;
        yield return null;
        var picture = new Texture2D(2, 2);
        if (!System.IO.File.Exists(file) || !picture.LoadImage(System.IO.File.ReadAllBytes(file)))
        {
            Report("the screenshot " + file + " could not be read");
            take(null);
            yield break;
        }
        grabWidth = picture.width;
        grabHeight = picture.height;
        take(picture.GetPixels32());
        Object.DestroyZeroDelay(picture);
    }

    // The box the sprites and labels under the root cover in the grabbed frame, seen through
    // the main orthographic camera, which renders at the screen's size stretched over the frame.
    static Rect ScreenBox(Transform root)
    {
        Camera camera = Camera.main;
        Vector3 eye = camera.transform.position;
        float perUnit = Screen.height * 0.5F / camera.orthographicSize;
        float sx = (float)grabWidth / Screen.width, sy = (float)grabHeight / Screen.height;
        float x0 = float.MaxValue, y0 = float.MaxValue, x1 = float.MinValue, y1 = float.MinValue;
        foreach (Component each in root.GetComponentsInChildren(typeof(Renderer), false))
        {
            Bounds b = ((Renderer)each).bounds;
            foreach (Vector3 corner in new[] { b.min, b.max })
            {
                float x = (Screen.width * 0.5F + (corner.x - eye.x) * perUnit) * sx;
                float y = (Screen.height * 0.5F + (corner.y - eye.y) * perUnit) * sy;
                x0 = Mathf.Min(x0, x);
                y0 = Mathf.Min(y0, y);
                x1 = Mathf.Max(x1, x);
                y1 = Mathf.Max(y1, y);
            }
        }
        return new Rect(x0, y0, x1 - x0, y1 - y0);
    }

    // Pixels of the box in which the two frames differ by more than 24 in a channel.
    static int Changed(Color32[] a, Color32[] b, Rect box)
    {
        if (a == null || b == null || a.Length != b.Length)
            return 0;
        int w = grabWidth, h = grabHeight, changed = 0;
        int xa = System.Math.Max(0, (int)box.x), xb = System.Math.Min(w, (int)(box.x + box.width));
        int ya = System.Math.Max(0, (int)box.y), yb = System.Math.Min(h, (int)(box.y + box.height));
        for (int y = ya; y < yb; ++y)
            for (int x = xa; x < xb; ++x)
            {
                Color32 p = a[y * w + x], q = b[y * w + x];
                if (System.Math.Abs(p.r - q.r) > 24 || System.Math.Abs(p.g - q.g) > 24 || System.Math.Abs(p.b - q.b) > 24)
                    ++changed;
            }
        return changed;
    }
}
