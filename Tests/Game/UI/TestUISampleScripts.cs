using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The sprite and input samples in the real player loop (50 frames a second): the frame-event
// label's fades, the sliding panel under replayed mouse taps, the run-time sprites' buttons and
// the spinner's messages.
public static class TestUISampleScripts
{
    static readonly string[] kScripts = { "qirnDemoAnimatorEvents", "qirnDemoSlidingPanel", "qirnDemoRuntimeSprites", "qirnDemoSpinner" };

    static void Run(Action test)
    {
        SampleTestKit.Run(kScripts, test);
    }

    static GameObject Make(string name)
    {
        return SampleTestKit.Make(name);
    }

    // Two frame events 0.4 s apart: each shows its text at full alpha for half a second and fades
    // it in the next; the first fade to end hides the label while the second still fades it.
    public static void ASecondFrameEventFadesOnTheSameLabelAndTheFirstHidesIt()
    {
        Run(() =>
        {
            GameObject holder = Make("Walker");
            holder.SetActive(false);
            qirnDemoAnimatorEvents sample = holder.AddComponentGeneric<qirnDemoAnimatorEvents>();
            sample.messageLabel = Make("Message").AddComponentGeneric<qirnLabelMesh>();
            sample.messageLabel.color = new Color(0.2f, 0.4f, 0.6f, 1);
            holder.SetActive(true);
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(!sample.messageLabel.gameObject.activeSelf, "the label starts hidden");

            qirnSpriteAnimationClip clip = new qirnSpriteAnimationClip();
            clip.name = "wave";
            clip.frames = new qirnSpriteAnimationFrame[2];
            clip.frames[0] = new qirnSpriteAnimationFrame();
            clip.frames[1] = new qirnSpriteAnimationFrame();
            clip.frames[1].eventText = "hello";
            qirnSpriteAnimator source = Make("Animator").AddComponentGeneric<qirnSpriteAnimator>();
            sample.OnAnimatorFrameEvent(source, clip, 1);
            string expected = "Animator" + GameDesignData.UiSamples.animatorClipSeparator + "wave" +
                              GameDesignData.UiSamples.animatorEventSeparator + "hello";
            Assert.AreEqual(expected, sample.messageLabel.text, "the message names the animator, the clip and the event");
            var alphas = new List<float>();
            var shown = new List<bool>();
            for (int f = 0; f < 70; ++f)
            {
                if (f == 20)
                    sample.OnAnimatorFrameEvent(source, clip, 1);
                BehaviourProbe.RunFrames(1);
                alphas.Add(sample.messageLabel.color.a);
                shown.Add(sample.messageLabel.gameObject.activeSelf);
            }
            Assert.AreEqual(1f, alphas[10], "opaque in the first half second");
            Assert.IsTrue(shown[45], "shown while both fade");
            Assert.IsTrue(!shown[52], "hidden when the first fade ends, 1 s after it began");
            Assert.IsTrue(alphas[54] > 0.3f && alphas[54] < 1, "the second fade still writes its alpha, " + alphas[54]);
            SpriteTestKit.AreNear(0.2f, sample.messageLabel.color.r, 1e-6f, "the colour is kept");
        });
    }

    // A camera 10 units high over the probe's 480 x 320 pixels, a box at world x 3 (pixel 336),
    // and the panel that slides by offsetRef's local position.
    public static void ATapOnEmptySpaceSlidesThePanelAndOneOnAColliderDoesNot()
    {
        Run(() =>
        {
            DeviceServicesProbe.Install();
            DeviceServicesProbe.SetScreenSize(480, 320);
            InputProbe.Install();
            try
            {
                GameObject eye = Make("Main Camera");
                eye.tag = "MainCamera";
                eye.transform.position = new Vector3(0, 0, -10);
                Camera camera = (Camera)eye.AddComponent("Camera");
                camera.orthographic = true;
                camera.orthographicSize = 5;
                GameObject box = Make("Box");
                box.transform.position = new Vector3(3, 0, 0);
                ((BoxCollider)box.AddComponent("BoxCollider")).size = new Vector3(2, 2, 2);

                GameObject holder = Make("Sliding Panel");
                holder.SetActive(false);
                qirnDemoSlidingPanel sample = holder.AddComponentGeneric<qirnDemoSlidingPanel>();
                sample.panel = Make("Panel").transform;
                sample.panel.localPosition = new Vector3(0, 2, 0);
                sample.offsetRef = Make("Offset").transform;
                sample.offsetRef.localPosition = new Vector3(4, 0, 0);
                Transform tumbler = Make("Tumbler").transform;
                sample.spinners = new[] { tumbler };
                holder.SetActive(true);
                BehaviourProbe.RunFrames(1);
                Quaternion tumbleStart = tumbler.rotation;
                SpriteTestKit.AreNear(new Vector3(-4, 2, 0), sample.hiddenPosition, 0, "hidden is shown minus the offset");

                Action<float, float> tap = (x, y) =>
                {
                    InputProbe.Frame();
                    InputProbe.SetMousePosition(x, y);
                    InputProbe.SetKey(323, true);
                    BehaviourProbe.RunFrames(1);
                    InputProbe.Frame();
                    InputProbe.SetKey(323, false);
                    BehaviourProbe.RunFrames(1);
                };
                tap(336, 160);
                Assert.IsTrue(!sample.isSliding && sample.isShown, "a tap on the box slides nothing");
                tap(100, 160);
                Assert.IsTrue(sample.isSliding && !sample.isShown, "a tap on empty space slides the panel out");
                Vector3 during = sample.panel.localPosition;
                tap(100, 160);
                Assert.IsTrue(!sample.isShown, "a tap while it slides does nothing");
                Assert.IsTrue(sample.panel.localPosition.x < during.x, "the slide goes on");
                BehaviourProbe.RunFrames(25);
                Assert.IsTrue(!sample.isSliding, "the slide takes 0.5 s");
                SpriteTestKit.AreNear(new Vector3(-4, 2, 0), sample.panel.localPosition, 0, "out at the hidden place");
                tap(100, 160);
                BehaviourProbe.RunFrames(26);
                SpriteTestKit.AreNear(new Vector3(0, 2, 0), sample.panel.localPosition, 0, "the next tap brings it back");
                Assert.IsTrue(sample.isShown, "shown again");
                Assert.IsTrue(Quaternion.AngleDegrees(tumbleStart, tumbler.rotation) > 1, "the spinners tumble");
            }
            finally
            {
                InputProbe.Uninstall();
                DeviceServicesProbe.Uninstall();
            }
        });
    }

    // Each button destroys what the last one made: one sprite and one atlas stand at a time; the
    // packer button reads its sheet description from a text asset.
    public static void ASecondCreationPressReplacesTheSpriteAndAtlas()
    {
        Run(() =>
        {
            GameObject holder = Make("Run-time Sprites");
            qirnDemoRuntimeSprites sample = holder.AddComponentGeneric<qirnDemoRuntimeSprites>();
            sample.regionTexture = SpriteTestKit.SolidTexture(512, 512, Color.white);
            sample.ownedObject = sample.regionTexture;
            qirnAtlasSizing sizing = qirnAtlasSizing.ForOrthoSize(5, 640);
            BehaviourProbe.RunFrames(1);

            sample.MakeRegionSprite(sizing, new Rect(79, 243, 215, 200));
            qirnBaseSprite firstSprite = sample.createdSprite;
            qirnSpriteAtlas firstAtlas = sample.createdAtlas;
            Assert.IsTrue(firstSprite != null && firstAtlas != null && firstSprite.SpriteAtlas == firstAtlas, "a sprite of its own atlas");
            sample.MakeRegionSprite(sizing, new Rect(0, 0, 512, 512));
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(firstSprite == null && firstAtlas == null, "the first sprite and atlas are gone");
            Assert.IsTrue(sample.createdSprite != null && sample.createdAtlas != null, "the second stand");

            sample.MakeRegionAtlas(sizing);
            BehaviourProbe.RunFrames(1);
            qirnBaseSprite parent = sample.createdSprite;
            Assert.AreEqual(3, sample.createdAtlas.definitions.Length, "an atlas of three regions");
            Assert.AreEqual(GameDesignData.UiSamples.spritesRegionNames[0], parent.CurrentSprite.name, "the parent shows sprite 0");
            SpriteTestKit.AreNear(new Vector3(-1, 0, 0), parent.transform.localPosition, 0, "at (-1, 0, 0)");
            Transform child = parent.transform.GetChild(0);
            SpriteTestKit.AreNear(new Vector3(2, 0, 0), child.localPosition, 0, "its child at (2, 0, 0)");
            Assert.AreEqual(GameDesignData.UiSamples.spritesRegionNames[1], child.GetComponentGeneric<qirnBaseSprite>().CurrentSprite.name,
                            "the child shows the second region by name");
            sample.MakeRegionSprite(sizing, new Rect(79, 243, 215, 200));
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(parent == null && child == null, "the atlas's objects go, the child with its parent");

            // A packer's sheet of four sprites on a 64 x 64 page: the first on the parent, the
            // others on its three children.
            string[] names = GameDesignData.UiSamples.spritesPackerNames;
            var sheet = new System.Text.StringBuilder("w 64\nh 64\n~\n");
            for (int i = 0; i < names.Length; ++i)
                sheet.Append("n " + names[i] + "\ns " + (i % 2) * 32 + " " + (i / 2) * 32 + " 32 32\n~\n");
            sample.packerData = ShadingProbe.CreateTextAsset(System.Text.Encoding.UTF8.GetBytes(sheet.ToString()));
            sample.packerTexture = SpriteTestKit.SolidTexture(64, 64, Color.white);
            qirnSpriteAtlas regionAtlas = sample.createdAtlas;
            sample.MakePackerAtlas(sizing);
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(regionAtlas == null, "the packer button replaces the region sprite's atlas");
            Assert.AreEqual(4, sample.createdAtlas.definitions.Length, "the sheet's four sprites");
            Transform packed = sample.createdSprite.transform;
            Assert.AreEqual(names[0], sample.createdSprite.CurrentSprite.name, "the parent shows the first sheet sprite");
            var places = new[] { new Vector3(2, 0, 0), new Vector3(1, 1, 0), new Vector3(1, -1, 0) };
            Assert.AreEqual(3, packed.GetChildCount(), "three children");
            for (int i = 0; i < 3; ++i)
            {
                Transform c = packed.GetChild(i);
                SpriteTestKit.AreNear(places[i], c.localPosition, 0, "child " + i + "'s place");
                Assert.AreEqual(names[i + 1], c.GetComponentGeneric<qirnBaseSprite>().CurrentSprite.name, "child " + i + "'s sprite");
            }

            Texture owned = sample.regionTexture;
            VortaEngine.Object.DestroyZeroDelay(holder);
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(owned == null, "the owned object goes with the sample");
        });
    }

    public static void TheSpinnersMessagesSetItsSpeed()
    {
        Run(() =>
        {
            qirnDemoSpinner spinner = Make("Spinner").AddComponentGeneric<qirnDemoSpinner>();
            var cases = new[] {
                new { message = "SpinPlus", speed = 4f },
                new { message = "SpinMinus", speed = -4f },
                new { message = "SpinStop", speed = 0f },
            };
            foreach (var c in cases)
            {
                spinner.transform.rotation = Quaternion.identity;
                spinner.gameObject.SendMessage(c.message, null, (SendMessageOptions)1);
                Assert.AreEqual(c.speed, spinner.spinSpeed, c.message + ": degrees a second");
                BehaviourProbe.RunFrames(10);
                float turned = Quaternion.AngleDegrees(Quaternion.identity, spinner.transform.rotation);
                SpriteTestKit.AreNear(Mathf.Abs(c.speed) * 10 * Time.deltaTime, turned, 1e-3f, c.message + ": turned over 10 frames");
                Vector3 axis = spinner.transform.rotation * new Vector3(0, 1, 0);
                SpriteTestKit.AreNear(new Vector3(0, 1, 0), axis, 1e-5f, c.message + ": about its own y");
            }
        });
    }
}
