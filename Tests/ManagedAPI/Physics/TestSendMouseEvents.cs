using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    // Records the pointer messages its game object receives.
    public class TouchRecorder : MonoBehaviour
    {
        public static readonly List<string> log = new List<string>();

        void OnTouchPress() { log.Add(name + " press"); }
        void OnTouchDrag() { log.Add(name + " drag"); }
        void OnTouchClick() { log.Add(name + " click"); }
        void OnTouchRelease() { log.Add(name + " release"); }
        void OnTouchEnter() { log.Add(name + " enter"); }
        void OnTouchHover() { log.Add(name + " hover"); }
        void OnTouchLeave() { log.Add(name + " leave"); }
    }

    public static class TestSendMouseEvents
    {
        private static string Take()
        {
            string text = string.Join(", ", TouchRecorder.log.ToArray());
            TouchRecorder.log.Clear();
            return text;
        }

        // A box under the pointer, 10 units in front of the camera.
        private static GameObject BoxUnderPointer(PhysicsScene scene, Camera camera, string name)
        {
            Ray ray = camera.ScreenPointToRay(Input.mousePosition);
            BoxCollider box = scene.Box(ray.GetPoint(10), new Vector3(0.5f, 0.5f, 0.5f));
            box.gameObject.name = name;
            box.gameObject.AddComponentOfType(typeof(TouchRecorder));
            return box.gameObject;
        }

        private static Camera MakeCamera(PhysicsScene scene, string name, float depth)
        {
            Camera camera = (Camera)scene.Make(name, new Vector3(0, 0, -10)).AddComponent("Camera");
            camera.orthographic = true;
            camera.orthographicSize = 5;
            camera.farClipPlane = 50;
            camera.depth = depth;
            return camera;
        }

        // Touches are in view points; the points used land inside the test display's cameras.
        private static void Frames(string touches, Action<int> eachFrame, int frames)
        {
            InputProbe.Install();
            TouchRecorder.log.Clear();
            try
            {
                Assert.AreEqual("", InputProbe.PlayTouches(touches), "replay accepted");
                for (int frame = 0; frame < frames; ++frame)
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

        public static void PressDragAndReleaseFollowThePressedObjectAndEnterAndLeaveThePointer()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                Camera camera = MakeCamera(scene, "Camera", 0);
                // A camera drawing into a texture takes no part, though its rectangle holds the
                // pointer and a box of its own lies under it.
                Camera onTexture = MakeCamera(scene, "TextureCamera", 5);
                onTexture.transform.position = new Vector3(100, 0, -10);
                onTexture.targetTexture = new RenderTexture(256, 256, 0);
                GameObject a = null, b = null;
                string[] expected =
                {
                    "A press, A enter, A hover",
                    "A drag, A leave, B enter, B hover",
                    "A release, B hover",
                    "B hover",
                    "B press, B hover",
                    "B click, B release, B hover",
                };
                Frames("0 0 began 10 120\n1 0 moved 40 140\n2 0 ended 40 140\n4 0 began 40 140\n5 0 ended 40 140\n", frame =>
                {
                    if (frame == 0)
                    {
                        a = BoxUnderPointer(scene, camera, "A");
                        // Layer 2 is never hit: a box on it in front of A changes nothing.
                        GameObject shield = BoxUnderPointer(scene, camera, "Shield");
                        shield.transform.position = shield.transform.position - new Vector3(0, 0, 5);
                        shield.layer = 2;
                        BoxUnderPointer(scene, onTexture, "Decoy");
                    }
                    if (frame == 1)
                        b = BoxUnderPointer(scene, camera, "B");
                    PhysicsProbe.SendMouseEvents(false);
                    Assert.AreEqual(expected[frame], Take(), "frame " + frame);
                }, expected.Length);
                Assert.IsTrue(a != null && b != null, "both boxes made");
                VortaEngine.Object.DestroyImmediate(onTexture.targetTexture, false);
            }
            finally
            {
                scene.Dispose();
            }
        }

        // The cameras are asked afresh every frame: a fifth camera's hit is found, and so is the
        // hit of the one camera left after the other four are destroyed.
        public static void EveryCameraOfTheFrameIsAskedAsTheirNumberChanges()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                var others = new List<Camera>();
                for (int i = 0; i < 4; ++i)
                {
                    Camera other = MakeCamera(scene, "Other" + i, i);
                    other.transform.position = new Vector3(100 * (i + 1), 0, -10);
                    others.Add(other);
                }
                Camera last = MakeCamera(scene, "Last", 4);
                string[] expected = { "Far press, Far enter, Far hover", "Far drag, Far hover" };
                Frames("0 0 began 10 120\n1 0 moved 10 120\n", frame =>
                {
                    if (frame == 0)
                        BoxUnderPointer(scene, last, "Far");
                    else
                        foreach (Camera other in others)
                            VortaEngine.Object.DestroyImmediate(other.gameObject, false);
                    PhysicsProbe.SendMouseEvents(false);
                    Assert.AreEqual(expected[frame], Take(), "frame " + frame);
                }, expected.Length);
            }
            finally
            {
                scene.Dispose();
            }
        }

        public static void AGuiThatUsedTheMouseEmptiesTheSlotsAndAHeldPressStillDrags()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                Camera camera = MakeCamera(scene, "Camera", 0);
                Frames("0 0 began 10 120\n1 0 moved 10 120\n2 0 moved 10 120\n", frame =>
                {
                    if (frame == 0)
                        BoxUnderPointer(scene, camera, "A");
                    PhysicsProbe.SendMouseEvents(frame == 1);
                    string[] expected = { "A press, A enter, A hover", "A drag, A leave", "A drag, A enter, A hover" };
                    Assert.AreEqual(expected[frame], Take(), "frame " + frame);
                }, 3);
            }
            finally
            {
                scene.Dispose();
            }
        }

        public static void AnOpaqueCameraWithoutFarClipHidesHitsOfEarlierCameras()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                Camera camera = MakeCamera(scene, "Camera", 0);
                Camera cover = MakeCamera(scene, "Cover", 1);
                cover.farClipPlane = 0;
                cover.clearFlags = CameraClearFlags.SolidColor;
                Frames("0 0 began 10 120\n1 0 moved 10 120\n", frame =>
                {
                    if (frame == 0)
                        BoxUnderPointer(scene, camera, "A");
                    PhysicsProbe.SendMouseEvents(false);
                    string[] expected = { "", "A enter, A hover" };
                    Assert.AreEqual(expected[frame], Take(), "frame " + frame);
                    // Without clearing, the later camera leaves the earlier camera's hit in place.
                    cover.clearFlags = CameraClearFlags.Depth;
                }, 2);
            }
            finally
            {
                scene.Dispose();
            }
        }

        public static void TheGuiLayerSlotReachesTheElementUnderThePointerBeforeTheSceneSlot()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                Camera camera = MakeCamera(scene, "Camera", 0);
                camera.gameObject.AddComponent("GUILayer");
                GameObject button = scene.Make("Button", new Vector3(0.5f, 0.5f, 0));
                button.transform.localScale = Vector3.zero;
                GUITexture texture = (GUITexture)button.AddComponent("GUITexture");
                // The whole view.
                texture.pixelInset = new Rect(-10000, -10000, 20000, 20000);
                button.AddComponentOfType(typeof(TouchRecorder));
                GameObject hidden = scene.Make("Hidden", new Vector3(0.5f, 0.5f, 0));
                hidden.transform.localScale = Vector3.zero;
                ((GUITexture)hidden.AddComponent("GUITexture")).pixelInset = new Rect(-10000, -10000, 20000, 20000);
                hidden.AddComponentOfType(typeof(TouchRecorder));
                // Of two elements under the pointer the one nearer the viewer (higher z) is hit;
                // an element on layer 2 never is.
                hidden.transform.position = new Vector3(0.5f, 0.5f, -1);
                GameObject ignored = scene.Make("Ignored", new Vector3(0.5f, 0.5f, 5));
                ignored.transform.localScale = Vector3.zero;
                ((GUITexture)ignored.AddComponent("GUITexture")).pixelInset = new Rect(-10000, -10000, 20000, 20000);
                ignored.AddComponentOfType(typeof(TouchRecorder));
                ignored.layer = 2;
                // The layer knows its elements once it has drawn them.
                camera.Render();
                string[] expected =
                {
                    "Button press, Button enter, Button hover, A press, A enter, A hover",
                    "Button drag, Button leave, A drag, A leave",
                    "Button click, Button release, Button enter, Button hover, A click, A release, A enter, A hover",
                };
                Frames("0 0 began 10 120\n1 0 moved 10 120\n2 0 ended 10 120\n", frame =>
                {
                    if (frame == 0)
                        BoxUnderPointer(scene, camera, "A");
                    // A GUI that used the mouse empties both slots.
                    PhysicsProbe.SendMouseEvents(frame == 1);
                    Assert.AreEqual(expected[frame], Take(), "frame " + frame);
                }, expected.Length);
            }
            finally
            {
                scene.Dispose();
            }
        }
    }
}
