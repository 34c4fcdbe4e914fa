using VortaEngine;

/// Scales the sizes and velocities of its object's legacy particle emitter once, at start.
public class EmitterScaler : MonoBehaviour
{
    public float scale = 1.0f;

    bool warned;

    void Start()
    {
        ParticleEmitter emitter = SmallScriptWarnings.EmitterOf(this, ref warned);
        if (emitter == null)
            return;
        emitter.minSize *= scale;
        emitter.maxSize *= scale;
        emitter.worldVelocity *= scale;
        emitter.localVelocity *= scale;
        emitter.rndVelocity *= scale;
        emitter.angularVelocity *= scale;
        emitter.rndAngularVelocity *= scale;
    }

    public void Main()
    {
    }
}
