using System.Collections.Generic;
using System.Globalization;
using System.Threading;
using VortaEngine;
using VortaEngineTests;

// The store-channel glue's receiver, the keyboard holder and the small scene behaviours.
public static class TestSmallFrontEndBehaviours
{
    public static void TimeScaleMessagesAreReadInTheInvariantCultureAndNonNumbersChangeNothing()
    {
        SessionTestKit.Begin("TimeScaleMessagesAreReadInTheInvariantCultureAndNonNumbersChangeNothing");
        try
        {
            CultureInfo before = Thread.CurrentThread.CurrentCulture;
            Thread.CurrentThread.CurrentCulture = new CultureInfo("de-DE");
            BehaviourProbe.ResetFrames();
            var receiver = (SdkCallbackReceiver)new GameObject("SDKCallBackGameObject").AddComponentOfType(typeof(SdkCallbackReceiver));
            try
            {
                var cases = new[] {
                    new { text = "0.5", scale = 0.5F, logged = false },
                    new { text = "2", scale = 2F, logged = false },
                    new { text = "fast", scale = 2F, logged = true },
                    new { text = "1,5", scale = 2F, logged = true },
                    new { text = "NaN", scale = 2F, logged = true },
                    new { text = "-1", scale = 2F, logged = true },
                    new { text = (string)null, scale = 2F, logged = true },
                    new { text = "0", scale = 0F, logged = false },
                };
                foreach (var c in cases)
                {
                    List<string> log = LogCapture.During(() => receiver.SetTimeScale(c.text));
                    Assert.AreEqual(c.scale, Time.timeScale, "\"" + c.text + "\"");
                    Assert.AreEqual(c.logged, log.Exists(l => l.StartsWith("Warning:") && l.Contains("no time scale")), "\"" + c.text + "\": logged");
                }
            }
            finally
            {
                Time.timeScale = 1F;
                Thread.CurrentThread.CurrentCulture = before;
            }
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    public static void TheKeyboardTextIsEmptyUntilTheKeyboardOpensThenFollowsIt()
    {
        SessionTestKit.Begin("TheKeyboardTextIsEmptyUntilTheKeyboardOpensThenFollowsIt");
        try
        {
            DeviceServicesProbe.Install();
            try
            {
                TouchScreenKeyboard.hideInput = false;
                BehaviourProbe.ResetFrames();
                new GameObject("Keyboard").AddComponentOfType(typeof(KeyboardInput));
                KeyboardInput.text = "held";
                Assert.AreEqual("", KeyboardInput.GetText(), "before any opening");
                KeyboardInput.Open();
                Assert.IsTrue(KeyboardInput.keyboard != null, "a keyboard is open");
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual("held", KeyboardInput.GetText(), "the keyboard starts with the text");
                Assert.IsTrue(DeviceServicesProbe.Type(" fish"), "typed");
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual("held fish", KeyboardInput.GetText(), "and is read every frame");
            }
            finally
            {
                DeviceServicesProbe.Uninstall();
            }
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    public static void TheSelfDisablerSwitchesItsObjectOffAndTheDestroyerRemovesItsObjectLater()
    {
        SessionTestKit.Begin("TheSelfDisablerSwitchesItsObjectOffAndTheDestroyerRemovesItsObjectLater");
        try
        {
            BehaviourProbe.ResetFrames();
            GameObject disabled = new GameObject("Off");
            disabled.AddComponentOfType(typeof(SelfDisabler));
            GameObject timed = new GameObject("Timed");
            var destroyer = (TimedDestroyer)timed.AddComponentOfType(typeof(TimedDestroyer));
            destroyer.DestroyAfter(0.5F);
            BehaviourProbe.RunFrames(5);
            Assert.IsFalse(disabled.activeSelf, "switched off at start");
            Assert.IsTrue(timed != null, "not yet destroyed");
            BehaviourProbe.RunFrames(40);
            Assert.IsTrue(timed == null, "destroyed after half a second");
        }
        finally
        {
            SessionTestKit.End();
        }
    }
}
