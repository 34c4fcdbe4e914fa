using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestMicrophone
    {
        private static void AreEqual(string[] expected, string[] actual, string what)
        {
            Assert.AreEqual(string.Join("|", expected), string.Join("|", actual), what);
        }

        // The device list is read again at every call; devices of one name are numbered.
        public static void TheDevicesAreReadAgainAndNamesOfOneAreNumbered()
        {
            try
            {
                AudioProbe.ListRecordDevices(new[] { "Headset", "Webcam", "Headset" });
                AreEqual(new[] { "Headset", "Webcam", "Headset 1" }, Microphone.devices, "three devices");
                int minimum, maximum;
                Microphone.GetDeviceCaps("Headset 1", out minimum, out maximum);
                Assert.IsTrue(minimum > 0 && maximum >= minimum, "the numbered one has its caps: " + minimum + ".." + maximum);
                AudioProbe.ListRecordDevices(new[] { "Webcam" });
                AreEqual(new[] { "Webcam" }, Microphone.devices, "the headsets went");
            }
            finally
            {
                AudioProbe.ListRecordDevices(null);
            }
        }

        private static void AssertNothingHappens(string when)
        {
            List<string> logged = LogCapture.During(() =>
            {
                Assert.AreEqual(0, Microphone.devices.Length, when + ": no devices");
                Assert.IsNull(Microphone.Start("Headset", false, 1, 16000), when + ": no recording");
                Assert.IsNull(Microphone.Start("Headset", false, 0, 16000), when + ": not even the length is checked");
                Assert.IsFalse(Microphone.IsRecording("Headset"), when + ": not recording");
                Assert.AreEqual(0, Microphone.GetPosition("Headset"), when + ": position 0");
                int minimum = -1, maximum = -1;
                Microphone.GetDeviceCaps("Headset", out minimum, out maximum);
                Assert.AreEqual(0, minimum, when + ": minimum frequency 0");
                Assert.AreEqual(0, maximum, when + ": maximum frequency 0");
                Microphone.End("Headset");
            });
            Assert.AreEqual("", string.Join("\n", logged), when + ": nothing logged");
        }

        // Without the user's authorization of the microphone every microphone call does nothing;
        // a refused request changes nothing, an allowed one opens the devices.
        public static void WithoutTheUsersAuthorizationTheMicrophoneDoesNothing()
        {
            AudioProbe.ListRecordDevices(new[] { "Headset" });
            AudioProbe.GrantMicrophoneFromStart(false);
            try
            {
                Assert.IsFalse(Application.HasUserAuthorization(UserAuthorization.Microphone), "not granted");
                AssertNothingHappens("before asking");

                AsyncOperation request = Application.RequestUserAuthorization(UserAuthorization.Microphone);
                Assert.IsFalse(request.isDone, "the request waits for the answer");
                AssertNothingHappens("while asking");
                Application.ReplyToUserAuthorizationRequest(false);
                Assert.IsTrue(request.isDone, "answered");
                AssertNothingHappens("refused");

                request = Application.RequestUserAuthorization(UserAuthorization.Microphone);
                Application.ReplyToUserAuthorizationRequest(true);
                Assert.IsTrue(Application.HasUserAuthorization(UserAuthorization.Microphone), "allowed");
                AreEqual(new[] { "Headset" }, Microphone.devices, "allowed: the device is listed");
            }
            finally
            {
                AudioProbe.GrantMicrophoneFromStart(true);
                AudioProbe.ListRecordDevices(null);
            }
        }

        // Waits on the recording's own state, with a bound no loaded machine reaches.
        private static void WaitUntilStopped(string device)
        {
            for (int i = 0; i < 6000 && Microphone.IsRecording(device); ++i)
                System.Threading.Thread.Sleep(10);
        }

        // SDL's disk driver plays the part of the microphone: a second of a known ramp.
        public static void ARecordingFillsTheMicrophoneClipWithWhatCameIn()
        {
            short[] ramp = new short[16000];
            for (int i = 0; i < ramp.Length; ++i)
                ramp[i] = (short)((i * 7) % 65536 - 32768);
            AudioProbe.UseDiskMicrophone(ramp);
            try
            {
                string device = Microphone.devices[0];
                List<string> refusals = LogCapture.During(() =>
                {
                    Assert.IsNull(Microphone.Start(device, false, 0, 16000), "a length below 1");
                    Assert.IsNull(Microphone.Start(device, false, 1, 0), "a frequency below 1");
                });
                Assert.AreEqual(2, refusals.Count, "each refusal is logged: " + string.Join("\n", refusals.ToArray()));
                Assert.IsFalse(Microphone.IsRecording(device), "refusals record nothing");

                AudioClip clip = Microphone.Start(device, false, 1, 16000);
                Assert.IsNotNull(clip, "recording");
                Assert.AreEqual("Microphone", clip.name, "the clip's name");
                Assert.AreEqual(16000, clip.samples, "a second of samples");
                Assert.AreEqual(16000, clip.frequency, "at the asked frequency");
                Assert.IsTrue(Microphone.IsRecording(device), "recording until the clip is full");
                WaitUntilStopped(device);
                Assert.IsFalse(Microphone.IsRecording(device), "a recording that does not loop stops when full");
                Assert.AreEqual(16000, Microphone.GetPosition(device), "written to the end");
                Microphone.End(device);

                float[] recorded = new float[16000];
                clip.GetData(recorded, 0);
                for (int i = 0; i < ramp.Length; ++i)
                {
                    if (Math.Abs(recorded[i] - ramp[i] / 32768.0f) > 1.0f / 32768.0f)
                        Assert.AreEqual(ramp[i] / 32768.0f, recorded[i], "sample " + i);
                }

                // Looping: the recording goes on past the clip's end and wraps its position.
                AudioClip looping = Microphone.Start(device, true, 1, 8000);
                Assert.IsNotNull(looping, "a looping recording");
                Assert.AreEqual(8000, looping.samples, "its length");
                Assert.IsTrue(Microphone.IsRecording(device), "recording");
                int position = Microphone.GetPosition(device);
                Assert.IsTrue(position >= 0 && position < 8000, "the position stays inside the clip: " + position);
                Microphone.End(device);
                Assert.IsFalse(Microphone.IsRecording(device), "End stops it");
            }
            finally
            {
                AudioProbe.UseDiskMicrophone(null);
            }
        }
    }
}
