using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The self-polling sprite button: a quad sprite on a box under an orthographic camera, pressed
// by touches played back into the host (a 480 x 320 screen seen as 240 x 160 view points), in
// frames of the real player loop.
public static class TestButton
{
    const float kScreenHeight = 320;
    static readonly Vector2 kOnButton = new Vector2(120, 240);
    static readonly Vector2 kOffButton = new Vector2(360, 80);
    const string kShader = "Shader \"Game/ButtonTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";

    public static readonly List<string> log = new List<string>();

    sealed class Scene : IDisposable
    {
        public readonly Camera camera;
        public readonly qirnButton button;
        public readonly qirnQuadSprite sprite;
        readonly Material material;
        readonly List<GameObject> made = new List<GameObject>();

        public Scene(Action<qirnButton> configure)
        {
            SpriteTestKit.RegisterScripts();
            Assert.IsTrue(ServicesProbe.MakeScript("qirnButton"), "qirnButton is a script");
            Assert.IsTrue(ServicesProbe.MakeScript("ButtonTestReceiver"), "the receiver is a script");
            log.Clear();
            GameObject eye = Make("Eye");
            eye.transform.position = new Vector3(0, 0, -10);
            camera = (Camera)eye.AddComponentOfType(typeof(Camera));
            camera.orthographic = true;
            camera.orthographicSize = 5;
            camera.farClipPlane = 100;

            material = new Material(kShader);
            qirnSpriteAtlas atlas = SpriteTestKit.AtlasOf("Buttons", material, SpriteTestKit.Quad("rest", -0.5f, -0.5f, 0.5f, 0.5f),
                                                          SpriteTestKit.Quad("held", -0.5f, -0.5f, 0.5f, 0.5f),
                                                          SpriteTestKit.Quad("lifted", -0.5f, -0.5f, 0.5f, 0.5f),
                                                          SpriteTestKit.Quad("clicked", -0.5f, -0.5f, 0.5f, 0.5f));
            made.Add(atlas.gameObject);
            GameObject holder = Make("Button");
            holder.transform.position = WorldAt(kOnButton, 10);
            sprite = qirnBaseSprite.AddComponent<qirnQuadSprite>(holder, atlas, 0);
            BoxCollider box = (BoxCollider)holder.AddComponentOfType(typeof(BoxCollider));
            box.size = new Vector3(1, 1, 0.2f);
            button = (qirnButton)holder.AddComponentOfType(typeof(qirnButton));
            button.hitCamera = camera;
            button.downSpriteName = "held";
            button.upSpriteName = "lifted";
            button.pressedSpriteName = "clicked";
            button.holdDelay = 0.1f;
            button.ButtonDown += b => log.Add("down");
            button.ButtonUp += b => log.Add("up");
            button.ButtonHeld += b => log.Add("held");
            button.ButtonPressed += b => log.Add("pressed");
            if (configure != null)
                configure(button);
            BehaviourProbe.ResetFrames();
            BehaviourProbe.RunFrames(1);
        }

        public GameObject Make(string name)
        {
            GameObject made = new GameObject(name);
            this.made.Add(made);
            return made;
        }

        public Vector3 WorldAt(Vector2 pixel, float distance)
        {
            return camera.ScreenPointToRay(new Vector3(pixel.x, pixel.y, 0)).GetPoint(distance);
        }

        public string SpriteName
        {
            get { return sprite.CurrentSprite != null ? sprite.CurrentSprite.name : "?"; }
        }

        public void Dispose()
        {
            Time.timeScale = 1;
            Input.multiTouchEnabled = false;
            foreach (GameObject target in made)
                if (target != null)
                    VortaEngine.Object.DestroyImmediate(target, true);
            if (material != null)
                VortaEngine.Object.DestroyImmediate(material, true);
        }
    }

    static string At(Vector2 pixel)
    {
        return (pixel.x / 2) + " " + ((kScreenHeight - pixel.y) / 2);
    }

    static string Take()
    {
        string text = string.Join(", ", log.ToArray());
        log.Clear();
        return text;
    }

    // Plays the replay; after each frame, the events of that frame and the sprite shown.
    static List<string> Frames(Scene scene, string replay, int frames)
    {
        return Frames(scene, replay, frames, null);
    }

    static List<string> Frames(Scene scene, string replay, int frames, Action<int> afterFrame)
    {
        return Frames(scene, replay, frames, afterFrame, true);
    }

    // Without multi-touch the button follows the mouse, which the host makes from the touches.
    static List<string> Frames(Scene scene, string replay, int frames, Action<int> afterFrame, bool multiTouch)
    {
        var seen = new List<string>();
        InputProbe.Install();
        try
        {
            Input.multiTouchEnabled = multiTouch;
            Assert.AreEqual("", InputProbe.PlayTouches(replay), "replay accepted");
            for (int f = 0; f < frames; ++f)
            {
                InputProbe.Frame();
                BehaviourProbe.RunFrames(1);
                if (afterFrame != null)
                    afterFrame(f);
                seen.Add((Take() + " | " + scene.SpriteName).Trim());
            }
        }
        finally
        {
            InputProbe.Uninstall();
        }
        return seen;
    }

    static string Joined(List<string> frames)
    {
        return string.Join("; ", frames.ToArray());
    }

    public static void SlidingOffAndBackAndReleasingOverTheButtonClicks()
    {
        foreach (bool multiTouch in new[] { true, false })
            // Without the scale tween every step lands in the frame of its touch.
            using (Scene scene = new Scene(b => b.heldScale = 1))
            {
                string replay = "0 3 began " + At(kOnButton) + "\n2 3 moved " + At(kOffButton) + "\n3 3 moved " + At(kOnButton) +
                                "\n4 3 ended " + At(kOnButton) + "\n";
                List<string> frames = Frames(scene, replay, 6, null, multiTouch);
                Assert.AreEqual("down, held | held; held | held; up | lifted; down, held | held; up, pressed | clicked; | clicked",
                                Joined(frames), (multiTouch ? "a finger" : "the mouse") + ": events and sprites frame by frame");
                Assert.AreEqual(new Vector3(1, 1, 1), scene.button.transform.localScale, "a held scale of 1 never scales");
            }
    }

    public static void ReleasingAwayFromTheButtonRaisesUpOnceAndNoClick()
    {
        using (Scene scene = new Scene(b => b.heldScale = 1))
        {
            string replay = "0 0 began " + At(kOnButton) + "\n1 0 moved " + At(kOffButton) + "\n2 0 ended " + At(kOffButton) + "\n";
            List<string> frames = Frames(scene, replay, 4);
            Assert.AreEqual("down, held | held; up | lifted; | lifted; | lifted", Joined(frames), "one up when leaving");
            Assert.IsFalse(scene.button.pressed, "the press is over");
        }
    }

    // A box on another layer in front of the button takes the press; one on layer 2 does not.
    public static void APressBehindACloserColliderDoesNotStart()
    {
        foreach (int layer in new[] { 0, 2 })
            using (Scene scene = new Scene(b => b.heldScale = 1))
            {
                GameObject cover = scene.Make("Cover");
                cover.layer = layer;
                cover.transform.position = scene.WorldAt(kOnButton, 5);
                ((BoxCollider)cover.AddComponentOfType(typeof(BoxCollider))).size = new Vector3(3, 3, 0.2f);
                List<string> frames = Frames(scene, "0 0 began " + At(kOnButton) + "\n1 0 ended " + At(kOnButton) + "\n", 2);
                Assert.AreEqual(layer == 2 ? "down, held | held; up, pressed | clicked" : "| rest; | rest", Joined(frames),
                                "behind a box on layer " + layer);
            }
    }

    public static void EmptySpriteNamesLeaveTheSpriteAsItIs()
    {
        using (Scene scene = new Scene(b =>
        {
            b.heldScale = 1;
            b.downSpriteName = "";
            b.pressedSpriteName = "";
        }))
        {
            Assert.AreEqual(-1, scene.button.downSpriteId, "no id for an empty name");
            List<string> frames = Frames(scene, "0 0 began " + At(kOnButton) + "\n1 0 ended " + At(kOnButton) + "\n", 2);
            Assert.AreEqual("down, held | rest; up, pressed | rest", Joined(frames), "the sprite stays");
        }
    }

    // The tweens and the pressed wait measure real time, so they run with the game paused. Each
    // frame sleeps 10 ms: the finger, lifted at frame 20, has been down for 0.2 s or more. Each
    // wait starts inside a frame, so it is timed from the end of the frame before: the frame's
    // own work, long on a loaded machine, would otherwise be taken off the wait.
    public static void TweensAndThePressedWaitRunOnRealTime()
    {
        using (Scene scene = new Scene(null))
        {
            Time.timeScale = 0;
            var times = new List<float>();
            var scales = new List<float>();
            float beforePress = Time.realtimeSinceStartup;
            List<string> frames = Frames(scene, "0 0 began " + At(kOnButton) + "\n20 0 ended " + At(kOnButton) + "\n", 200, f =>
            {
                times.Add(Time.realtimeSinceStartup);
                scales.Add(scene.button.transform.localScale.x);
                System.Threading.Thread.Sleep(10);
            });
            int down = frames.FindIndex(f => f.StartsWith("down"));
            int click = frames.FindIndex(f => f.StartsWith("up, pressed"));
            int lifted = frames.FindIndex(f => f.EndsWith("lifted"));
            Assert.IsTrue(down > 0 && times[down] - beforePress >= 0.045f, "the down step waits for the 0.05 s tween: frame " + down);
            Assert.AreEqual(1.1f, scales[down], "to the held scale");
            Assert.IsTrue(click > 20 && times[click] - times[19] >= 0.045f, "the click waits for the tween back: frame " + click);
            Assert.AreEqual(1.0f, scales[click], "to the base scale");
            Assert.IsTrue(lifted > click && times[lifted] - times[click - 1] >= 0.1f - 0.01f,
                          "the pressed sprite stays for the 0.1 s hold delay: frames " + click + " to " + lifted);
            Assert.AreEqual(0.0f, Time.deltaTime, "all while the game's time stood");
        }
    }

    public static void AClickSendsTheMessageAndPlaysTheSounds()
    {
        using (Scene scene = new Scene(null))
        {
            GameObject receiver = scene.Make("Receiver");
            receiver.AddComponentOfType(typeof(ButtonTestReceiver));
            int rate = AudioSettings.outputSampleRate;
            qirnButton button = scene.button;
            button.heldScale = 1;
            button.clickReceiver = receiver;
            button.clickMessageName = "Clicked";
            button.downSound = AudioClip.Create("down", rate, 2, rate, false, false, data => Fill(data, 0.5f));
            button.pressedSound = AudioClip.Create("pressed", rate, 2, rate, false, false, data => Fill(data, 0.25f));
            AudioSource source = (AudioSource)button.gameObject.AddComponentOfType(typeof(AudioSource));
            source.playOnAwake = false;
            int block = AudioProbe.BlockLength();
            AudioProbe.TakeMix();
            var mixes = new List<float[]>();
            List<string> frames = Frames(scene, "0 0 began " + At(kOnButton) + "\n1 0 ended " + At(kOnButton) + "\n", 2, f =>
            {
                AudioProbe.Mix(block * 8);
                mixes.Add(AudioProbe.TakeMix());
            });
            float[] down = mixes[0], click = mixes[1];
            Assert.AreEqual("down, held | held; message Clicked, up, pressed | clicked", Joined(frames),
                            "the message, without an argument, before the events");
            Assert.IsTrue(Math.Abs(Level(down, block) - 0.5f) < 1e-3f, "the down sound at full volume: " + Level(down, block));
            Assert.IsTrue(Math.Abs(Level(click, block) - 0.25f) < 1e-3f, "the pressed sound: " + Level(click, block));
        }
    }

    static void Fill(float[] data, float value)
    {
        for (int i = 0; i < data.Length; ++i)
            data[i] = value;
    }

    // The mean over four blocks from the first sound.
    static float Level(float[] mix, int block)
    {
        int start = Array.FindIndex(mix, v => v > 0.01f);
        if (start < 0 || start + block * 4 > mix.Length)
            return 0;
        double sum = 0;
        for (int i = start; i < start + block * 4; ++i)
            sum += mix[i];
        return (float)(sum / (block * 4));
    }

    public static void StartUpFindsACameraAndAddsWhatTheButtonLacks()
    {
        using (Scene scene = new Scene(null))
        {
            GameObject holder = scene.Make("Bare");
            holder.transform.parent = scene.camera.transform;
            qirnButton bare = (qirnButton)holder.AddComponentOfType(typeof(qirnButton));
            bare.upSound = AudioClip.Create("up", 100, 1, 22050, false, false);
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(bare.hitCamera == scene.camera, "the camera above it");
            BoxCollider box = bare.GetComponent(typeof(BoxCollider)) as BoxCollider;
            Assert.IsTrue(box != null && box.size.z == 0.2f, "a thin box of its own");
            AudioSource source = bare.GetComponent(typeof(AudioSource)) as AudioSource;
            Assert.IsTrue(source != null && !source.playOnAwake, "a quiet source for its sounds");
            Assert.IsNull(bare.sprite, "no sprite");
        }
    }

    // Without a camera above it, start-up takes the main camera, and the primary screen camera's
    // engine camera before it.
    public static void StartUpFallsBackToTheScreenCameraThenTheMainCamera()
    {
        using (Scene scene = new Scene(null))
        {
            scene.camera.gameObject.tag = "MainCamera";
            GameObject screenObject = scene.Make("Screen camera");
            Camera screenCamera = (Camera)screenObject.AddComponentOfType(typeof(Camera));
            var cases = new[] {
                new { what = "no screen camera", screen = false, expected = scene.camera },
                new { what = "a screen camera", screen = true, expected = screenCamera },
            };
            foreach (var c in cases)
            {
                if (c.screen)
                    screenObject.AddComponentGeneric<qirnScreenCamera>().settings = new qirnCameraSettings();
                qirnButton bare = (qirnButton)scene.Make("Bare").AddComponentOfType(typeof(qirnButton));
                BehaviourProbe.RunFrames(1);
                Assert.IsTrue(bare.hitCamera == c.expected, c.what + ": the camera taken is " +
                                                            (bare.hitCamera != null ? bare.hitCamera.name : "none"));
            }
        }
    }

    public static void WithoutAnyCameraTheButtonSaysSoAndStaysIdle()
    {
        using (Scene scene = new Scene(b => b.heldScale = 1))
        {
            GameObject holder = scene.Make("Blind");
            holder.transform.position = scene.button.transform.position + new Vector3(0, 0, -1);
            qirnButton blind = (qirnButton)holder.AddComponentOfType(typeof(qirnButton));
            blind.ButtonDown += b => log.Add("blind down");
            List<string> errors = SpriteTestKit.Errors(() => BehaviourProbe.RunFrames(1));
            Assert.IsTrue(errors.Count == 1 && errors[0].Contains("Blind"), "one error naming the button: " + string.Join(" / ", errors.ToArray()));
            Assert.IsNull(blind.hitCamera, "no camera found");
            // Layer 2 keeps its box from covering the other button.
            holder.layer = 2;
            List<string> frames = Frames(scene, "0 0 began " + At(kOnButton) + "\n1 0 ended " + At(kOnButton) + "\n", 2);
            Assert.AreEqual("down, held | held; up, pressed | clicked", Joined(frames), "only the button that can see is pressed");
        }
    }

    // The pressed wait needs the object active; run by hand on an inactive object, the routine
    // shows the up image at once.
    public static void OnAnInactiveObjectThePressedWaitIsSkipped()
    {
        using (Scene scene = new Scene(b => b.heldScale = 1))
        {
            scene.button.gameObject.SetActive(false);
            System.Collections.IEnumerator routine = scene.button.PressRoutine(5);
            Assert.IsFalse(routine.MoveNext(), "the released finger ends the routine in one step");
            Assert.AreEqual("down, up, pressed", Take(), "down, then the click");
            Assert.AreEqual("lifted", scene.SpriteName, "and the up image");
            Assert.IsFalse(scene.button.pressed, "no press left");
        }
    }
}

public class ButtonTestReceiver : MonoBehaviour
{
    void Clicked() { TestButton.log.Add("message Clicked"); }
}
