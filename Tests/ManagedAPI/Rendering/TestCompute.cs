using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestCompute
    {
        private static List<string> CaptureLog()
        {
            List<string> seen = new List<string>();
            Application.RegisterLogCallback((message, stackTrace, type) => seen.Add(type + ":" + message));
            return seen;
        }

        public static void KernelsValuesAndTheRefusedDispatchOnThisDevice()
        {
            string opened = GraphicsProbe.OpenDevice(512);
            Assert.AreEqual("", opened, "the real device opened");
            try
            {
                Assert.IsFalse(SystemInfo.supportsComputeShaders, "the ES 2.0 device has no compute");
                ComputeShader shader = ShadingProbe.CreateComputeShader();
                Assert.AreEqual(0, shader.FindKernel("CSMain"), "the kernel by name");
                Assert.AreEqual(-1, shader.FindKernel("NoSuchKernel"), "a name no kernel has");

                shader.SetFloat("_Speed", 2.5f);
                Assert.AreEqual(2.5f, ShadingProbe.ComputeConstant(shader, 0), "float at its member");
                shader.SetInt("_Speed", 3);
                Assert.AreEqual(3, BitConverter.ToInt32(BitConverter.GetBytes(ShadingProbe.ComputeConstant(shader, 0)), 0), "int bits");
                shader.SetVector("_Dir", new Vector4(1, 2, 3, 4));
                Assert.AreEqual(3f, ShadingProbe.ComputeConstant(shader, 12), "vector of 16 bytes at offset 4 fits");
                shader.SetFloats("_Dir", 7f, 8f, 9f, 10f, 11f, 12f, 13f, 14f);
                Assert.AreEqual(1f, ShadingProbe.ComputeConstant(shader, 4), "32 bytes at offset 4 overrun: nothing written");
                shader.SetFloats("_Speed", 5f, 6f);
                Assert.AreEqual(6f, ShadingProbe.ComputeConstant(shader, 4), "floats in order");
                shader.SetInts("_Speed", null);

                ComputeBuffer buffer = new ComputeBuffer(8, 16);
                shader.SetBuffer(0, "_Out", buffer);
                Assert.IsTrue(ShadingProbe.ComputeOutputBuffer(shader) > 0, "the buffer's device ID is bound");
                shader.SetBuffer(7, "_Out", buffer);
                Assert.Throws<NullReferenceException>(() => shader.SetBuffer(0, "_Out", null), "null buffer");
                buffer.Release();
                Assert.Throws<NullReferenceException>(() => shader.SetBuffer(0, "_Out", buffer), "released buffer");

                List<string> seen = CaptureLog();
                try
                {
                    shader.Dispatch(0, 1, 1, 1);
                    shader.Dispatch(0, 8, 8, 1);
                    shader.Dispatch(99, 1, 1, 1);
                }
                finally
                {
                    Application.RegisterLogCallback(null);
                }
                Assert.AreEqual(3, seen.Count, "one message per dispatch");
                foreach (string line in seen)
                    Assert.AreEqual("Error:Platform does not support compute shaders", line, "the message");

                VortaEngine.Object.DestroyImmediate(shader, false);
                Assert.Throws<NullReferenceException>(() => shader.FindKernel("CSMain"), "a destroyed shader");
                Assert.Throws<NullReferenceException>(() => new ComputeShader().Dispatch(0, 1, 1, 1), "no native shader");
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
        }

        private struct Point3
        {
            public float x, y, z;
        }

        public static void BuffersKeepTheirShapeAndRaiseOnceReleased()
        {
            int live = ShadingProbe.ComputeBufferLiveCount();
            ComputeBuffer buffer = new ComputeBuffer(100, 12, ComputeBufferType.Append);
            Assert.AreEqual(100, buffer.count, "count");
            Assert.AreEqual(12, buffer.stride, "stride");
            Assert.AreEqual(live + 1, ShadingProbe.ComputeBufferLiveCount(), "the record is listed");
            buffer.SetData(new Point3[10]);
            buffer.GetData(new byte[10]);
            ComputeBuffer.CopyCount(buffer, null, 0);
            ComputeBuffer.CopyCount(null, buffer, 0);

            buffer.Release();
            buffer.Dispose();
            Assert.AreEqual(live, ShadingProbe.ComputeBufferLiveCount(), "freed once");
            Assert.Throws<NullReferenceException>(() => { int n = buffer.count; }, "count after release");
            Assert.Throws<NullReferenceException>(() => { int n = buffer.stride; }, "stride after release");
            NullReferenceException raised = Assert.Throws<NullReferenceException>(() => buffer.SetData(new int[4]), "data after release");
            Assert.AreEqual("", raised.Message, "empty message");
            Assert.Throws<NullReferenceException>(() => buffer.GetData(new int[4]), "read after release");
            ComputeBuffer.CopyCount(buffer, buffer, 0);
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        private static void MakeAndDrop(int count)
        {
            for (int i = 0; i < count; ++i)
                new ComputeBuffer(4, 4);
        }

        public static void AFinalisedBufferIsFreedOnTheMainThread()
        {
            ShadingProbe.ProcessQueuedComputeBufferReleases();
            int live = ShadingProbe.ComputeBufferLiveCount();
            MakeAndDrop(20);
            Assert.AreEqual(live + 20, ShadingProbe.ComputeBufferLiveCount(), "twenty records");
            // Every record must be handed over before the count is taken: one still on its way
            // would be freed by the processing below without being counted.
            Assert.IsTrue(Finalisers.CollectUntil(() => ShadingProbe.QueuedComputeBufferReleases() >= 20),
                          "the finaliser thread handed every record over: " + ShadingProbe.QueuedComputeBufferReleases());
            int queued = ShadingProbe.QueuedComputeBufferReleases();
            Assert.AreEqual(live + 20, ShadingProbe.ComputeBufferLiveCount(), "nothing freed off the main thread");
            ShadingProbe.ProcessQueuedComputeBufferReleases();
            Assert.AreEqual(live + 20 - queued, ShadingProbe.ComputeBufferLiveCount(), "freed on the main thread");
        }
    }
}
