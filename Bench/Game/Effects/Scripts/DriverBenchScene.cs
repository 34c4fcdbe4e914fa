using System.Threading;
using VortaEngine;

namespace EffectsBench
{
    // The sides of the particle-driver benchmark over one particle system's seeded particles:
    // the driver's frame step (Perlin noise on three axes and an attractor), on one worker or
    // split over workers; and hand-written frames with the same arithmetic in the same order, in
    // one loop or split over System.Threading threads into the same chunks. Every side takes a
    // new buffer of the driver's capacity each frame, copies the particles in, moves them,
    // advances the phase and writes them back.
    public static class DriverBenchScene
    {
        const int kSeed = 124;
        static readonly Vector3 kFrequency = new Vector3(4, 3, 5);
        static readonly Vector3 kAmplitude = new Vector3(2, 1.5f, 1);
        static readonly Vector3 kOffset = new Vector3(0.1f, 0, -0.1f);
        static readonly Vector3 kPhaseSpeed = new Vector3(0.5f, -0.25f, 1);
        static readonly Vector3 kAttractor = new Vector3(0, 5, 0);
        const float kAttraction = 2;

        static ParticleSystem system;
        static ParticleDriver driver;
        static ParticleSystem.Particle[] start;
        // The hand side's state.
        static ParticleSystem.Particle[] buffer;
        static int count;
        static Vector3 phase;
        static float dt;

        public static System.Type DriverType() { return typeof(ParticleDriver); }

        public static void Make(int particles)
        {
            GameObject holder = new GameObject("Driven particles");
            system = holder.AddComponent("ParticleSystem") as ParticleSystem;
            system.playOnAwake = false;
            system.Stop(false);
            system.maxParticles = particles * 2;
            driver = (ParticleDriver)holder.AddComponentOfType(typeof(ParticleDriver));
            driver.enabled = false;
            driver.WaveX = driver.WaveY = driver.WaveZ = ParticleDriver.ForceWave.PerlinNoise;
            driver.Frequency = kFrequency;
            driver.Amplitude = kAmplitude;
            driver.Offset = kOffset;
            driver.PhaseSpeed = kPhaseSpeed;
            driver.AttractorEnabled = true;
            driver.AttractorStrength = kAttraction;
            driver.AttractorPosition = kAttractor;
            driver.MaxParticles = particles;
            System.Random random = new System.Random(kSeed);
            start = new ParticleSystem.Particle[particles];
            for (int i = 0; i < particles; ++i)
            {
                start[i].position = new Vector3((float)random.NextDouble() * 40 - 20, (float)random.NextDouble() * 40 - 20,
                                                (float)random.NextDouble() * 40 - 20);
                start[i].velocity = new Vector3((float)random.NextDouble() - 0.5f, 0, 0);
                start[i].lifetime = 1000;
                start[i].startLifetime = 1000;
            }
        }

        /// Both sides back to the start; the driver on that many workers (0: on the main thread).
        public static void Rewind(int workers)
        {
            system.SetParticles(start, start.Length);
            driver.Phase = Vector3.zero;
            driver.Multithreaded = workers > 0;
            driver.WorkerCount = workers;
            phase = Vector3.zero;
        }

        public static float FrameTime()
        {
            return Time.deltaTime;
        }

        public static void DriverFrame()
        {
            driver.FrameUpdate();
        }

        public static void AllocateOnly()
        {
            buffer = new ParticleSystem.Particle[driver.MaxParticles];
        }

        public static void HandFrame(int workers)
        {
            dt = Time.deltaTime;
            buffer = new ParticleSystem.Particle[driver.MaxParticles];
            count = system.GetParticles(buffer);
            if (workers <= 0)
                HandChunk(0, count);
            else
            {
                int per = count / workers;
                Thread[] threads = new Thread[workers];
                for (int k = 0; k < workers; ++k)
                {
                    int first = per * k, size = k == workers - 1 ? per + count % workers : per;
                    threads[k] = new Thread(() => HandChunk(first, size));
                    threads[k].Start();
                }
                foreach (Thread thread in threads)
                    thread.Join();
            }
            phase += kPhaseSpeed * dt;
            system.SetParticles(buffer, count);
        }

        static void HandChunk(int first, int size)
        {
            ParticleSystem.Particle[] particles = buffer;
            Vector3 f = kFrequency, a = kAmplitude, o = kOffset, ph = phase;
            float step = dt;
            for (int i = first; i < first + size; ++i)
            {
                Vector3 p = particles[i].position;
                float sx = p.x / f.x, sy = p.y / f.y, sz = p.z / f.z;
                float fx = ((Mathf.PerlinNoise(sz - ph.z, sy - ph.y) * 2 - 1) * a.x + o.x) * step;
                float fy = ((Mathf.PerlinNoise(sx - ph.x, sz - ph.z) * 2 - 1) * a.y + o.y) * step;
                float fz = ((Mathf.PerlinNoise(sy - ph.y, sx - ph.x) * 2 - 1) * a.z + o.z) * step;
                Vector3 v = particles[i].velocity + new Vector3(fx, fy, fz);
                v += (kAttractor - p).normalized * kAttraction * step;
                particles[i].velocity = v;
            }
        }

        static ParticleSystem.Particle[] Snapshot()
        {
            ParticleSystem.Particle[] now = new ParticleSystem.Particle[system.particleCount];
            system.GetParticles(now);
            return now;
        }

        /// Particles that differ, in any bit of position or velocity, between the driver on that
        /// many workers and the hand side on as many, after the frames from the start.
        public static int Mismatches(int workers, int frames)
        {
            Rewind(workers);
            for (int frame = 0; frame < frames; ++frame)
                DriverFrame();
            ParticleSystem.Particle[] driven = Snapshot();
            Rewind(workers);
            for (int frame = 0; frame < frames; ++frame)
                HandFrame(workers);
            ParticleSystem.Particle[] hand = Snapshot();
            if (driven.Length != hand.Length)
                return System.Math.Max(driven.Length, hand.Length);
            int differ = 0;
            for (int i = 0; i < hand.Length; ++i)
                if (!driven[i].position.Equals(hand[i].position) || !driven[i].velocity.Equals(hand[i].velocity))
                    ++differ;
            return differ;
        }

        /// Particles whose velocity the frames changed.
        public static int Moved()
        {
            ParticleSystem.Particle[] now = Snapshot();
            int moved = 0;
            for (int i = 0; i < now.Length && i < start.Length; ++i)
                if (!now[i].velocity.Equals(start[i].velocity))
                    ++moved;
            return moved;
        }
    }
}
