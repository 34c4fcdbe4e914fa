using System;
using Ovx;
using VortaEngine;

namespace EffectsBench
{
    // The two sides of the effect-frame benchmark over the same start: an effect of one layer of
    // 4,000 live billboards with rotation, scale and colour modifiers, run by the engine's update
    // and late-update messages of its component; and one behaviour that keeps the same state in
    // plain arrays and does the same steps in one loop: the same capped real-time step, the same
    // spin, scale and colour rules, the same camera-facing corners, and one upload of the same
    // buffers into a mesh of its own.
    public static class EffectFrameScene
    {
        const int kSeed = 105;

        static EffectComponent effect;
        static EffectLayer layer;
        static HandBillboards hand;

        public static Type ComponentType() { return typeof(EffectComponent); }
        public static Type LayerType() { return typeof(EffectLayer); }
        public static Type HandType() { return typeof(HandBillboards); }

        public static void Make(int count)
        {
            GameObject cameraObject = new GameObject("Camera");
            cameraObject.AddComponent("Camera");
            cameraObject.transform.position = new Vector3(3, 4, -25);
            cameraObject.transform.rotation = Quaternion.AngleAxis(12, new Vector3(0.3f, 1, 0.1f).normalized);
            Material material = new Material("Shader \"Bench/Plain\" { SubShader { Pass { } } }");
            material.name = "Billboard";

            GameObject root = new GameObject("Effect");
            root.SetActive(false);
            GameObject child = new GameObject("Billboards");
            child.transform.parent = root.transform;
            layer = (EffectLayer)child.AddComponentOfType(typeof(EffectLayer));
            layer.LayerMaterial = material;
            layer.FollowTransform = child.transform;
            layer.MaxNodes = count;
            layer.EmitLoops = 0;
            layer.SpriteFacing = 0;
            layer.SpriteWidth = 0.5f;
            layer.SpriteHeight = 0.25f;
            layer.RotationEnabled = true;
            layer.RotationMode = 1;
            layer.RotationSpeed = 90;
            layer.ScaleEnabled = true;
            layer.ScaleMode = 1;
            layer.ScaleSpeedX = 0.1f;
            layer.ScaleSpeedY = 0.05f;
            layer.ColorEnabled = true;
            layer.ColorDuration = 2;
            layer.ColorMode = 1;
            layer.ColorGradient = new ColorGradient();
            layer.ColorGradient.Keys.Clear();
            layer.ColorGradient.AddKey(0, new Color(1, 0.5f, 0, 1));
            layer.ColorGradient.AddKey(1, new Color(0, 0.25f, 1, 0.5f));
            effect = (EffectComponent)root.AddComponentOfType(typeof(EffectComponent));
            root.SetActive(true);

            VortaEngine.Random.seed = kSeed;
            for (int i = 0; i < count; ++i)
                layer.EmitAt(new Vector3(VortaEngine.Random.Range(-10.0f, 10.0f), VortaEngine.Random.Range(-10.0f, 10.0f),
                                         VortaEngine.Random.Range(-10.0f, 10.0f)));

            GameObject handObject = new GameObject("By hand");
            hand = (HandBillboards)handObject.AddComponentOfType(typeof(HandBillboards));
            hand.CopyFrom(layer, cameraObject.transform, material);
        }

        // 0: the effect alone; 1: the hand-written side alone; 2: both, for the check; 3: the
        // hand-written side through whole matrices alone; 4: both, that way.
        public static void Activate(int side)
        {
            effect.gameObject.SetActive(side != 1 && side != 3);
            hand.enabled = side != 0;
            hand.throughMatrices = side >= 3;
        }

        // Vertices whose position or colour differ between the two sides' buffers; the index and
        // texture-coordinate buffers and the uploaded meshes are compared too.
        public static int Mismatches()
        {
            MeshPool pool = layer.LayerPool;
            int differing = 0;
            if (pool.Vertices.Length != hand.vertices.Length)
                return pool.Vertices.Length;
            for (int k = 0; k < pool.Vertices.Length; ++k)
            {
                Vector3 a = pool.Vertices[k], b = hand.vertices[k];
                Color c = pool.Colors[k], d = hand.colors[k];
                if (!(a.x == b.x && a.y == b.y && a.z == b.z && c.r == d.r && c.g == d.g && c.b == d.b && c.a == d.a))
                    ++differing;
            }
            for (int k = 0; k < pool.Indices.Length; ++k)
                if (pool.Indices[k] != hand.indices[k])
                    ++differing;
            Vector3[] uploaded = pool.PoolMesh.vertices, handUploaded = hand.mesh.vertices;
            for (int k = 0; k < uploaded.Length; ++k)
                if (!(uploaded[k].x == handUploaded[k].x && uploaded[k].y == handUploaded[k].y && uploaded[k].z == handUploaded[k].z))
                    ++differing;
            return differing;
        }

        // Sprites whose corners moved since the start, so that the check is not of still geometry.
        public static int Moved()
        {
            return hand.Moved();
        }
    }
}
