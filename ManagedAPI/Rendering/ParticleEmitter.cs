using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The legacy emitter of a game object: creates particles every frame from its ranges.
    public class ParticleEmitter : Component
    {
        public ParticleEmitter()
        {
        }

        // Switching on starts the emitter's motion afresh.
        public extern bool emit { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The ranges keep values of 0 or more: a negative one is stored as 0.
        public extern float minSize { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float maxSize { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Life in seconds.
        public extern float minEnergy { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float maxEnergy { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Particles per second.
        public extern float minEmission { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float maxEmission { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float emitterVelocityScale { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public Vector3 worldVelocity
        {
            get { Vector3 value; INTERNAL_get_worldVelocity(out value); return value; }
            set { INTERNAL_set_worldVelocity(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_worldVelocity(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_worldVelocity(ref Vector3 value);

        public Vector3 localVelocity
        {
            get { Vector3 value; INTERNAL_get_localVelocity(out value); return value; }
            set { INTERNAL_set_localVelocity(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_localVelocity(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_localVelocity(ref Vector3 value);

        public Vector3 rndVelocity
        {
            get { Vector3 value; INTERNAL_get_rndVelocity(out value); return value; }
            set { INTERNAL_set_rndVelocity(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_rndVelocity(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_rndVelocity(ref Vector3 value);

        public extern bool useWorldSpace { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool rndRotation { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Degrees per second, stored as given.
        public extern float angularVelocity { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float rndAngularVelocity { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Get: a new array of every particle held. Set: replaces them all (null removes every one);
        // only particles with energy above 0 are kept, at most 16250.
        public extern Particle[] particles { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int particleCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public void ClearParticles()
        {
            INTERNAL_CALL_ClearParticles(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void INTERNAL_CALL_ClearParticles(ParticleEmitter self);

        // A count drawn between minEmission and maxEmission, cut to a whole number.
        public void Emit()
        {
            Emit2((int)Random.Range(minEmission, maxEmission));
        }

        public void Emit(int count)
        {
            Emit2(count);
        }

        public void Emit(Vector3 pos, Vector3 velocity, float size, float energy, Color color)
        {
            Emit(pos, velocity, size, energy, color, 0f, 0f);
        }

        // Rotation in degrees, angular velocity in degrees per second.
        public void Emit(Vector3 pos, Vector3 velocity, float size, float energy, Color color, float rotation, float angularVelocity)
        {
            InternalEmitParticleArguments arguments = new InternalEmitParticleArguments();
            arguments.position = pos;
            arguments.velocity = velocity;
            arguments.size = size;
            arguments.energy = energy;
            arguments.color = color;
            arguments.rotation = rotation;
            arguments.angularVelocity = angularVelocity;
            Emit3(ref arguments);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] private extern void Emit2(int count);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void Emit3(ref InternalEmitParticleArguments arguments);

        // Advances this emitter and the other particle components of its game object by deltaTime.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Simulate(float deltaTime);

        public extern bool enabled { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
