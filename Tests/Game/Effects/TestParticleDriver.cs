using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Threading;
using VortaEngine;
using VortaEngineTests;

// The particle driver beside a real particle system. The cases step the driver themselves
// (its component stays disabled, so the frames do not), with frames of 1/32 s for its time step,
// and between steps nothing else moves the particles.
public static class TestParticleDriver
{
    // The frame's time step the driver reads.
    static float Dt { get { return Time.deltaTime; } }
    const int kTextureWidth = 16, kTextureHeight = 8, kGrid = 8, kAudioOffset = 5, kAudioFrames = 64;

    static void OnFrames(Action<List<GameObject>> test)
    {
        Assert.IsTrue(ServicesProbe.MakeScript("ParticleDriver"), "ParticleDriver is a script");
        int oldRate = Time.captureFramerate;
        Time.captureFramerate = 32;
        try
        {
            LayeredEffectKit.OnTestClock(made =>
            {
                BehaviourProbe.RunFrames(1);
                test(made);
            });
        }
        finally
        {
            Time.captureFramerate = oldRate;
        }
    }

    static ParticleDriver Driver(List<GameObject> made, Action<ParticleDriver> settings)
    {
        GameObject holder = new GameObject("Driven");
        made.Add(holder);
        ParticleSystem system = holder.AddComponent("ParticleSystem") as ParticleSystem;
        system.playOnAwake = false;
        system.Stop(false);
        system.Clear(false);
        system.maxParticles = 200000;
        ParticleDriver driver = (ParticleDriver)holder.AddComponentOfType(typeof(ParticleDriver));
        driver.enabled = false;
        if (settings != null)
            settings(driver);
        return driver;
    }

    static ParticleSystem SystemOf(ParticleDriver driver)
    {
        return (ParticleSystem)driver.GetComponent(typeof(ParticleSystem));
    }

    // count particles at seeded positions in a 60-unit cube, at rest, with 5 of 5 s to live.
    static ParticleSystem.Particle[] Seeded(int count, int seed)
    {
        System.Random random = new System.Random(seed);
        ParticleSystem.Particle[] particles = new ParticleSystem.Particle[count];
        for (int i = 0; i < count; ++i)
        {
            particles[i].position = new Vector3((float)random.NextDouble() * 60 - 30, (float)random.NextDouble() * 60 - 30,
                                                (float)random.NextDouble() * 60 - 30);
            particles[i].lifetime = 5;
            particles[i].startLifetime = 5;
        }
        return particles;
    }

    static void Give(ParticleDriver driver, ParticleSystem.Particle[] particles)
    {
        SystemOf(driver).SetParticles(particles, particles.Length);
    }

    static ParticleSystem.Particle[] Take(ParticleDriver driver)
    {
        ParticleSystem system = SystemOf(driver);
        ParticleSystem.Particle[] particles = new ParticleSystem.Particle[system.particleCount];
        system.GetParticles(particles);
        return particles;
    }

    // The reference cases' texture: 16 x 8, every pixel opaque, its channels from its column and row.
    static Texture2D CaseTexture(List<GameObject> made)
    {
        Color32[] pixels = new Color32[kTextureWidth * kTextureHeight];
        for (int y = 0; y < kTextureHeight; ++y)
            for (int x = 0; x < kTextureWidth; ++x)
                pixels[y * kTextureWidth + x] = new Color32((byte)((x * 37 + y * 11 + 5) % 256), (byte)((x * 13 + y * 71 + 100) % 256),
                                                            (byte)((x * 29 + y * 3 + 200) % 256), 255);
        return TextureOf(kTextureWidth, kTextureHeight, pixels);
    }

    static Texture2D TextureOf(int width, int height, Color32[] pixels)
    {
        Texture2D texture = new Texture2D(width, height, TextureFormat.RGBA32, false);
        texture.name = "DriverSource";
        texture.SetPixels32(pixels);
        texture.Apply();
        return texture;
    }

    // The reference cases' mono clip: sample k is a multiple of 1/32768, kept exactly in storage.
    static AudioClip CaseClip(int frames)
    {
        return AudioClip.Create("DriverSound", frames, 1, 44100, false, false, data =>
        {
            for (int k = 0; k < data.Length; ++k)
                data[k] = ((k * 7919) % 2001 - 1000) * 16 / 32768f;
        });
    }

    static float Parse(string text)
    {
        return float.Parse(text, CultureInfo.InvariantCulture);
    }

    static Vector3 Vector(string[] row, int at)
    {
        return new Vector3(Parse(row[at]), Parse(row[at + 1]), Parse(row[at + 2]));
    }

    // Each force component of the field, for every wave mode, as the independent model of the
    // per-axis table gives it, the Perlin components read from the engine's noise at the model's
    // arguments.
    public static void TheFieldMatchesTheModelForEveryWave()
    {
        string folder = Path.GetDirectoryName(typeof(TestParticleDriver).Assembly.Location);
        string[] lines = File.ReadAllLines(Path.Combine(Path.Combine(Path.Combine(folder, ".."), "EffectsReference"), "DriverCases.txt"));
        OnFrames(made =>
        {
            ParticleDriver driver = Driver(made, d =>
            {
                d.SourceTexture = CaseTexture(made);
                d.SourceAudio = CaseClip(kAudioFrames);
                d.AudioGridSize = kGrid;
                d.AudioSampleOffset = kAudioOffset;
            });
            driver.Init();
            Assert.AreEqual(kGrid * kGrid, driver.AudioGrid.Length, "the grid");
            driver.FrameUpdate();
            int perlin = 0;
            foreach (string line in lines)
            {
                string[] row = line.Split(' ');
                driver.WaveX = (ParticleDriver.ForceWave)int.Parse(row[1]);
                driver.WaveY = (ParticleDriver.ForceWave)int.Parse(row[2]);
                driver.WaveZ = (ParticleDriver.ForceWave)int.Parse(row[3]);
                driver.Frequency = Vector(row, 4);
                driver.Phase = Vector(row, 7);
                driver.Amplitude = Vector(row, 10);
                driver.Offset = Vector(row, 13);
                driver.FrameTime = Parse(row[16]);
                Vector3 force = driver.ForceAt(Vector(row, 17));
                int at = 20;
                for (int axis = 0; axis < 3; ++axis)
                {
                    float expected;
                    if (row[at] == "p")
                    {
                        float noise = Mathf.PerlinNoise(Parse(row[at + 1]), Parse(row[at + 2]));
                        expected = ((noise * 2 - 1) * driver.Amplitude[axis] + driver.Offset[axis]) * driver.FrameTime;
                        at += 3;
                        ++perlin;
                    }
                    else
                    {
                        expected = Parse(row[at + 1]);
                        at += 2;
                    }
                    float tolerance = 2e-6f * Math.Max(1, Math.Abs(expected));
                    Assert.IsTrue(Math.Abs(force[axis] - expected) <= tolerance,
                                  "axis " + axis + " of " + line + ": " + force[axis].ToString("R") + " against " + expected.ToString("R"));
                }
            }
            Assert.IsTrue(perlin > 50, "the cases hold Perlin components: " + perlin);
        });
    }

    // Chunk starts and counts of a split pass, as the workers take them.
    public static void APassSplitsIntoOneChunkPerWorkerTheLastTakingTheRest()
    {
        var cases = new[]
        {
            new { particles = 10, workers = 4, chunks = "0+2 2+2 4+2 6+4" },
            new { particles = 3, workers = 4, chunks = "0+0 0+0 0+0 0+3" },
            new { particles = 5, workers = 1, chunks = "0+5" },
        };
        foreach (var c in cases)
            OnFrames(made =>
            {
                List<string> taken = new List<string>();
                ParticleDriver driver = Driver(made, d =>
                {
                    d.Multithreaded = true;
                    d.WorkerCount = c.workers;
                    d.ChunkHook = (start, count) => { lock (taken) taken.Add(start + "+" + count); };
                });
                Give(driver, Seeded(c.particles, 1));
                driver.FrameUpdate();
                taken.Sort(string.CompareOrdinal);
                List<string> expected = new List<string>(c.chunks.Split(' '));
                expected.Sort(string.CompareOrdinal);
                Assert.AreEqual(string.Join(" ", expected.ToArray()), string.Join(" ", taken.ToArray()), c.particles + " particles over " + c.workers + " workers");
                Assert.AreEqual(0, driver.Workers.Count + driver.ChunkStarts.Count, "the workers are joined and every chunk taken");
            });
        OnFrames(made =>
        {
            ParticleDriver driver = Driver(made, d => { d.Multithreaded = true; d.WorkerCount = 0; d.WaveX = ParticleDriver.ForceWave.Sine; });
            ParticleSystem.Particle[] before = Seeded(6, 2);
            Give(driver, before);
            List<string> errors = LayeredEffectKit.Lines("Error", driver.FrameUpdate);
            Assert.AreEqual(1, errors.Count, "no chunk without workers is an error");
            Assert.AreEqual(before[3].velocity, Take(driver)[3].velocity, "and the pass is skipped");
        });
    }

    // The sampled channel as -1 .. 1, and negative coordinates through the absolute index.
    public static void ATextureSampleMapsItsChannelAndWrapsNegativeCoordinates()
    {
        OnFrames(made =>
        {
            Color32[] pixels = new Color32[16];
            pixels[0] = new Color32(128, 0, 0, 255);
            pixels[1] = new Color32(255, 0, 0, 255);
            pixels[2] = new Color32(0, 0, 0, 255);
            pixels[3] = new Color32(64, 0, 0, 255);
            ParticleDriver driver = Driver(made, d => { d.SourceTexture = TextureOf(16, 1, pixels); d.WaveX = ParticleDriver.ForceWave.TextureSample; });
            driver.Init();
            driver.FrameTime = 0.5f;
            // fx samples at u = p.z × 100 (Frequency 1, Phase 0): the texture value is fx / dt².
            var cases = new[] { new { u = 0.5f, s = 0f }, new { u = 1.5f, s = 0.9921875f }, new { u = 2.5f, s = -1f }, new { u = -3.5f, s = -0.5f } };
            foreach (var c in cases)
                LayeredEffectKit.AreNear(c.s, driver.ForceAt(new Vector3(0, 0, c.u / 100)).x / 0.25f, 1e-5f, "the sample at u = " + c.u);
        });
    }

    // Validation before the force pass: zeros replaced with the axis's warning, and the pass
    // already uses the replacement.
    public static void AZeroFrequencyIsReplacedBeforeTheFramesPass()
    {
        OnFrames(made =>
        {
            ParticleDriver driver = Driver(made, d => { d.Frequency = new Vector3(1, 0, 1); d.WaveY = ParticleDriver.ForceWave.Sine; });
            ParticleSystem.Particle[] particles = Seeded(1, 3);
            particles[0].position = new Vector3(0, 0, 0.0005f);
            Give(driver, particles);
            List<string> warnings = LayeredEffectKit.Lines("Warning", driver.FrameUpdate);
            Assert.AreEqual(1, warnings.Count, "one warning: " + string.Join(" / ", warnings.ToArray()));
            Assert.Contains("frequency or amplitude y", warnings[0], "naming the axis");
            Assert.AreEqual(0.001f, driver.Frequency.y, "the replacement");
            LayeredEffectKit.AreNear(Mathf.Sin(0.5f) * Dt, Take(driver)[0].velocity.y, 1e-6f, "the pass divided by 0.001");
        });
    }

    // One frame's force step on two particles in the field of the Set, Add and attractor modes.
    public static void TheForceStepSetsOrAddsAndAttracts()
    {
        OnFrames(made =>
        {
            Transform attractor = new GameObject("Attractor").transform;
            made.Add(attractor.gameObject);
            attractor.position = new Vector3(0, 10, 0);
            var cases = new[]
            {
                new { target = ParticleDriver.TargetKind.Velocity, apply = ParticleDriver.ApplyKind.Set, attract = false },
                new { target = ParticleDriver.TargetKind.Velocity, apply = ParticleDriver.ApplyKind.Add, attract = false },
                new { target = ParticleDriver.TargetKind.Position, apply = ParticleDriver.ApplyKind.Set, attract = false },
                new { target = ParticleDriver.TargetKind.Position, apply = ParticleDriver.ApplyKind.Add, attract = true },
            };
            foreach (var c in cases)
            {
                ParticleDriver driver = Driver(made, d =>
                {
                    d.WaveX = ParticleDriver.ForceWave.Sine;
                    d.WaveZ = ParticleDriver.ForceWave.Cosine;
                    d.ForceTarget = c.target;
                    d.ForceApply = c.apply;
                    d.AttractorEnabled = c.attract;
                    d.AttractorTarget = attractor;
                    d.AttractorStrength = 4;
                });
                ParticleSystem.Particle[] before = Seeded(2, 4);
                before[1].velocity = new Vector3(3, -2, 1);
                Give(driver, before);
                driver.FrameUpdate();
                ParticleSystem.Particle[] after = Take(driver);
                string what = c.target + " " + c.apply + (c.attract ? " attracted" : "");
                for (int i = 0; i < 2; ++i)
                {
                    driver.FrameTime = Dt;
                    Vector3 field = driver.ForceAt(before[i].position);
                    Vector3 position = before[i].position, velocity = before[i].velocity;
                    bool set = c.apply == ParticleDriver.ApplyKind.Set;
                    if (c.target == ParticleDriver.TargetKind.Position)
                        position = set ? field : position + field;
                    else
                        velocity = set ? field : velocity + field;
                    if (c.attract)
                        velocity += (attractor.position - position).normalized * 4 * Dt;
                    LayeredEffectKit.AreNear(position, after[i].position, 1e-5f, what + ": particle " + i + "'s position");
                    LayeredEffectKit.AreNear(velocity, after[i].velocity, 1e-5f, what + ": particle " + i + "'s velocity");
                }
                if (c.attract)
                    Assert.AreEqual(attractor.position, driver.AttractorPosition, what + ": the attractor's position is copied");
            }
        });
    }

    // Young particles die on transparent pixels, older ones live; the hit is each particle's own.
    public static void YoungParticlesDieWhereTheTextureIsTransparent()
    {
        OnFrames(made =>
        {
            Color32[] pixels = { new Color32(10, 10, 10, 0), new Color32(10, 10, 10, 255) };
            ParticleDriver driver = Driver(made, d =>
            {
                d.SourceTexture = TextureOf(2, 1, pixels);
                d.WaveX = ParticleDriver.ForceWave.TextureSample;
                d.KillOnTransparent = true;
            });
            driver.Init();
            ParticleSystem.Particle[] particles = Seeded(3, 5);
            // u = p.z × 100: particles 0 and 1 on the transparent pixel, 2 on the opaque one.
            float[] ages = { 0.4f, 0.6f, 0.1f };
            float[] zs = { 0.005f, 0.005f, 0.015f };
            for (int i = 0; i < 3; ++i)
            {
                particles[i].position = new Vector3(0, 0, zs[i]);
                particles[i].lifetime = 5 - ages[i];
            }
            Give(driver, particles);
            driver.FrameUpdate();
            // The system itself removes a particle of lifetime 0 at its next step.
            ParticleSystem.Particle[] after = driver.ParticleBuffer;
            Assert.AreEqual(0f, after[0].lifetime, "the young particle on the transparent pixel is given no life left");
            Assert.AreEqual(4.4f, after[1].lifetime, "the older one lives");
            Assert.AreEqual(4.9f, after[2].lifetime, "and the one on the opaque pixel");
        });
    }

    // One clone per particle at its position; a particle with less than a second to live loses
    // its clone and dies at the write-back; fewer particles trim the list from its end; switched
    // off, every clone goes. Keeping clones switches the threads off.
    public static void ObjectsFollowTheirParticlesAndGoWithThem()
    {
        OnFrames(made =>
        {
            GameObject prefab = new GameObject("ParticleObject");
            made.Add(prefab);
            ParticleDriver driver = Driver(made, d => { d.ObjectPerParticle = true; d.ParticleObjectPrefab = prefab; d.Multithreaded = true; });
            ParticleSystem.Particle[] particles = Seeded(5, 6);
            particles[2].lifetime = 0.9f;
            Give(driver, particles);
            driver.FrameUpdate();
            Assert.IsFalse(driver.Multithreaded, "threads are off with clones");
            Assert.AreEqual(5, driver.ParticleObjects.Count, "one entry per particle");
            Assert.IsTrue(driver.ParticleObjects[2] == null, "the dying particle's clone went");
            for (int i = 0; i < 5; ++i)
                if (i != 2)
                    Assert.AreEqual(particles[i].position, driver.ParticleObjects[i].transform.position, "clone " + i + " at its particle");
            Assert.AreEqual(4, SystemOf(driver).particleCount, "the dying particle died at the write-back");
            GameObject first = driver.ParticleObjects[0];

            Give(driver, Seeded(3, 7));
            driver.FrameUpdate();
            Assert.AreEqual(3, driver.ParticleObjects.Count, "trimmed to three");
            Assert.IsTrue(driver.ParticleObjects[0] == first && driver.ParticleObjects[2] != null, "the first kept, the empty entry filled");
            Assert.AreEqual(3, Count("ParticleObject(Clone)"), "the trimmed clones were destroyed");

            driver.ObjectPerParticle = false;
            driver.FrameUpdate();
            Assert.AreEqual(0, driver.ParticleObjects.Count + Count("ParticleObject(Clone)"), "switched off, every clone goes");
        });
    }

    static int Count(string name)
    {
        int count = 0;
        foreach (VortaEngine.Object found in VortaEngine.Object.FindSceneObjectsOfType(typeof(GameObject)))
            if (found.name == name)
                ++count;
        return count;
    }

    // The phase runs at its speed, or follows the driver's scaled position, shifted for the
    // sampled waves by half the texture's width.
    public static void ThePhaseRunsOrFollowsTheTransform()
    {
        OnFrames(made =>
        {
            var cases = new[]
            {
                new { follows = false, wave = ParticleDriver.ForceWave.Sine, texture = false, phase = new Vector3(1, -2, 0.5f) * Dt },
                new { follows = true, wave = ParticleDriver.ForceWave.Sine, texture = true, phase = new Vector3(4, -1, 2) },
                new { follows = true, wave = ParticleDriver.ForceWave.AudioSample, texture = false, phase = new Vector3(400, -100, 200) },
                new { follows = true, wave = ParticleDriver.ForceWave.TextureSample, texture = true, phase = new Vector3(408, -92, 208) },
            };
            foreach (var c in cases)
            {
                ParticleDriver driver = Driver(made, d =>
                {
                    d.WaveY = c.wave;
                    d.PhaseFollowsTransform = c.follows;
                    d.PhaseSpeed = new Vector3(1, -2, 0.5f);
                    d.Frequency = new Vector3(2, 4, 0.5f);
                    if (c.texture)
                        d.SourceTexture = CaseTexture(made);
                });
                driver.transform.position = new Vector3(8, -4, 1);
                driver.Init();
                driver.FrameUpdate();
                LayeredEffectKit.AreNear(c.phase, driver.Phase, 1e-5f, c.wave + (c.follows ? " following" : "") + (c.texture ? " with a texture" : ""));
            }
        });
    }

    // Particle i is drawn to vertex i of the target (placed by its transform): by the inverse
    // squared distance, by a timed lerp, or steered; particles past the vertices are left alone.
    public static void AMeshTargetDrawsEachParticleToItsVertex()
    {
        OnFrames(made =>
        {
            GameObject target = new GameObject("MeshTarget");
            made.Add(target);
            target.transform.position = new Vector3(0, 10, 0);
            Mesh mesh = new Mesh();
            mesh.vertices = new[] { new Vector3(2, 0, 0), new Vector3(0, 0, 4), new Vector3(1, 1, 1) };
            ((MeshFilter)target.AddComponentOfType(typeof(MeshFilter))).sharedMesh = mesh;
            ParticleSystem.Particle[] particles = Seeded(4, 8);
            particles[0].position = new Vector3(2, 12, 0);
            particles[1].position = new Vector3(0, 10, 4.5f);
            particles[2].position = new Vector3(1, 11, 1);
            var cases = new[]
            {
                new { mode = ParticleDriver.MeshPullMode.DistanceWeighted, moved = new[] { new Vector3(2, 11.5f, 0), new Vector3(0, 10, 4) } },
                new { mode = ParticleDriver.MeshPullMode.TimedLerp, moved = new[] { new Vector3(2, 12 - 2 * Dt, 0), new Vector3(0, 10, 4.5f - 0.5f * Dt) } },
                new { mode = (ParticleDriver.MeshPullMode)5, moved = new[] { particles[0].position, particles[1].position } },
            };
            foreach (var c in cases)
            {
                ParticleDriver driver = Driver(made, d => { d.MeshTargetEnabled = true; d.MeshTargetObject = target; d.MeshTargetMode = c.mode; d.MeshTargetPull = 1; });
                Give(driver, particles);
                driver.FrameUpdate();
                ParticleSystem.Particle[] after = Take(driver);
                for (int i = 0; i < 2; ++i)
                    LayeredEffectKit.AreNear(c.moved[i], after[i].position, 1e-5f, c.mode + ": particle " + i);
                Assert.AreEqual(particles[2].position, after[2].position, c.mode + ": a particle on its vertex stays");
                Assert.AreEqual(particles[3].position, after[3].position, c.mode + ": the particle past the vertices is left alone");
                Vector3 steered = c.mode == (ParticleDriver.MeshPullMode)5 ? new Vector3(0, -Dt, 0) : Vector3.zero;
                LayeredEffectKit.AreNear(steered, after[0].velocity, 1e-6f, c.mode + ": only steering turns the velocity");
            }
            GameObject bare = new GameObject("Bare");
            made.Add(bare);
            ParticleDriver lost = Driver(made, d => { d.MeshTargetEnabled = true; d.MeshTargetObject = bare; });
            Give(lost, particles);
            List<string> warnings = LayeredEffectKit.Lines("Warning", lost.FrameUpdate);
            Assert.IsTrue(warnings.Count == 1 && lost.MeshTargetObject == null, "a target without a mesh filter is dropped with a warning");
        });
    }

    static GameObject MeshTarget(List<GameObject> made, Vector3[] vertices, int[] triangles)
    {
        GameObject target = new GameObject("Subdivided");
        made.Add(target);
        Mesh mesh = new Mesh();
        mesh.vertices = vertices;
        mesh.uv = Array.ConvertAll(vertices, v => new Vector2(v.x, v.y));
        mesh.normals = Array.ConvertAll(vertices, v => new Vector3(0, 0, 1));
        mesh.triangles = triangles;
        ((MeshFilter)target.AddComponentOfType(typeof(MeshFilter))).sharedMesh = mesh;
        return target;
    }

    static readonly Vector3[] kCorners = { new Vector3(3, 0, 1), new Vector3(0, 3, 1), new Vector3(0, 0, 1) };

    // One split of a large triangle in either mode gives the documented triangles; a tiny
    // threshold splits on until the mode's vertex limit; the restore brings the mesh back.
    public static void SubdivisionSplitsLargeTrianglesUpToItsLimit()
    {
        OnFrames(made =>
        {
            // The triangle's tetrahedron volume is 1.5; a third of it (0.5) and a quarter stay under 0.6.
            var cases = new[]
            {
                new { mode = ParticleDriver.SubdivisionKind.Centroid, threshold = 0.6f, vertices = 4, triangles = "0 1 3 3 1 2 0 3 2" },
                new { mode = (ParticleDriver.SubdivisionKind)3, threshold = 0.6f, vertices = 6, triangles = "0 3 5 3 4 5 3 1 4 5 4 2" },
                new { mode = ParticleDriver.SubdivisionKind.Centroid, threshold = 1e-12f, vertices = 60001, triangles = "" },
                new { mode = ParticleDriver.SubdivisionKind.Midpoints, threshold = 1e-12f, vertices = 40002, triangles = "" },
            };
            foreach (var c in cases)
            {
                GameObject target = MeshTarget(made, kCorners, new[] { 0, 1, 2 });
                Mesh original = ((MeshFilter)target.GetComponent(typeof(MeshFilter))).sharedMesh;
                ParticleDriver driver = Driver(made, d => { d.MeshTargetObject = target; d.SubdivideMode = c.mode; d.SubdivideThreshold = c.threshold; });
                List<string> lines = LayeredEffectKit.Lines("Log", driver.SubdivideMeshTarget);
                Mesh split = ((MeshFilter)target.GetComponent(typeof(MeshFilter))).sharedMesh;
                string what = c.mode + " at " + c.threshold;
                Assert.IsTrue(split != original && driver.SavedMesh == original, what + ": a new mesh, the old one saved");
                Assert.AreEqual(c.vertices, split.vertexCount, what + ": vertices");
                Assert.AreEqual(c.vertices, split.uv.Length, what + ": a texture coordinate per vertex");
                if (c.triangles.Length > 0)
                {
                    Assert.AreEqual(c.triangles, string.Join(" ", Array.ConvertAll(split.triangles, t => t.ToString())), what + ": triangles");
                    Vector3 first = c.mode == ParticleDriver.SubdivisionKind.Centroid ? new Vector3(1, 1, 1) : new Vector3(1.5f, 1.5f, 1);
                    LayeredEffectKit.AreNear(first, split.vertices[3], 1e-6f, what + ": the first new vertex");
                    Assert.AreEqual(3, lines.Count, what + ": the three statistics: " + string.Join(" / ", lines.ToArray()));
                }
                else
                    Assert.AreEqual(4, lines.Count, what + ": the limit said once beside the statistics: " + string.Join(" / ", lines.ToArray()));
                driver.RestoreMeshTarget();
                Assert.IsTrue(((MeshFilter)target.GetComponent(typeof(MeshFilter))).sharedMesh == original, what + ": restored");
            }
            ParticleDriver none = Driver(made, null);
            Assert.AreEqual(2, LayeredEffectKit.Lines("Warning", () => { none.SubdivideMeshTarget(); none.RestoreMeshTarget(); }).Count,
                            "without a target and a saved mesh the tools warn");
        });
    }

    // The statistics tool: counts, the range of tetrahedron volumes from the second smallest.
    public static void TheMeshStatisticsLogCountsAndTheVolumeRange()
    {
        OnFrames(made =>
        {
            Vector3[] vertices = { new Vector3(3, 0, 1), new Vector3(0, 3, 1), new Vector3(0, 0, 1), new Vector3(6, 0, 1), new Vector3(0, 6, 1) };
            GameObject target = MeshTarget(made, vertices, new[] { 0, 1, 2, 3, 4, 2, 2, 2, 2 });
            ParticleDriver driver = Driver(made, d => d.MeshTargetObject = target);
            List<string> lines = LayeredEffectKit.Lines("Log", driver.LogMeshTargetInfo);
            Assert.AreEqual(4, lines.Count, string.Join(" / ", lines.ToArray()));
            Assert.IsTrue(lines[0].EndsWith(" 5") && lines[1].EndsWith(" 9"), "vertex and index counts: " + lines[0] + " / " + lines[1]);
            Assert.IsTrue(lines[2].Contains("6") && lines[2].EndsWith("6"), "the range from the second of (1.5, 6) to the largest: " + lines[2]);
            Assert.Contains("5", lines[3], "the vertex count again");
        });
    }

    // The burst message emits and plays only when asked to; without a system the driver switches
    // its object off.
    public static void ABurstEmitsOnlyWhenAskedAndNoSystemSwitchesTheObjectOff()
    {
        OnFrames(made =>
        {
            ParticleDriver driver = Driver(made, d => d.TriggerEmitCount = 7);
            driver.gameObject.SendMessage("EmitBurst", 1, SendMessageOptions.ReceiverRequired);
            Assert.AreEqual(0, SystemOf(driver).particleCount, "no burst unless EmitOnTrigger");
            driver.EmitOnTrigger = true;
            driver.gameObject.SendMessage("EmitBurst", "any", SendMessageOptions.ReceiverRequired);
            Assert.AreEqual(7, SystemOf(driver).particleCount, "the burst");
            Assert.IsTrue(SystemOf(driver).isPlaying, "and the system plays");

            GameObject alone = new GameObject("Alone");
            made.Add(alone);
            ParticleDriver lonely = (ParticleDriver)alone.AddComponentOfType(typeof(ParticleDriver));
            List<string> warnings = LayeredEffectKit.Lines("Warning", () => BehaviourProbe.RunFrames(3)).FindAll(line => line.Contains("no particle system"));
            Assert.AreEqual(1, warnings.Count, "one warning for the missing system");
            Assert.IsFalse(alone.activeSelf, "the object is switched off");
            Assert.IsTrue(lonely.WorkerCount == SystemInfo.processorCount, "a driver starts with a worker per processor");
        });
    }

    static bool SameParticles(ParticleSystem.Particle[] a, ParticleSystem.Particle[] b, out string difference)
    {
        difference = a.Length != b.Length ? "counts " + a.Length + " and " + b.Length : null;
        for (int i = 0; difference == null && i < a.Length; ++i)
            if (!(a[i].position.Equals(b[i].position) && a[i].velocity.Equals(b[i].velocity) && a[i].lifetime.Equals(b[i].lifetime)))
                difference = "particle " + i + ": " + a[i].position.ToString("R") + " " + a[i].velocity.ToString("R") + " against " +
                             b[i].position.ToString("R") + " " + b[i].velocity.ToString("R");
        return difference == null;
    }

    static Action<ParticleDriver> Field(int workers, bool threads)
    {
        return d =>
        {
            d.WaveX = ParticleDriver.ForceWave.PerlinNoise;
            d.WaveY = ParticleDriver.ForceWave.Sine;
            d.WaveZ = ParticleDriver.ForceWave.TextureSample;
            d.PhaseSpeed = new Vector3(0.5f, -1, 2);
            d.AttractorEnabled = true;
            d.AttractorStrength = 3;
            d.Multithreaded = threads;
            d.WorkerCount = workers;
        };
    }

    // The same field on 1 and on 8 workers leaves the same bits in every particle, frame after
    // frame.
    public static void OneAndEightWorkersGiveTheSameParticles()
    {
        OnFrames(made =>
        {
            ParticleSystem.Particle[] start = Seeded(100000, 9);
            ParticleDriver one = Driver(made, Field(1, true)), eight = Driver(made, Field(8, true));
            foreach (ParticleDriver driver in new[] { one, eight })
            {
                driver.SourceTexture = CaseTexture(made);
                driver.Init();
                Give(driver, start);
            }
            for (int frame = 0; frame < 100; ++frame)
            {
                one.FrameUpdate();
                eight.FrameUpdate();
                string difference;
                if (frame % 10 == 9)
                    Assert.IsTrue(SameParticles(Take(one), Take(eight), out difference), "frame " + frame + ": " + difference);
            }
            Assert.AreEqual(100000, one.ParticleCount, "every particle driven");
        });
    }

    // Every worker is joined before the write-back whether or not the frame is told to wait: with
    // one chunk made slow, not waiting gives the particles of waiting and of one thread, and a
    // failing chunk is logged once while every frame still writes back.
    public static void TheWriteBackWaitsForEveryWorker()
    {
        OnFrames(made =>
        {
            ParticleSystem.Particle[] start = Seeded(4000, 10);
            ParticleDriver hurried = Driver(made, Field(4, true)), waiting = Driver(made, Field(4, true)), single = Driver(made, Field(1, false));
            waiting.WaitForWorkers = true;
            hurried.ChunkHook = (first, count) => { if (first == 0) Thread.Sleep(1); };
            foreach (ParticleDriver driver in new[] { hurried, waiting, single })
                Give(driver, start);
            for (int frame = 0; frame < 200; ++frame)
            {
                hurried.FrameUpdate();
                waiting.FrameUpdate();
                single.FrameUpdate();
                if (frame % 20 != 19)
                    continue;
                string difference;
                ParticleSystem.Particle[] reference = Take(single);
                Assert.IsTrue(SameParticles(reference, Take(hurried), out difference), "not waiting, frame " + frame + ": " + difference);
                Assert.IsTrue(SameParticles(reference, Take(waiting), out difference), "waiting, frame " + frame + ": " + difference);
            }

            ParticleDriver failing = Driver(made, Field(4, true));
            failing.ChunkHook = (first, count) => { if (first == 1000) throw new InvalidOperationException("chunk failed"); };
            Give(failing, start);
            List<string> errors = LayeredEffectKit.Lines("Error", () =>
            {
                for (int frame = 0; frame < 10; ++frame)
                    failing.FrameUpdate();
            });
            Assert.AreEqual(1, errors.Count, "one error for ten failing frames: " + string.Join(" / ", errors.ToArray()));
            Assert.Contains("chunk failed", errors[0], "with the failure");
            ParticleSystem.Particle[] after = Take(failing);
            Assert.AreEqual(4000, after.Length, "every frame wrote its particles back");
            Assert.AreEqual(start[1500].velocity, after[1500].velocity, "the failed chunk is left as it was");
            Assert.IsTrue(after[0].velocity != start[0].velocity && after[3999].velocity != start[3999].velocity, "the other chunks moved");
        });
    }

    // Lookups outside what was read at start give 0: a texture resized since, a grid side raised
    // since; a clip shorter than the grid's reads gives 0 for the missing samples, with a warning.
    public static void LookupsPastWhatWasReadAtStartGiveZero()
    {
        OnFrames(made =>
        {
            Color32[] pixels = new Color32[4];
            for (int i = 0; i < 4; ++i)
                pixels[i] = new Color32(255, 255, 255, 255);
            Texture2D texture = TextureOf(2, 2, pixels);
            ParticleDriver driver = Driver(made, d =>
            {
                d.SourceTexture = texture;
                d.SourceAudio = CaseClip(kAudioFrames);
                d.AudioGridSize = 4;
                d.AudioSampleOffset = 0;
                d.WaveX = ParticleDriver.ForceWave.TextureSample;
                d.WaveY = ParticleDriver.ForceWave.AudioSample;
                d.Offset = new Vector3(1, 1, 0);
            });
            driver.Init();
            driver.FrameUpdate();
            driver.FrameTime = 0.5f;
            // fx samples at (p.z × 100, p.y × 100), fy at (p.x × 100, p.z × 100).
            Vector3 inside = new Vector3(0.035f, 0.015f, 0.015f), outside = new Vector3(0.075f, 0.035f, 0.035f);
            LayeredEffectKit.AreNear((0.9921875f * 0.5f + 1) * 0.5f, driver.ForceAt(inside).x, 1e-6f, "a texel read at start");
            Assert.IsTrue(texture.Resize(8, 8), "the texture grows");
            driver.FrameUpdate();
            driver.FrameTime = 0.5f;
            LayeredEffectKit.AreNear(0.5f, driver.ForceAt(outside).x, 1e-6f, "past the pixels read at start the sample is 0");
            float cell = driver.AudioGrid[4 * 3 + 1];
            LayeredEffectKit.AreNear((cell * 0.5f + 1) * 0.5f, driver.ForceAt(inside).y, 1e-6f, "a grid value");
            driver.AudioGridSize = 8;
            LayeredEffectKit.AreNear(0.5f, driver.ForceAt(new Vector3(0.075f, 0, 0.075f)).y, 1e-6f, "past the grid built at start the value is 0");

            // A takes values 0-7 and B values 8-15 of the clip: a 10-sample clip cuts B after two.
            ParticleDriver shorter = Driver(made, d => { d.SourceAudio = CaseClip(10); d.AudioGridSize = 4; d.AudioSampleOffset = 0; });
            List<string> warnings = LayeredEffectKit.Lines("Warning", shorter.Init);
            Assert.AreEqual(1, warnings.FindAll(line => line.Contains("ends before")).Count, "one warning for the short clip: " + string.Join(" / ", warnings.ToArray()));
            for (int i = 0; i < 4; ++i)
            {
                float a = ((0 * 7919) % 2001 - 1000) * 16 / 32768f;
                float b = i == 0 ? ((8 * 7919) % 2001 - 1000) * 16 / 32768f : 0;
                LayeredEffectKit.AreNear(b + a / 2, shorter.AudioGrid[i], 1e-7f, "grid value " + i + " with B cut after its first value");
            }
        });
    }

    // A grid side above 2048 at start is built as asked and clamped at the first frame; lookups
    // stay inside the larger grid. A side no grid can be built for is refused.
    public static void AGridSideAbove2048IsClampedAtTheFirstFrame()
    {
        OnFrames(made =>
        {
            ParticleDriver driver = Driver(made, d =>
            {
                d.SourceAudio = CaseClip(30000);
                d.AudioGridSize = 4000;
                d.AudioSampleOffset = 25000;
                d.WaveZ = ParticleDriver.ForceWave.AudioSample;
            });
            driver.Init();
            Assert.AreEqual(4000 * 4000, driver.AudioGrid.Length, "built at 4000");
            Give(driver, Seeded(50, 11));
            driver.FrameUpdate();
            Assert.AreEqual(2048, driver.AudioGridSize, "clamped at the first frame");
            Assert.AreEqual(30000 - 2 * 4000, driver.AudioSampleOffset, "the offset clamped against the side before its own clamp");
            Assert.AreEqual(4000 * 4000, driver.AudioGrid.Length, "the grid stays");
            driver.FrameTime = Dt;
            Vector3 far = driver.ForceAt(new Vector3(20.47f, 20.47f, 0));
            Assert.IsTrue(!float.IsNaN(far.z) && !float.IsInfinity(far.z), "a lookup near the far corner stays inside: " + far.z);

            ParticleDriver huge = Driver(made, d => { d.SourceAudio = CaseClip(64); d.AudioGridSize = 100000; });
            Assert.AreEqual(1, LayeredEffectKit.Lines("Error", huge.Init).Count, "an impossible grid is refused");
            Assert.IsNull(huge.AudioGrid, "and none is built");
        });
    }

    // While the game plays, a dying particle's clone goes after the delay, or never at -1; the
    // particle dies at the write-back either way.
    public static void DelayedDestructionWaitsItsDelayOrKeepsTheClone()
    {
        OnFrames(made =>
        {
            Assert.IsTrue(Application.isPlaying, "the host plays");
            GameObject prefab = new GameObject("DelayedObject");
            made.Add(prefab);
            var cases = new[] { new { delay = 0.5f, gone = true }, new { delay = -1f, gone = false } };
            foreach (var c in cases)
            {
                ParticleDriver driver = Driver(made, d =>
                {
                    d.ObjectPerParticle = true;
                    d.ParticleObjectPrefab = prefab;
                    d.DelayedObjectDestroy = true;
                    d.ObjectDestroyDelay = c.delay;
                });
                ParticleSystem.Particle[] particles = Seeded(2, 12);
                Give(driver, particles);
                driver.FrameUpdate();
                GameObject clone = driver.ParticleObjects[1];
                ParticleSystem.Particle[] dying = Take(driver);
                dying[1].lifetime = 0.5f;
                Give(driver, dying);
                driver.FrameUpdate();
                Assert.IsTrue(driver.ParticleObjects[1] == null && clone != null, "delay " + c.delay + ": the entry is emptied, the clone still there");
                Assert.AreEqual(1, SystemOf(driver).particleCount, "delay " + c.delay + ": the particle died");
                BehaviourProbe.RunFrames(32);
                Assert.AreEqual(c.gone, clone == null, "delay " + c.delay + ": the clone after a second");
                if (clone != null)
                    made.Add(clone);
            }
        });
    }

    // A random phase at start draws x, y and z in that order from the engine's generator.
    public static void ARandomPhaseIsDrawnAtStartWithinItsRange()
    {
        OnFrames(made =>
        {
            ParticleDriver driver = Driver(made, d => { d.RandomPhase = true; d.RandomPhaseMin = -3; d.RandomPhaseMax = 5; });
            VortaEngine.Random.seed = 77;
            driver.Init();
            VortaEngine.Random.seed = 77;
            Vector3 drawn = new Vector3(VortaEngine.Random.Range(-3f, 5f), VortaEngine.Random.Range(-3f, 5f), VortaEngine.Random.Range(-3f, 5f));
            Assert.AreEqual(drawn, driver.Phase, "the three draws");
            Assert.IsTrue(drawn.x != drawn.y, "distinct draws");
        });
    }

    // The debug field's grid counts its ends on every axis; a negative step walks the same grid
    // rather than never reaching the far side, and transparent samples draw nothing.
    public static void TheDebugFieldDrawsItsGridWhateverTheStepsSign()
    {
        OnFrames(made =>
        {
            ParticleDriver driver = Driver(made, d => { d.FieldExtent = new Vector3(1, 0, 1); d.WaveX = ParticleDriver.ForceWave.Sine; });
            var cases = new[] { new Vector3(0.5f, 1, 0.5f), new Vector3(-0.5f, 1, -0.5f), new Vector3(0.5f, -1, 0.25f) };
            int[] lines = { 25, 25, 45 };
            for (int i = 0; i < cases.Length; ++i)
            {
                driver.FieldSpacing = cases[i];
                Assert.AreEqual(lines[i], driver.DrawFieldLines(), "spacing " + cases[i]);
            }
            Color32[] clear = { new Color32(0, 0, 0, 0) };
            ParticleDriver hidden = Driver(made, d =>
            {
                d.FieldExtent = new Vector3(1, 0, 1);
                d.FieldSpacing = new Vector3(0.5f, 1, 0.5f);
                d.SourceTexture = TextureOf(1, 1, clear);
                d.WaveX = ParticleDriver.ForceWave.TextureSample;
                d.KillOnTransparent = true;
            });
            hidden.Init();
            Assert.AreEqual(0, hidden.DrawFieldLines(), "nothing where the texture is transparent");
        });
    }
}
