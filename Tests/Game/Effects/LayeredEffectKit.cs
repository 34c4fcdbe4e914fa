using System;
using System.Collections.Generic;
using System.IO;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// What the effect tests share: frames on the test clock, effects built from layer settings, the
// content folder's layer shader, and the log lines a case produced.
public static class LayeredEffectKit
{
    static Material shaderHolder;
    static Texture2D white;

    // The effect's layer shader from the content folder, loaded once per process.
    public static Shader LayerShader()
    {
        if (shaderHolder == null)
        {
            string folder = Path.GetDirectoryName(typeof(LayeredEffectKit).Assembly.Location);
            string path = Path.Combine(Path.Combine(Path.Combine(folder, ".."), "EffectShader"), "EffectLayer.shader");
            shaderHolder = new Material(File.ReadAllText(path));
            shaderHolder.hideFlags = (HideFlags)4;
        }
        return shaderHolder.shader;
    }

    // A material of the layer shader over a white texture of its own, so that what it draws does
    // not depend on what another case left as the default texture.
    public static Material LayerMaterial(string name)
    {
        if (white == null)
        {
            white = SpriteTestKit.SolidTexture(4, 4, Color.white);
            white.hideFlags = (HideFlags)4;
        }
        Material material = new Material(LayerShader());
        material.name = name;
        material.mainTexture = white;
        return material;
    }

    // Runs the case on fresh frames with real time held at 0 and a fixed seed, then removes what
    // it made and gives the clocks back.
    public static void OnTestClock(Action<List<GameObject>> test)
    {
        BehaviourProbe.ResetFrames();
        BehaviourProbe.SetRealTime(0);
        Time.timeScale = 1;
        VortaEngine.Random.seed = 105;
        List<GameObject> made = new List<GameObject>();
        try
        {
            test(made);
        }
        finally
        {
            foreach (GameObject gone in made)
                if (gone)
                    VortaEngine.Object.DestroyImmediate(gone, true);
            BehaviourProbe.ReleaseRealTime();
            Time.timeScale = 1;
        }
    }

    // One frame of the player loop with real time since start-up at the given seconds.
    public static void FrameAt(double seconds)
    {
        BehaviourProbe.SetRealTime(seconds);
        BehaviourProbe.RunFrames(1);
    }

    // A layer child of the effect under construction: the settings a case changes, on defaults
    // that draw fixed sprites without a camera and never emit by themselves.
    public class LayerPlan
    {
        public string Name = "Layer";
        public Material Material;
        public Action<EffectLayer> Settings;
    }

    public static LayerPlan Layer(string name, Material material, Action<EffectLayer> settings)
    {
        return new LayerPlan { Name = name, Material = material, Settings = settings };
    }

    // An effect whose layers exist before its component wakes, so that its first initialisation
    // finds them; the root is recorded in made.
    public static EffectComponent Effect(List<GameObject> made, string name, Action<EffectComponent> settings, params LayerPlan[] layers)
    {
        GameObject root = new GameObject(name);
        made.Add(root);
        root.SetActive(false);
        foreach (LayerPlan plan in layers)
        {
            GameObject child = new GameObject(plan.Name);
            child.transform.parent = root.transform;
            EffectLayer layer = (EffectLayer)child.AddComponentOfType(typeof(EffectLayer));
            layer.LayerMaterial = plan.Material;
            layer.SpriteFacing = 2;
            layer.EmitLoops = 0;
            if (plan.Settings != null)
                plan.Settings(layer);
        }
        EffectComponent effect = (EffectComponent)root.AddComponentOfType(typeof(EffectComponent));
        if (settings != null)
            settings(effect);
        root.SetActive(true);
        return effect;
    }

    public static int LiveNodes(EffectLayer layer)
    {
        int live = 0;
        foreach (EffectNode node in layer.ActiveNodes)
            if (node != null)
                ++live;
        return live;
    }

    public static List<string> Lines(string kind, Action action)
    {
        return LogCapture.During(action).FindAll(line => line.StartsWith(kind + ":"));
    }

    public static void AreNear(float expected, float actual, float tolerance, string what)
    {
        Assert.IsTrue(Mathf.Abs(expected - actual) <= tolerance, what + ": expected " + expected + ", got " + actual);
    }

    public static void AreNear(Vector3 expected, Vector3 actual, float tolerance, string what)
    {
        Assert.IsTrue((expected - actual).magnitude <= tolerance, what + ": expected " + expected + ", got " + actual);
    }
}
