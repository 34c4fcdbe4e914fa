using VortaEngine;

/// Holds its object's legacy particle emitter off for delay seconds, lets it emit for duration
/// seconds, then fades its emission out over one second.
public class EmitterBurst : MonoBehaviour
{
    /// s: runs on below zero once passed
    public float delay;
    /// s
    public float duration;
    /// the emission's factor during the fade, from 1 down to 0
    public float fade = 1.0f;
    public float savedMinEmission;
    public float savedMaxEmission;

    bool warned;

    void Start()
    {
        ParticleEmitter emitter = SmallScriptWarnings.EmitterOf(this, ref warned);
        if (emitter == null)
            return;
        savedMinEmission = emitter.minEmission;
        savedMaxEmission = emitter.maxEmission;
        emitter.emit = false;
    }

    void Update()
    {
        ParticleEmitter emitter = SmallScriptWarnings.EmitterOf(this, ref warned);
        if (emitter == null)
            return;
        float dt = Time.deltaTime;
        if (delay + duration > 0)
            delay -= dt;
        if (delay <= 0 && !emitter.emit)
            emitter.emit = true;
        if (delay + duration <= 0)
        {
            emitter.minEmission = savedMinEmission * fade;
            emitter.maxEmission = savedMaxEmission * fade;
            fade = Mathf.Max(fade - dt, 0);
        }
    }

    public void Main()
    {
    }
}
