using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestDisplay
    {
        public static void TheRebuiltListHasNewDisplaysAndKeptOnesKeepTheirHandles()
        {
            Display[] before = Display.displays;
            Display kept = Display.main;
            try
            {
                Display.RecreateDisplayList(new IntPtr[] { new IntPtr(11), new IntPtr(22), new IntPtr(33) });
                Assert.AreEqual(3, Display.displays.Length, "three displays");
                Assert.IsTrue(object.ReferenceEquals(Display.main, Display.displays[0]), "main is the first");
                Assert.AreEqual(new IntPtr(22), Display.displays[1].nativeDisplay, "in the order given");
                Assert.IsFalse(object.ReferenceEquals(kept, Display.main), "a new object");
                IntPtr keptHandle = kept.nativeDisplay;
                Display.RecreateDisplayList(new IntPtr[] { new IntPtr(44) });
                Assert.AreEqual(keptHandle, kept.nativeDisplay, "an older object keeps its handle");
                Assert.AreEqual(1, Display.displays.Length, "one display now");
            }
            finally
            {
                Display.displays = before;
                Display.RecreateDisplayList(new IntPtr[] { before[0].nativeDisplay });
            }
        }

        public static void DisplaysUpdatedReachesItsHandlersUntilTheyAreRemoved()
        {
            int calls = 0;
            Display.DisplaysUpdatedDelegate handler = () => calls++;
            Display.FireDisplaysUpdated();
            Display.onDisplaysUpdated += handler;
            Display.FireDisplaysUpdated();
            Assert.AreEqual(1, calls, "called once");
            Display.onDisplaysUpdated -= handler;
            Display.FireDisplaysUpdated();
            Assert.AreEqual(1, calls, "not after removal");
        }

        public static void SizesAndBuffersAreTheDisplaySurfacesAndZeroForAnUnknownDisplay()
        {
            Display unknown = new Display(new IntPtr(12345));
            Assert.AreEqual(0, unknown.systemWidth + unknown.systemHeight + unknown.renderingWidth, "an unknown display has no size");
            Assert.AreEqual(IntPtr.Zero, unknown.colorBuffer.m_BufferPtr, "nor buffers");
            unknown.SetRenderingResolution(10, 10);
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            try
            {
                Display display = new Display(GraphicsProbe.InstallDisplay());
                Assert.AreEqual(16, display.systemWidth, "system width");
                Assert.AreEqual(8, display.systemHeight, "system height");
                Assert.AreEqual(16, display.renderingWidth, "rendering width: the same");
                Assert.AreEqual(8, display.renderingHeight, "rendering height: the same");
                Assert.AreEqual(new IntPtr(GraphicsProbe.DisplayFramebuffer()), display.colorBuffer.m_BufferPtr, "colour buffer handle");
                Assert.AreEqual(new IntPtr(GraphicsProbe.DisplayFramebuffer()), display.depthBuffer.m_BufferPtr, "depth buffer handle");
                Assert.AreEqual(0, display.colorBuffer.m_RenderTextureInstanceID, "the first field untouched");
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
        }
    }
}
