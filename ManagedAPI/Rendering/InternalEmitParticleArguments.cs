namespace VortaEngine
{
    // The one particle ParticleEmitter.Emit hands to the engine.
    internal struct InternalEmitParticleArguments
    {
        public Vector3 position;
        public Vector3 velocity;
        public float size;
        public float energy;
        public Color color;
        // Degrees, and degrees per second.
        public float rotation;
        public float angularVelocity;
    }
}
