using Ovx;
using VortaEngine;

// Watches the level's effect: its first node, its end after its life, a restart by Activate and
// the node it emits again; then quits, so that the last frame shows the restarted effect's sprite.
public class EffectProbe : MonoBehaviour
{
    public EffectComponent effect;
    // Frames shown after the second emission before the probe quits.
    public int framesAfterRestart = 5;

    int phase;
    int frame;
    int quitFrame;
    float lastElapsed;

    void Start()
    {
        EffectLayer layer = effect.Layers[0];
        Debug.LogMessage("EffectProbe: layer " + layer.name + " with " + layer.ColorGradient.Keys.Count + " gradient keys, emission curve at 1 s " +
                         layer.EmitCurve.Evaluate(1) + ", material " + layer.LayerMaterial.name + ", pools " + effect.PoolsByMaterial.Count);
    }

    void Update()
    {
        ++frame;
        EffectLayer layer = effect.Layers[0];
        bool live = layer.FreeNodeCount < layer.MaxNodes;
        if (phase == 0 && live)
        {
            Debug.LogMessage("EffectProbe: emitted at " + layer.ActiveNodes[0].CurrentPosition);
            phase = 1;
        }
        else if (phase == 1)
        {
            if (effect.gameObject.activeSelf)
            {
                lastElapsed = effect.ElapsedTime;
                return;
            }
            Debug.LogMessage("EffectProbe: finished past its life: " + (lastElapsed > effect.LifeTime - 0.05f) + ", time back to " + effect.ElapsedTime);
            effect.Activate();
            Debug.LogMessage("EffectProbe: restarted, active " + effect.gameObject.activeSelf + ", time " + effect.ElapsedTime + ", live nodes " +
                             (layer.MaxNodes - layer.FreeNodeCount));
            phase = 2;
        }
        else if (phase == 2 && live)
        {
            Debug.LogMessage("EffectProbe: emitted again at " + layer.ActiveNodes[0].CurrentPosition);
            quitFrame = frame + framesAfterRestart;
            phase = 3;
        }
        else if (phase == 3 && frame >= quitFrame)
        {
            Debug.LogMessage("EffectProbe: quitting");
            Application.Quit();
            phase = 4;
        }
    }
}
