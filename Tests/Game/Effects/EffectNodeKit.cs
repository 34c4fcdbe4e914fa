using System;
using System.Collections.Generic;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// What the node and modifier tests share: a layer on a fresh object, a node of it that follows
// the layer's own transform at the origin, and marker transforms.
public static class EffectNodeKit
{
    // The case on the effects' test clock, with the effect scripts made known to the host.
    public static void InObjects(Action<List<GameObject>> test)
    {
        foreach (string script in new[] { "Ovx.EffectLayer", "Ovx.EffectComponent" })
            Assert.IsTrue(ServicesProbe.MakeScript(script), script + " is a script");
        LayeredEffectKit.OnTestClock(test);
    }

    public static EffectLayer Layer(List<GameObject> made, string name)
    {
        GameObject holder = new GameObject(name);
        made.Add(holder);
        EffectLayer layer = (EffectLayer)holder.AddComponentOfType(typeof(EffectLayer));
        layer.FollowTransform = holder.transform;
        return layer;
    }

    // A node of the layer at the given mesh-space position, without modifiers.
    public static EffectNode Node(EffectLayer layer, Vector3 position)
    {
        EffectNode node = new EffectNode(0, layer.FollowTransform, false, layer);
        node.Modifiers = new List<NodeModifier>();
        node.Position = position;
        return node;
    }

    public static Transform Marker(List<GameObject> made, string name, Vector3 position)
    {
        GameObject marker = new GameObject(name);
        made.Add(marker);
        marker.transform.position = position;
        return marker.transform;
    }

    public static bool Near(Vector3 a, Vector3 b)
    {
        return Mathf.Abs(a.x - b.x) < 1e-5f && Mathf.Abs(a.y - b.y) < 1e-5f && Mathf.Abs(a.z - b.z) < 1e-5f;
    }

    public static bool Near(Color a, Color b)
    {
        return Mathf.Abs(a.r - b.r) < 1e-5f && Mathf.Abs(a.g - b.g) < 1e-5f && Mathf.Abs(a.b - b.b) < 1e-5f && Mathf.Abs(a.a - b.a) < 1e-5f;
    }

    public static bool Finite(Vector3 v)
    {
        return !float.IsNaN(v.x + v.y + v.z) && !float.IsInfinity(v.x + v.y + v.z);
    }
}
