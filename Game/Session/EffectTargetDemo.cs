using Ovx;
using VortaEngine;

/// Showcase: hands its target to the effect's layers that pull toward a target or collide with
/// one, and logs what the effect's nodes hit.
public class EffectTargetDemo : MonoBehaviour
{
    public EffectComponent effect;
    /// The object the effect's opted-in layers receive.
    public Transform target;

    void Start()
    {
        effect.BroadcastFlagB(target);
        effect.BroadcastFlagA(target);
    }

    // The effect layers' collision message, with what a node hit and where.
    void OnEffectCollision(CollisionParam hit)
    {
        Debug.LogMessage(GameDesignData.EffectShowcase.collisionLogPrefix + hit.CollideObject.name +
                         GameDesignData.EffectShowcase.collisionLogMiddle + hit.CollidePosition);
    }

    void OnGUI()
    {
        GUI.LabelText(new Rect(200, 0, 400, 25), GameDesignData.EffectShowcase.targetCaption);
    }
}
