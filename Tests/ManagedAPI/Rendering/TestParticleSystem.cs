using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestParticleSystem
    {
        private static ParticleSystem MakeSystem(string name, Transform parent)
        {
            GameObject gameObject = new GameObject(name);
            if (parent != null)
                gameObject.transform.parent = parent;
            ParticleSystem system = gameObject.AddComponent("ParticleSystem") as ParticleSystem;
            Assert.IsNotNull(system, "a ParticleSystem component for " + name);
            system.playOnAwake = false;
            system.Stop(false);
            system.Clear(false);
            return system;
        }

        public static void WithChildrenReachesTheSystemsBelowDepthFirst()
        {
            // A with B (with C) and D; a child without a system hides its subtree (E below X).
            ParticleSystem a = MakeSystem("A", null);
            ParticleSystem b = MakeSystem("B", a.transform);
            ParticleSystem c = MakeSystem("C", b.transform);
            ParticleSystem d = MakeSystem("D", a.transform);
            GameObject x = new GameObject("X");
            x.transform.parent = a.transform;
            ParticleSystem e = MakeSystem("E", x.transform);
            Assert.AreEqual(a, a.gameObject.particleSystem, "the typed shortcut of the game object");
            Assert.AreEqual(b, b.particleSystem, "the typed shortcut of the component");

            a.PlayWithChildren();
            Assert.IsTrue(a.isPlaying && b.isPlaying && c.isPlaying && d.isPlaying, "A, B, C and D play");
            Assert.IsFalse(e.isPlaying, "the system below a child without one does not");
            a.PauseWithChildren();
            Assert.IsTrue(a.isPaused && c.isPaused && d.isPaused, "paused");
            a.StopWithChildren();
            a.ClearWithChildren();
            Assert.IsTrue(a.isStopped && b.isStopped && d.isStopped, "stopped");
            Assert.IsFalse(a.IsAliveWithChildren(), "none alive");
            d.Emit(3);
            Assert.IsTrue(a.IsAliveWithChildren(), "the last collected system alone is alive");
            Assert.IsFalse(a.IsAlive(false), "the root itself is not");
            a.Simulate(0.5f);
            Assert.IsTrue(a.isPaused && d.isPaused, "a simulated system is left paused");
            VortaEngine.Object.DestroyImmediate(a.gameObject, false);
            VortaEngine.Object.DestroyImmediate(x, false);
            // The destroyed root collects no systems: the loop fails on the missing array.
            Assert.Throws<NullReferenceException>(() => a.PlayWithChildren(), "destroyed root");
        }

        public static void ParticlesCrossAsTheirRecordsWithDegreesAndSeedBits()
        {
            ParticleSystem system = MakeSystem("Records", null);
            system.Emit(new Vector3(1, 2, 3), new Vector3(0, 1, 0), 0.5f, 2f, new Color32(10, 20, 30, 40));
            ParticleSystem.Particle[] one = new ParticleSystem.Particle[1];
            Assert.AreEqual(1, system.GetParticles(one), "one particle");
            Assert.AreEqual(5u, one[0].randomSeed, "explicit values get the seed 5");
            Assert.AreEqual(one[0].lifetime, one[0].startLifetime, "start lifetime is the lifetime");
            Assert.AreEqual(new Vector3(1, 2, 3), one[0].position, "the position");
            Assert.AreEqual(new Color32(10, 20, 30, 40), one[0].color, "the colour");

            ParticleSystem.Particle[] many = new ParticleSystem.Particle[25];
            for (int i = 0; i < many.Length; ++i)
            {
                many[i].lifetime = 1f;
                many[i].startLifetime = 1f;
                many[i].rotation = 90f;
                many[i].randomValue = 1f;
            }
            Assert.AreEqual(1065353216u, many[0].randomSeed, "the bit pattern of 1.0");
            system.SetParticles(many, -1);
            Assert.AreEqual(25, system.particleCount, "size -1 takes the whole array");
            system.SetParticles(many, 1000);
            Assert.AreEqual(25, system.particleCount, "a size beyond the array takes the whole array");
            Assert.AreEqual(10, system.GetParticles(new ParticleSystem.Particle[10]), "a short array is filled");
            ParticleSystem.Particle[] longer = new ParticleSystem.Particle[100];
            Assert.AreEqual(25, system.GetParticles(longer), "a long array gets the live count");
            Assert.IsTrue(Math.Abs(longer[3].rotation - 90f) < 1e-4f, "90 degrees read back: " + longer[3].rotation);
            Assert.AreEqual(0f, longer[30].lifetime, "the rest of a long array is left alone");
            system.SetParticles(many, 0);
            Assert.AreEqual(0, system.particleCount, "size 0 clears");

            ParticleSystem.Particle lasting = many[0];
            lasting.lifetime = 9f;
            lasting.startLifetime = 2f;
            system.Emit(lasting);
            system.GetParticles(one);
            Assert.AreEqual(2f, one[0].lifetime, "a lifetime above the start lifetime is cut to it");
            system.Emit(0);
            system.Emit(-3);
            Assert.AreEqual(1, system.particleCount, "no particles for a count of 0 or less");
            Assert.AreEqual(0, system.GetCollisionEvents(system.gameObject, new ParticleSystem.CollisionEvent[4]),
                            "no collisions recorded");
            Assert.IsNull(new ParticleSystem.CollisionEvent().collider, "collider ID 0 is none");
            VortaEngine.Object.DestroyImmediate(system.gameObject, false);
        }

        public static void SettingsAreStoredAsTheirFieldsKeepThem()
        {
            ParticleSystem system = MakeSystem("Settings", null);
            system.startColor = new Color(1.5f, -1f, 0.5f, float.NaN);
            Color color = system.startColor;
            Assert.AreEqual(new Color(1f, 0f, 128f / 255f, 0f), color, "clamped bytes");
            system.simulationSpace = ParticleSystemSimulationSpace.World;
            Assert.AreEqual(ParticleSystemSimulationSpace.World, system.simulationSpace, "world");
            system.simulationSpace = ParticleSystemSimulationSpace.Local;
            Assert.AreEqual(ParticleSystemSimulationSpace.Local, system.simulationSpace, "local");
            system.maxParticles = -7;
            Assert.AreEqual(-7, system.maxParticles, "stored unchanged");
            system.emissionRate = 12f;
            system.startSpeed = 3f;
            system.startLifetime = 4f;
            system.startSize = 0.25f;
            system.startRotation = 1f;
            system.gravityModifier = 0.5f;
            system.playbackSpeed = 2f;
            system.startDelay = 0.75f;
            system.randomSeed = 99u;
            system.loop = false;
            system.enableEmission = false;
            Assert.AreEqual(12f, system.emissionRate, "rate");
            Assert.AreEqual(3f, system.startSpeed, "speed");
            Assert.AreEqual(4f, system.startLifetime, "lifetime");
            Assert.AreEqual(0.25f, system.startSize, "size");
            Assert.AreEqual(1f, system.startRotation, "rotation");
            Assert.AreEqual(0.5f, system.gravityModifier, "gravity");
            Assert.AreEqual(2f, system.playbackSpeed, "speed factor");
            Assert.AreEqual(0.75f, system.startDelay, "delay");
            Assert.AreEqual(99u, system.randomSeed, "seed");
            Assert.IsFalse(system.loop, "not looping");
            Assert.IsFalse(system.enableEmission, "emission off");
            Assert.AreEqual(5f, system.duration, "the default duration");

            // A system added from a script brings its renderer.
            ParticleSystemRenderer renderer = system.GetComponent(typeof(ParticleSystemRenderer)) as ParticleSystemRenderer;
            Assert.IsNotNull(renderer, "a renderer");
            renderer.renderMode = ParticleSystemRenderMode.Mesh;
            renderer.lengthScale = 3f;
            renderer.velocityScale = 0.5f;
            renderer.cameraVelocityScale = 0.25f;
            renderer.maxParticleSize = -1f;
            Assert.AreEqual(ParticleSystemRenderMode.Mesh, renderer.renderMode, "mode");
            Assert.AreEqual(3f, renderer.lengthScale, "length");
            Assert.AreEqual(0.5f, renderer.velocityScale, "velocity");
            Assert.AreEqual(0.25f, renderer.cameraVelocityScale, "camera velocity");
            Assert.AreEqual(-1f, renderer.maxParticleSize, "stored as given");
            Mesh mesh = new Mesh();
            renderer.mesh = mesh;
            Assert.AreEqual(mesh, renderer.mesh, "the first mesh slot");
            renderer.mesh = null;
            Assert.IsNull(renderer.mesh, "none");
            VortaEngine.Object.DestroyImmediate(system.gameObject, false);
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => { float t = system.time; }, "destroyed").Message,
                            "the empty message");
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => renderer.lengthScale = 1, "destroyed").Message,
                            "the empty message");
        }
    }
}
