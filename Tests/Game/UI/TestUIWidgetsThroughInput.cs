using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// Widgets on items that the pointer manager drives from touches replayed into the host and from
// the mouse, in frames of the real player loop; the sounds are heard at the audio kit's output.
public static class TestUIWidgetsThroughInput
{
    const float kScreenHeight = 320;
    const int kMouseButton0 = 323;

    static string At(float x, float y)
    {
        return (x / 2) + " " + ((kScreenHeight - y) / 2);
    }

    // One item over the pixels (100, 100) to (200, 200) with a widget of kind T, set up before
    // its first enable.
    static T On<T>(TestUIPointerManager.Scene scene, qirnUIItem item, Action<T> configure) where T : qirnUIControlBase
    {
        item.gameObject.SetActive(false);
        T widget = (T)item.gameObject.AddComponentOfType(typeof(T));
        widget.item = item;
        configure(widget);
        item.gameObject.SetActive(true);
        return widget;
    }

    static AudioClip Constant(string name, float value)
    {
        int rate = AudioSettings.outputSampleRate;
        return AudioClip.Create(name, rate, 2, rate, false, false, data => { for (int i = 0; i < data.Length; ++i) data[i] = value; });
    }

    // The mean level over four blocks from the first sound of eight mixed blocks, 0 for silence.
    static float Heard(int block)
    {
        AudioProbe.Mix(block * 8);
        float[] mix = AudioProbe.TakeMix();
        int start = Array.FindIndex(mix, v => v > 0.01f);
        if (start < 0)
            return 0;
        double sum = 0;
        for (int i = start; i < start + block * 4; ++i)
            sum += mix[i];
        return (float)(sum / (block * 4));
    }

    static void Play(string replay, int frames, Action<int> afterFrame)
    {
        InputProbe.Install();
        try
        {
            Assert.AreEqual("", InputProbe.PlayTouches(replay), "replay accepted");
            InputProbe.SetMousePosition(0, 0);
            InputProbe.SetKey(kMouseButton0, false);
            for (int f = 0; f < frames; ++f)
            {
                InputProbe.Frame();
                BehaviourProbe.RunFrames(1);
                afterFrame(f);
            }
        }
        finally
        {
            InputProbe.Uninstall();
        }
    }

    // Sound levels are powers of two, so a level says which clips sound: down 0.5, up 0.25,
    // click 0.125, release 0.0625. Sliding off plays the up sound alone; the finger lifted
    // elsewhere then releases the item, which plays the release sound (an item raises its
    // release group on every release) and no click.
    public static void ATapPlaysDownAtThePressAndUpClickReleaseAtTheLiftAndSlidingOffOnlyUp()
    {
        var cases = new[] {
            new { what = "a tap", replay = "0 0 began " + At(150, 150) + "\n1 0 ended " + At(150, 150) + "\n",
                  levels = new[] { 0.5f, 0.4375f, 0f }, toggled = "toggled off", down = new[] { true, false, false } },
            new { what = "sliding off", replay = "0 0 began " + At(150, 150) + "\n1 0 moved " + At(300, 300) + "\n2 0 ended " + At(300, 300) + "\n",
                  levels = new[] { 0.5f, 0.25f, 0.0625f }, toggled = "", down = new[] { true, false, false } },
        };
        foreach (var c in cases)
            using (var scene = new TestUIPointerManager.Scene())
            {
                WidgetTestKit.RegisterScripts();
                BehaviourProbe.ResetFrames();
                qirnUIItem item = scene.Add("Panel", 100, 100, 200, 200, null, "");
                On<qirnUIItemSounds>(scene, item, s =>
                {
                    s.downSound = Constant("down", 0.5f);
                    s.upSound = Constant("up", 0.25f);
                    s.clickSound = Constant("click", 0.125f);
                    s.releaseSound = Constant("release", 0.0625f);
                });
                var toggled = new List<string>();
                On<qirnUIToggleButton>(scene, item, t => t.OnToggled += b => toggled.Add("toggled " + (b.IsOn ? "on" : "off")));
                qirnUIPressVisual visual = On<qirnUIPressVisual>(scene, item, v => { });
                BehaviourProbe.RunFrames(1);
                int block = AudioProbe.BlockLength();
                AudioProbe.TakeMix();
                var levels = new List<float>();
                var down = new List<bool>();
                Play(c.replay, c.levels.Length, f =>
                {
                    levels.Add(Heard(block));
                    down.Add(visual.isDown);
                });
                for (int f = 0; f < c.levels.Length; ++f)
                {
                    Assert.IsTrue(Math.Abs(levels[f] - c.levels[f]) < 1e-3f, c.what + ", frame " + f + ": level " + levels[f]);
                    Assert.AreEqual(c.down[f], down[f], c.what + ", frame " + f + ": pressed look");
                }
                Assert.AreEqual(c.toggled, string.Join(", ", toggled.ToArray()), c.what + ": the toggle");
                scene.objects.Add(qirnUISoundPlayer.Instance.gameObject);
            }
    }

    // The mouse, no button held, hovers the item; it shows the hover look and reports once on
    // the way in and once on the way out.
    public static void TheMouseHoversAnUpDownHoverButton()
    {
        using (var scene = new TestUIPointerManager.Scene())
        {
            WidgetTestKit.RegisterScripts();
            BehaviourProbe.ResetFrames();
            qirnUIItem item = scene.Add("Panel", 100, 100, 200, 200, null, "h");
            var looks = new List<GameObject>();
            qirnUIUpDownHoverButton button = On<qirnUIUpDownHoverButton>(scene, item, b =>
            {
                b.idleLook = new GameObject("Idle");
                b.hoverLook = new GameObject("Hover");
                b.pressedLook = new GameObject("Pressed");
                looks.AddRange(new[] { b.idleLook, b.hoverLook, b.pressedLook });
                b.OnOverChanged += x => WidgetTestKit.log.Add("over " + x.Highlighted);
            });
            scene.objects.AddRange(looks);
            BehaviourProbe.RunFrames(1);
            WidgetTestKit.log.Clear();
            float[][] mouse = { new float[] { 300, 300 }, new float[] { 150, 150 }, new float[] { 160, 150 }, new float[] { 300, 300 } };
            var seen = new List<string>();
            InputProbe.Install();
            try
            {
                for (int f = 0; f < mouse.Length; ++f)
                {
                    InputProbe.SetMousePosition(mouse[f][0], mouse[f][1]);
                    InputProbe.SetKey(kMouseButton0, false);
                    InputProbe.Frame();
                    BehaviourProbe.RunFrames(1);
                    seen.Add(WidgetTestKit.Take() + "|" + (button.idleLook.activeSelf ? "I" : "-") +
                             (button.hoverLook.activeSelf ? "H" : "-") + (button.pressedLook.activeSelf ? "P" : "-"));
                }
            }
            finally
            {
                InputProbe.Uninstall();
            }
            Assert.AreEqual("|I--; over True|-H-; |-H-; over False|I--", string.Join("; ", seen.ToArray()), "frames");
        }
    }
}
