using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using M = TestFishGameManager;

// The refund message in player-loop frames at 100 frames a second: the escrow's refund at the
// start of play shows the template with the amount in the stored language at the seat, slides in
// straight, rests 6 s, blinks as |cos(4 pi t / 2)| for 2 s and fades as |cos(pi / 2 t / 1.5)| for
// 1.5 s, then goes; no prefab shows nothing; after a minute refunds show no message; a gone
// notice leaves the escrow's event.
public static class TestRefundNotice
{
    const float Dt = 0.01F;
    static readonly Vector3 kStart = new Vector3(0.57F, -0.2432756F, -0.01F);
    static readonly Vector3 kEnd = new Vector3(0.57F, 0.02472025F, -0.01F);

    class Scene
    {
        public FishGameManager manager;
        public Player[] players;
        public RefundNotice notice;
        public BulletCostEscrow escrow;
    }

    static void Run(Action<Scene> body)
    {
        try
        {
            var scene = new Scene();
            scene.manager = M.NewManager("RefundNotice", 7, false);
            scene.players = M.SetUpWithSeats(scene.manager, 0, 0, 1, 1);
            GameObject message = M.Made(new GameObject("MessageTemplate"));
            message.transform.position = new Vector3(0, 0, -1000);
            var dual = (DualLabel)message.AddComponentOfType(typeof(DualLabel));
            GameObject face = new GameObject("Face"), twin = new GameObject("Twin");
            face.transform.parent = message.transform;
            twin.transform.parent = message.transform;
            dual.label = (qirnLabelMesh)face.AddComponentOfType(typeof(qirnLabelMesh));
            dual.twinLabel = (qirnLabelMesh)twin.AddComponentOfType(typeof(qirnLabelMesh));
            GameObject holder = M.Made(new GameObject("Refunds"));
            holder.SetActive(false);
            var template = (LocalizedText)holder.AddComponentOfType(typeof(LocalizedText));
            template.texts = (string[])GameDesignData.Refund.templates.Clone();
            scene.notice = (RefundNotice)holder.AddComponentOfType(typeof(RefundNotice));
            scene.notice.messagePrefab = message;
            scene.notice.messageTemplate = template;
            scene.escrow = (BulletCostEscrow)holder.AddComponentOfType(typeof(BulletCostEscrow));
            holder.SetActive(true);
            BehaviourProbe.RunFrames(1);
            body(scene);
        }
        finally
        {
            M.End();
        }
    }

    static DualLabel MessageAt(Player player)
    {
        Transform seat = player.transform;
        for (int i = 0; i < seat.childCount; ++i)
        {
            var label = (DualLabel)seat.GetChild(i).GetComponent(typeof(DualLabel));
            if (label != null)
                return label;
        }
        return null;
    }

    // The escrow holds the seat's amount from an earlier run; play starts.
    static void RefundAtStart(Scene scene, int seat, int amount)
    {
        GameDataStore store = scene.manager.GetDataStore();
        store.InFlightCost[seat].SetNow(amount);
        FishGameManager.PlayStarted();
    }

    public static void APlayStartRefundShowsTheTemplateWithTheAmountAtItsSeatInTheStoredLanguage()
    {
        // stored language, amount, text shown
        object[][] cases =
        {
            new object[] { 0, 10, "Refund 10" },
            new object[] { 1, 10, "Erstattung 10" },
            new object[] { 0, 1234567, "Refund 1234567" },
        };
        foreach (object[] c in cases)
            Run(scene => {
                scene.manager.GetDataStore().Language.SetNow((Language)(int)c[0]);
                int coins = scene.players[1].Coins;
                RefundAtStart(scene, 1, (int)c[1]);
                Assert.AreEqual(coins + (int)c[1], scene.players[1].Coins, c[2] + ": the coins are paid back");
                DualLabel shown = MessageAt(scene.players[1]);
                Assert.IsNotNull(shown, c[2] + ": a message at the refunded seat");
                Assert.IsNull(MessageAt(scene.players[0]), c[2] + ": none at the other seat");
                Assert.AreEqual((string)c[2], shown.label.text, "face text");
                Assert.AreEqual((string)c[2], shown.twinLabel.text, "twin text");
            });
    }

    public static void TheMessageSlidesStraightRestsBlinksFourTimesFadesAndGoes()
    {
        Run(scene => {
            BulletCostEscrow.Refunded(0, 10);
            DualLabel shown = MessageAt(scene.players[0]);
            Transform moved = shown.transform;
            // Slide: the straight line by elapsed / 0.2, one frame apart.
            for (int k = 0; k < 20; ++k)
            {
                Vector3 expected = kStart + (kEnd - kStart) * (k * Dt / 0.2F);
                Assert.IsTrue((moved.localPosition - expected).magnitude < 1e-5F,
                              "slide frame " + k + " at " + moved.localPosition.y + ", expected " + expected.y);
                BehaviourProbe.RunFrames(1);
            }
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(kEnd, moved.localPosition, "at rest");
            BehaviourProbe.RunFrames(590);
            Assert.AreEqual(1F, shown.Alpha, "opaque while it rests");
            // Blink, then fade: each sampled frame's alpha is |cos(turn x e / duration)| of the
            // frame's elapsed time in its phase; the phases begin at alpha 1.
            int frames = 0;
            while (shown.Alpha == 1F && frames < 40)
            {
                BehaviourProbe.RunFrames(1);
                ++frames;
            }
            Assert.IsTrue(frames >= 10 && frames <= 13, "the blink begins 6 s after the slide, " + frames + " frames late");
            // From the blink's second frame on: alphas of 400 frames (the message goes within them).
            var alphas = new List<float>();
            for (int k = 1; k <= 400 && shown != null; ++k)
            {
                alphas.Add(shown.Alpha);
                Assert.AreEqual(shown.Alpha, shown.twinLabel.color.a, "frame " + k + ": the twin's alpha");
                BehaviourProbe.RunFrames(1);
            }
            int dips = 0;
            for (int k = 1; k < 196; ++k)
            {
                float expected = Mathf.Abs(Mathf.Cos(4 * Mathf.PI * (k * Dt) / 2));
                Assert.IsTrue(Mathf.Abs(alphas[k - 1] - expected) < 1e-3F, "blink frame " + k + ": alpha " + alphas[k - 1] + ", expected " + expected);
                if (alphas[k - 1] < 0.05F && (k == 1 || alphas[k - 2] >= 0.05F))
                    ++dips;
            }
            Assert.AreEqual(4, dips, "four dips to transparent");
            // The fade begins opaque on the frame the blink's 2 s end (a frame later when the
            // summed frame times fall short of 2).
            int begins = -1;
            for (int j = 199; j <= 202 && begins < 0; ++j)
            {
                bool fits = alphas[j] == 1F;
                for (int i = 1; i < 145 && fits; ++i)
                    fits = Mathf.Abs(alphas[j + i] - Mathf.Abs(Mathf.Cos(Mathf.PI / 2 * (i * Dt) / 1.5F))) < 1e-3F;
                if (fits)
                    begins = j;
            }
            Assert.IsTrue(begins >= 0, "the fade follows |cos(pi / 2 t / 1.5)| from alpha 1 after the blink");
            Assert.IsTrue(alphas.Count >= begins + 150 && alphas.Count <= begins + 153,
                          "the message goes when the fade ends, " + (alphas.Count - begins) + " frames after it began");
            Assert.IsTrue(shown == null, "the message goes after its fade");
        });
    }

    public static void AMissingPrefabShowsNothingAndTheRefundStillPays()
    {
        Run(scene => {
            scene.notice.messagePrefab = null;
            int coins = scene.players[0].Coins;
            List<string> logged = LogCapture.During(() => {
                RefundAtStart(scene, 0, 10);
                BehaviourProbe.RunFrames(5);
            });
            Assert.AreEqual(coins + 10, scene.players[0].Coins, "the refund is paid");
            Assert.IsNull(MessageAt(scene.players[0]), "no message");
            Assert.IsFalse(string.Join("\n", logged.ToArray()).Contains("Exception"), "and nothing fails");
        });
    }

    public static void AfterAMinuteRefundsAreCreditedWithoutAMessage()
    {
        Run(scene => {
            BehaviourProbe.RunFrames(6001);
            Assert.IsTrue(scene.notice == null, "the notice has removed itself");
            Assert.IsNotNull(scene.escrow, "the escrow stays");
            int coins = scene.players[1].Coins;
            RefundAtStart(scene, 1, 10);
            Assert.AreEqual(coins + 10, scene.players[1].Coins, "the refund is paid");
            Assert.IsNull(MessageAt(scene.players[1]), "without a message");
        });
    }

    public static void AGoneNoticeLeavesTheEscrowsEvent()
    {
        Run(scene => {
            int before = BulletCostEscrow.Refunded.GetInvocationList().Length;
            VortaEngine.Object.DestroyImmediateNoFlag(scene.notice);
            int after = BulletCostEscrow.Refunded == null ? 0 : BulletCostEscrow.Refunded.GetInvocationList().Length;
            Assert.AreEqual(before - 1, after, "refund handlers");
        });
    }
}
