using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    // What one filter of a chain saw: its source and destination (0 for the back buffer), their
    // formats and the pool's handed-out textures while it ran.
    public sealed class ChainCall
    {
        public bool marked;
        public int source, destination, taken;
        public RenderTextureFormat sourceFormat, destinationFormat;
    }

    // A filter that notes what it saw, then copies its source to its destination.
    public class ChainStep : MonoBehaviour
    {
        public static List<ChainCall> seen = new List<ChainCall>();

        protected void Note(RenderTexture from, RenderTexture to, bool marked)
        {
            ChainCall call = new ChainCall();
            call.marked = marked;
            call.source = from != null ? from.instanceIdentifier : 0;
            call.destination = to != null ? to.instanceIdentifier : 0;
            call.sourceFormat = from != null ? from.format : RenderTextureFormat.Default;
            call.destinationFormat = to != null ? to.format : RenderTextureFormat.Default;
            int free;
            GraphicsProbe.TemporaryCounts(out call.taken, out free);
            seen.Add(call);
            Graphics.Blit(from, to);
        }

        void OnRenderImage(RenderTexture from, RenderTexture to) { Note(from, to, false); }
    }

    public class LowRangeChainStep : ChainStep
    {
        [ImageEffectTransformsToLDR]
        void OnRenderImage(RenderTexture from, RenderTexture to) { Note(from, to, true); }
    }

    public static class TestImageFilterChains
    {
        private struct Counts
        {
            public int taken, free;
        }

        private static Counts Pool()
        {
            Counts counts;
            GraphicsProbe.TemporaryCounts(out counts.taken, out counts.free);
            return counts;
        }

        // Chains of one and three filters, and a high-range chain whose middle filter turns it to
        // low range: which temporary textures each filter reads and writes, how many the pool has
        // handed out while it runs, and that every one is back in the pool after the render.
        public static void FilterChainsTakeTheirTemporaryTexturesFromThePoolAndGiveThemBack()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            GameObject cameraObject = null;
            RenderTexture target = new RenderTexture(16, 8, 24);
            try
            {
                cameraObject = new GameObject("Chain camera");
                Camera camera = cameraObject.AddComponent("Camera") as Camera;
                camera.targetTexture = target;
                camera.clearFlags = CameraClearFlags.SolidColor;
                int targetID = target.instanceIdentifier;

                // The camera's picture (with depth) and the hand-over texture (without): two.
                GraphicsProbe.EmptyTemporaryPool();
                ChainStep.seen.Clear();
                ChainStep only = cameraObject.AddComponentGeneric<ChainStep>();
                camera.Render();
                Assert.AreEqual(1, ChainStep.seen.Count, "one filter, one call");
                ChainCall one = ChainStep.seen[0];
                Assert.AreEqual(targetID, one.destination, "the only filter writes the camera's target");
                Assert.AreEqual(2, one.taken, "the picture and the hand-over texture are out");
                Counts after = Pool();
                Assert.AreEqual(0, after.taken, "one filter: all given back");
                Assert.AreEqual(2, after.free, "one filter: two textures made");

                // Three: the first writes one more temporary texture, the second writes back into
                // the camera's picture, the third the target.
                GraphicsProbe.EmptyTemporaryPool();
                ChainStep.seen.Clear();
                cameraObject.AddComponentGeneric<ChainStep>();
                cameraObject.AddComponentGeneric<ChainStep>();
                camera.Render();
                Assert.AreEqual(3, ChainStep.seen.Count, "three filters, three calls");
                ChainCall[] s = ChainStep.seen.ToArray();
                Assert.AreEqual(s[0].source, s[1].destination, "the second writes the first one's source");
                Assert.AreEqual(s[0].destination, s[1].source, "the second reads what the first wrote");
                Assert.AreEqual(s[1].destination, s[2].source, "the third reads what the second wrote");
                Assert.AreEqual(targetID, s[2].destination, "the third writes the target");
                Assert.IsTrue(s[0].destination != s[0].source && s[0].destination != targetID, "a texture of its own");
                foreach (ChainCall step in s)
                    Assert.AreEqual(3, step.taken, "one texture more than with one filter");
                after = Pool();
                Assert.AreEqual(0, after.taken, "three filters: all given back");
                Assert.AreEqual(3, after.free, "three filters: three textures made");

                // High range with the middle filter turning the chain to low range: it writes a new
                // low-range texture in place of the picture (given back before it runs), its own
                // high-range source is given back after it, and the last filter reads low range.
                Component[] steps = cameraObject.GetComponentsOfType(typeof(ChainStep));
                VortaEngine.Object.DestroyImmediate(steps[1], false);
                VortaEngine.Object.DestroyImmediate(steps[2], false);
                cameraObject.AddComponentGeneric<LowRangeChainStep>();
                cameraObject.AddComponentGeneric<ChainStep>();
                camera.hdr = true;
                GraphicsProbe.EmptyTemporaryPool();
                ChainStep.seen.Clear();
                camera.Render();
                Assert.AreEqual(3, ChainStep.seen.Count, "high range: three calls");
                s = ChainStep.seen.ToArray();
                Assert.IsTrue(s[1].marked && !s[0].marked && !s[2].marked, "the marked filter runs second");
                Assert.AreEqual(RenderTextureFormat.ARGBHalf, s[0].sourceFormat, "the picture is high range");
                Assert.AreEqual(RenderTextureFormat.ARGBHalf, s[0].destinationFormat, "the first filter writes high range");
                Assert.AreEqual(RenderTextureFormat.ARGB32, s[1].destinationFormat, "the marked filter writes low range");
                Assert.IsTrue(s[1].destination != s[0].source, "into a new texture, not the picture");
                Assert.AreEqual(s[1].destination, s[2].source, "the last filter reads it");
                Assert.AreEqual(RenderTextureFormat.ARGB32, s[2].sourceFormat, "in low range");
                Assert.AreEqual(3, s[0].taken, "first filter: picture, hand-over and its destination");
                Assert.AreEqual(3, s[1].taken, "marked filter: the picture given back, the low-range texture taken");
                Assert.AreEqual(2, s[2].taken, "last filter: the high-range source given back");
                after = Pool();
                Assert.AreEqual(0, after.taken, "high range: all given back");
                Assert.AreEqual(4, after.free, "high range: four textures made");
                Assert.IsTrue(only, "the first filter is still there");
            }
            finally
            {
                if (cameraObject != null)
                    VortaEngine.Object.DestroyImmediate(cameraObject, false);
                VortaEngine.Object.DestroyImmediate(target, false);
                GraphicsProbe.CloseDevice();
            }
        }
    }
}
