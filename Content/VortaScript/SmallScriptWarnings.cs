extern alias GameScripts;

using VortaEngine;
using Design = GameScripts::GameDesignData;

// The one warning a small behaviour gives when what it acts on is missing: it then does nothing,
// frame after frame, without a further word.
internal static class SmallScriptWarnings
{
    /// Warns once per behaviour: warned is the behaviour's own flag, set here.
    public static void Missing(MonoBehaviour behaviour, string what, ref bool warned)
    {
        if (warned)
            return;
        warned = true;
        Debug.LogWarningMessage(string.Format(Design.SmallScripts.missingObjectMessage, behaviour.GetType().Name,
                                       behaviour.gameObject.name, what));
    }

    /// The legacy particle emitter of the behaviour's object; null, warned once, without one.
    public static ParticleEmitter EmitterOf(MonoBehaviour behaviour, ref bool warned)
    {
        ParticleEmitter emitter = behaviour.particleEmitter;
        if (emitter == null)
            Missing(behaviour, Design.SmallScripts.missingEmitter, ref warned);
        return emitter;
    }
}
