using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;

// Records the bounce's y scale at the end of each frame.
public class BounceRecorder : MonoBehaviour
{
    public Transform watched;
    public List<float> ys = new List<float>();
    public List<float> times = new List<float>();

    void LateUpdate()
    {
        ys.Add(watched.localScale.y);
        times.Add(Time.time);
    }
}

// The bet-up steps, the frame-rate display without a screen text, the bounce at any frame rate,
// the pop-in, the blink and the start bonus.
public static class TestFrontEndMotion
{
    public static void TheBetUpButtonStepsByOnesTensAndHundredsAndWrapsToOne()
    {
        SessionTestKit.Begin("BetUp");
        try
        {
            BehaviourProbe.ResetFrames();
            var manager = SessionTestKit.SeatedGame();
            var button = (BetUpButton)new GameObject("BetUp").AddComponentOfType(typeof(BetUpButton));
            var cases = new[] { new { from = 1, to = 2 }, new { from = 9, to = 10 }, new { from = 95, to = 105 },
                                new { from = 100, to = 200 }, new { from = 1000, to = 1 }, new { from = 1001, to = 1 } };
            foreach (var c in cases)
            {
                manager.GetDataStore().Bet[0].SetNow(c.from);
                button.SendMessage("OnClick", null, (SendMessageOptions)0);
                Assert.AreEqual(c.to, button.bet, "from " + c.from);
            }
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    public static void AFrameRateDisplayWithoutAScreenTextLogsOnceAndStaysOff()
    {
        SessionTestKit.Begin("AFrameRateDisplayWithoutAScreenTextLogsOnceAndStaysOff");
        try
        {
            BehaviourProbe.ResetFrames();
            FrameRateDisplay display = null;
            List<string> log = LogCapture.During(() => {
                display = (FrameRateDisplay)new GameObject("Rate").AddComponentOfType(typeof(FrameRateDisplay));
                BehaviourProbe.RunFrames(60);
            });
            Assert.AreEqual(1, log.FindAll(l => l.Contains("needs a screen text")).Count, "one line: " + string.Join(" / ", log.ToArray()));
            Assert.IsFalse(display.enabled, "off");
            Assert.AreEqual(0, display.frames, "never counts");
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    // T1 = 0.2 s and A = 0.3: the y scale is sy - 0.3 when phase 1 ends and sy - 0.3 + B at the
    // end, at 50, 7 and 3 frames a second; no frame overshoots.
    public static void TheBounceEndsEachPhaseOnItsValueAtAnyFrameRate()
    {
        SessionTestKit.Begin("TheBounceEndsEachPhaseOnItsValueAtAnyFrameRate");
        try
        {
            foreach (int rate in new[] { 50, 7, 3 })
            {
                BehaviourProbe.ResetFrames();
                Time.captureFramerate = rate;
                GameObject holder = new GameObject("Bouncer");
                holder.transform.localScale = new Vector3(1, 2, 1);
                var bounce = (ScaleBounce)holder.AddComponentOfType(typeof(ScaleBounce));
                bounce.delay = 0.1F;
                bounce.durationB = 0.2F;
                bounce.amountB = 0.3F;
                bounce.durationA = 0.4F;
                bounce.amountA = 0.1F;
                var recorder = (BounceRecorder)new GameObject("Recorder").AddComponentOfType(typeof(BounceRecorder));
                recorder.watched = holder.transform;
                float start = Time.time;
                bounce.PlayDown();
                BehaviourProbe.RunFrames(rate * 2);
                for (int i = 0; i < recorder.ys.Count; ++i)
                {
                    Assert.IsTrue(recorder.ys[i] <= 2F + 1e-5F && recorder.ys[i] >= 1.7F - 1e-5F, rate + " fps: frame " + i + " y " + recorder.ys[i]);
                    if (recorder.times[i] < start + 0.1F)
                        Assert.AreEqual(2F, recorder.ys[i], rate + " fps: unchanged during the delay");
                }
                int firstAfterPhase1 = recorder.times.FindIndex(t => t >= start + 0.1F + 0.2F);
                Assert.IsTrue(System.Math.Abs(recorder.ys[firstAfterPhase1] - 1.7F) < 0.1F * 1.01F, rate + " fps: phase 1 ends at sy - 0.3");
                Assert.IsTrue(System.Math.Abs(recorder.ys[recorder.ys.Count - 1] - 1.8F) < 1e-5F, rate + " fps: the end is sy - 0.3 + 0.1: " +
                              recorder.ys[recorder.ys.Count - 1]);
                Assert.AreEqual(0F, bounce.offset, "the offset is back to 0");
            }
            Time.captureFramerate = 50;
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    public static void APopInGrowsFromNothingAtOneAndAHalfASecond()
    {
        SessionTestKit.Begin("APopInGrowsFromNothingAtOneAndAHalfASecond");
        try
        {
            BehaviourProbe.ResetFrames();
            GameObject holder = new GameObject("Pop");
            holder.AddComponentOfType(typeof(PopIn));
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(holder.transform.localScale.x < 0.1F, "starts from nothing: " + holder.transform.localScale.x);
            BehaviourProbe.RunFrames(60);
            float expected = 1.5F * GameDesignData.Session.popInTime;
            Assert.IsTrue(System.Math.Abs(holder.transform.localScale.x - expected) < 0.05F, "grown to " + holder.transform.localScale.x);
            Assert.AreEqual(holder.transform.localScale.x, holder.transform.localScale.y, "x and y alike");
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    // The blink starts invisible, and every half second of game time it turns shown or hidden
    // again: at 50 frames a second each state lasts from 0.5 s to 0.5 s and a frame, with no
    // frame between of another alpha.
    public static void TheBlinkStartsInvisibleAndTurnsEveryHalfSecond()
    {
        SessionTestKit.Begin("TheBlinkStartsInvisibleAndTurnsEveryHalfSecond");
        try
        {
            BehaviourProbe.ResetFrames();
            Time.captureFramerate = 50;
            GameObject holder = new GameObject("Blinker");
            var sprite = (qirnQuadSprite)holder.AddComponentOfType(typeof(qirnQuadSprite));
            holder.AddComponentOfType(typeof(SpriteBlink));
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(0F, sprite.color.a, "invisible from the first frame");
            float alpha = 0F;
            float since = Time.time;
            var states = new List<string>();
            for (int frame = 0; frame < 150; ++frame)
            {
                BehaviourProbe.RunFrames(1);
                Assert.IsTrue(sprite.color.a == 0F || sprite.color.a == 1F, "hidden or shown: " + sprite.color.a);
                if (sprite.color.a == alpha)
                    continue;
                float lasted = Time.time - since;
                Assert.IsTrue(lasted > 0.5F - 1e-4F && lasted < 0.52F + 1e-4F, "state " + states.Count + " lasted " + lasted);
                states.Add(alpha.ToString());
                alpha = sprite.color.a;
                since = Time.time;
            }
            Assert.AreEqual("0,1,0,1,0", string.Join(",", states.ToArray()), "the states that ended, in turn");
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    public static void TheStartBonusPaysAThousandAtEachSetUp()
    {
        SessionTestKit.Begin("StartBonus");
        try
        {
            BehaviourProbe.ResetFrames();
            SessionTestKit.SeatedGame();
            GameObject bonus = new GameObject("Bonus");
            bonus.AddComponentOfType(typeof(StartBonus));
            int before = GameFacade.GetCoins();
            FishGameManager.SetupDone();
            Assert.AreEqual(before + 1000, GameFacade.GetCoins(), "paid");
            bonus.SetActive(false);
            if (FishGameManager.SetupDone != null)
                FishGameManager.SetupDone();
            Assert.AreEqual(before + 1000, GameFacade.GetCoins(), "a disabled bonus has left the event");
        }
        finally
        {
            SessionTestKit.End();
        }
    }
}
