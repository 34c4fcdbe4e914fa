using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // Where a particle system's particles live: in its transform's space, or in the world.
    public enum ParticleSystemSimulationSpace
    {
        Local = 0,
        World = 1,
    }

    // How a particle system renderer draws each particle.
    public enum ParticleSystemRenderMode
    {
        Billboard = 0,
        StretchedBillboard = 1,
        FixedHorizontalPlane = 2,
        FixedVerticalPlane = 3,
        Mesh = 4,
    }

    // A modular particle effect. Every call first waits for the frame's threaded particle update,
    // so scripts always see a settled system.
    public sealed class ParticleSystem : Component
    {
        // One live particle as the engine stores it: 84 bytes, copied element by element.
        [StructLayout(LayoutKind.Sequential)]
        public struct Particle
        {
            private Vector3 m_Position;
            private Vector3 m_Velocity;
            private Vector3 m_AnimatedVelocity;
            private Vector3 m_AxisOfRotation;
            private float m_Rotation;
            private float m_AngularVelocity;
            private float m_Size;
            private Color32 m_Color;
            private uint m_RandomSeed;
            private float m_Lifetime;
            private float m_StartLifetime;
            private float m_EmitAccumulator0;
            private float m_EmitAccumulator1;

            public Vector3 position { get { return m_Position; } set { m_Position = value; } }
            public Vector3 velocity { get { return m_Velocity; } set { m_Velocity = value; } }
            public Vector3 axisOfRotation { get { return m_AxisOfRotation; } set { m_AxisOfRotation = value; } }
            // Degrees; stored in radians.
            public float rotation { get { return m_Rotation * 57.29578f; } set { m_Rotation = value * 0.017453292f; } }
            // Degrees per second; stored in radians per second.
            public float angularVelocity
            {
                get { return m_AngularVelocity * 57.29578f; }
                set { m_AngularVelocity = value * 0.017453292f; }
            }
            public float size { get { return m_Size; } set { m_Size = value; } }
            public Color32 color { get { return m_Color; } set { m_Color = value; } }
            public uint randomSeed { get { return m_RandomSeed; } set { m_RandomSeed = value; } }
            // The seed's bits read as a float, and written from a float's bits.
            public float randomValue
            {
                get { return BitConverter.ToSingle(BitConverter.GetBytes(m_RandomSeed), 0); }
                set { m_RandomSeed = BitConverter.ToUInt32(BitConverter.GetBytes(value), 0); }
            }
            public float lifetime { get { return m_Lifetime; } set { m_Lifetime = value; } }
            public float startLifetime { get { return m_StartLifetime; } set { m_StartLifetime = value; } }
        }

        // One recorded collision of a particle with a collider: 40 bytes.
        [StructLayout(LayoutKind.Sequential)]
        public struct CollisionEvent
        {
            private Vector3 m_Intersection;
            private Vector3 m_Normal;
            private Vector3 m_Velocity;
            private int m_ColliderInstanceID;

            public Vector3 intersection { get { return m_Intersection; } }
            public Vector3 normal { get { return m_Normal; } }
            public Vector3 velocity { get { return m_Velocity; } }
            public Collider collider { get { return InstanceIDToCollider(m_ColliderInstanceID); } }
        }

        // The collider of an instance ID; null for 0 or a destroyed one.
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Collider InstanceIDToCollider(int instanceID);

        public extern float startDelay
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool isPlaying { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isStopped { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isPaused { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern bool loop
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool playOnAwake
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Seconds into the current cycle.
        public extern float time
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float duration { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern float playbackSpeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int particleCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int safeCollisionEventSize { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern bool enableEmission
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Particles per second.
        public extern float emissionRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float startSpeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float startSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Stored with 8 bits per channel.
        public Color startColor
        {
            get
            {
                Color value;
                INTERNAL_get_startColor(out value);
                return value;
            }
            set { INTERNAL_set_startColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_startColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_startColor(ref Color value);

        public extern float startRotation
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float startLifetime
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float gravityModifier
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int maxParticles
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern ParticleSystemSimulationSpace simulationSpace
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern uint randomSeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Replaces the live particles with the first size elements (the whole array for a
        // negative size or one beyond its length).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetParticles(Particle[] particles, int size);

        // Copies live particles into the array, as many as fit; returns how many.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetParticles(Particle[] particles);

        // The collision events recorded against the game object, as many as fit; returns how many.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetCollisionEvents(GameObject go, CollisionEvent[] collisionEvents);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_Simulate(float t, bool restart);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_Play();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_Stop();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_Pause();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_Clear();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern bool Internal_IsAlive();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Emit(ParticleSystem self, int count);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_Emit(ref Particle particle);

        public void Simulate(float t)
        {
            Simulate(t, true, true);
        }

        public void Simulate(float t, bool withChildren)
        {
            Simulate(t, withChildren, true);
        }

        // Fast-forwards by t seconds, restarting first when asked.
        public void Simulate(float t, bool withChildren, bool restart)
        {
            if (!withChildren)
            {
                Internal_Simulate(t, restart);
                return;
            }
            ParticleSystem[] systems = CollectSystemsWithChildren(this);
            for (int i = 0; i < systems.Length; ++i)
                systems[i].Internal_Simulate(t, restart);
        }

        public void PlayWithChildren()
        {
            Play(true);
        }

        public void Play(bool withChildren)
        {
            if (!withChildren)
            {
                Internal_Play();
                return;
            }
            ParticleSystem[] systems = CollectSystemsWithChildren(this);
            for (int i = 0; i < systems.Length; ++i)
                systems[i].Internal_Play();
        }

        public void StopWithChildren()
        {
            Stop(true);
        }

        public void Stop(bool withChildren)
        {
            if (!withChildren)
            {
                Internal_Stop();
                return;
            }
            ParticleSystem[] systems = CollectSystemsWithChildren(this);
            for (int i = 0; i < systems.Length; ++i)
                systems[i].Internal_Stop();
        }

        public void PauseWithChildren()
        {
            Pause(true);
        }

        public void Pause(bool withChildren)
        {
            if (!withChildren)
            {
                Internal_Pause();
                return;
            }
            ParticleSystem[] systems = CollectSystemsWithChildren(this);
            for (int i = 0; i < systems.Length; ++i)
                systems[i].Internal_Pause();
        }

        public void ClearWithChildren()
        {
            Clear(true);
        }

        public void Clear(bool withChildren)
        {
            if (!withChildren)
            {
                Internal_Clear();
                return;
            }
            ParticleSystem[] systems = CollectSystemsWithChildren(this);
            for (int i = 0; i < systems.Length; ++i)
                systems[i].Internal_Clear();
        }

        public bool IsAliveWithChildren()
        {
            return IsAlive(true);
        }

        // With children: true as soon as one collected system is alive (the rest are not asked).
        public bool IsAlive(bool withChildren)
        {
            if (!withChildren)
                return Internal_IsAlive();
            ParticleSystem[] systems = CollectSystemsWithChildren(this);
            for (int i = 0; i < systems.Length; ++i)
                if (systems[i].Internal_IsAlive())
                    return true;
            return false;
        }

        public void Emit(int count)
        {
            INTERNAL_CALL_Emit(this, count);
        }

        // One particle with these values, no rotation, and the random seed 5.
        public void Emit(Vector3 position, Vector3 velocity, float size, float lifetime, Color32 color)
        {
            Particle particle = new Particle();
            particle.position = position;
            particle.velocity = velocity;
            particle.lifetime = lifetime;
            particle.startLifetime = lifetime;
            particle.size = size;
            particle.rotation = 0;
            particle.angularVelocity = 0;
            particle.color = color;
            particle.randomSeed = 5;
            Internal_Emit(ref particle);
        }

        public void Emit(Particle particle)
        {
            Internal_Emit(ref particle);
        }

        // The root, then the particle systems below it depth first; a child without a system is
        // skipped with its subtree. Null for a null or destroyed root.
        internal static ParticleSystem[] CollectSystemsWithChildren(ParticleSystem root)
        {
            if (!root)
                return null;
            List<ParticleSystem> systems = new List<ParticleSystem>();
            systems.Add(root);
            CollectChildSystems(root.transform, systems);
            return systems.ToArray();
        }

        internal static void CollectChildSystems(Transform transform, List<ParticleSystem> systems)
        {
            IEnumerator children = transform.GetEnumerator();
            try
            {
                while (children.MoveNext())
                {
                    Transform child = (Transform)children.Current;
                    ParticleSystem system = child.gameObject.GetComponent(typeof(ParticleSystem)) as ParticleSystem;
                    if (system != null)
                    {
                        systems.Add(system);
                        CollectChildSystems(child, systems);
                    }
                }
            }
            finally
            {
                IDisposable disposable = children as IDisposable;
                if (disposable != null)
                    disposable.Dispose();
            }
        }
    }
}
