using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// Sound and chime tweens on real audio sources, mixed by the audio kit into its file output.
public static class TestTweenAudio
{
    static AudioClip Constant(string name, float value, int frames)
    {
        return AudioClip.Create(name, frames, 1, AudioSettings.outputSampleRate, false, false,
                                data => { for (int i = 0; i < data.Length; ++i) data[i] = value; });
    }

    // The runs of sound in the mix: their lengths in samples.
    static List<int> Bursts(float[] mix)
    {
        var bursts = new List<int>();
        int length = 0;
        foreach (float sample in mix)
        {
            if (sample != 0)
                ++length;
            else if (length > 0)
            {
                bursts.Add(length);
                length = 0;
            }
        }
        if (length > 0)
            bursts.Add(length);
        return bursts;
    }

    public static void VolumeAndPitchFollowTheCurve()
    {
        TweenTestKit.InFrames(made =>
        {
            GameObject g = TweenTestKit.Make(made, "Speaker");
            AudioSource source = (AudioSource)g.AddComponentOfType(typeof(AudioSource));
            AudioClip clip = Constant("tone", 0.5f, AudioSettings.outputSampleRate);
            try
            {
                source.playOnAwake = false;
                source.clip = clip;
                source.loop = true;
                source.volume = 1;
                source.Play();
                TweenDriver.StartSound(g, TweenDriver.Hash("volume", 0.2f, "pitch", 2, "duration", 1));
                var ease = new TweenDriver.EaseFn(TweenTestKit.TweensOn(g)[0].Linear);
                for (int frame = 0; frame < 62; ++frame)
                {
                    TweenTestKit.Frames(1);
                    float fraction = Mathf.Min(1, frame / 60f);
                    TweenTestKit.AreNear(ease(1, 0.2f, fraction), source.volume, 1e-5f, "volume at frame " + frame);
                    TweenTestKit.AreNear(ease(1, 2, fraction), source.pitch, 1e-5f, "pitch at frame " + frame);
                }
                Assert.IsTrue(source.volume == 0.2f && source.pitch == 2, "the end exactly");
                AudioProbe.Mix(AudioProbe.BlockLength());
                float[] last = AudioProbe.TakeMix();
                // The clip's 0.5 at volume 0.2, panned to the middle (a gain of 1/sqrt 2 a channel).
                float quiet = Mathf.Abs(last[last.Length - 1]);
                TweenTestKit.AreNear(0.5f * 0.2f * 0.70710677f, quiet, 2e-3f, "the mix at the end volume");
            }
            finally
            {
                source.Stop();
                TweenTestKit.Destroy(clip);
            }
        });
    }

    // A chime plays its clip once per run, as long as the clip lasts at its pitch.
    public static void AChimePlaysOncePerRun()
    {
        TweenTestKit.InFrames(made =>
        {
            int rate = AudioSettings.outputSampleRate;
            GameObject g = TweenTestKit.Make(made, "Chime");
            AudioClip clip = Constant("chime", 0.5f, rate / 4);
            try
            {
                TweenDriver.StartChime(g, TweenDriver.Hash("audioclip", clip, "pitch", 2, "repeatmode", "Restart"));
                TweenTestKit.Frames(1);
                TweenTestKit.AreNear(0.125f, TweenTestKit.TweensOn(g)[0].duration, 1e-6f, "a quarter second at pitch 2");
                for (int run = 0; run < 3; ++run)
                {
                    AudioProbe.Mix(rate / 4);
                    List<int> bursts = Bursts(AudioProbe.TakeMix());
                    Assert.AreEqual(1, bursts.Count, "run " + run + ": one burst");
                    Assert.IsTrue(Math.Abs(bursts[0] - rate / 8) <= AudioProbe.BlockLength(),
                                  "run " + run + ": an eighth of a second, not " + bursts[0] + " samples");
                    // The first run began with the first frame, each later one with the frame that
                    // completed the run before (9 frames of 1/60 s for 0.125 s).
                    TweenTestKit.Frames(run == 0 ? 8 : 9);
                }
            }
            finally
            {
                TweenTestKit.Destroy(clip);
            }
        });
    }
}
