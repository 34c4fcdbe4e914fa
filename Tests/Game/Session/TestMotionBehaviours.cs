using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;

// Records the pulse driver's direction at the end of each frame.
public class PulseRecorder : MonoBehaviour
{
    public PulseDriver driver;
    public List<bool> upNext = new List<bool>();
    public List<float> times = new List<float>();

    void LateUpdate()
    {
        upNext.Add(driver.upNext);
        times.Add(Time.time);
    }
}

// The pulse driver's timing, the position bounce's ends, and the volume switch's knob.
public static class TestMotionBehaviours
{
    public static void ThePulseGoesUpInTheFirstFrameThenDownAndUpEverySevenTenths()
    {
        SessionTestKit.Begin("ThePulseGoesUpInTheFirstFrameThenDownAndUpEverySevenTenths");
        try
        {
            BehaviourProbe.ResetFrames();
            GameObject holder = new GameObject("Bouncer");
            var bounce = (PositionBounce)holder.AddComponentOfType(typeof(PositionBounce));
            bounce.durationA = 0.2F;
            bounce.amountA = 10F;
            bounce.durationB = 0.2F;
            bounce.amountB = 4F;
            var driver = (PulseDriver)new GameObject("Pulse").AddComponentOfType(typeof(PulseDriver));
            driver.bounces = new[] { bounce };
            driver.scaleBounces = new ScaleBounce[0];
            var recorder = (PulseRecorder)new GameObject("Recorder").AddComponentOfType(typeof(PulseRecorder));
            recorder.driver = driver;
            float start = Time.time;
            BehaviourProbe.RunFrames(100);
            var changes = new List<float>();
            bool last = true;
            for (int i = 0; i < recorder.upNext.Count; ++i)
            {
                if (recorder.upNext[i] != last)
                    changes.Add(recorder.times[i] - recorder.times[0]);
                last = recorder.upNext[i];
            }
            Assert.IsTrue(changes.Count >= 3, "three pulses in 1.6 s: " + changes.Count);
            Assert.AreEqual(0F, changes[0], "up in the first frame");
            // A pulse comes on the first frame at or past 0.7 s after the last (a frame late when the
            // frame times' sum falls just short of it).
            Assert.IsTrue(changes[1] >= 0.7F - 1e-4F && changes[1] <= 0.7F + 0.021F, "then 0.7 s later: " + changes[1]);
            Assert.IsTrue(changes[2] - changes[1] >= 0.7F - 1e-4F && changes[2] - changes[1] <= 0.7F + 0.021F, "and again: " + changes[2]);
            Assert.IsTrue(System.Math.Abs(holder.transform.localPosition.y - 6F) < 1e-4F,
                          "up 10 then down 4, the down pulse up 4 then down 10, up again: " + holder.transform.localPosition.y);
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    // Each effect run past its last phase: the moves its phases add, each phase's rate times its
    // length (within a frame of the fastest rate, as a phase steps whole frames).
    public static void TheEntranceEffectsEndOnTheSumOfTheirPhases()
    {
        var cases = new[] {
            new { kind = typeof(SlideIn), x = 215F * 0.5F + 20F * 0.5F, scale = 1F, turn = 0F, slack = 215F / 60 },
            new { kind = typeof(SpinPop), x = 0F, scale = 1.5F * 0.6667F, turn = 80F * 0.5F + 40F * 0.5F, slack = 80F / 60 },
            new { kind = typeof(BouncePop), x = 0F, scale = 1F, turn = 0F, slack = 1.2F / 60 },
            new { kind = typeof(BouncePopB), x = 0F, scale = 1F, turn = 0F, slack = 1.2F / 60 },
            new { kind = typeof(SpinFade), x = 0F, scale = 1F, turn = 25F, slack = 25F / 60 },
        };
        foreach (var c in cases)
        {
            SessionTestKit.Begin("Entrance" + c.kind.Name);
            try
            {
                BehaviourProbe.ResetFrames();
                GameObject holder = new GameObject(c.kind.Name);
                holder.AddComponentOfType(c.kind);
                BehaviourProbe.RunFrames(5 * 60);
                Transform t = holder.transform;
                Assert.IsTrue(System.Math.Abs(t.position.x - c.x) <= c.slack, c.kind.Name + " moves x " + c.x + ": " + t.position.x);
                Assert.IsTrue(System.Math.Abs(t.localScale.x - c.scale) <= 0.03F && t.localScale.x == t.localScale.y,
                              c.kind.Name + " ends at scale " + c.scale + ": " + t.localScale.x + " " + t.localScale.y);
                float turned = t.eulerAngles.z;
                Assert.IsTrue(System.Math.Abs(turned - c.turn) <= c.slack, c.kind.Name + " turns " + c.turn + ": " + turned);
            }
            finally
            {
                SessionTestKit.End();
            }
        }
    }

    public static void AMusicSwitchStandsOffFromTheFirstFrameWhileTheMusicIsSilent()
    {
        SessionTestKit.Begin("VolumeToggle");
        try
        {
            BehaviourProbe.ResetFrames();
            FishGameManager game = SessionTestKit.SeatedGame();
            game.GetDataStore().Volume2.SetNow(0F);
            GameObject knob = new GameObject("MusicKnob");
            knob.transform.localPosition = new Vector3(125, 100, 0);
            knob.SetActive(false);
            var toggle = (VolumeToggle)knob.AddComponentOfType(typeof(VolumeToggle));
            toggle.kind = 1;
            knob.SetActive(true);
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(35F, knob.transform.localPosition.x, "off at once");
            Assert.IsFalse(toggle.isOn || toggle.musicOn, "and marked off");
            game.GetDataStore().Volume2.SetNow(1F);
            toggle.isOn = true;
            BehaviourProbe.RunFrames(25);
            Assert.IsTrue(knob.transform.localPosition.x > 35F + 30F && knob.transform.localPosition.x < 125F, "slides at 90 a second: " +
                          knob.transform.localPosition.x);
            BehaviourProbe.RunFrames(60);
            Assert.AreEqual(125F, knob.transform.localPosition.x, "and stops on");
        }
        finally
        {
            SessionTestKit.End();
        }
    }
}
