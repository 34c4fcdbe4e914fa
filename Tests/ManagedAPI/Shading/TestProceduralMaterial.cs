using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    // ProceduralMaterial and ProceduralTexture against the engine's procedural texture system on
    // the player's kit, its worker thread and the headless device; frames are the real player
    // loop, whose first step integrates what the worker computed.
    public static class TestProceduralMaterial
    {
        const int Readable = 0x1000;
        const int Animated = 0x4;

        static void WithSwatch(int flags, int behavior, Action<ProceduralMaterial> body)
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            ProceduralMaterial material = null;
            try
            {
                material = ProceduralProbe.NewSwatch("Swatch", flags, behavior);
                Assert.IsNotNull(material, "made");
                body(material);
            }
            finally
            {
                if (material != null)
                    ProceduralProbe.DestroySwatch(material);
                GraphicsProbe.CloseDevice();
            }
        }

        static bool RunLoopUntil(Func<bool> condition)
        {
            for (int frame = 0; frame < 2000; frame++)
            {
                if (condition())
                    return true;
                GraphicsProbe.RunPlayerLoop();
                LevelProbe.Pause(0.001f);
            }
            return condition();
        }

        static string Pixels(Color32[] pixels)
        {
            List<string> parts = new List<string>();
            foreach (Color32 p in pixels)
                parts.Add(p.r + "," + p.g + "," + p.b + "," + p.a);
            return string.Join(" ", parts.ToArray());
        }

        // Each setter hands its value to the system; the getters read only what the system stored,
        // which is the normalised value once the rebuild that follows has applied it.
        public static void ValuesSetAreStoredNormalisedByTheRebuildThatFollows()
        {
            WithSwatch(Readable, 1, material =>
            {
                var cases = new[]
                {
                    new { what = "a float in range", set = (Action)(() => material.SetProceduralFloat("Roughness", 0.5f)), read = (Func<object>)(() => material.GetProceduralFloat("Roughness")), before = (object)0f, after = (object)0.5f },
                    new { what = "a float above its range", set = (Action)(() => material.SetProceduralFloat("Roughness", 1.5f)), read = (Func<object>)(() => material.GetProceduralFloat("Roughness")), before = (object)0.5f, after = (object)1f },
                    new { what = "NaN takes the minimum", set = (Action)(() => material.SetProceduralFloat("Roughness", float.NaN)), read = (Func<object>)(() => material.GetProceduralFloat("Roughness")), before = (object)1f, after = (object)0f },
                    new { what = "an integer rounds half up", set = (Action)(() => material.SetProceduralFloat("Count", 2.5f)), read = (Func<object>)(() => material.GetProceduralFloat("Count")), before = (object)0f, after = (object)3f },
                    new { what = "a negative integer", set = (Action)(() => material.SetProceduralFloat("Count", -1.7f)), read = (Func<object>)(() => material.GetProceduralFloat("Count")), before = (object)3f, after = (object)(-1f) },
                    new { what = "a boolean reads as 1", set = (Action)(() => material.SetProceduralBoolean("Tiled", true)), read = (Func<object>)(() => material.GetProceduralFloat("Tiled")), before = (object)0f, after = (object)1f },
                    new { what = "the boolean itself", set = (Action)(() => material.SetProceduralBoolean("Tiled", false)), read = (Func<object>)(() => material.GetProceduralBoolean("Tiled")), before = (object)true, after = (object)false },
                    new { what = "a colour", set = (Action)(() => material.SetProceduralColor("Tint", new Color(0, 1, 0, 1))), read = (Func<object>)(() => material.GetProceduralColor("Tint")), before = (object)new Color(0, 0, 0, 0), after = (object)new Color(0, 1, 0, 1) },
                    new { what = "a vector", set = (Action)(() => material.SetProceduralVector("Tint", new Vector4(0, 0, 1, 1))), read = (Func<object>)(() => material.GetProceduralVector("Tint")), before = (object)new Vector4(0, 1, 0, 1), after = (object)new Vector4(0, 0, 1, 1) },
                    new { what = "an option by index", set = (Action)(() => material.SetProceduralEnum("Pattern", 1)), read = (Func<object>)(() => material.GetProceduralFloat("Pattern")), before = (object)3f, after = (object)7f },
                    new { what = "an option's index read back", set = (Action)(() => material.SetProceduralEnum("Pattern", 0)), read = (Func<object>)(() => material.GetProceduralEnum("Pattern")), before = (object)1, after = (object)0 },
                    new { what = "index -1 changes nothing", set = (Action)(() => material.SetProceduralEnum("Pattern", -1)), read = (Func<object>)(() => material.GetProceduralEnum("Pattern")), before = (object)0, after = (object)0 },
                    new { what = "index = count changes nothing", set = (Action)(() => material.SetProceduralEnum("Pattern", 2)), read = (Func<object>)(() => material.GetProceduralEnum("Pattern")), before = (object)0, after = (object)0 },
                    new { what = "a value no option has becomes the first option's", set = (Action)(() => material.SetProceduralFloat("Pattern", 5f)), read = (Func<object>)(() => material.GetProceduralFloat("Pattern")), before = (object)3f, after = (object)3f },
                    new { what = "7.9 is kept and reads as the option 7", set = (Action)(() => material.SetProceduralFloat("Pattern", 7.9f)), read = (Func<object>)(() => material.GetProceduralEnum("Pattern")), before = (object)0, after = (object)1 },
                };
                foreach (var c in cases)
                {
                    c.set();
                    Assert.AreEqual(c.before, c.read(), c.what + ": not stored before the rebuild");
                    material.RebuildTexturesImmediately();
                    Assert.AreEqual(c.after, c.read(), c.what + ": stored by the rebuild");
                }
                Assert.AreEqual(-1, material.GetProceduralEnum("Style"), "a stored value that matches no option");

                // A value set without a rebuild is dropped by the next frame.
                material.SetProceduralFloat("Roughness", 0.25f);
                GraphicsProbe.RunPlayerLoop();
                material.RebuildTexturesImmediately();
                Assert.AreEqual(0f, material.GetProceduralFloat("Roughness"), "dropped without a rebuild");

                // Absent inputs read as the defaults and take no writes, silently.
                List<string> log = LogCapture.During(() =>
                {
                    material.SetProceduralFloat("Depth", 1f);
                    material.SetProceduralEnum("Depth", 0);
                    material.SetProceduralTexture("Depth", null);
                    material.SetProceduralFloat(null, 1f);
                });
                Assert.AreEqual(0, log.Count, "writing an absent input reports nothing: " + string.Join("|", log.ToArray()));
                var absent = new[]
                {
                    new { what = "HasProceduralProperty", value = (object)material.HasProceduralProperty("Depth"), expected = (object)false },
                    new { what = "GetProceduralBoolean", value = (object)material.GetProceduralBoolean("Depth"), expected = (object)false },
                    new { what = "GetProceduralFloat", value = (object)material.GetProceduralFloat("Depth"), expected = (object)0f },
                    new { what = "GetProceduralVector", value = (object)material.GetProceduralVector("Depth"), expected = (object)new Vector4(0, 0, 0, 0) },
                    new { what = "GetProceduralColor", value = (object)material.GetProceduralColor(null), expected = (object)new Color(0, 0, 0, 0) },
                    new { what = "GetProceduralEnum", value = (object)material.GetProceduralEnum("Depth"), expected = (object)(-1) },
                    new { what = "GetProceduralTexture", value = (object)material.GetProceduralTexture("Depth"), expected = (object)null },
                    new { what = "IsProceduralPropertyCached", value = (object)material.IsProceduralPropertyCached("Depth"), expected = (object)false },
                };
                foreach (var c in absent)
                    Assert.AreEqual(c.expected, c.value, c.what + " of an absent input");
                Assert.IsTrue(material.HasProceduralProperty("Tint"), "a present input");
            });
        }

        public static void DescriptionsListEveryInputInOrder()
        {
            WithSwatch(0, 1, material =>
            {
                ProceduralPropertyDescription[] all = material.GetProceduralPropertyDescriptions();
                List<string> names = new List<string>();
                foreach (ProceduralPropertyDescription d in all)
                    names.Add(d.name);
                Assert.AreEqual("Tint Roughness Pattern Tiled Count Base Style", string.Join(" ", names.ToArray()), "in input order");
                ProceduralPropertyDescription roughness = all[1], pattern = all[2];
                Assert.AreEqual("Roughness label|Shape|0|True|0|1|0.125", string.Join("|", new string[] { roughness.label, roughness.group, roughness.type.ToString(), roughness.hasRange.ToString(), roughness.minimum.ToString(), roughness.maximum.ToString(), roughness.step.ToString() }), "a ranged float");
                Assert.AreEqual("7|False|Dots,Waves", pattern.type + "|" + pattern.hasRange + "|" + string.Join(",", pattern.enumOptions), "an enumeration");
                Assert.AreEqual(0, all[0].enumOptions.Length, "no options");
                Assert.AreEqual("Colour", all[0].group, "group");
                Assert.AreEqual(8, all[5].type, "the texture input");
            });
        }

        // Only an input of type 8 takes a script's texture; it is read back once the system stored
        // it, as the image its input holds.
        public static void TextureInputsTakeATexture2DAndGiveItBack()
        {
            WithSwatch(0, 1, material =>
            {
                Texture2D sand = new Texture2D(2, 2);
                material.SetProceduralTexture("Base", sand);
                material.SetProceduralTexture("Roughness", sand);
                Assert.IsNull(material.GetProceduralTexture("Base"), "not stored before the rebuild");
                material.RebuildTexturesImmediately();
                Assert.AreEqual(sand, material.GetProceduralTexture("Base"), "stored by the rebuild");
                Assert.IsNull(material.GetProceduralTexture("Roughness"), "not an image input");
                Assert.AreEqual(0f, material.GetProceduralFloat("Roughness"), "and its value is untouched");
                material.SetProceduralTexture("Base", null);
                material.RebuildTexturesImmediately();
                Assert.IsNull(material.GetProceduralTexture("Base"), "none");
                DestroyNow(sand);
            });
        }

        static void DestroyNow(VortaEngine.Object target)
        {
            VortaEngine.Object.DestroyImmediate(target, false);
        }

        public static void CacheFlagsAndCacheSizes()
        {
            WithSwatch(0, 1, material =>
            {
                material.CacheProceduralProperty("Roughness", true);
                material.CacheProceduralProperty("Count", true);
                material.CacheProceduralProperty("Count", false);
                Assert.AreEqual("True False False", material.IsProceduralPropertyCached("Roughness") + " " + material.IsProceduralPropertyCached("Count") + " " + material.IsProceduralPropertyCached("Tint"), "cache flags");
                material.ClearCache();
                Assert.IsFalse(material.IsProceduralPropertyCached("Roughness"), "cleared");
                Assert.IsTrue(material.isProcessing, "clearing the cache queues a rebuild");
                Assert.IsTrue(RunLoopUntil(() => !material.isProcessing), "which the frames finish");

                // (code set, working level read back); the record keeps the code as its cache level.
                int[,] levels = { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 3 }, { 4, 0 }, { -1, 0 }, { 99, 0 } };
                for (int i = 0; i < levels.GetLength(0); i++)
                {
                    material.cacheSize = (ProceduralCacheSize)levels[i, 0];
                    Assert.AreEqual(levels[i, 1], (int)material.cacheSize, "code " + levels[i, 0]);
                    Assert.AreEqual(levels[i, 0], ProceduralProbe.CacheLevel(material), "cache level of code " + levels[i, 0]);
                }
                ProceduralProbe.ReleaseHandle(material);
                Assert.AreEqual(ProceduralCacheSize.None, material.cacheSize, "no record reads 4");
                material.cacheSize = ProceduralCacheSize.Small;
                Assert.AreEqual(-1, ProceduralProbe.CacheLevel(material), "and nothing is stored");
            });
            WithSwatch(0, 0, material =>
            {
                Assert.AreEqual(ProceduralCacheSize.None, material.cacheSize, "never linked");
            });
        }

        public static void FlagsBehavioursAndRatesAreStored()
        {
            WithSwatch(0, 0, material =>
            {
                Assert.IsFalse(material.isLoadTimeGenerated, "behaviour 0, not animated");
                material.isLoadTimeGenerated = true;
                Assert.AreEqual(1, material.loadingBehavior, "true stores 1");
                material.isLoadTimeGenerated = false;
                Assert.AreEqual(0, material.loadingBehavior, "false stores 0");
                material.isReadable = true;
                Assert.IsTrue(material.isReadable && ProceduralProbe.get_isReadable(material), "readable");
                Assert.IsFalse(material.isLoadTimeGenerated, "the readable bit is not the animated bit");
                material.isReadable = false;
                Assert.IsFalse(material.isReadable, "cleared");
                foreach (int rate in new[] { -5, 0, 1000, 42 })
                {
                    material.animationUpdateRate = rate;
                    Assert.AreEqual(rate, material.animationUpdateRate, "rate stored unchecked");
                }
            });
            var behaviours = new[]
            {
                new { flags = Animated, behavior = 0, loadTime = true },
                new { flags = 0, behavior = 2, loadTime = true },
                new { flags = Readable, behavior = 0, loadTime = false },
            };
            foreach (var c in behaviours)
                WithSwatch(c.flags, c.behavior, material =>
                {
                    Assert.AreEqual(c.loadTime, material.isLoadTimeGenerated, "flags " + c.flags + ", behaviour " + c.behavior);
                    Assert.AreEqual(c.behavior, material.loadingBehavior, "behaviour");
                });
            Assert.IsTrue(ProceduralMaterial.isSupported, "always supported");
            ProceduralProcessorUsage kept = ProceduralMaterial.substanceProcessorUsage;
            Assert.AreEqual(ProceduralProcessorUsage.One, kept, "the system starts with one processor");
            foreach (ProceduralProcessorUsage usage in new[] { ProceduralProcessorUsage.All, ProceduralProcessorUsage.Half, ProceduralProcessorUsage.AllLowPriority })
            {
                ProceduralMaterial.substanceProcessorUsage = usage;
                Assert.AreEqual(usage, ProceduralMaterial.substanceProcessorUsage, "usage " + usage);
            }
            ProceduralMaterial.substanceProcessorUsage = kept;
        }

        // Rebuild requests are computed by the worker and shown by the frame that integrates them;
        // the immediate rebuild shows them at once; stopping drops what is queued.
        public static void RebuildsReachTheTexturesThroughTheFramesOrAtOnce()
        {
            WithSwatch(Readable, 1, material =>
            {
                Texture[] textures = material.GetGeneratedTextures();
                Assert.AreEqual(2, textures.Length, "two outputs");
                ProceduralTexture mask = material.GetGeneratedTexture("Swatch_Mask");
                Assert.AreEqual(textures[1], mask, "by name, the second output");
                Assert.IsNull(material.GetGeneratedTexture("Swatch_Height"), "no such output");
                Assert.IsNull(material.GetGeneratedTexture(null), "no name");
                Assert.AreEqual(material, mask.GetProceduralMaterial(), "its material");
                Assert.AreEqual("1 4", ((ProceduralTexture)textures[0]).GetProceduralOutputType() + " " + mask.GetProceduralOutputType(), "output types");
                Assert.IsTrue(mask.HasBeenGenerated(), "generated at load");
                Assert.AreEqual("0,0,0,0", Pixels(mask.GetPixels32(0, 0, 1, 1)), "the default tint");

                material.SetProceduralColor("Tint", new Color(0, 1, 0, 1));
                material.RebuildTextures();
                Assert.IsTrue(material.isProcessing, "queued");
                Assert.AreEqual("0,0,0,0", Pixels(mask.GetPixels32(0, 0, 1, 1)), "not before a frame integrates it");
                Assert.IsTrue(RunLoopUntil(() => !material.isProcessing), "the frames finish it");
                Assert.AreEqual("0,255,0,255", Pixels(mask.GetPixels32(0, 0, 1, 1)), "shown");

                material.SetProceduralColor("Tint", new Color(0, 0, 1, 1));
                material.RebuildTexturesImmediately();
                Assert.IsFalse(material.isProcessing, "done at once");
                Assert.AreEqual("0,0,255,255", Pixels(mask.GetPixels32(0, 0, 1, 1)), "shown at once");

                material.SetProceduralColor("Tint", new Color(1, 0, 0, 1));
                material.RebuildTextures();
                ProceduralMaterial.StopRebuilds();
                Assert.IsFalse(material.isProcessing, "nothing queued");
                GraphicsProbe.RunPlayerLoop();
                GraphicsProbe.RunPlayerLoop();
                Assert.AreEqual("0,0,255,255", Pixels(mask.GetPixels32(0, 0, 1, 1)), "the stopped rebuild never shows");
            });
        }

        // A script's copy of a procedural material computes textures of its own, as the renderer's
        // own copy does: one copy, then three made in one frame, each shows its own tint while
        // the source keeps its.
        public static void InstantiatedCopiesComputeTheirOwnTexturesAndLeaveTheSource()
        {
            WithSwatch(Readable, 1, material =>
            {
                material.SetProceduralColor("Tint", new Color(1, 0, 0, 1));
                material.RebuildTexturesImmediately();
                ProceduralTexture sourceDiffuse = material.GetGeneratedTexture("Swatch_Diffuse");
                Assert.AreEqual("255,0,0,255", Pixels(sourceDiffuse.GetPixels32(0, 0, 1, 1)), "the source's tint");
                Color[] tints = { new Color(0, 1, 0, 1), new Color(0, 0, 1, 1), new Color(1, 1, 0, 1) };
                string[] shown = { "0,255,0,255", "0,0,255,255", "255,255,0,255" };
                foreach (int count in new[] { 1, 3 })
                {
                    List<ProceduralMaterial> copies = new List<ProceduralMaterial>();
                    try
                    {
                        for (int i = 0; i < count; i++)
                            copies.Add((ProceduralMaterial)VortaEngine.Object.Instantiate(material));
                        for (int i = 0; i < count; i++)
                        {
                            Assert.AreEqual("Swatch(Clone)", copies[i].name, "named as a clone");
                            copies[i].SetProceduralColor("Tint", tints[i]);
                            copies[i].RebuildTextures();
                        }
                        Assert.IsTrue(RunLoopUntil(() => copies.TrueForAll(c => !c.isProcessing)), "the frames finish them");
                        for (int i = 0; i < count; i++)
                        {
                            string what = count + " copies, copy " + i;
                            ProceduralTexture diffuse = copies[i].GetGeneratedTexture("Swatch_Diffuse");
                            Assert.IsNotNull(diffuse, what + ": has a diffuse output");
                            Assert.IsFalse(diffuse == sourceDiffuse, what + ": a texture of its own");
                            Assert.AreEqual(shown[i], Pixels(diffuse.GetPixels32(0, 0, 1, 1)), what + ": its own tint");
                        }
                        Assert.AreEqual("255,0,0,255", Pixels(sourceDiffuse.GetPixels32(0, 0, 1, 1)), count + " copies: the source unchanged");
                        Assert.AreEqual(new Color(1, 0, 0, 1), material.GetProceduralColor("Tint"), count + " copies: the source's input");
                    }
                    finally
                    {
                        foreach (ProceduralMaterial copy in copies)
                        {
                            Texture[] own = copy.GetGeneratedTextures();
                            VortaEngine.Object.DestroyImmediate(copy, false);
                            foreach (Texture texture in own)
                                if (texture != null && !(texture == sourceDiffuse) && !(texture == material.GetGeneratedTexture("Swatch_Mask")))
                                    VortaEngine.Object.DestroyImmediate(texture, false);
                        }
                    }
                }
            });
        }

        // Blocks of the kept 2 x 2 pixels: at their corner, zero outside them, at least 1 x 1.
        public static void GetPixels32GivesTheBlockAtItsCornerAndZeroOutside()
        {
            WithSwatch(Readable, 1, material =>
            {
                material.SetProceduralColor("Tint", new Color(0, 1, 0, 1));
                material.RebuildTexturesImmediately();
                ProceduralTexture diffuse = material.GetGeneratedTexture("Swatch_Diffuse");
                string g = "0,255,0,255", z = "0,0,0,0";
                var blocks = new[]
                {
                    new { x = 0, y = 0, w = 2, h = 2, expected = g + " " + g + " " + g + " " + g },
                    new { x = 1, y = 1, w = 2, h = 2, expected = g + " " + z + " " + z + " " + z },
                    new { x = -1, y = 0, w = 2, h = 1, expected = z + " " + g },
                    new { x = 0, y = 0, w = 0, h = -3, expected = g },
                    new { x = 5, y = 5, w = 1, h = 1, expected = z },
                    new { x = 0, y = 0, w = 3, h = 1, expected = g + " " + g + " " + z },
                };
                foreach (var b in blocks)
                    Assert.AreEqual(b.expected, Pixels(diffuse.GetPixels32(b.x, b.y, b.w, b.h)), "block " + b.x + "," + b.y + " " + b.w + "x" + b.h);
                // A side past the largest texture's is refused before the array is made.
                int past = SystemInfo.maxTextureSize + 1;
                foreach (var side in new[] { new { w = past, h = 1 }, new { w = 1, h = past }, new { w = 50000, h = 50000 } })
                {
                    Color32[] refused = new Color32[0];
                    List<string> said = LogCapture.During(() => refused = diffuse.GetPixels32(0, 0, side.w, side.h));
                    Assert.IsNull(refused, side.w + "x" + side.h + " is refused");
                    Assert.AreEqual("Error:ProceduralTexture.GetPixels32: a block of " + side.w + " x " + side.h + " pixels was asked for (at most " + SystemInfo.maxTextureSize + " a side)", string.Join("|", said.ToArray()), "said why");
                }
            });
            WithSwatch(0, 1, material =>
            {
                ProceduralTexture diffuse = material.GetGeneratedTexture("Swatch_Diffuse");
                Color32[] pixels = null;
                List<string> log = LogCapture.During(() => pixels = diffuse.GetPixels32(0, 0, 3, 2));
                Assert.AreEqual(6, pixels.Length, "the block's size");
                Assert.AreEqual("0,0,0,0 0,0,0,0 0,0,0,0 0,0,0,0 0,0,0,0 0,0,0,0", Pixels(pixels), "all zeros");
                Assert.AreEqual("Warning:The isReadable property of Substance Swatch should be set to true in order to use GetPixels32 on its texture outputs.", string.Join("|", log.ToArray()), "the readable warning");
            });
        }

        public static void PresetsCarryValuesFromOneMaterialToAnother()
        {
            WithSwatch(0, 1, material =>
            {
                material.SetProceduralFloat("Roughness", 0.75f);
                material.RebuildTexturesImmediately();
                string preset = material.preset;
                Assert.Contains("formatversion=\"1.0\"", preset, "a preset of the format");
                ProceduralMaterial other = ProceduralProbe.NewSwatch("Other", 0, 1);
                try
                {
                    other.preset = preset;
                    Assert.IsTrue(other.isProcessing, "an accepted preset queues a rebuild");
                    Assert.IsTrue(RunLoopUntil(() => !other.isProcessing), "done");
                    Assert.AreEqual(0.75f, other.GetProceduralFloat("Roughness"), "the value carried over");
                    List<string> log = LogCapture.During(() => other.preset = "<sbspreset label=\"Old\"/>");
                    Assert.AreEqual("Error:ProceduralMaterial.preset: the preset of 'Other' was not accepted (it needs format version 1.0); the inputs are unchanged", string.Join("|", log.ToArray()), "refused");
                    Assert.IsFalse(other.isProcessing, "and nothing queued");
                }
                finally
                {
                    ProceduralProbe.DestroySwatch(other);
                }
            });
        }

        // Without the system every member but isSupported says so and reads its default.
        public static void WithoutTheSystemMembersSaySoAndReadTheirDefaults()
        {
            WithSwatch(0, 1, material =>
            {
                ProceduralProbe.PublishModule(false);
                List<string> log;
                try
                {
                    log = LogCapture.During(() =>
                    {
                        Assert.IsTrue(ProceduralMaterial.isSupported, "always");
                        Assert.AreEqual(-1, material.GetProceduralEnum("Pattern"), "enum default");
                        Assert.AreEqual(0, (int)material.cacheSize, "cache size default");
                        Assert.IsNull(material.GetProceduralPropertyDescriptions(), "no descriptions");
                        material.isReadable = true;
                        ProceduralMaterial.StopRebuilds();
                    });
                }
                finally
                {
                    ProceduralProbe.PublishModule(true);
                }
                string missing = ": the procedural texture module is not part of this player";
                Assert.AreEqual(string.Join("|", new[] { "Error:ProceduralMaterial.GetProceduralEnum" + missing, "Error:ProceduralMaterial.cacheSize" + missing, "Error:ProceduralMaterial.GetProceduralPropertyDescriptions" + missing, "Error:ProceduralMaterial.isReadable" + missing, "Error:ProceduralMaterial.StopRebuilds" + missing }), string.Join("|", log.ToArray()), "each says so");
                Assert.IsFalse(material.isReadable, "nothing was written");
            });
        }

        // Every member on a destroyed material or texture raises the empty NullReferenceException.
        public static void ADestroyedReceiverRaisesAnEmptyNullReference()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            try
            {
                ProceduralMaterial m = ProceduralProbe.NewSwatch("Gone", Readable, 1);
                ProceduralTexture t = m.GetGeneratedTexture("Gone_Diffuse");
                ProceduralProbe.DestroySwatch(m);
                var calls = new Dictionary<string, Action>
                {
                    { "GetProceduralPropertyDescriptions", () => m.GetProceduralPropertyDescriptions() },
                    { "HasProceduralProperty", () => m.HasProceduralProperty("Tint") },
                    { "GetProceduralBoolean", () => m.GetProceduralBoolean("Tiled") },
                    { "SetProceduralBoolean", () => m.SetProceduralBoolean("Tiled", true) },
                    { "GetProceduralFloat", () => m.GetProceduralFloat("Roughness") },
                    { "SetProceduralFloat", () => m.SetProceduralFloat("Roughness", 1) },
                    { "GetProceduralVector", () => m.GetProceduralVector("Tint") },
                    { "SetProceduralVector", () => m.SetProceduralVector("Tint", Vector4.one) },
                    { "GetProceduralColor", () => m.GetProceduralColor("Tint") },
                    { "SetProceduralColor", () => m.SetProceduralColor("Tint", Color.red) },
                    { "GetProceduralEnum", () => m.GetProceduralEnum("Pattern") },
                    { "SetProceduralEnum", () => m.SetProceduralEnum("Pattern", 0) },
                    { "GetProceduralTexture", () => m.GetProceduralTexture("Base") },
                    { "SetProceduralTexture", () => m.SetProceduralTexture("Base", null) },
                    { "IsProceduralPropertyCached", () => m.IsProceduralPropertyCached("Tint") },
                    { "CacheProceduralProperty", () => m.CacheProceduralProperty("Tint", true) },
                    { "ClearCache", () => m.ClearCache() },
                    { "get_cacheSize", () => { var v = m.cacheSize; } },
                    { "set_cacheSize", () => m.cacheSize = ProceduralCacheSize.Small },
                    { "get_animationUpdateRate", () => { var v = m.animationUpdateRate; } },
                    { "set_animationUpdateRate", () => m.animationUpdateRate = 1 },
                    { "RebuildTextures", () => m.RebuildTextures() },
                    { "RebuildTexturesImmediately", () => m.RebuildTexturesImmediately() },
                    { "get_isProcessing", () => { var v = m.isProcessing; } },
                    { "get_isLoadTimeGenerated", () => { var v = m.isLoadTimeGenerated; } },
                    { "set_isLoadTimeGenerated", () => m.isLoadTimeGenerated = true },
                    { "get_loadingBehavior", () => { var v = m.loadingBehavior; } },
                    { "get_preset", () => { var v = m.preset; } },
                    { "set_preset", () => m.preset = "" },
                    { "GetGeneratedTextures", () => m.GetGeneratedTextures() },
                    { "GetGeneratedTexture", () => m.GetGeneratedTexture("Gone_Diffuse") },
                    { "get_isReadable", () => { var v = m.isReadable; } },
                    { "set_isReadable", () => m.isReadable = true },
                    { "texture GetProceduralOutputType", () => t.GetProceduralOutputType() },
                    { "texture GetProceduralMaterial", () => t.GetProceduralMaterial() },
                    { "texture HasBeenGenerated", () => t.HasBeenGenerated() },
                    { "texture GetPixels32", () => t.GetPixels32(0, 0, 1, 1) },
                };
                foreach (KeyValuePair<string, Action> call in calls)
                {
                    NullReferenceException e = Assert.Throws<NullReferenceException>(call.Value, call.Key);
                    Assert.AreEqual("", e.Message, call.Key + ": empty message");
                }
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
        }
    }
}
