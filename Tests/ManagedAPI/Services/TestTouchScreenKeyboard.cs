using System;
using VortaEngine;

namespace VortaEngineTests
{
    // The on-screen keyboard from scripts, typed into as a user of the window or a keyboard
    // script would.
    public static class TestTouchScreenKeyboard
    {
        const int kReturn = 13;
        const int kEscape = 27;
        const int kBackspace = 8;

        static void WithServices(Action test)
        {
            DeviceServicesProbe.Install();
            try
            {
                TouchScreenKeyboard.hideInput = false;
                test();
            }
            finally
            {
                DeviceServicesProbe.Uninstall();
            }
        }

        // Only the host's keyboard is drawn on screen; the engine's stand-in without a platform
        // keyboard says so, and scripts then read typed text from the input string.
        public static void OnlyTheHostsKeyboardIsOnScreen()
        {
            Assert.IsFalse(TouchScreenKeyboard.onScreen, "no platform keyboard");
            WithServices(() => Assert.IsTrue(TouchScreenKeyboard.onScreen, "the host's keyboard"));
            Assert.IsFalse(TouchScreenKeyboard.onScreen, "after the host's keyboard is removed");
        }

        public static void TypedTextIsReadBackAndEnterFinishesIt()
        {
            WithServices(() => {
                TouchScreenKeyboard keyboard = TouchScreenKeyboard.Open("Nemo", TouchScreenKeyboardType.Default, true, false, false, false);
                Assert.IsTrue(keyboard.active, "open at once");
                Assert.IsTrue(TouchScreenKeyboard.visible, "visible");
                Assert.IsFalse(keyboard.done, "not done");
                Assert.AreEqual("Nemo", keyboard.text, "starting text");
                Assert.IsTrue(DeviceServicesProbe.Type(" II"), "typed text taken");
                Assert.IsTrue(DeviceServicesProbe.Key(kBackspace), "backspace taken");
                Assert.AreEqual("Nemo I", keyboard.text, "typed");
                Assert.IsFalse(DeviceServicesProbe.Key('a'), "other keys pass to the game");
                Assert.IsTrue(DeviceServicesProbe.Key(kReturn), "enter taken");
                Assert.IsTrue(keyboard.done, "done");
                Assert.IsFalse(keyboard.active, "closed");
                Assert.IsFalse(keyboard.wasCanceled, "not cancelled");
                Assert.AreEqual(keyboard.active, TouchScreenKeyboard.visible, "visible and active agree");
                Assert.AreEqual("Nemo I", keyboard.text, "the result");
            });
        }

        public static void EscapeCancelsAndTheStartingTextComesBack()
        {
            WithServices(() => {
                TouchScreenKeyboard keyboard = TouchScreenKeyboard.OpenText("Dory");
                DeviceServicesProbe.Type("fish");
                Assert.IsTrue(DeviceServicesProbe.Key(kEscape), "escape taken");
                Assert.IsTrue(keyboard.done, "done");
                Assert.IsTrue(keyboard.wasCanceled, "cancelled");
                Assert.AreEqual("Dory", keyboard.text, "the starting text, not what was typed");
            });
        }

        public static void ReopeningThroughActiveStartsWithEmptyText()
        {
            WithServices(() => {
                TouchScreenKeyboard keyboard = TouchScreenKeyboard.OpenText("old");
                keyboard.active = false;
                Assert.IsTrue(keyboard.done, "closing marks done");
                keyboard.active = true;
                Assert.IsFalse(keyboard.done, "reopened");
                Assert.IsTrue(keyboard.active, "active again");
                Assert.AreEqual("", keyboard.text, "empty text");
                keyboard.text = "set";
                Assert.AreEqual("set", keyboard.text, "text written by the script");
            });
        }

        public static void ADestroyedKeyboardReadsNeutralAndLeavesTheKeyboardOnScreen()
        {
            WithServices(() => {
                TouchScreenKeyboard keyboard = TouchScreenKeyboard.OpenText("x");
                keyboard.Destroy();
                Assert.AreEqual("", keyboard.text, "empty text");
                Assert.IsFalse(keyboard.done, "not done");
                Assert.IsFalse(keyboard.active, "not active");
                keyboard.active = true;
                keyboard.text = "ignored";
                Assert.IsTrue(TouchScreenKeyboard.visible, "the keyboard itself stays");
                keyboard.Destroy();
            });
        }

        public static void ASecondKeyboardReplacesTheFirstAndBothReportIt()
        {
            WithServices(() => {
                TouchScreenKeyboard first = TouchScreenKeyboard.OpenText("first");
                TouchScreenKeyboard second = TouchScreenKeyboard.OpenText("second");
                Assert.AreEqual("second", first.text, "the first object reads the one keyboard");
                DeviceServicesProbe.Key(kReturn);
                Assert.IsTrue(first.done && second.done, "both done");
            });
        }

        public static void HideInputAndTheAreaFollowTheKeyboard()
        {
            WithServices(() => {
                Assert.AreEqual(0.0f, TouchScreenKeyboard.area.height, "no keyboard: zero area");
                TouchScreenKeyboard.hideInput = true;
                Assert.IsTrue(TouchScreenKeyboard.hideInput, "kept");
                TouchScreenKeyboard keyboard = TouchScreenKeyboard.Open("", TouchScreenKeyboardType.EmailAddress, false, false, true, true, "name");
                Rect area = TouchScreenKeyboard.area;
                Assert.AreEqual(480.0f, area.width, "the keyboard spans the screen");
                Assert.AreEqual(320.0f, area.y + area.height, "along its bottom");
                Assert.IsTrue(area.height > 0.0f, "with a height");
                keyboard.active = false;
                Assert.AreEqual(0.0f, TouchScreenKeyboard.area.width, "closed: zero area");
            });
        }

        public static void AKeyboardScriptTypesHeadlessAndALevelLoadHidesTheKeyboard()
        {
            WithServices(() => {
                TouchScreenKeyboard keyboard = TouchScreenKeyboard.OpenText("");
                Assert.AreEqual("", DeviceServicesProbe.PlayKeyboardScript("1 type Gill\n2 backspace\n3 type l\n"), "script accepted");
                DeviceServicesProbe.Ticks(4);
                Assert.AreEqual("Gill", keyboard.text, "typed by the script");
                Assert.IsTrue(keyboard.active, "still open");
                LevelProbe.InstallLevels(new[] { "Assets/Start.scene", "Assets/Second.scene" });
                try
                {
                    Application.LoadLevel(1);
                    BehaviourProbe.RunFrames(1);
                    Assert.AreEqual(1, Application.loadedLevel, "loaded");
                    Assert.IsFalse(keyboard.active, "the level load hid the keyboard");
                    Assert.IsTrue(keyboard.done, "and marked it done");
                }
                finally
                {
                    LevelProbe.Uninstall();
                }
                Assert.Contains("keyboard:1: action \"jump\"", DeviceServicesProbe.PlayKeyboardScript("1 jump"), "a bad script is refused");
            });
        }

        public static void TheOlderKeyboardClassSharesTheOneKeyboard()
        {
            WithServices(() => {
                iPhoneKeyboard keyboard = iPhoneKeyboard.Open("Marlin", TouchScreenKeyboardType.Default, true, false, false, false, "placeholder");
                Assert.IsTrue(keyboard.active, "open");
                Assert.AreEqual("Marlin", keyboard.text, "starting text passed by value");
                DeviceServicesProbe.Type("!");
                DeviceServicesProbe.Key(kReturn);
                Assert.IsTrue(keyboard.done, "done");
                Assert.AreEqual("Marlin!", keyboard.text, "typed");
                Assert.IsFalse(iPhoneKeyboard.visible, "closed");
                keyboard.Destroy();
                Assert.AreEqual("", keyboard.text, "destroyed");
            });
        }

        public static void InstanceMembersOnANullKeyboardRaiseNullReference()
        {
            TouchScreenKeyboard keyboard = null;
            Assert.Throws<NullReferenceException>(() => { bool unused = keyboard.done; }, "null receiver");
        }
    }
}
