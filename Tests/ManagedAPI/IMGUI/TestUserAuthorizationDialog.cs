using System;
using System.Collections;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    // A GUI behaviour of the game, which must not see events while the user is asked.
    public class GameGUICounter : MonoBehaviour
    {
        public static int calls;

        void OnGUI()
        {
            if (Event.current.type != EventType.Layout)
                calls++;
        }
    }

    // Waits in a coroutine for a request's answer.
    public class AuthorizationWaiter : MonoBehaviour
    {
        public static bool resumed;

        public IEnumerator Wait(AsyncOperation request)
        {
            yield return request;
            resumed = true;
        }
    }

    // The permission dialog in the real GUI dispatch: made for a pending request, the only GUI
    // that runs while it is shown, answered by its buttons, gone at the next dispatch after.
    public static class TestUserAuthorizationDialog
    {
        const int kNone = 0;

        // The built-in pictures the dialog draws with and the font its texts are measured in, as the
        // player's resource file has them.
        static void MakeBuiltins(List<VortaEngine.Object> made)
        {
            foreach (int localFileID in new[] { 10411, 11001, 11002, 11003, 11006, 11023 })
            {
                Texture2D picture = new Texture2D(4, 4, TextureFormat.ARGB32, false);
                made.Add(picture);
                NativeProbe.RegisterBuiltinResource(localFileID, picture);
            }
            Font font = TextProbe.MakeDynamicFont(TextProbe.LiberationSans, 12);
            made.Add(font);
            TextProbe.SetBuiltinFont(font);
            NativeProbe.RegisterBuiltinResource(10102, font);
            Assert.IsTrue(ServicesProbe.MakeScript("GUISkin"), "the skin class has a script");
            GUISkin gameSkin = ScriptableObject.CreateInstance(typeof(GUISkin)) as GUISkin;
            made.Add(gameSkin);
            NativeProbe.RegisterBuiltinResource(11000, gameSkin);
        }

        static void WithDispatch(int screenWidth, int screenHeight, Action body)
        {
            List<VortaEngine.Object> made = new List<VortaEngine.Object>();
            MakeBuiltins(made);
            GUIProbe.InstallWith(true);
            GUIProbe.ResetAuthorization(kNone);
            Assert.IsTrue(GUIProbe.UseScreen(screenWidth, screenHeight), "a screen of the test's size");
            GameGUICounter.calls = 0;
            GameGUICounter game = BehaviourProbe.Add<GameGUICounter>();
            try
            {
                // The first dispatch looks the built-in skin up once; its report is not the test's.
                GUIProbe.Repaint();
                GameGUICounter.calls = 0;
                body();
            }
            finally
            {
                BehaviourProbe.DestroyGameObject(game);
                GUIProbe.ResetAuthorization(3);
                GUIProbe.Repaint();
                GUIProbe.UseScreen(0, 0);
                GUIProbe.Uninstall();
                foreach (VortaEngine.Object o in made)
                    VortaEngine.Object.DestroyImmediate(o, false);
            }
        }

        static UserAuthorizationDialog[] Dialogs()
        {
            return Array.ConvertAll(VortaEngine.Object.FindObjectsOfType(typeof(UserAuthorizationDialog)), o => (UserAuthorizationDialog)o);
        }

        static void Click(float x, float y)
        {
            GUIProbe.QueueMouse(EventType.MouseDown, x, y);
            GUIProbe.QueueMouse(EventType.MouseUp, x, y);
            GUIProbe.ProcessEvents();
        }

        // Clicks along a line until one answers; the answer as "allowed,remembered", null for none.
        static string ClickUntilAnswered(float x, float y)
        {
            Click(x, y);
            if (Application.userAuthorizationRequestMode != 0)
                return null;
            return Application.HasUserAuthorization(UserAuthorization.WebCam) + "," + GUIProbe.LastReplyRemembered();
        }

        // The answers met clicking across the window's lower part from left to right, one entry per
        // button run, each click on a fresh request of the mode.
        static List<string> AnswersAcross(UserAuthorization mode, Rect window)
        {
            List<string> runs = new List<string>();
            GUISkin gameSkin = GUI.currentSkin;
            float row = -1;
            for (float y = window.y + window.height / 2; y < window.yMax && row < 0; y += 2)
            {
                Application.RequestUserAuthorization(mode);
                if (ClickUntilAnswered(window.x + 16, y) != null)
                    row = y;
                GUIProbe.ResetAuthorization(kNone);
            }
            Assert.IsTrue(row > 0, "a button row under the text");
            for (float x = window.x; x < window.xMax; x += 3)
            {
                Application.RequestUserAuthorization(mode);
                string answer = ClickUntilAnswered(x, row);
                if (answer != null && (runs.Count == 0 || runs[runs.Count - 1] != answer))
                    runs.Add(answer);
                Assert.AreEqual(gameSkin, GUI.currentSkin, "the game's skin is current after a click at " + x);
                GUIProbe.ResetAuthorization(kNone);
            }
            return runs;
        }

        public static void RequestsAreDoneAtOnceWhileEverythingIsGranted()
        {
            GUIProbe.Install();
            GUIProbe.ResetAuthorization(3);
            try
            {
                foreach (UserAuthorization mode in new[] { UserAuthorization.WebCam, UserAuthorization.Microphone, UserAuthorization.WebCam | UserAuthorization.Microphone })
                    Assert.IsTrue(Application.RequestUserAuthorization(mode).isDone, "done at once: " + mode);
                GameGUICounter game = BehaviourProbe.Add<GameGUICounter>();
                GUIProbe.Repaint();
                BehaviourProbe.DestroyGameObject(game);
                Assert.AreEqual(0, Dialogs().Length, "no dialog");
            }
            finally
            {
                GUIProbe.Uninstall();
            }
        }

        public static void APendingRequestShowsOnlyTheDialogInTheMiddleOfTheScreen()
        {
            WithDispatch(1024, 768, () =>
            {
                GUIProbe.Repaint();
                Assert.AreEqual(1, GameGUICounter.calls, "the game's GUI runs while nothing is asked");
                // The skin the GUI draws with: the game's default one (none where the process has no
                // built-in skin).
                GUISkin before = GUI.currentSkin;
                AsyncOperation request = Application.RequestUserAuthorization(UserAuthorization.Microphone);
                Assert.IsFalse(request.isDone, "waiting");
                Assert.AreEqual(0, Dialogs().Length, "the dialog comes with the next dispatch");
                List<string> logged = LogCapture.During(() =>
                {
                    GUIProbe.Repaint();
                    GUIProbe.QueueMouse(EventType.MouseDown, 5, 5);
                    GUIProbe.ProcessEvents();
                });
                Assert.AreEqual(0, logged.Count, "nothing logged: " + string.Join(" | ", logged.ToArray()));
                UserAuthorizationDialog[] dialogs = Dialogs();
                Assert.AreEqual(1, dialogs.Length, "one dialog");
                Assert.AreEqual(1, GameGUICounter.calls, "no other GUI behaviour gets events");
                Assert.AreEqual(new Rect(320, 307, 385, 155), dialogs[0].windowRect, "the window's place on 1024 x 768");
                Assert.AreEqual("", dialogs[0].gameObject.name, "an unnamed object");
                Assert.AreEqual(HideFlags.HideInHierarchy, dialogs[0].gameObject.hideFlags, "hidden");
                Assert.IsNotNull(dialogs[0].warningIcon, "the built-in warning sign");
                Assert.AreEqual(before, GUI.currentSkin, "the game's skin is current again");
            });
        }

        public static void TheThreeButtonsDenyAllowForGoodAndAllow()
        {
            WithDispatch(1024, 768, () =>
            {
                List<string> runs = AnswersAcross(UserAuthorization.WebCam, new Rect(320, 307, 385, 155));
                Assert.AreEqual("False,False | True,True | True,False", string.Join(" | ", runs.ToArray()),
                                "deny, always allow and allow, left to right");
            });
        }

        // A request of no known kind shows no text; the groups still close and the answers stay.
        public static void ARequestOfAnotherKindKeepsTheButtons()
        {
            WithDispatch(1024, 768, () =>
            {
                List<string> logged = null;
                List<string> runs = null;
                logged = LogCapture.During(() => runs = AnswersAcross((UserAuthorization)4, new Rect(320, 307, 385, 155)));
                Assert.AreEqual(0, logged.Count, "no layout exception: " + string.Join(" | ", logged.ToArray()));
                Assert.AreEqual("False,False", runs[0], "the left button denies");
                Assert.AreEqual(3, runs.Count, "three answers");
            });
        }

        public static void TheAnswerResumesAWaitingCoroutineAndTheNextDispatchRemovesTheDialog()
        {
            WithDispatch(1024, 768, () =>
            {
                AuthorizationWaiter.resumed = false;
                AuthorizationWaiter waiter = BehaviourProbe.Add<AuthorizationWaiter>();
                try
                {
                    AsyncOperation request = Application.RequestUserAuthorization(UserAuthorization.WebCam);
                    waiter.StartCoroutineFromEnumerator(waiter.Wait(request));
                    GUIProbe.Repaint();
                    BehaviourProbe.RunFrames(2);
                    Assert.IsFalse(AuthorizationWaiter.resumed, "waiting for the user");
                    Assert.AreEqual(1, Dialogs().Length, "asked");
                    Application.ReplyToUserAuthorizationRequest(true);
                    BehaviourProbe.RunFrames(2);
                    Assert.IsTrue(AuthorizationWaiter.resumed, "the answer resumes the coroutine");
                    int gameCalls = GameGUICounter.calls;
                    GUIProbe.Repaint();
                    Assert.AreEqual(0, Dialogs().Length, "the next dispatch destroys the dialog");
                    Assert.IsTrue(GameGUICounter.calls > gameCalls, "the game's GUI runs again");
                }
                finally
                {
                    BehaviourProbe.DestroyGameObject(waiter);
                }
            });
        }

        public static void AScreenNarrowerThanTheWindowDeniesAtStart()
        {
            WithDispatch(384, 768, () =>
            {
                AsyncOperation request = Application.RequestUserAuthorization(UserAuthorization.WebCam);
                List<string> logged = LogCapture.During(() => GUIProbe.Repaint());
                Assert.AreEqual(1, logged.Count, "one message: " + string.Join(" | ", logged.ToArray()));
                Assert.Contains("Error:", logged[0], "an error");
                Assert.IsTrue(request.isDone, "answered");
                Assert.IsFalse(Application.HasUserAuthorization(UserAuthorization.WebCam), "denied");
                Assert.IsFalse(GUIProbe.LastReplyRemembered(), "not for good");
                UserAuthorizationDialog[] dialogs = Dialogs();
                Assert.AreEqual(1, dialogs.Length, "the dialog of this dispatch");
                Assert.AreEqual(new Rect(0, 307, 385, 155), dialogs[0].windowRect, "placed as computed");
            });
        }
    }
}
