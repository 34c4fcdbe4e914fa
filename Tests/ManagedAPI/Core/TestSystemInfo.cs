using System;
using System.IO;
using VortaEngine;

namespace VortaEngineTests
{
    // SystemInfo reports this machine (read here from /proc, apart from the engine) and, once
    // the real device exists, the GL driver's facts.
    public static class TestSystemInfo
    {
        private static string Proc(string path)
        {
            return File.ReadAllText(path).Trim();
        }

        private static int MemTotalMB()
        {
            foreach (string line in File.ReadAllLines("/proc/meminfo"))
                if (line.StartsWith("MemTotal:"))
                    return (int)(long.Parse(line.Substring(9).Trim().Split(' ')[0]) / 1024);
            throw new AssertionException("/proc/meminfo has no MemTotal");
        }

        public static void HostFactsAreThisMachines()
        {
            DeviceServicesProbe.Install();
            try
            {
                HostFacts();
            }
            finally
            {
                DeviceServicesProbe.Uninstall();
            }
        }

        private static void HostFacts()
        {
            // The runtime counts the processors of the affinity mask (taskset, a cpuset); a control
            // group's CPU quota lowers the host's count further.
            int quota = DeviceServicesProbe.ControlGroupProcessorLimit();
            int usable = quota > 0 ? Math.Min(Environment.ProcessorCount, quota) : Environment.ProcessorCount;
            Assert.AreEqual(usable, SystemInfo.processorCount, "the processors the process may use");
            Assert.AreEqual(MemTotalMB(), SystemInfo.systemMemorySize, "memory in megabytes");
            Assert.AreEqual("Linux " + Proc("/proc/sys/kernel/osrelease"), SystemInfo.operatingSystem, "system and kernel release");
            Assert.AreEqual(Proc("/proc/sys/kernel/hostname"), SystemInfo.deviceName, "the host name");
            Assert.IsTrue(SystemInfo.processorType.Length > 0, "an architecture name");
            Assert.AreEqual("Linux " + SystemInfo.processorType, SystemInfo.deviceModel, "the model");
            string id = SystemInfo.deviceUniqueIdentifier;
            Assert.IsTrue(id.Length > 0, "an identifier");
            Assert.AreEqual(id, SystemInfo.deviceUniqueIdentifier, "the same identifier each time");
            Assert.IsFalse(SystemInfo.supportsVibration, "not a phone");
            Assert.IsFalse(SystemInfo.supportsGyroscope, "no gyroscope here");
        }

        public static void FixedAnswersHoldOnEveryDevice()
        {
            Assert.AreEqual(-1, SystemInfo.graphicsPixelFillrate, "fill rate");
            Assert.IsTrue(SystemInfo.supportsVertexPrograms, "vertex programs");
            Assert.IsTrue(SystemInfo.supportsAccelerometer, "accelerometer");
            Assert.IsTrue(SystemInfo.supportsLocationService, "location");
            Assert.AreEqual(DeviceType.Handheld, SystemInfo.deviceType, "handheld");
        }

        public static void GraphicsFactsComeFromTheDeviceOnceItExists()
        {
            Assert.AreEqual(0, SystemInfo.supportedRenderTargetCount, "no device: no render textures");
            Assert.IsFalse(SystemInfo.supportsRenderTextures, "no device: no render textures");
            string failure = GraphicsProbe.OpenDevice(1000);
            Assert.AreEqual("", failure, "the headless device opens");
            try
            {
                Assert.Contains("OpenGL ES 2.0", SystemInfo.graphicsDeviceVersion, "the ES 2.0 context");
                Assert.IsTrue(SystemInfo.graphicsDeviceName.Length > 0, "a renderer name");
                Assert.IsTrue(SystemInfo.graphicsDeviceVendor.Length > 0, "a vendor name");
                Assert.AreEqual(30, SystemInfo.graphicsShaderLevel, "shader level");
                Assert.AreEqual(256, SystemInfo.graphicsMemorySize, "a quarter of 1000 MB, rounded up to a power of two");
                Assert.IsTrue(SystemInfo.maxTextureSize >= 2048, "the driver's texture size, not the default 256: " + SystemInfo.maxTextureSize);
                Assert.IsFalse(SystemInfo.supports3DTextures, "no 3-D textures on ES 2.0");
                Assert.IsFalse(SystemInfo.supportsComputeShaders, "no compute on ES 2.0");
                Assert.AreEqual(NPOTSupport.Full, SystemInfo.npotSupport, "Mesa offers full NPOT");
                Assert.IsTrue(SystemInfo.supportsRenderTextures, "render textures");
                int targets = SystemInfo.supportedRenderTargetCount;
                Assert.IsTrue(targets >= 1 && targets <= 4, "the driver's simultaneous targets: " + targets);
                Assert.IsTrue(SystemInfo.SupportsRenderTextureFormat(RenderTextureFormat.ARGB32), "ARGB32 targets");
                Assert.IsFalse(SystemInfo.SupportsRenderTextureFormat((RenderTextureFormat)99), "an unknown format");
                Assert.IsFalse(SystemInfo.supportsShadows, "no build settings: no shadows");
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
        }

        public static void TheProfilerStaysOffAndSaysSo()
        {
            NativeProbe.StartConsoleCapture();
            Profiler.enabled = true;
            Profiler.enableBinaryLog = true;
            Profiler.logFile = "profile.log";
            string console = NativeProbe.StopConsoleCapture();
            Assert.AreEqual(3, console.Split(new string[] { "Profiler is not supported in this build" }, StringSplitOptions.None).Length - 1, "each setter logs");
            Assert.IsFalse(Profiler.enabled || Profiler.enableBinaryLog || Profiler.supported, "still off");
            Assert.IsNull(Profiler.logFile, "no log file");
            for (int i = 0; i < 3; i++)
            {
                Profiler.BeginSample("a");
                Profiler.BeginSample("b", null);
                Profiler.EndSample();
            }
            Profiler.AddFramesFromFile("none");
            Assert.AreEqual(0u, Profiler.usedHeapSize, "no heap figures");
            Assert.AreEqual(0u, Profiler.GetMonoHeapSize() + Profiler.GetMonoUsedSize(), "no heap figures");
            Assert.IsTrue(Profiler.GetTotalReservedMemory() >= Profiler.GetTotalAllocatedMemory(), "the memory manager's totals");
            Assert.AreEqual(Profiler.GetTotalReservedMemory() - Profiler.GetTotalAllocatedMemory(), Profiler.GetTotalUnusedReservedMemory(), "unused is reserved minus allocated");
        }

        public static void LayerNamesComeFromTheTagManager()
        {
            ServicesProbe.NameLayer(31, "Last");
            Assert.AreEqual("Last", LayerMask.LayerToName(31), "layer 31");
            Assert.AreEqual(31, LayerMask.NameToLayer("Last"), "by name");
            Assert.AreEqual(-1, LayerMask.NameToLayer("last"), "names match exactly");
            Assert.AreEqual(-1, LayerMask.NameToLayer("Nowhere"), "no such layer");
            foreach (int layer in new int[] { 32, -1 })
            {
                NativeProbe.StartConsoleCapture();
                string name = LayerMask.LayerToName(layer);
                string console = NativeProbe.StopConsoleCapture();
                Assert.AreEqual("", name, "layer " + layer);
                Assert.Contains("Layer index out of bounds", console, "layer " + layer + " logged");
            }
            foreach (int bits in new int[] { 0, 5, -1, int.MinValue })
            {
                LayerMask mask = bits;
                Assert.AreEqual(bits, (int)mask, "round trip of " + bits);
                Assert.AreEqual(bits, mask.value, "value of " + bits);
            }
        }

        public static void TheCursorIsRecordedWithItsHotSpot()
        {
            Texture2D texture = new Texture2D(4, 4);
            Cursor.SetCursor(texture, new Vector2(3, 2), CursorMode.Auto);
            Assert.AreEqual(texture.instanceIdentifier + " 3 2", ServicesProbe.CurrentCursor(), "the texture and hot spot");
            Cursor.SetCursor(texture, CursorMode.ForceSoftware);
            Assert.AreEqual(texture.instanceIdentifier + " 0 0", ServicesProbe.CurrentCursor(), "no hot spot is (0, 0)");
            Cursor.SetCursor(null, CursorMode.Auto);
            Assert.AreEqual("0 0 0", ServicesProbe.CurrentCursor(), "null restores the default");
            VortaEngine.Object.DestroyImmediate(texture, false);
        }

        public static void TheReproductionHookRaises()
        {
            VortaException raised = Assert.Throws<VortaException>(VortaEngineInternal.Reproduction.CaptureScreenshot, "development builds only");
            Assert.AreEqual("This method only works with internal development builds.", raised.Message, "the message");
        }
    }
}
