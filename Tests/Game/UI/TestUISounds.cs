using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// UI sounds through the shared player, heard at the audio kit's output: the engine mixes into a
// float WAV file on a manual clock (AudioProbe).
public static class TestUISounds
{
    // Full-scale clips of one constant sample each, stereo so that the left channel carries them
    // at full gain; long enough to outlast each mixed stretch.
    static AudioClip Constant(string name, float value)
    {
        int rate = AudioSettings.outputSampleRate;
        return AudioClip.Create(name, rate, 2, rate, false, false,
                                data => { for (int i = 0; i < data.Length; ++i) data[i] = value; });
    }

    static void RemovePlayers()
    {
        for (var player = VortaEngine.Object.FindFirstObjectOfType(typeof(qirnUISoundPlayer)) as qirnUISoundPlayer;
             player != null; player = VortaEngine.Object.FindFirstObjectOfType(typeof(qirnUISoundPlayer)) as qirnUISoundPlayer)
            VortaEngine.Object.DestroyImmediate(player.gameObject, true);
    }

    static float Mean(float[] mix, int from, int to)
    {
        double sum = 0;
        for (int i = from; i < to; ++i)
            sum += mix[i];
        return (float)(sum / (to - from));
    }

    static int FirstAbove(float[] mix, int from, float level)
    {
        for (int i = from; i < mix.Length; ++i)
            if (mix[i] > level)
                return i;
        return -1;
    }

    // Mixes eight blocks and answers the mean level over four blocks from the first sound heard
    // (0 when nothing is heard). The mix then ends, and the next starts at the settings' volume.
    static float HeardLevel(int block)
    {
        AudioProbe.Mix(block * 8);
        float[] mix = AudioProbe.TakeMix();
        int start = FirstAbove(mix, 0, 0.01f);
        return start < 0 ? 0 : Mean(mix, start, start + block * 4);
    }

    static void WithListenerVolume(float volume, Action test)
    {
        float before = AudioListener.volume;
        AudioListener.volume = volume;
        try
        {
            test();
        }
        finally
        {
            AudioListener.volume = before;
            RemovePlayers();
        }
    }

    // Each clip's level is a power of two, so a level in the mix says which clips it holds.
    static qirnUIItemSounds Sounds()
    {
        return WidgetTestKit.Widget<qirnUIItemSounds>("Sounding", s =>
        {
            s.downSound = Constant("down", 1.0f);
            s.upSound = Constant("up", 0.5f);
            s.clickSound = Constant("click", 0.25f);
            s.releaseSound = Constant("release", 0.125f);
        });
    }

    public static void TheFirstSoundMakesThePlayerWithAQuietSource()
    {
        WidgetTestKit.Run(() => WithListenerVolume(1, () =>
        {
            RemovePlayers();
            qirnUIItemSounds sounds = Sounds();
            Assert.IsNull(VortaEngine.Object.FindFirstObjectOfType(typeof(qirnUISoundPlayer)), "no player before a sound");
            sounds.item.Press(WidgetTestKit.TouchAt(0, 0));
            qirnUISoundPlayer player = VortaEngine.Object.FindFirstObjectOfType(typeof(qirnUISoundPlayer)) as qirnUISoundPlayer;
            Assert.IsTrue(player != null && player == qirnUISoundPlayer.Instance, "the press made the shared player");
            Assert.IsTrue(player.audioSource != null && player.audioSource == player.GetComponent(typeof(AudioSource)),
                          "playing on its own object's source");
            Assert.IsFalse(player.audioSource.playOnAwake, "which does not play on wake");
            AudioProbe.TakeMix();

            VortaEngine.Object.DestroyImmediate(player.gameObject, true);
            qirnUISoundPlayer next = qirnUISoundPlayer.Instance;
            Assert.IsTrue(next != null && next != player, "with its object gone, the next use makes a new player");
        }));
    }

    public static void ASecondPlayerRemovesItselfAndASourceAlreadyThereKeepsItsSettings()
    {
        WidgetTestKit.Run(() => WithListenerVolume(1, () =>
        {
            RemovePlayers();
            GameObject first = WidgetTestKit.Make("FirstPlayer");
            AudioSource own = (AudioSource)first.AddComponentOfType(typeof(AudioSource));
            own.playOnAwake = true;
            qirnUISoundPlayer player = (qirnUISoundPlayer)first.AddComponentOfType(typeof(qirnUISoundPlayer));
            Assert.IsTrue(player.audioSource == own && own.playOnAwake, "the object's source, as it was");
            Assert.IsTrue(qirnUISoundPlayer.Instance == player, "the first player is the shared one");

            GameObject second = WidgetTestKit.Make("SecondPlayer");
            qirnUISoundPlayer extra = (qirnUISoundPlayer)second.AddComponentOfType(typeof(qirnUISoundPlayer));
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(extra == null, "the second player is gone at the end of the frame");
            Assert.IsTrue(second != null, "its game object stays");
            Assert.IsNull(second.GetComponent(typeof(AudioSource)), "and gets no source");
            Assert.IsTrue(qirnUISoundPlayer.Instance == player, "the shared player is still the first");
        }));
    }

    // With the listener at half volume each one-shot gets volume scale 0.5, and the listener
    // halves it again at the output: a full-scale clip comes out at a quarter.
    public static void ATapPlaysDownAtThePressThenUpClickAndReleaseAtHalfTheListenerVolumeTwice()
    {
        WidgetTestKit.Run(() => WithListenerVolume(0.5f, () =>
        {
            qirnUIItemSounds sounds = Sounds();
            int block = AudioProbe.BlockLength();
            // Each new mix starts from the audio settings' volume.
            AudioProbe.TakeMix();
            AudioListener.volume = 0.5f;
            sounds.item.Press(WidgetTestKit.TouchAt(0, 0));
            float pressed = HeardLevel(block);
            AudioListener.volume = 0.5f;
            sounds.item.Release();
            float released = HeardLevel(block);
            Assert.IsTrue(Math.Abs(pressed - 0.25f) < 1e-3f, "the down clip alone at a quarter: " + pressed);
            Assert.IsTrue(Math.Abs(released - (0.5f + 0.25f + 0.125f) * 0.25f) < 1e-3f,
                          "up, click and release together, each at a quarter, and no down: " + released);
        }));
    }

    public static void SlidingOffThePressedItemPlaysOnlyTheUpSound()
    {
        WidgetTestKit.Run(() => WithListenerVolume(1, () =>
        {
            qirnUIItemSounds sounds = Sounds();
            int block = AudioProbe.BlockLength();
            sounds.item.Press(WidgetTestKit.TouchAt(0, 0));
            AudioProbe.TakeMix();
            sounds.item.ExitPress(null);
            float level = HeardLevel(block);
            Assert.IsTrue(Math.Abs(level - 0.5f) < 1e-3f, "the up clip alone: " + level);
        }));
    }

    // What the enable put on the item is what the disable takes off, whatever the clips became
    // in between.
    public static void OnlyTheClipsSetAtEnableAreListenedFor()
    {
        WidgetTestKit.Run(() => WithListenerVolume(1, () =>
        {
            AudioClip click = Constant("click", 0.25f);
            qirnUIItemSounds sounds = WidgetTestKit.Widget<qirnUIItemSounds>("Quiet", s => s.clickSound = click);
            int block = AudioProbe.BlockLength();
            AudioProbe.TakeMix();
            sounds.downSound = Constant("late", 1);
            sounds.item.Press(WidgetTestKit.TouchAt(0, 0));
            Assert.AreEqual(0.0f, HeardLevel(block), "a clip set after the enable is not played");
            sounds.item.CancelPress();

            sounds.clickSound = null;
            sounds.enabled = false;
            sounds.downSound = null;
            sounds.clickSound = click;
            sounds.enabled = true;
            WidgetTestKit.Tap(sounds.item);
            float level = HeardLevel(block);
            Assert.IsTrue(Math.Abs(level - 0.25f) < 1e-3f, "once, not once for each enable: " + level);
        }));
    }
}
