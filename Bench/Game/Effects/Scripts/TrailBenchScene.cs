using System;
using Ovx;
using VortaEngine;

namespace EffectsBench
{
    // The two sides of the trail benchmark over the same heads: trail strips of the effects
    // package in one mesh pool, each stepped by TrailStrip.Update and the pool uploaded once a
    // frame; and a hand-written ring buffer of plain arrays that writes the same vertices and
    // indices into buffers of the pool's size and uploads them the same way. Every head runs its
    // own seeded loop, fast enough to add 0 to about 4 segments a frame.
    public static class TrailBenchScene
    {
        const int kSeed = 121;
        public const float kFrameTime = 1.0f / 30.0f;
        const float kMaxFps = 60.0f;
        const float kLength = 8.0f;
        const float kWidth = 0.3f;

        static TrailStrip[] trails;
        static MeshPool pool;
        static HandTrails hand;
        static Camera viewCamera;
        static Vector3[] centres;
        static float[] radii, speeds, phases;
        static Vector3[] heads;
        static int frame;

        public static void Make(int count, int points)
        {
            GameObject cameraObject = new GameObject("Camera");
            viewCamera = (Camera)cameraObject.AddComponent("Camera");
            cameraObject.transform.position = new Vector3(3, 4, -25);
            Material material = new Material("Shader \"Bench/Plain\" { SubShader { Pass { } } }");
            material.name = "Trail";
            pool = new MeshPool(new Mesh(), material);

            var random = new System.Random(kSeed);
            centres = new Vector3[count];
            radii = new float[count];
            speeds = new float[count];
            phases = new float[count];
            heads = new Vector3[count];
            trails = new TrailStrip[count];
            for (int k = 0; k < count; ++k)
            {
                centres[k] = new Vector3((float)(random.NextDouble() * 40 - 20), (float)(random.NextDouble() * 40 - 20),
                                         (float)(random.NextDouble() * 10));
                radii[k] = (float)(3 + random.NextDouble() * 3);
                speeds[k] = (float)(0.05 + random.NextDouble() * 0.1);
                phases[k] = (float)(random.NextDouble() * 6.2831853);
            }
            frame = 0;
            MoveHeads();
            for (int k = 0; k < count; ++k)
            {
                trails[k] = pool.AddTrail(viewCamera, false, null, kWidth, points, kLength, heads[k], 0, kMaxFps);
                trails[k].SetUVRect(0, 0, 1, 1);
            }
            hand = new HandTrails(pool, trails, kMaxFps, material);
        }

        // Each head's place in the current frame: a loop about its centre, bobbing in depth.
        static void MoveHeads()
        {
            for (int k = 0; k < heads.Length; ++k)
            {
                float angle = phases[k] + speeds[k] * frame;
                heads[k] = centres[k] + new Vector3(radii[k] * Mathf.Cos(angle), radii[k] * Mathf.Sin(angle), 0.5f * Mathf.Sin(2 * angle));
            }
        }

        // 0: the trail strips and their pool; 1: the hand-written ring; 2: both, for the check.
        public static void Frame(int side)
        {
            frame += 1;
            MoveHeads();
            if (side != 1)
            {
                for (int k = 0; k < trails.Length; ++k)
                {
                    trails[k].SetHeadPosition(heads[k]);
                    trails[k].Update(kFrameTime);
                }
                pool.Upload();
            }
            if (side != 0)
                hand.Frame(heads, viewCamera.transform.position, kFrameTime);
        }

        // Buffer entries, uploaded positions and indices that differ between the two sides.
        public static int Mismatches()
        {
            if (pool.Vertices.Length != hand.vertices.Length || pool.Indices.Length != hand.indices.Length)
                return Math.Max(pool.Vertices.Length, 1);
            int differing = 0;
            for (int k = 0; k < pool.Vertices.Length; ++k)
            {
                Vector3 a = pool.Vertices[k], b = hand.vertices[k];
                Vector2 u = pool.UVs[k], w = hand.uvs[k];
                Color c = pool.Colors[k], d = hand.colors[k];
                if (!(a.x == b.x && a.y == b.y && a.z == b.z && u.x == w.x && u.y == w.y && c.r == d.r && c.g == d.g && c.b == d.b && c.a == d.a))
                    ++differing;
            }
            for (int k = 0; k < pool.Indices.Length; ++k)
                if (pool.Indices[k] != hand.indices[k])
                    ++differing;
            Vector3[] uploaded = pool.PoolMesh.vertices, handUploaded = hand.mesh.vertices;
            int[] triangles = pool.PoolMesh.triangles, handTriangles = hand.mesh.triangles;
            if (uploaded.Length != handUploaded.Length || triangles.Length != handTriangles.Length)
                return differing + 1;
            for (int k = 0; k < uploaded.Length; ++k)
                if (!(uploaded[k].x == handUploaded[k].x && uploaded[k].y == handUploaded[k].y && uploaded[k].z == handUploaded[k].z))
                    ++differing;
            for (int k = 0; k < triangles.Length; ++k)
                if (triangles[k] != handTriangles[k])
                    ++differing;
            return differing;
        }

        // Trails whose rings took new points and went full, so that the check is not of a still
        // or a half-built strip.
        public static int FullTrails()
        {
            int full = 0;
            foreach (TrailStrip trail in trails)
                if (trail.GetAddedPoints() > trail.MaxPoints && trail.PointCount == trail.MaxPoints)
                    ++full;
            return full;
        }

        // Points added by all trails so far: the segments the measured frames add.
        public static int AddedPoints()
        {
            int added = 0;
            foreach (TrailStrip trail in trails)
                added += trail.GetAddedPoints();
            return added;
        }
    }
}
