using System;
using VortaEngine;

namespace VortaEngineTests
{
    // Touches played back into the host's touch table (a 480 x 320 screen seen in a view of
    // 240 x 160 points: one point is two pixels) and read through Input, frame by frame.
    public static class TestTouches
    {
        static void Play(string replay, Action<int> eachFrame, int frames)
        {
            InputProbe.Install();
            try
            {
                Assert.AreEqual("", InputProbe.PlayTouches(replay), "replay accepted");
                for (int frame = 0; frame < frames; frame++)
                {
                    InputProbe.Frame();
                    eachFrame(frame);
                }
            }
            finally
            {
                InputProbe.Uninstall();
            }
        }

        static string Describe(Touch[] touches)
        {
            string text = "";
            foreach (Touch t in touches)
                text += string.Format("{0}:{1}:{2},{3};", t.fingerId, t.phase, t.position.x, t.position.y);
            return text;
        }

        public static void ABeginAndAnEndInOneFrameAreBeganThenEndedThenGone()
        {
            string[] expected = { "0:Began:20,300;", "0:Ended:20,300;", "" };
            Play("0 0 began 10 10\n0 0 ended 10 10\n", frame => Assert.AreEqual(expected[frame], Describe(Input.allTouches), "frame " + frame), 3);
        }

        public static void PhasesMergeWithinAFrameAndARestingFingerIsStationary()
        {
            string[] expected = { "0:Began:0,320;", "0:Moved:40,0;", "0:Stationary:40,0;", "0:Ended:40,0;" };
            Play("0 0 began 0 0\n1 0 moved 10 80\n1 0 stationary 20 160\n3 0 ended 20 160\n", frame =>
            {
                Touch[] touches = Input.allTouches;
                Assert.AreEqual(expected[frame], Describe(touches), "frame " + frame);
                if (frame == 1)
                {
                    Assert.AreEqual(new Vector2(40f, -320f), touches[0].deltaPosition, "movement over the frame");
                    Assert.AreEqual(new Vector2(20f, 160f), touches[0].rawPosition, "view points as given");
                }
                if (frame == 2)
                    Assert.AreEqual(Vector2.zero, touches[0].deltaPosition, "a resting finger has not moved");
            }, 4);
        }

        public static void TheSeventeenthTouchIsNeverReported()
        {
            string replay = "";
            for (int finger = 0; finger < 17; finger++)
                replay += string.Format("0 {0} began {1} 10\n", finger, finger * 10);
            Play(replay, frame =>
            {
                Touch[] touches = Input.allTouches;
                Assert.AreEqual(16, touches.Length, "sixteen slots");
                Assert.AreEqual(15, touches[15].fingerId, "the last slot");
                Assert.AreEqual(300f, touches[15].position.x, "the sixteenth finger");
            }, 1);
        }

        public static void GetTouchBeyondTheTouchesRaisesAndNoTouchesGiveAnEmptyArray()
        {
            Play("1 0 began 10 10\n", frame =>
            {
                if (frame == 0)
                {
                    Assert.AreEqual(0, Input.allTouches.Length, "no touches yet");
                    VortaException e = Assert.Throws<VortaException>(() => Input.GetTouch(0), "no touch 0");
                    Assert.AreEqual("Index out of bounds.", e.Message, "message");
                    return;
                }
                Assert.AreEqual(1, Input.touchCount, "one touch");
                Assert.Throws<VortaException>(() => Input.GetTouch(Input.touchCount), "index equal to the count");
                Assert.Throws<VortaException>(() => Input.GetTouch(-1), "negative index");
            }, 2);
        }

        public static void TouchZeroDrivesTheMouse()
        {
            bool[] down = { true, true, false };
            Play("0 0 began 50 40\n1 0 moved 60 40\n2 0 ended 60 40\n", frame =>
            {
                Assert.AreEqual(down[frame], Input.GetMouseButton(0), "button 0 in frame " + frame);
                if (frame == 1)
                    Assert.AreEqual(new Vector3(120f, 240f, 0f), Input.mousePosition, "the finger's position");
            }, 3);
        }

        public static void InternalGetPtrFollowsOnlyLiveObjects()
        {
            Assert.IsNull(Touch.Internal_GetPtr(IntPtr.Zero), "null");
            Assert.IsNull(Touch.Internal_GetPtr(new IntPtr(0x1234)), "an address that is no engine object");
        }
    }
}
