using System.Collections.Generic;
using Ovx;
using VortaEngine;

// Hears the effect nodes' collision message and keeps what each one carried.
public class EffectCollisionRecorder : MonoBehaviour
{
    public static readonly List<CollisionParam> heard = new List<CollisionParam>();

    void OnEffectCollision(CollisionParam hit)
    {
        heard.Add(hit);
    }
}
