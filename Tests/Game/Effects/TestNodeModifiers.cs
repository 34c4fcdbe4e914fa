using System;
using System.Collections.Generic;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// The modifiers that turn, scroll, scale, colour and slow a node, stepped by hand, and the
// colour gradient they read.
public static class TestNodeModifiers
{
    static readonly Color kPurple = new Color(0.5f, 0, 0.5f, 1);

    static ColorGradient RedToBlue()
    {
        ColorGradient gradient = new ColorGradient();
        gradient.Keys.Clear();
        gradient.AddKey(1, Color.blue);
        gradient.AddKey(0, Color.red);
        return gradient;
    }

    class AppearanceCase
    {
        public string What;
        public Func<EffectLayer, EffectNode, NodeModifier> Make;
        public float[] Steps;
        public Func<EffectNode, bool> Holds;
    }

    static readonly AppearanceCase[] kCases =
    {
        new AppearanceCase { What = "constant rotation of 90 degrees/s over three half seconds adds 135 degrees",
            Make = (layer, n) => new RotationModifier(n, 90.0f), Steps = new[] { 0.5f, 0.5f, 0.5f }, Holds = n => Mathf.Abs(n.SpinAngle - 135) < 1e-4f },
        new AppearanceCase { What = "rotation over a curve takes the curve's value at the node's age",
            Make = (layer, n) => { n.ElapsedTime = 0.25f; return new RotationModifier(n, new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 360))); },
            Steps = new[] { 0.1f }, Holds = n => Mathf.Abs(n.SpinAngle - new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 360)).Evaluate(0.25f)) < 1e-4f },
        new AppearanceCase { What = "texture scroll moves the origin 0.5 a second without wrapping",
            Make = (layer, n) => new UVScrollModifier(n, 0.5f, 0), Steps = new[] { 1.0f, 1.0f, 1.0f },
            Holds = n => Mathf.Abs(n.UVRectOrigin.x - 1.5f) < 1e-5f && n.UVRectOrigin.y == 0 },
        new AppearanceCase { What = "a constant scale shrinking past zero stays at its last value",
            Make = (layer, n) => { n.Scale = new Vector2(0.3f, 0.3f); return new ScaleModifier(n, -1.0f, 0.0f); },
            Steps = new[] { 0.5f }, Holds = n => n.Scale.x == 0.3f && n.Scale.y == 0.3f },
        new AppearanceCase { What = "a constant scale grows by its rate",
            Make = (layer, n) => new ScaleModifier(n, 2.0f, -1.0f), Steps = new[] { 0.25f }, Holds = n => n.Scale.x == 1.5f && n.Scale.y == 0.75f },
        new AppearanceCase { What = "a scale of exactly zero never changes",
            Make = (layer, n) => { n.Scale = new Vector2(0, 1); return new ScaleModifier(n, 2.0f, 0.0f); }, Steps = new[] { 0.25f }, Holds = n => n.Scale.x == 0 },
        new AppearanceCase { What = "one X curve drives both axes when the layer says so",
            Make = (layer, n) => { layer.ScaleCurveXForBoth = true; n.ElapsedTime = 0.5f; return new ScaleModifier(n, layer.ScaleCurveX, new AnimationCurve(new Keyframe(0, 7), new Keyframe(1, 7))); },
            Steps = new[] { 0.0f }, Holds = n => n.Scale.x == n.Scale.y && n.Scale.x > 1 && n.Scale.x < 5 },
        new AppearanceCase { What = "colour once, duration 2, steps of 1 s: t = 0.5 first",
            Make = (layer, n) => Colour(layer, n, 2, ColorModifier.kOnce), Steps = new[] { 1.0f }, Holds = n => EffectNodeKit.Near(kPurple, n.Color) },
        new AppearanceCase { What = "then t = 1.0",
            Make = (layer, n) => Colour(layer, n, 2, ColorModifier.kOnce), Steps = new[] { 1.0f, 1.0f }, Holds = n => EffectNodeKit.Near(Color.blue, n.Color) },
        new AppearanceCase { What = "then t = 1.5 holds the colour at 1",
            Make = (layer, n) => Colour(layer, n, 2, ColorModifier.kOnce), Steps = new[] { 1.0f, 1.0f, 1.0f }, Holds = n => EffectNodeKit.Near(Color.blue, n.Color) },
        new AppearanceCase { What = "ping-pong at t = 1.25 (ceiling 2, even) shows t = 0.75",
            Make = (layer, n) => Colour(layer, n, 1, ColorModifier.kPingPong), Steps = new[] { 1.25f }, Holds = n => EffectNodeKit.Near(new Color(0.25f, 0, 0.75f, 1), n.Color) },
        new AppearanceCase { What = "ping-pong at t = 2.25 (ceiling 3, odd) shows t = 0.25",
            Make = (layer, n) => Colour(layer, n, 1, ColorModifier.kPingPong), Steps = new[] { 2.25f }, Holds = n => EffectNodeKit.Near(new Color(0.75f, 0, 0.25f, 1), n.Color) },
        new AppearanceCase { What = "a loop past its end keeps the colour for that update and starts over",
            Make = (layer, n) => Colour(layer, n, 1, ColorModifier.kLoop), Steps = new[] { 0.5f, 0.75f, 0.25f }, Holds = n => EffectNodeKit.Near(new Color(0.75f, 0, 0.25f, 1), n.Color) },
        new AppearanceCase { What = "a colour timed by a node life of -1 never changes",
            Make = (layer, n) => { n.LifeTime = -1; n.Color = Color.green; return Colour(layer, n, -1, ColorModifier.kOnce); }, Steps = new[] { 0.5f }, Holds = n => n.Color == Color.green },
        new AppearanceCase { What = "a speed change of -10 on 3 units/s stops the node instead of reversing it",
            Make = (layer, n) => { n.Velocity = new Vector3(0, 3, 0); return new SpeedChangeModifier(-10, 0, null, n); }, Steps = new[] { 0.5f }, Holds = n => n.Velocity == Vector3.zero },
        new AppearanceCase { What = "a speed change adds its rate along the motion",
            Make = (layer, n) => { n.Velocity = new Vector3(0, 3, 0); return new SpeedChangeModifier(2, 0, null, n); }, Steps = new[] { 0.5f }, Holds = n => EffectNodeKit.Near(new Vector3(0, 4, 0), n.Velocity) },
        new AppearanceCase { What = "a speed change on its curve adds the curve's value once per update, whatever the step",
            Make = (layer, n) => { n.Velocity = new Vector3(3, 0, 0); return new SpeedChangeModifier(0, 1, new AnimationCurve(new Keyframe(0, 1), new Keyframe(1, 1)), n); },
            Steps = new[] { 0.01f, 0.2f }, Holds = n => EffectNodeKit.Near(new Vector3(5, 0, 0), n.Velocity) },
    };

    static ColorModifier Colour(EffectLayer layer, EffectNode node, float duration, int mode)
    {
        layer.ColorGradient = RedToBlue();
        layer.ColorDuration = duration;
        layer.ColorMode = mode;
        layer.NodeLivesForever = false;
        return new ColorModifier(node, layer);
    }

    public static void ModifiersChangeTheNodeAsTabled()
    {
        EffectNodeKit.InObjects(made =>
        {
            foreach (AppearanceCase c in kCases)
            {
                EffectLayer layer = EffectNodeKit.Layer(made, "Layer");
                EffectNode node = EffectNodeKit.Node(layer, Vector3.zero);
                NodeModifier modifier = c.Make(layer, node);
                foreach (float step in c.Steps)
                    modifier.Update(step);
                Assert.IsTrue(c.Holds(node), c.What + " (spin " + node.SpinAngle + ", uv " + node.UVRectOrigin + ", scale " + node.Scale
                    + ", colour " + node.Color + ", velocity " + node.Velocity + ")");
            }
        });
    }

    public static void GradientBlendsNeighboursAndHoldsItsEnds()
    {
        ColorGradient gradient = RedToBlue();
        var cases = new[]
        {
            new { T = 0.5f, Expect = kPurple },
            new { T = -1.0f, Expect = Color.red },
            new { T = 2.0f, Expect = Color.blue },
        };
        foreach (var c in cases)
            Assert.IsTrue(EffectNodeKit.Near(c.Expect, gradient.Evaluate(c.T)), "t = " + c.T + ": " + gradient.Evaluate(c.T));
        Assert.IsTrue(new ColorGradient().Evaluate(0.7f) == Color.white, "a new gradient is white");
        ColorGradient empty = new ColorGradient();
        empty.Keys.Clear();
        Assert.IsTrue(empty.Evaluate(0.5f) == Color.black, "no keys: black");

        // Keys at one time are a step: at that time the later one shows, before it the earlier.
        ColorGradient step = new ColorGradient();
        step.Keys.Clear();
        step.Keys.Add(new ColorKey(0, Color.red));
        step.Keys.Add(new ColorKey(0, Color.green));
        step.Keys.Add(new ColorKey(1, Color.blue));
        Assert.IsTrue(step.Evaluate(0) == Color.green, "at the shared time the later key: " + step.Evaluate(0));
        Assert.IsTrue(step.Evaluate(-0.5f) == Color.red, "before it the first key: " + step.Evaluate(-0.5f));
    }

    public static void ColourTimedByTheLifeOfEndlessNodesWarnsAtEachReset()
    {
        EffectNodeKit.InObjects(made =>
        {
            EffectLayer layer = EffectNodeKit.Layer(made, "Endless");
            layer.ColorDuration = -1;
            layer.NodeLivesForever = true;
            ColorModifier colour = new ColorModifier(EffectNodeKit.Node(layer, Vector3.zero), layer);
            List<string> log = LogCapture.During(() => { colour.Reset(); colour.Reset(); });
            Assert.AreEqual(2, log.FindAll(line => line.StartsWith("Warning:") && line.Contains("Endless") && line.Contains("-1")).Count,
                "one warning with the duration per reset: " + string.Join(" | ", log.ToArray()));
        });
    }
    static FrameAnimModifier Frames(EffectNode node, int columns, int loops, float cycleTime)
    {
        FrameSequence sequence = new FrameSequence();
        sequence.BuildGrid(0, 0, 1.0f / columns, 0.5f, columns, 2, columns * 2);
        sequence.MaxLoops = loops;
        FrameAnimModifier frames = new FrameAnimModifier(sequence, cycleTime, node, false);
        frames.Reset();
        return frames;
    }

    // The frame index each update leaves the node on, read back from its texture origin.
    static string FramesShown(EffectNode node, FrameAnimModifier frames, float step, int updates)
    {
        List<string> shown = new List<string>();
        for (int u = 0; u < updates; ++u)
        {
            frames.Update(step);
            shown.Add(Array.IndexOf(frames.Sequence.FramePositions, node.UVRectOrigin).ToString());
        }
        return string.Join(",", shown.ToArray());
    }

    public static void FrameAnimationStepsOneFrameAtATimeAndHoldsTheLastWhenItsLoopsAreUsedUp()
    {
        EffectNodeKit.InObjects(made =>
        {
            // A cycle time of 0 spreads the node's life of 2 s over the 4 frames: 0.5 s a frame,
            // after the first update's forced refresh.
            EffectLayer layer = EffectNodeKit.Layer(made, "Layer");
            EffectNode node = EffectNodeKit.Node(layer, Vector3.zero);
            node.LifeTime = 2;
            Assert.AreEqual("1,1,1,2,2,3,3,0", FramesShown(node, Frames(node, 2, -1, 0), 0.25f, 8), "frames of a 2 x 2 sheet, updates of 0.25 s");

            // A long step still moves one frame.
            Assert.AreEqual("1,2,3", FramesShown(node, Frames(node, 2, -1, 0), 5.0f, 3), "updates of 5 s");

            // Three frames of one row without loops: 1, 2, then the last frame stays.
            EffectNode once = EffectNodeKit.Node(layer, Vector3.zero);
            FrameAnimModifier three = Frames(once, 3, 0, 0.3f);
            three.Sequence.FramePositions = new[] { three.Sequence.FramePositions[0], three.Sequence.FramePositions[1], three.Sequence.FramePositions[2] };
            three.Sequence.FrameSizes = new[] { three.Sequence.FrameSizes[0], three.Sequence.FrameSizes[1], three.Sequence.FrameSizes[2] };
            Assert.AreEqual("1,2,2,2", FramesShown(once, three, 0.1f, 4), "loops used up");
            Assert.IsTrue(once.UVRectSize == three.Sequence.FrameSizes[2], "the last frame's size, not an empty rectangle: " + once.UVRectSize);

            // Cones and custom meshes take the rectangle the other way up.
            EffectLayer cones = EffectNodeKit.Layer(made, "Cones");
            cones.RenderType = 2;
            EffectNode cone = EffectNodeKit.Node(cones, Vector3.zero);
            cone.LifeTime = 2;
            FrameAnimModifier flipped = Frames(cone, 2, -1, 0);
            flipped.Update(0.25f);
            Vector2 origin = flipped.Sequence.FramePositions[1];
            Vector2 size = flipped.Sequence.FrameSizes[1];
            Assert.IsTrue(cone.UVRectOrigin == new Vector2(origin.x, 1 - origin.y) && cone.UVRectSize == new Vector2(size.x, -size.y),
                "flipped: " + cone.UVRectOrigin + " " + cone.UVRectSize);
        });
    }
}
