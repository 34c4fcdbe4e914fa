using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    // Writes every block it is given, scaled, back into the mix.
    public class HalvingFilter : MonoBehaviour
    {
        public float scale = 0.5f;
        public int calls;

        void OnAudioFilterRead(float[] data, int channels)
        {
            calls++;
            for (int i = 0; i < data.Length; ++i)
                data[i] *= scale;
        }
    }

    // Fails on every block it is given.
    public class ThrowingFilter : MonoBehaviour
    {
        public int calls;

        void OnAudioFilterRead(float[] data, int channels)
        {
            calls++;
            for (int i = 0; i < data.Length; ++i)
                data[i] = 1.0f;
            throw new InvalidOperationException("the filter failed");
        }
    }

    // Writes NaN and both infinities into the first block it is given.
    public class PoisoningFilter : MonoBehaviour
    {
        public int calls;

        void OnAudioFilterRead(float[] data, int channels)
        {
            if (calls++ > 0)
                return;
            data[0] = float.NaN;
            data[1] = float.PositiveInfinity;
            data[2] = float.NegativeInfinity;
        }
    }

    public static class TestAudio
    {
        private static float Mean(float[] mix, int from, int to)
        {
            double sum = 0;
            for (int i = from; i < to; ++i)
                sum += mix[i];
            return (float)(sum / (to - from));
        }

        private static int FirstNonZero(float[] mix)
        {
            for (int i = 0; i < mix.Length; ++i)
                if (mix[i] != 0.0f)
                    return i;
            return -1;
        }

        private static AudioSource Source(string name)
        {
            GameObject go = new GameObject(name);
            AudioSource source = (AudioSource)go.AddComponentOfType(typeof(AudioSource));
            source.playOnAwake = false;
            return source;
        }

        // A 2-D clip of one constant sample value, fed by a reader delegate.
        private static AudioClip Constant(string name, float value, int frames, int channels)
        {
            return AudioClip.Create(name, frames, channels, AudioSettings.outputSampleRate, false, false,
                                    data => { for (int i = 0; i < data.Length; ++i) data[i] = value; });
        }

        // A null the compiler cannot see through.
        private static T Nothing<T>() where T : class
        {
            return null;
        }

        public static void NullAndDestroyedReceiversRaiseNullReference()
        {
            AudioSource nothing = Nothing<AudioSource>();
            AudioClip noClip = Nothing<AudioClip>();
            AudioEchoFilter noEcho = Nothing<AudioEchoFilter>();
            AudioReverbZone noZone = Nothing<AudioReverbZone>();
            Action[] onNull =
            {
                () => { float v = nothing.volume; },
                () => nothing.Play(),
                () => nothing.Stop(),
                () => { bool p = nothing.isPlaying; },
                () => noClip.GetData(new float[4], 0),
                () => { float v = noEcho.delay; },
                () => { int r = noZone.room; },
            };
            foreach (Action action in onNull)
                Assert.Throws<NullReferenceException>(action, "null receiver");

            AudioSource gone = Source("gone");
            VortaEngine.Object.DestroyImmediate(gone.gameObject, false);
            AudioClip unmade = new AudioClip();
            Action[] onDestroyed =
            {
                () => { float v = gone.volume; },
                () => gone.Play(),
                () => { int n = unmade.samples; },
            };
            foreach (Action action in onDestroyed)
            {
                NullReferenceException e = Assert.Throws<NullReferenceException>(action, "destroyed receiver");
                Assert.AreEqual("", e.Message, "the native side raises with an empty message");
            }
        }

        public static void PlayWithASampleDelayStartsThatLateWithOneWarning()
        {
            int rate = AudioSettings.outputSampleRate;
            AudioSource source = Source("delayed");
            source.clip = Constant("delayed", 0.25f, rate, 1);
            List<string> logged = LogCapture.During(() => source.Play(44100UL));
            int warnings = logged.FindAll(m => m.Contains("Use PlayDelayed instead!")).Count;
            Assert.AreEqual(1, warnings, "one deprecation warning");
            List<string> plain = LogCapture.During(() => Source("plain").Play());
            Assert.AreEqual(0, plain.FindAll(m => m.Contains("deprecated")).Count, "Play() warns nothing");
            AudioProbe.Mix(rate * 2);
            float[] mix = AudioProbe.TakeMix();
            // 44100 samples at 44100 Hz is one second at any output rate.
            int first = FirstNonZero(mix);
            Assert.IsTrue(Math.Abs(first - rate) < AudioProbe.BlockLength(), "first sample " + first + " at rate " + rate);
            VortaEngine.Object.DestroyImmediate(source.gameObject, false);
        }

        public static void AScriptFedClipPlaysWhatItsReaderWrites()
        {
            int rate = AudioSettings.outputSampleRate;
            List<float[]> arrays = new List<float[]>();
            List<int> lengths = new List<int>();
            List<int> positions = new List<int>();
            AudioClip clip = AudioClip.Create("reader", rate, 2, rate, false, true,
                data =>
                {
                    // The kit's stream thread reads ahead while the test looks at what it asked.
                    lock (lengths)
                    {
                        arrays.Add(data);
                        lengths.Add(data.Length);
                    }
                    for (int i = 0; i < data.Length; ++i)
                        data[i] = 0.5f;
                },
                position => { lock (positions) positions.Add(position); });
            Assert.AreEqual(rate, clip.samples, "length in frames");
            Assert.AreEqual(2, clip.channels, "channels");
            AudioSource source = Source("reader");
            source.clip = clip;
            source.Play();
            AudioProbe.Mix(rate / 2);
            float[] mix = AudioProbe.TakeMix();
            int[] asked;
            float[][] given;
            lock (lengths)
            {
                asked = lengths.ToArray();
                given = arrays.ToArray();
            }
            Assert.IsTrue(asked.Length >= 2, "asked " + asked.Length + " times");
            foreach (int length in asked)
                Assert.IsTrue(length <= 4096, "no request is larger than the shared array: " + length);
            Assert.IsTrue(object.ReferenceEquals(given[0], given[1]), "the same array every time");
            // A stereo source reaches the left side at full gain.
            float level = Mean(mix, AudioProbe.BlockLength(), rate / 4);
            Assert.IsTrue(Math.Abs(level - 0.5f) < 1e-3f, "level " + level);
            VortaEngine.Object.DestroyImmediate(source.gameObject, false);
        }

        public static void AClipWithoutDelegatesDispatchesNothing()
        {
            AudioClip clip = AudioClip.Create("silent", 1000, 1, 22050, false, false);
            Assert.AreEqual(1000, clip.samples, "samples");
            Assert.Throws<NullReferenceException>(() => AudioClip.Create(null, 10, 1, 22050, false, false), "null name");
        }

        // NaN and infinities a script writes (into a float clip, from a reader, out of a filter)
        // are silence: a looping tone through a low-pass filter on the listener plays on.
        public static void NonFiniteScriptSamplesAreSilenceAndTheMixPlaysOn()
        {
            int rate = AudioSettings.outputSampleRate;
            int length = rate / 10;
            float[] poison = new float[length];
            poison[10] = float.NaN;
            poison[20] = float.PositiveInfinity;
            poison[30] = float.NegativeInfinity;
            var cases = new[]
            {
                new { what = "SetData of a float clip", play = (Func<AudioSource>)(() =>
                {
                    AudioSource source = Source("set data");
                    source.clip = AudioClip.Create("set data", length, 1, rate, false, false);
                    source.clip.SetData(poison, 0);
                    return source;
                }) },
                new { what = "a reader", play = (Func<AudioSource>)(() =>
                {
                    AudioSource source = Source("reader");
                    source.clip = AudioClip.Create("reader", length, 1, rate, false, false,
                                                   data => Array.Copy(poison, data, Math.Min(data.Length, length)));
                    return source;
                }) },
                new { what = "a script filter", play = (Func<AudioSource>)(() =>
                {
                    AudioSource source = Source("filter");
                    source.gameObject.AddComponentOfType(typeof(PoisoningFilter));
                    source.clip = Constant("filter", 0.0f, length, 1);
                    return source;
                }) },
            };
            foreach (var c in cases)
            {
                GameObject ear = new GameObject("ear");
                ear.AddComponentOfType(typeof(AudioListener));
                AudioLowPassFilter lowPass = (AudioLowPassFilter)ear.AddComponentOfType(typeof(AudioLowPassFilter));
                lowPass.cutoffFrequency = 2000;
                AudioSource tone = Source("tone");
                tone.clip = Constant("tone", 0.25f, rate / 2, 1);
                tone.loop = true;
                tone.Play();
                AudioSource poisoned = c.play();
                poisoned.Play();
                AudioProbe.Mix(rate);
                float[] mix = AudioProbe.TakeMix();
                Assert.IsTrue(mix.Length > rate * 3 / 4, c.what + ": mixed " + mix.Length);
                // Every sample is a number, and the tone (a mono 0.25 at the centre reaches the left
                // side at cos(45 degrees), through the filter unchanged) is still there at the end.
                foreach (float v in mix)
                    Assert.IsTrue(!float.IsNaN(v) && !float.IsInfinity(v), c.what + ": a sample of " + v);
                float level = Mean(mix, rate / 2, mix.Length);
                Assert.IsTrue(level > 0.9f * 0.25f * 0.70710678f, c.what + ": tone level " + level);
                VortaEngine.Object.DestroyImmediate(ear, false);
                VortaEngine.Object.DestroyImmediate(tone.gameObject, false);
                VortaEngine.Object.DestroyImmediate(poisoned.gameObject, false);
            }
        }

        // A source playing a second of stereo 0.5 through a script filter of the type.
        private static T PlayThroughFilter<T>(string name) where T : MonoBehaviour
        {
            AudioSource source = Source(name);
            T filter = (T)source.gameObject.AddComponentOfType(typeof(T));
            source.clip = Constant(name, 0.5f, AudioSettings.outputSampleRate, 2);
            source.Play();
            return filter;
        }

        public static void AScriptFilterChangesTheMixAndADisabledOnePassesItThrough()
        {
            HalvingFilter filter = PlayThroughFilter<HalvingFilter>("filtered");
            int block = AudioProbe.BlockLength();
            AudioProbe.Mix(block * 8);
            filter.enabled = false;
            AudioProbe.Mix(block * 8);
            float[] mix = AudioProbe.TakeMix();
            Assert.IsTrue(filter.calls > 0, "the filter was called");
            float halved = Mean(mix, block, block * 7);
            float passed = Mean(mix, block * 9, block * 15);
            Assert.IsTrue(Math.Abs(halved - 0.25f) < 1e-3f, "filtered level " + halved);
            Assert.IsTrue(Math.Abs(passed - 0.5f) < 1e-3f, "disabled filter level " + passed);
            VortaEngine.Object.DestroyImmediate(filter.gameObject, false);
        }

        // A script filter that throws leaves its block as it came, and its exception is logged.
        public static void AThrowingScriptFilterPassesItsInputThrough()
        {
            ThrowingFilter filter = PlayThroughFilter<ThrowingFilter>("throwing");
            int block = AudioProbe.BlockLength();
            List<string> logged = LogCapture.During(() => AudioProbe.Mix(block * 8));
            float[] mix = AudioProbe.TakeMix();
            Assert.IsTrue(filter.calls > 0, "the filter was called");
            float passed = Mean(mix, block, block * 7);
            Assert.IsTrue(Math.Abs(passed - 0.5f) < 1e-3f, "level " + passed);
            Assert.Contains("the filter failed", string.Join("\n", logged), "the exception is logged");
            VortaEngine.Object.DestroyImmediate(filter.gameObject, false);
        }

        // The audio properties of a game object and of its components answer its source, or null.
        public static void TheAudioPropertiesAnswerTheGameObjectsSource()
        {
            AudioSource source = Source("speaker");
            GameObject silent = new GameObject("silent");
            Assert.AreEqual(source, source.gameObject.audio, "the game object's");
            Assert.AreEqual(source, source.transform.audio, "a component's");
            Assert.AreEqual(source, source.audio, "the source's own");
            Assert.IsNull(silent.audio, "no source: the game object's");
            Assert.IsNull(silent.transform.audio, "no source: a component's");
            VortaEngine.Object.DestroyImmediate(source.gameObject, false);
            VortaEngine.Object.DestroyImmediate(silent, false);
        }

        public static void FilterSettersStoreWhatTheyAreGivenExceptValuesThatCorruptTheMix()
        {
            // Filters sit on the game object of a source or a listener.
            GameObject go = new GameObject("filters");
            go.AddComponentOfType(typeof(AudioSource));
            AudioEchoFilter echo = (AudioEchoFilter)go.AddComponentOfType(typeof(AudioEchoFilter));
            AudioChorusFilter chorus = (AudioChorusFilter)go.AddComponentOfType(typeof(AudioChorusFilter));
            AudioLowPassFilter lowPass = (AudioLowPassFilter)go.AddComponentOfType(typeof(AudioLowPassFilter));
            echo.delay = 3;
            Assert.AreEqual(3.0f, echo.delay, "an echo delay of 3 reads back 3");
            foreach (float bad in new float[] { -1, 5001, float.NaN, float.PositiveInfinity })
            {
                List<string> logged = LogCapture.During(() => echo.delay = bad);
                Assert.AreEqual(3.0f, echo.delay, "refused delay " + bad);
                Assert.IsTrue(logged.Count == 1, "one warning for " + bad);
            }
            lowPass.cutoffFrequency = 30000;
            Assert.AreEqual(30000.0f, lowPass.cutoffFrequency, "stored unchanged");
            lowPass.cutoffFrequency = float.NaN;
            Assert.AreEqual(30000.0f, lowPass.cutoffFrequency, "NaN refused");
            chorus.feedback = 0.5f;
            Assert.AreEqual(0.0f, chorus.feedback, "feedback stays 0");
            chorus.delay = 0.05f;
            Assert.AreEqual(0.05f, chorus.delay, "chorus delay stored");
            VortaEngine.Object.DestroyImmediate(go, false);
        }

        public static void ReverbPresetsOutsideTheTableSelectTheComponentsOwnSettings()
        {
            GameObject go = new GameObject("reverb");
            go.AddComponentOfType(typeof(AudioSource));
            AudioReverbZone zone = (AudioReverbZone)go.AddComponentOfType(typeof(AudioReverbZone));
            AudioReverbFilter filter = (AudioReverbFilter)go.AddComponentOfType(typeof(AudioReverbFilter));
            foreach (int preset in new int[] { 27, 40, -3 })
            {
                zone.reverbPreset = (AudioReverbPreset)preset;
                Assert.AreEqual(preset, (int)zone.reverbPreset, "zone preset " + preset);
                filter.reverbPreset = (AudioReverbPreset)preset;
                Assert.AreEqual(preset, (int)filter.reverbPreset, "filter preset " + preset);
            }
            zone.room = 500;
            Assert.AreEqual(0, zone.room, "the zone clamps");
            zone.reflectionsDelay = 0.2f;
            Assert.AreEqual(0.2f, zone.reflectionsDelay, "reflections delay");
            VortaEngine.Object.DestroyImmediate(go, false);
        }

        public static void ListenerVolumeRefusesValuesThatAreNotFinite()
        {
            float before = AudioListener.volume;
            AudioListener.volume = 0.5f;
            AudioListener.volume = float.NaN;
            Assert.AreEqual(0.5f, AudioListener.volume, "NaN refused");
            AudioListener.volume = before;
        }

        public static void SpectrumWithACountTheKitRefusesLeavesTheArrayAlone()
        {
            float[] spectrum = AudioListener.GetSpectrumData(100, 0, FFTWindow.Hanning);
            Assert.AreEqual(100, spectrum.Length, "length");
            foreach (float v in spectrum)
                Assert.AreEqual(0.0f, v, "untouched");
            Assert.AreEqual(0, AudioListener.GetOutputData(0, 0).Length, "an empty array");
            Assert.Throws<OverflowException>(() => AudioListener.GetOutputData(-1, 0), "negative count");
        }

        public static void VelocityUpdateModeAutoResolvesAtTheFirstUpdate()
        {
            AudioSource source = Source("mode");
            source.clip = Constant("mode", 0.1f, 4800, 1);
            Assert.AreEqual(AudioVelocityUpdateMode.Auto, source.velocityUpdateMode, "before");
            source.Play();
            AudioProbe.Mix(0);
            Assert.AreEqual(AudioVelocityUpdateMode.Dynamic, source.velocityUpdateMode, "after");
            VortaEngine.Object.DestroyImmediate(source.gameObject, false);
            AudioProbe.TakeMix();
        }
            public static void PlayClipAtPointPlaysAndItsObjectGoesAfterTheClipsLengthInScaledTime()
        {
            int rate = AudioSettings.outputSampleRate;
            // Frames are 1/50 s at time scale 1: a 0.2 s clip's object goes after 10 frames at any
            // scale above 0 (the delay is the scaled length), at the first frame at scale 0.
            var cases = new[] { new { scale = 0.0f, goneAfter = 0 }, new { scale = 1.0f, goneAfter = 10 },
                                new { scale = 2.0f, goneAfter = 10 } };
            foreach (var c in cases)
            {
                string what = "time scale " + c.scale;
                BehaviourProbe.ResetFrames();
                Time.timeScale = c.scale;
                AudioClip clip = Constant("at point", 0.5f, rate / 5, 2);
                Vector3 where = new Vector3(1.0f, 2.0f, 3.0f);
                List<string> logged = LogCapture.During(() => AudioSource.PlayClipAtPoint(clip, where, 0.5f));
                Assert.AreEqual(0, logged.Count, what + ": nothing logged: " + string.Join("\n", logged));
                GameObject go = GameObject.Find("One shot audio");
                Assert.IsNotNull(go, what + ": the object is made");
                Assert.AreEqual(where, go.transform.position, what + ": at the point");
                AudioSource source = (AudioSource)go.GetComponent(typeof(AudioSource));
                Assert.IsTrue(source.clip == clip, what + ": with the clip");
                // A destruction without delay disables the object's components at once.
                Assert.AreEqual(c.scale > 0.0f, source.isPlaying, what + ": playing");
                Assert.AreEqual(0.5f, source.volume, what + ": at the volume");
                if (c.scale == 1.0f)
                {
                    AudioProbe.Mix(rate / 10);
                    float[] mix = AudioProbe.TakeMix();
                    float level = Mean(mix, AudioProbe.BlockLength(), rate / 20);
                    Assert.IsTrue(Math.Abs(level - 0.25f) < 1e-3f, what + ": level " + level);
                }
                if (c.goneAfter > 1)
                {
                    BehaviourProbe.RunFrames(c.goneAfter - 2);
                    Assert.IsTrue(go != null, what + ": kept while the clip plays");
                    BehaviourProbe.RunFrames(3);
                }
                else
                {
                    BehaviourProbe.RunFrames(1);
                }
                Assert.IsTrue(go == null, what + ": gone with its source");
                Assert.IsTrue(source == null, what + ": the source with it");
            }
            Time.timeScale = 1.0f;
            List<string> clipless = LogCapture.During(
                () => Assert.Throws<NullReferenceException>(() => AudioSource.PlayClipAtPoint(null, Vector3.zero), "a null clip"));
            Assert.Contains("Only custom filters can be played", string.Join("\n", clipless), "a play without a clip warns");
            GameObject stray = GameObject.Find("One shot audio");
            if (stray != null)
                VortaEngine.Object.DestroyImmediate(stray, false);
            AudioProbe.TakeMix();
        }
}
}
