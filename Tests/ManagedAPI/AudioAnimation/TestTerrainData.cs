using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.InteropServices;
using VortaEngine;
using Object = VortaEngine.Object;

namespace VortaEngineTests
{
    // Records the change flags its game object is told of as a terrain data user.
    public class TerrainChangeRecorder : MonoBehaviour
    {
        public readonly List<TerrainChangedFlags> received = new List<TerrainChangedFlags>();

        void OnTerrainChanged(TerrainChangedFlags flags)
        {
            received.Add(flags);
        }
    }

    public static class TestTerrainData
    {
        const string kHeightsOutOfBounds = "Trying to access out-of-bounds terrain height information.";

        // A rectangle and whether it lies inside a grid of `side` samples along each axis.
        struct Rectangle
        {
            public string name;
            public int x, y, width, height;
            public bool inside;

            public Rectangle(string name, int x, int y, int width, int height, bool inside)
            {
                this.name = name;
                this.x = x;
                this.y = y;
                this.width = width;
                this.height = height;
                this.inside = inside;
            }
        }

        static Rectangle[] RectanglesAround(int side)
        {
            return new Rectangle[]
            {
                new Rectangle("the whole grid", 0, 0, side, side, true),
                new Rectangle("the last sample", side - 1, side - 1, 1, 1, true),
                new Rectangle("empty at the origin", 0, 0, 0, 0, true),
                new Rectangle("empty at the far corner", side, side, 0, 0, true),
                new Rectangle("negative x base", -1, 0, 1, 1, false),
                new Rectangle("negative y base", 0, -1, 1, 1, false),
                new Rectangle("negative base of an empty rectangle", -1, 0, 0, 0, false),
                new Rectangle("x base plus width overflowing 32 bits", int.MaxValue, 0, 2, 1, false),
                new Rectangle("y base plus height overflowing 32 bits", 0, int.MaxValue, 1, 2, false),
                new Rectangle("one past the x edge", side - 2, 0, 3, 1, false),
                new Rectangle("one past the y edge", 0, side - 2, 1, 3, false),
                new Rectangle("starting one past the x edge", side, 0, 1, 1, false),
                new Rectangle("starting one past the y edge", 0, side, 1, 1, false),
            };
        }

        // Distinct heights over the whole map: sample (x, y) gets ((x * 7 + y * 3) % 64) / 64.
        static float[,] Pattern(TerrainData data)
        {
            float[,] heights = new float[data.heightmapHeight, data.heightmapWidth];
            for (int y = 0; y < heights.GetLength(0); y++)
                for (int x = 0; x < heights.GetLength(1); x++)
                    heights[y, x] = ((x * 7 + y * 3) % 64) / 64.0f;
            return heights;
        }

        static void AssertSameHeights(float[,] expected, TerrainData data, string what)
        {
            float[,] actual = data.GetHeights(0, 0, data.heightmapWidth, data.heightmapHeight);
            for (int y = 0; y < expected.GetLength(0); y++)
                for (int x = 0; x < expected.GetLength(1); x++)
                    if (Math.Abs(expected[y, x] - actual[y, x]) > 1.0f / 32766)
                        throw new AssertionException(what + ": sample (" + x + ", " + y + ") is " + actual[y, x] + ", not " + expected[y, x]);
        }

        static void AssertNear(float expected, float actual, float tolerance, string what)
        {
            if (!(Math.Abs(expected - actual) <= tolerance))
                throw new AssertionException(what + ": expected " + expected + " but was " + actual);
        }

        // Runs a member through reflection and gives back what it raised, unwrapped.
        static Exception Raised(Action action)
        {
            try
            {
                action();
            }
            catch (TargetInvocationException wrapped)
            {
                return wrapped.InnerException;
            }
            catch (Exception raised)
            {
                return raised;
            }
            return null;
        }

        static void CallPrivate(TerrainData data, string name, params object[] arguments)
        {
            typeof(TerrainData).GetMethod(name, BindingFlags.Instance | BindingFlags.NonPublic).Invoke(data, arguments);
        }

        static TerrainData WithSplatLayers(int layers)
        {
            TerrainData data = new TerrainData();
            data.alphamapResolution = 16;
            SplatPrototype[] splats = new SplatPrototype[layers];
            for (int i = 0; i < layers; i++)
                splats[i] = new SplatPrototype();
            data.splatPrototypes = splats;
            return data;
        }

        public static void ADataCreatedFromScriptIsA33SampleMapOfSize32By1By32WithItsSizesAgreeing()
        {
            TerrainData data = new TerrainData();
            try
            {
                Assert.AreEqual(33, data.heightmapResolution, "resolution");
                Assert.AreEqual(33, data.heightmapWidth, "width");
                Assert.AreEqual(33, data.heightmapHeight, "height");
                Assert.AreEqual(new Vector3(32, 1, 32), data.size, "size");
                Assert.AreEqual(new Vector3(1, 1, 1), data.heightmapScale, "scale");
                Assert.AreEqual(data.alphamapResolution, data.alphamapWidth, "alphamap width");
                Assert.AreEqual(data.alphamapResolution, data.alphamapHeight, "alphamap height");
                Assert.AreEqual(data.detailResolution, data.detailWidth, "detail width");
                Assert.AreEqual(data.detailResolution, data.detailHeight, "detail height");
                Assert.AreEqual(0, data.detailResolution, "no detail patches yet");
                Assert.AreEqual(8, data.detailResolutionPerPatch, "samples per detail patch");
                Assert.AreEqual(129, data.GetAdjustedSize(100), "adjusted size");
                Assert.IsNull(data.physicMaterial, "no material");
                Assert.AreEqual(0, data.detailPrototypes.Length, "no detail prototypes");
                Assert.AreEqual(0, data.treePrototypes.Length, "no tree prototypes");
                Assert.IsFalse(data.HasTreeInstances(), "no trees");

                data.heightmapResolution = 65;
                Assert.AreEqual(65, data.heightmapWidth, "a new resolution");
                Assert.AreEqual(new Vector3(64, 1, 64), data.size, "the scale is kept");
                data.alphamapResolution = 40;
                Assert.AreEqual(40, data.alphamapWidth, "the alphamap follows its resolution");
                Assert.AreEqual(40, data.alphamapHeight, "both sides");
            }
            finally
            {
                Object.DestroyImmediate(data, false);
            }
        }

        public static void HeightRectanglesOutsideTheGridRaiseAndWriteNothing()
        {
            TerrainData data = new TerrainData();
            try
            {
                int side = data.heightmapWidth;
                float[,] pattern = Pattern(data);
                data.SetHeights(0, 0, pattern);
                foreach (Rectangle r in RectanglesAround(side))
                {
                    // Reads.
                    Exception raised = Raised(() => data.GetHeights(r.x, r.y, r.width, r.height));
                    if (r.inside)
                    {
                        Assert.IsNull(raised, "reading " + r.name);
                        float[,] read = data.GetHeights(r.x, r.y, r.width, r.height);
                        Assert.AreEqual(r.height, read.GetLength(0), "rows read of " + r.name);
                        Assert.AreEqual(r.width, read.GetLength(1), "columns read of " + r.name);
                        if (r.width > 0)
                            AssertNear(pattern[r.y, r.x], read[0, 0], 1.0f / 32766, "first sample read of " + r.name);
                    }
                    else
                    {
                        Assert.IsNotNull(raised, "reading " + r.name);
                        Assert.AreEqual(typeof(VortaException), raised.GetType(), "what reading " + r.name + " raises");
                        Assert.AreEqual(kHeightsOutOfBounds, raised.Message, "the message of reading " + r.name);
                    }

                    // Writes: the managed writer's own check is passed by, the native side checks.
                    float[,] block = new float[Math.Max(r.height, 0), Math.Max(r.width, 0)];
                    for (int y = 0; y < block.GetLength(0); y++)
                        for (int x = 0; x < block.GetLength(1); x++)
                            block[y, x] = 0.75f;
                    string[] writers = { "Internal_SetHeights", "Internal_SetHeightsDelayLOD" };
                    foreach (string writer in writers)
                    {
                        raised = Raised(() => CallPrivate(data, writer, r.x, r.y, r.width, r.height, block));
                        if (r.inside)
                        {
                            Assert.IsNull(raised, writer + " of " + r.name);
                            data.SetHeights(0, 0, pattern);
                            continue;
                        }
                        Assert.IsNotNull(raised, writer + " of " + r.name);
                        Assert.AreEqual(typeof(VortaException), raised.GetType(), "what " + writer + " of " + r.name + " raises");
                        Assert.AreEqual(kHeightsOutOfBounds, raised.Message, "the message of " + writer + " of " + r.name);
                        AssertSameHeights(pattern, data, writer + " of " + r.name);
                    }
                    // The public delayed writer has no check of its own.
                    if (r.width >= 0 && r.height >= 0)
                    {
                        raised = Raised(() => data.SetHeightsDelayLOD(r.x, r.y, block));
                        Assert.AreEqual(r.inside, raised == null, "SetHeightsDelayLOD of " + r.name);
                        data.SetHeights(0, 0, pattern);
                    }
                }
                // An empty block at either corner changes no sample, and asks the physics kit for nothing.
                List<string> logged = LogCapture.During(() =>
                {
                    data.SetHeights(0, 0, new float[0, 0]);
                    data.SetHeightsDelayLOD(side, side, new float[0, 0]);
                });
                Assert.AreEqual("", String.Join("|", logged), "what an empty block logs");
                AssertSameHeights(pattern, data, "an empty block");
                Exception negativeWidth = Raised(() => CallPrivate(data, "Internal_SetHeights", 0, 0, -1, 1, new float[0, 0]));
                Assert.AreEqual(typeof(VortaException), negativeWidth.GetType(), "a negative width");
                AssertSameHeights(pattern, data, "a negative width");
                Exception shortArray = Raised(() => CallPrivate(data, "Internal_SetHeights", 0, 0, 4, 4, new float[2, 2]));
                Assert.AreEqual(typeof(VortaException), shortArray.GetType(), "an array smaller than its rectangle");
                AssertSameHeights(pattern, data, "an array smaller than its rectangle");
            }
            finally
            {
                Object.DestroyImmediate(data, false);
            }
        }

        public static void AlphamapRectanglesOutsideTheAlphamapRaiseNamingTheRectangleAndWriteNothing()
        {
            TerrainData data = WithSplatLayers(2);
            try
            {
                int side = data.alphamapResolution;
                float[,,] before = data.GetAlphamaps(0, 0, side, side);
                Assert.AreEqual(1.0f, before[3, 5, 0], "a new alphamap weighs the first layer fully");
                Assert.AreEqual(0.0f, before[3, 5, 1], "and nothing else");
                foreach (Rectangle r in RectanglesAround(side))
                {
                    string rectangle = String.Format("({0}, {1}) of {2} x {3}", r.x, r.y, r.width, r.height);
                    Exception raised = Raised(() => data.GetAlphamaps(r.x, r.y, r.width, r.height));
                    Assert.AreEqual(r.inside, raised == null, "reading " + r.name);
                    if (!r.inside)
                    {
                        Assert.AreEqual(typeof(VortaException), raised.GetType(), "what reading " + r.name + " raises");
                        Assert.Contains(rectangle, raised.Message, "reading " + r.name);
                    }
                    if (r.width < 0 || r.height < 0)
                        continue;
                    float[,,] map = new float[r.height, r.width, 2];
                    for (int y = 0; y < r.height; y++)
                        for (int x = 0; x < r.width; x++)
                            map[y, x, 1] = 1.0f;
                    raised = Raised(() => data.SetAlphamaps(r.x, r.y, map));
                    Assert.AreEqual(r.inside, raised == null, "writing " + r.name);
                    if (r.inside)
                    {
                        data.SetAlphamaps(0, 0, before);
                        continue;
                    }
                    Assert.AreEqual(typeof(VortaException), raised.GetType(), "what writing " + r.name + " raises");
                    Assert.Contains(rectangle, raised.Message, "writing " + r.name);
                    float[,,] after = data.GetAlphamaps(0, 0, side, side);
                    for (int y = 0; y < side; y++)
                        for (int x = 0; x < side; x++)
                            if (after[y, x, 0] != 1.0f || after[y, x, 1] != 0.0f)
                                throw new AssertionException("writing " + r.name + " changed texel (" + x + ", " + y + ")");
                }

                float[,,] second = new float[1, 2, 2];
                second[0, 0, 1] = second[0, 1, 1] = 1.0f;
                data.SetAlphamaps(3, 4, second);
                float[,,] read = data.GetAlphamaps(3, 4, 2, 1);
                Assert.AreEqual(0.0f, read[0, 1, 0], "an inside write reaches its texels");
                Assert.AreEqual(1.0f, read[0, 1, 1], "each layer in its place");

                float[,,] oneLayerShort = new float[1, 1, 1];
                Exception shortMap = Raised(() => data.SetAlphamaps(0, 0, oneLayerShort));
                Assert.AreEqual(typeof(Exception), shortMap.GetType(), "a map of one layer less");
                Assert.Contains("2", shortMap.Message, "the message gives the layer count");
                Assert.AreEqual(1.0f, data.GetAlphamaps(0, 0, 1, 1)[0, 0, 0], "and writes nothing");
            }
            finally
            {
                Object.DestroyImmediate(data, false);
            }
        }

        public static void SetHeightsChecksItsBlockAgainstTheMapAndQuantisesTo16Bits()
        {
            TerrainData data = new TerrainData();
            try
            {
                int width = data.heightmapWidth, height = data.heightmapHeight;
                float[,] block = new float[3, 5];
                block[0, 0] = 1.5f;
                block[0, 1] = -0.2f;
                block[0, 2] = 0.5f;
                block[0, 3] = 1.0f;
                data.SetHeights(width - 5, 0, block);
                float[,] read = data.GetHeights(width - 5, 0, 4, 1);
                Assert.AreEqual(1.0f, read[0, 0], "1.5 reads back as full height");
                Assert.AreEqual(0.0f, read[0, 1], "-0.2 reads back as 0");
                Assert.AreEqual(16383 / 32766.0f, read[0, 2], "0.5 stores 16383");
                Assert.AreEqual(1.0f, read[0, 3], "1.0 reads back as 1.0");

                Exception past = Assert.Throws<Exception>(() => data.SetHeights(width - 4, 0, block), "one column past the edge");
                Assert.AreEqual(typeof(Exception), past.GetType(), "the general exception");
                string values = String.Format("({0}, {1})", width + 1, 3);
                Assert.Contains(values, past.Message, "the block's far corner");
                Assert.Contains(width + " x " + height, past.Message, "the map's size");
                Assert.Throws<Exception>(() => data.SetHeights(0, -1, new float[0, 0]), "a negative y base with an empty block");
                Assert.Throws<NullReferenceException>(() => data.SetHeights(0, 0, null), "a null block");
            }
            finally
            {
                Object.DestroyImmediate(data, false);
            }
        }

        public static void UsersAreToldOfEachChangeWithItsFlags()
        {
            TerrainData data = new TerrainData();
            TerrainChangeRecorder recorder = BehaviourProbe.Add<TerrainChangeRecorder>();
            try
            {
                GameObject user = recorder.gameObject;
                data.AddUser(user);
                data.AddUser(user);
                Assert.IsTrue(data.HasUser(user), "registered");

                data.SetHeights(0, 0, new float[2, 2]);
                Assert.AreEqual("HeightsChanged,TreesChanged", String.Join(",", recorder.received), "heights, then the trees re-placed");
                recorder.received.Clear();
                data.SetHeightsDelayLOD(0, 0, new float[2, 2]);
                Assert.AreEqual("HeightsChangedDelayed", String.Join(",", recorder.received), "delayed heights alone");
                recorder.received.Clear();
                data.treeInstances = new TreeInstance[1];
                Assert.AreEqual("TreesChanged", String.Join(",", recorder.received), "trees replaced");
                recorder.received.Clear();

                data.RemoveUser(user);
                Assert.IsFalse(data.HasUser(user), "added twice, removed once");
                data.SetHeights(0, 0, new float[2, 2]);
                Assert.AreEqual(0, recorder.received.Count, "a removed user hears nothing");
                Assert.IsFalse(data.HasUser(null), "no null user");
                data.AddUser(null);
                Assert.IsTrue(data.HasUser(null), "a null game object is a user like any other");
                data.SetHeights(0, 0, new float[2, 2]);
            }
            finally
            {
                BehaviourProbe.DestroyGameObject(recorder);
                Object.DestroyImmediate(data, false);
            }
        }

        static TreeInstance Tree(float x, float y, float z, int prototypeIndex)
        {
            TreeInstance tree = new TreeInstance();
            tree.position = new Vector3(x, y, z);
            tree.widthScale = 1;
            tree.heightScale = 1;
            tree.prototypeIndex = prototypeIndex;
            return tree;
        }

        static float[,] Flat(TerrainData data, float value)
        {
            float[,] heights = new float[data.heightmapHeight, data.heightmapWidth];
            for (int y = 0; y < heights.GetLength(0); y++)
                for (int x = 0; x < heights.GetLength(1); x++)
                    heights[y, x] = value;
            return heights;
        }

        public static void TreesStandOnTheSurfaceAfterSetHeightsButNotAfterTheDelayedWrite()
        {
            TerrainData data = new TerrainData();
            try
            {
                data.size = new Vector3(64, 10, 64);
                data.treeInstances = new TreeInstance[] { Tree(0.25f, 0.9f, 0.5f, 0), Tree(0.75f, 0.1f, 0.125f, 0) };
                data.SetHeights(0, 0, Flat(data, 0.5f));
                foreach (TreeInstance tree in data.treeInstances)
                    AssertNear(16383 / 32766.0f, tree.position.y, 1e-6f, "a tree on the raised surface");
                AssertNear(5.0f, data.GetHeight(3, 4), 1e-3f, "world height of a sample");
                AssertNear(5.0f, data.GetInterpolatedHeight(0.3f, 0.6f), 1e-3f, "interpolated world height");
                AssertNear(0.0f, data.GetSteepness(0.3f, 0.6f), 1e-3f, "a flat surface is not steep");
                Assert.AreEqual(new Vector3(0, 1, 0), data.GetInterpolatedNormal(0.3f, 0.6f), "its normal is up");

                data.SetHeightsDelayLOD(0, 0, Flat(data, 0.25f));
                foreach (TreeInstance tree in data.treeInstances)
                    AssertNear(16383 / 32766.0f, tree.position.y, 1e-6f, "a tree left where it stood");
                data.RecalculateTreePositions();
                foreach (TreeInstance tree in data.treeInstances)
                    AssertNear(8192 / 32766.0f, tree.position.y, 1e-6f, "a tree stood on the surface again");

                TreeInstance added = Tree(0.5f, 0.9f, 0.5f, 0);
                data.AddTree(ref added);
                TreeInstance[] trees = data.treeInstances;
                Assert.AreEqual(3, trees.Length, "the tree is added");
                AssertNear(8192 / 32766.0f, trees[2].position.y, 1e-6f, "an added tree stands on the surface");
            }
            finally
            {
                Object.DestroyImmediate(data, false);
            }
        }

        public static void TreeInstancesCrossAsRawRecordsAndAreValidatedWhenWritten()
        {
            Assert.AreEqual(36, Marshal.SizeOf(typeof(TreeInstance)), "the native record's size");
            TreeInstance tree = Tree(0.25f, 0.5f, 0.75f, 0);
            tree.widthScale = 1.25f;
            tree.heightScale = 2.5f;
            tree.color = new Color(2, 0.5f, -1, 1);
            tree.lightmapColor = new Color(0.2f, 0.4f, 0.6f, 0.8f);
            tree.temporaryDistance = 9.5f;
            byte[] bytes = new byte[36];
            GCHandle pinned = GCHandle.Alloc(bytes, GCHandleType.Pinned);
            try
            {
                Marshal.StructureToPtr(tree, pinned.AddrOfPinnedObject(), false);
            }
            finally
            {
                pinned.Free();
            }
            Assert.AreEqual("255,127,0,255", String.Join(",", bytes[20], bytes[21], bytes[22], bytes[23]), "colour bytes after the two scales");

            TerrainData data = new TerrainData();
            try
            {
                TreeInstance outside = Tree(1.5f, 0.3f, -0.2f, 5);
                data.treeInstances = new TreeInstance[] { tree, outside };
                TreeInstance[] read = data.treeInstances;
                Assert.AreEqual(new Vector3(0.25f, 0.5f, 0.75f), read[0].position, "position");
                Assert.AreEqual(1.25f, read[0].widthScale, "width scale");
                Assert.AreEqual(2.5f, read[0].heightScale, "height scale");
                Assert.AreEqual(new Color(1, 127 / 255.0f, 0, 1), read[0].color, "colour");
                Assert.AreEqual((Color)(Color32)new Color(0.2f, 0.4f, 0.6f, 0.8f), read[0].lightmapColor, "lightmap colour");
                Assert.AreEqual(9.5f, read[0].temporaryDistance, "the scratch value is copied too");
                Assert.AreEqual(new Vector3(1, 0.3f, 0), read[1].position, "a position clamped into the terrain");
                Assert.AreEqual(-1, read[0].prototypeIndex, "without prototypes an index becomes -1");
                Assert.AreEqual(-1, read[1].prototypeIndex, "any non-negative index");

                read[0].widthScale = 7;
                Assert.AreEqual(1.25f, data.treeInstances[0].widthScale, "a read array is a copy");
                Exception raised = Assert.Throws<NullReferenceException>(() => data.treeInstances = null, "a null tree array");
                Assert.AreEqual("(null)", raised.Message, "its message");
                Assert.AreEqual(2, data.treeInstances.Length, "and nothing changes");
            }
            finally
            {
                Object.DestroyImmediate(data, false);
            }
        }

        public static void RemoveTreesTakesTheTreesWithinTheRadiusAndCountsThem()
        {
            TerrainData data = new TerrainData();
            TerrainChangeRecorder recorder = BehaviourProbe.Add<TerrainChangeRecorder>();
            try
            {
                data.treeInstances = new TreeInstance[]
                {
                    Tree(0.2f, 0, 0.2f, 0), Tree(0.5f, 0, 0.2f, 0), Tree(0.8f, 0, 0.8f, 0), Tree(0.2f, 0, 0.45f, 0),
                };
                data.AddUser(recorder.gameObject);
                Assert.AreEqual(0, data.RemoveTrees(new Vector2(0.9f, 0.1f), 0.05f, -1), "none in range");
                Assert.AreEqual(4, data.treeInstances.Length, "nothing removed");
                Assert.AreEqual(0, recorder.received.Count, "and nothing sent");

                // (0.2, 0.45) lies exactly on the circle of radius 0.25 around (0.2, 0.2).
                Assert.AreEqual(2, data.RemoveTrees(new Vector2(0.2f, 0.2f), 0.25f, -1), "the trees inside and on the circle");
                TreeInstance[] left = data.treeInstances;
                Assert.AreEqual(2, left.Length, "two are left");
                Assert.AreEqual(0.5f, left[0].position.x, "in their old order");
                Assert.AreEqual(0.8f, left[1].position.x, "in their old order");
                Assert.AreEqual("TreesChanged", String.Join(",", recorder.received), "the users are told");
                Assert.IsTrue(data.HasTreeInstances(), "trees are left");
                Assert.AreEqual(2, data.RemoveTrees(new Vector2(0.5f, 0.5f), 1.0f, -1), "every tree");
                Assert.IsFalse(data.HasTreeInstances(), "none left");
            }
            finally
            {
                BehaviourProbe.DestroyGameObject(recorder);
                Object.DestroyImmediate(data, false);
            }
        }

        public static void WavingGrassSettingsEachStoreTheirOwnValue()
        {
            TerrainData data = new TerrainData();
            try
            {
                Assert.AreEqual(0.5f, data.wavingGrassStrength, "strength");
                Assert.AreEqual(0.5f, data.wavingGrassAmount, "amount");
                Assert.AreEqual(0.5f, data.wavingGrassSpeed, "speed");
                Assert.AreEqual(new Color(0.7f, 0.6f, 0.5f, 0), data.wavingGrassTint, "tint");
                data.wavingGrassStrength = 0.25f;
                data.wavingGrassAmount = 2.5f;
                data.wavingGrassSpeed = -1;
                data.wavingGrassTint = new Color(0.1f, 0.2f, 0.3f, 0.4f);
                Assert.AreEqual(0.25f, data.wavingGrassStrength, "strength stored");
                Assert.AreEqual(2.5f, data.wavingGrassAmount, "amount stored unchecked");
                Assert.AreEqual(-1.0f, data.wavingGrassSpeed, "speed stored unchecked");
                Assert.AreEqual(new Color(0.1f, 0.2f, 0.3f, 0.4f), data.wavingGrassTint, "tint stored");
            }
            finally
            {
                Object.DestroyImmediate(data, false);
            }
        }

        static DetailPrototype[] TwoDetailPrototypes(Texture2D texture, GameObject prefab)
        {
            DetailPrototype grass = new DetailPrototype();
            grass.prototypeTexture = texture;
            grass.renderMode = DetailRenderMode.WavingBillboard;
            grass.minWidth = 0.5f;
            grass.maxWidth = 0.75f;
            grass.minHeight = 1.5f;
            grass.maxHeight = 2.5f;
            grass.noiseSpread = 3;
            grass.bendFactor = 0.25f;
            grass.healthyColor = new Color(0.1f, 0.9f, 0.2f, 1);
            grass.dryColor = new Color(0.8f, 0.7f, 0.1f, 0.5f);
            DetailPrototype rock = new DetailPrototype();
            rock.prototype = prefab;
            rock.usePrototypeMesh = true;
            rock.renderMode = DetailRenderMode.VertexLit;
            return new DetailPrototype[] { grass, rock };
        }

        public static void DetailPrototypesCrossFieldByFieldAndAreCopiesOnEveryRead()
        {
            TerrainData data = new TerrainData();
            Texture2D texture = new Texture2D(4, 4);
            GameObject prefab = new GameObject("Rock");
            try
            {
                DetailPrototype[] written = TwoDetailPrototypes(texture, prefab);
                data.detailPrototypes = written;
                DetailPrototype[] read = data.detailPrototypes;
                Assert.AreEqual(2, read.Length, "both prototypes");
                Assert.IsTrue(read[0] != written[0], "a new record");
                Assert.IsTrue(read[0].prototypeTexture == texture, "the texture's managed object");
                Assert.IsNull(read[0].prototype, "no prefab");
                Assert.AreEqual(DetailRenderMode.WavingBillboard, read[0].renderMode, "render mode");
                Assert.AreEqual(0.5f, read[0].minWidth, "min width");
                Assert.AreEqual(0.75f, read[0].maxWidth, "max width");
                Assert.AreEqual(1.5f, read[0].minHeight, "min height");
                Assert.AreEqual(2.5f, read[0].maxHeight, "max height");
                Assert.AreEqual(3.0f, read[0].noiseSpread, "noise spread");
                Assert.AreEqual(0.25f, read[0].bendFactor, "bend factor");
                Assert.AreEqual(new Color(0.1f, 0.9f, 0.2f, 1), read[0].healthyColor, "healthy colour");
                Assert.AreEqual(new Color(0.8f, 0.7f, 0.1f, 0.5f), read[0].dryColor, "dry colour");
                Assert.IsFalse(read[0].usePrototypeMesh, "a textured quad");
                Assert.IsTrue(read[1].prototype == prefab, "the prefab's managed object");
                Assert.IsTrue(read[1].usePrototypeMesh, "the prefab's mesh");
                Assert.AreEqual(DetailRenderMode.VertexLit, read[1].renderMode, "the second's render mode");
                read[0].noiseSpread = 99;
                Assert.AreEqual(3.0f, data.detailPrototypes[0].noiseSpread, "changing a read record changes nothing");

                Exception raised = Assert.Throws<NullReferenceException>(
                    () => data.detailPrototypes = new DetailPrototype[] { written[0], null }, "a null element");
                Assert.AreEqual("(null)", raised.Message, "its message");
                Assert.AreEqual(2, data.detailPrototypes.Length, "and nothing changes");
                data.detailPrototypes = null;
                Assert.AreEqual(0, data.detailPrototypes.Length, "a null array empties the prototypes");
                List<string> logged = LogCapture.During(() => data.RemoveDetailPrototype(0));
                Assert.AreEqual("Error:only implemented in editor", String.Join("|", logged), "removing a detail prototype");
            }
            finally
            {
                Object.DestroyImmediate(prefab, false);
                Object.DestroyImmediate(texture, false);
                Object.DestroyImmediate(data, false);
            }
        }

        public static void DetailLayersAreWrittenClampedAndReadBackByRectangle()
        {
            TerrainData data = new TerrainData();
            Texture2D texture = new Texture2D(4, 4);
            TerrainChangeRecorder recorder = BehaviourProbe.Add<TerrainChangeRecorder>();
            try
            {
                data.SetDetailResolution(1024, 16);
                Assert.AreEqual(1024, data.detailResolution, "64 patches of 16 samples");
                Assert.AreEqual(16, data.detailResolutionPerPatch, "samples per patch");
                data.SetDetailResolution(1024, 4);
                Assert.AreEqual(2048, data.detailResolution, "256 patches of at least 8 samples");
                Assert.AreEqual(data.detailResolution, data.detailWidth, "width");
                Assert.AreEqual(data.detailResolution, data.detailHeight, "height");
                data.SetDetailResolution(32, 8);
                data.detailPrototypes = TwoDetailPrototypes(texture, null);
                data.AddUser(recorder.gameObject);

                int[,] counts = new int[2, 3];
                counts[0, 0] = 300;
                counts[0, 1] = -5;
                counts[0, 2] = 3;
                counts[1, 2] = 7;
                data.SetDetailLayer(6, 10, 0, counts);
                Assert.AreEqual("DropDirtyDetails", String.Join(",", recorder.received), "the users are told");
                int[,] read = data.GetDetailLayer(6, 10, 3, 2, 0);
                Assert.AreEqual("255,0,3,0,0,7", String.Join(",", read[0, 0], read[0, 1], read[0, 2], read[1, 0], read[1, 1], read[1, 2]),
                                "counts kept within 0 ... 255, across a patch edge");
                Assert.AreEqual("0", String.Join(",", data.GetSupportedLayers(0, 0, 32, 32)), "one layer used");
                int[,] other = new int[1, 1];
                other[0, 0] = 4;
                data.SetDetailLayer(30, 30, 1, other);
                Assert.AreEqual("0,1", String.Join(",", data.GetSupportedLayers(0, 0, 32, 32)), "both, ascending");
                Assert.AreEqual("1", String.Join(",", data.GetSupportedLayers(24, 24, 8, 8)), "only the last patch's");

                recorder.received.Clear();
                List<string> logged = LogCapture.During(() => data.SetDetailLayer(6, 10, 2, counts));
                Assert.AreEqual("Error:Detail index out of bounds in DetailDatabase.SetLayers", String.Join("|", logged), "a layer past the prototypes");
                Assert.AreEqual(0, recorder.received.Count, "nothing sent");
                Assert.AreEqual(255, data.GetDetailLayer(6, 10, 1, 1, 0)[0, 0], "nothing changed");

                Exception raised = Assert.Throws<VortaException>(() => data.GetDetailLayer(0, 0, -1, 4, 0), "a negative width");
                Assert.Contains("(0, 0) of -1 x 4", raised.Message, "the rectangle is named");
                Assert.Throws<VortaException>(() => data.GetDetailLayer(0, 0, 1 << 16, 1 << 16, 0), "a block past 32-bit counts");

                data.SetDetailResolution(100, 2000);
                Assert.AreEqual(0, data.detailResolution, "no patches of 1000 samples");
                logged = LogCapture.During(() => Assert.AreEqual(0, data.GetDetailLayer(0, 0, 2, 2, 0)[1, 1], "nothing read"));
                Assert.AreEqual("Error:Terrain has zero detail resolution", String.Join("|", logged), "reading without patches");
                logged = LogCapture.During(() => data.SetDetailResolution(64, 0));
                Assert.AreEqual(1, logged.Count, "a resolution per patch of 0 is refused with an error");
                Assert.AreEqual(1000, data.detailResolutionPerPatch, "and changes nothing");
            }
            finally
            {
                BehaviourProbe.DestroyGameObject(recorder);
                Object.DestroyImmediate(texture, false);
                Object.DestroyImmediate(data, false);
            }
        }

        public static void TreePrototypesCrossAsPrefabAndBendAndBoundTheTreesIndices()
        {
            TerrainData data = new TerrainData();
            GameObject pine = new GameObject("Pine");
            TerrainChangeRecorder recorder = BehaviourProbe.Add<TerrainChangeRecorder>();
            try
            {
                data.AddUser(recorder.gameObject);
                TreePrototype[] kinds = new TreePrototype[3];
                for (int i = 0; i < kinds.Length; i++)
                {
                    kinds[i] = new TreePrototype();
                    kinds[i].prefab = pine;
                    kinds[i].bendFactor = i * 0.5f;
                }
                // The prefab has no mesh: each kind is left without one, with a warning.
                LogCapture.During(() => data.treePrototypes = kinds);
                Assert.AreEqual("RebuildAllRenderers", String.Join(",", recorder.received), "the users rebuild");
                TreePrototype[] read = data.treePrototypes;
                Assert.AreEqual(3, read.Length, "every kind");
                Assert.IsTrue(read[2] != kinds[2], "a new record");
                Assert.IsTrue(read[2].prefab == pine, "the prefab's managed object");
                Assert.AreEqual(1.0f, read[2].bendFactor, "bend factor");

                data.treeInstances = new TreeInstance[] { Tree(1.5f, 0, 0.5f, 7), Tree(0.5f, 0, 0.5f, -4), Tree(0.5f, 0, 0.5f, 1) };
                TreeInstance[] trees = data.treeInstances;
                Assert.AreEqual(1.0f, trees[0].position.x, "x clamped to the terrain");
                Assert.AreEqual(2, trees[0].prototypeIndex, "an index past the kinds takes the last");
                Assert.AreEqual(0, trees[1].prototypeIndex, "a negative index takes the first");
                Assert.AreEqual(1, trees[2].prototypeIndex, "an index in range stays");
                Assert.AreEqual(1, data.RemoveTrees(new Vector2(0.5f, 0.5f), 0.01f, 1), "only the kind asked for");
                Assert.AreEqual(2, data.treeInstances.Length, "the others stay");

                Exception raised = Assert.Throws<NullReferenceException>(
                    () => data.treePrototypes = new TreePrototype[] { null }, "a null element");
                Assert.AreEqual("(null)", raised.Message, "its message");
                Assert.AreEqual(3, data.treePrototypes.Length, "and nothing changes");
                List<string> logged = LogCapture.During(() => data.RemoveTreePrototype(0));
                Assert.AreEqual("Error:only implemented in editor", String.Join("|", logged), "removing a tree prototype");
                Assert.AreEqual(3, data.treePrototypes.Length, "changes nothing");

                recorder.received.Clear();
                LogCapture.During(() => data.RefreshPrototypes());
                Assert.AreEqual("RebuildAllRenderers", String.Join(",", recorder.received), "a refresh rebuilds the renderers");
                LogCapture.During(() => data.treePrototypes = null);
                Assert.AreEqual(0, data.treePrototypes.Length, "a null array empties the kinds");
                Assert.AreEqual(-1, data.treeInstances[0].prototypeIndex, "and the trees lose their kind");
            }
            finally
            {
                BehaviourProbe.DestroyGameObject(recorder);
                Object.DestroyImmediate(pine, false);
                Object.DestroyImmediate(data, false);
            }
        }

        public static void NewRecordsCarryTheScriptSideDefaults()
        {
            DetailPrototype detail = new DetailPrototype();
            Assert.AreEqual(DetailRenderMode.WavingMesh, detail.renderMode, "render mode");
            Assert.AreEqual(0.1f, detail.noiseSpread, "noise spread");
            Assert.AreEqual(0.1f, detail.bendFactor, "bend factor");
            Assert.AreEqual(1.0f, detail.minWidth, "min width");
            Assert.AreEqual(2.0f, detail.maxWidth, "max width");
            Assert.AreEqual(1.0f, detail.minHeight, "min height");
            Assert.AreEqual(2.0f, detail.maxHeight, "max height");
            Assert.AreEqual(new Color(0.2627451f, 0.9764706f, 0.16470589f, 1.0f), detail.healthyColor, "healthy colour");
            Assert.AreEqual(new Color(0.8039216f, 0.7372549f, 0.101960786f, 1.0f), detail.dryColor, "dry colour");
            Assert.IsFalse(detail.usePrototypeMesh, "a textured quad");
            Assert.IsNull(detail.prototype, "no prototype");
            Assert.IsNull(detail.prototypeTexture, "no texture");

            SplatPrototype splat = new SplatPrototype();
            Assert.AreEqual(new Vector2(15, 15), splat.tileSize, "tile size");
            Assert.AreEqual(new Vector2(0, 0), splat.tileOffset, "tile offset");
            Assert.IsNull(splat.texture, "no texture");

            TreePrototype tree = new TreePrototype();
            Assert.AreEqual(0.0f, tree.bendFactor, "tree bend factor");
            Assert.IsNull(tree.prefab, "no prefab");
        }

        public static void SplatPrototypesAndAlphamapTexturesAreCopiesOnEveryRead()
        {
            TerrainData data = WithSplatLayers(5);
            Texture2D texture = new Texture2D(4, 4);
            try
            {
                SplatPrototype first = new SplatPrototype();
                first.texture = texture;
                first.tileSize = new Vector2(3, 4);
                first.tileOffset = new Vector2(1, 2);
                SplatPrototype[] written = data.splatPrototypes;
                written[0] = first;
                data.splatPrototypes = written;
                SplatPrototype[] read = data.splatPrototypes;
                Assert.AreEqual(5, read.Length, "every layer");
                Assert.IsTrue(read[0] != first, "a new record");
                Assert.IsTrue(read[0].texture == texture, "the texture's managed object");
                Assert.IsNull(read[0].normalMap, "no normal map");
                Assert.AreEqual(new Vector2(3, 4), read[0].tileSize, "tile size");
                Assert.AreEqual(new Vector2(1, 2), read[0].tileOffset, "tile offset");
                read[0].tileSize = new Vector2(9, 9);
                Assert.AreEqual(new Vector2(3, 4), data.splatPrototypes[0].tileSize, "changing a read record changes nothing");

                Assert.AreEqual(5, data.alphamapLayers, "layers");
                Assert.AreEqual(2, data.alphamapTextureCount, "four layers a texture");
                Texture2D[] textures = data.alphamapTextures;
                Assert.AreEqual(2, textures.Length, "one element per texture");
                Assert.IsNotNull(textures[0], "the first texture");
                Assert.IsNotNull(textures[1], "the second texture");
                textures[0] = null;
                Assert.IsTrue(data.alphamapTextures != textures, "a new array on every read");
                Assert.IsNotNull(data.alphamapTextures[0], "changing the array changes nothing");
                Assert.IsNull(data.GetAlphamapTexture(-1), "no texture before the first");
                Assert.IsNull(data.GetAlphamapTexture(2), "none after the last");

                Exception raised = Assert.Throws<NullReferenceException>(
                    () => data.splatPrototypes = new SplatPrototype[] { first, null }, "a null element");
                Assert.AreEqual("(null)", raised.Message, "its message");
                Assert.AreEqual(5, data.alphamapLayers, "and nothing changes");
                data.splatPrototypes = null;
                Assert.AreEqual(0, data.alphamapLayers, "a null array empties the layers");
                Assert.AreEqual(0, data.alphamapTextures.Length, "and their textures");
            }
            finally
            {
                Object.DestroyImmediate(texture, false);
                Object.DestroyImmediate(data, false);
            }
        }

        public static void TheHeightMapsMaterialAndSizeAreTheData()
        {
            TerrainData data = new TerrainData();
            PhysicMaterial material = new PhysicMaterial("Ground");
            try
            {
                data.physicMaterial = material;
                Assert.IsTrue(data.physicMaterial == material, "the material's managed object");
                data.physicMaterial = null;
                Assert.IsNull(data.physicMaterial, "cleared");

                data.size = new Vector3(64, 10, 128);
                Assert.AreEqual(new Vector3(64, 10, 128), data.size, "size");
                Assert.AreEqual(new Vector3(2, 10, 4), data.heightmapScale, "the scale per sample");
            }
            finally
            {
                Object.DestroyImmediate(material, false);
                Object.DestroyImmediate(data, false);
            }
        }

        public static void MembersOfADestroyedDataRaiseTheEmptyNullReference()
        {
            TerrainData data = new TerrainData();
            Object.DestroyImmediate(data, false);
            Action[] members =
            {
                () => { int w = data.heightmapWidth; },
                () => data.heightmapResolution = 65,
                () => { Vector3 s = data.size; },
                () => data.GetHeights(0, 0, 1, 1),
                () => data.SetHeightsDelayLOD(0, 0, new float[1, 1]),
                () => { TreeInstance[] t = data.treeInstances; },
                () => data.treeInstances = new TreeInstance[0],
                () => data.RemoveTrees(Vector2.zero, 1, -1),
                () => { SplatPrototype[] s = data.splatPrototypes; },
                () => data.GetAlphamaps(0, 0, 1, 1),
                () => data.AddUser(null),
            };
            for (int i = 0; i < members.Length; i++)
            {
                Exception raised = Assert.Throws<NullReferenceException>(members[i], "member " + i);
                Assert.AreEqual("", raised.Message, "the message of member " + i);
            }
        }

        public static void ATerrainColliderTakesItsTerrainDataByReference()
        {
            PhysicsScene scene = new PhysicsScene();
            TerrainData data = new TerrainData();
            try
            {
                TerrainCollider collider = (TerrainCollider)scene.Make("Ground", Vector3.zero).AddComponent("TerrainCollider");
                Assert.IsNotNull(collider, "a terrain collider component");
                Assert.IsNull(collider.terrainData, "none at first");
                collider.terrainData = data;
                Assert.IsTrue(collider.terrainData == data, "the data's managed object");
                collider.terrainData = null;
                Assert.IsNull(collider.terrainData, "cleared");
                collider.terrainData = data;
                Object.DestroyImmediate(data, false);
                Assert.IsNull(collider.terrainData, "a destroyed data reads back as none");

                Object.DestroyImmediate(collider, false);
                Exception raised = Assert.Throws<NullReferenceException>(() => { TerrainData d = collider.terrainData; }, "a destroyed collider");
                Assert.AreEqual("", raised.Message, "its message");
            }
            finally
            {
                if (data)
                    Object.DestroyImmediate(data, false);
                scene.Dispose();
            }
        }
    }
}
