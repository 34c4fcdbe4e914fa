using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// Every emission shape (the mesh by vertices and by triangles, uniform and random) with every
// direction mode, in and out of local space, against the float32 model of the emitter: 1,000
// seeded emissions a case, each node's start position, direction and drawn start values.
public static class TestEmitterModel
{
    const float kPositionTolerance = 2e-4f, kDirectionTolerance = 2e-4f, kValueTolerance = 1e-6f;

    static string[] Cases()
    {
        string folder = Path.GetDirectoryName(typeof(TestEmitterModel).Assembly.Location);
        return File.ReadAllLines(Path.Combine(Path.Combine(Path.Combine(folder, ".."), "EffectsReference"), "EmitterCases.txt"));
    }

    static float[] Numbers(string line)
    {
        string[] parts = line.Split(' ');
        float[] values = new float[parts.Length];
        for (int i = 0; i < parts.Length; ++i)
            values[i] = float.Parse(parts[i], CultureInfo.InvariantCulture);
        return values;
    }

    public static void EmittedNodesMatchTheEmitterModel()
    {
        string[] lines = Cases();
        int cases = 0;
        for (int at = 0; at < lines.Length; at += 1001)
        {
            string[] head = lines[at].Split(' ');
            var setting = new Dictionary<string, int>();
            for (int i = 2; i + 1 < head.Length; i += 2)
                setting[head[i]] = int.Parse(head[i + 1], CultureInfo.InvariantCulture);
            string what = lines[at];
            LayeredEffectKit.OnTestClock(made =>
            {
                EffectLayer layer = Fixture(made, setting);
                VortaEngine.Random.seed = setting["seed"];
                layer.EmitNodes(1000);
                for (int n = 0; n < 1000; ++n)
                {
                    float[] expected = Numbers(lines[at + 1 + n]);
                    EffectNode node = layer.ActiveNodes[n];
                    string where = what + ", node " + n;
                    LayeredEffectKit.AreNear(new Vector3(expected[0], expected[1], expected[2]), node.Position, kPositionTolerance, where + ": position");
                    LayeredEffectKit.AreNear(new Vector3(expected[3], expected[4], expected[5]), node.Direction, kDirectionTolerance, where + ": direction");
                    LayeredEffectKit.AreNear(expected[6], node.LifeTime, kValueTolerance, where + ": life");
                    LayeredEffectKit.AreNear(expected[7], node.Velocity.magnitude, 1e-5f, where + ": speed");
                    Assert.AreEqual((int)expected[8], node.StartRotation, where + ": start rotation");
                    LayeredEffectKit.AreNear(expected[9], node.StartScaleX, kValueTolerance, where + ": start scale x");
                    LayeredEffectKit.AreNear(expected[10], node.StartScaleY, kValueTolerance, where + ": start scale y");
                }
            });
            ++cases;
        }
        Assert.AreEqual(44, cases, "every shape with every direction mode");
    }

    // The model's fixture: a rotated layer that is its own follow transform, an effect scale of
    // 2, a direction centre and a mesh of five vertices and three triangles.
    static EffectLayer Fixture(List<GameObject> made, Dictionary<string, int> setting)
    {
        Mesh mesh = new Mesh();
        mesh.vertices = new[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0), new Vector3(0, 0, 1), new Vector3(1, 1, 1) };
        mesh.triangles = new[] { 0, 1, 2, 1, 3, 4, 2, 4, 0 };
        GameObject centre = new GameObject("Centre");
        made.Add(centre);
        centre.transform.position = new Vector3(-2, 1, 4);
        EffectComponent effect = LayeredEffectKit.Effect(made, "Modelled", e => e.Scale = 2, LayeredEffectKit.Layer("Layer", LayeredEffectKit.LayerMaterial("Spark"), l =>
        {
            l.MaxNodes = 1000;
            l.EmitShape = setting["shape"];
            l.EmitMeshMode = setting["meshmode"];
            l.EmitUniform = setting["uniform"] != 0;
            l.DirectionMode = setting["direction"];
            l.NodesInLocalSpace = setting["local"] != 0;
            l.EmitMesh = mesh;
            l.DirectionCenter = centre.transform;
            l.EmitOffset = new Vector3(0.5f, -0.25f, 1);
            l.EmitBoxSize = new Vector3(2, 3, 4);
            l.EmitRadius = 1.5f;
            l.EmitCircleAxis = new Vector3(0, 1, 1);
            l.EmitLineStart = -1;
            l.EmitLineEnd = 2;
            l.Direction = new Vector3(0.3f, 0.8f, 0.2f);
            l.DirectionAngle = 25;
            l.NodeLivesForever = false;
            l.NodeLifeMin = 1;
            l.NodeLifeMax = 3;
            l.StartSpeedRandom = true;
            l.StartSpeedMin = 0.5f;
            l.StartSpeedMax = 2;
            l.StartRotationMin = -30;
            l.StartRotationMax = 60;
            l.StartScaleXMin = 0.5f;
            l.StartScaleXMax = 1.5f;
            l.StartScaleYMin = 1;
            l.StartScaleYMax = 2;
        }));
        EffectLayer layer = effect.Layers[0];
        layer.transform.position = new Vector3(1, 2, 3);
        layer.transform.rotation = Quaternion.EulerDegrees(10, 20, 30);
        return layer;
    }
}
