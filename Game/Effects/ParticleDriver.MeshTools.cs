using System;
using System.Collections.Generic;
using VortaEngine;

// The driver's tools on its mesh target, called by tools rather than by the game: statistics of
// the mesh, subdivision of its large triangles so that more particles find a vertex, and the
// restore of the mesh the last subdivision replaced.
public partial class ParticleDriver
{
    // The target's filter for a tool, or null with the tool's warning.
    MeshFilter ToolFilter()
    {
        if (MeshTargetObject == null)
        {
            Debug.LogWarningMessage(string.Format(GameDesignData.ParticleDriver.noMeshTargetMessage, OwnName));
            return null;
        }
        return TargetFilter();
    }

    public void LogMeshTargetInfo()
    {
        MeshFilter filter = ToolFilter();
        if (filter == null)
            return;
        Mesh mesh = filter.sharedMesh;
        Vector3[] vertices = mesh.vertices;
        int[] triangles = mesh.triangles;
        Debug.LogMessage(GameDesignData.ParticleDriver.meshVertexCountText + vertices.Length);
        Debug.LogMessage(GameDesignData.ParticleDriver.meshIndexCountText + triangles.Length);
        List<float> volumes = new List<float>();
        for (int t = 0; t + 2 < triangles.Length; t += 3)
        {
            float volume = TetraVolume(vertices[triangles[t]], vertices[triangles[t + 1]], vertices[triangles[t + 2]]);
            if (volume != 0)
                volumes.Add(volume);
        }
        volumes.Sort();
        // The range line starts at the second smallest volume; a mesh with fewer has no range.
        string[] range = GameDesignData.ParticleDriver.meshVolumeRangeText;
        if (volumes.Count >= 2)
            Debug.LogMessage(range[0] + volumes[1] + range[1] + volumes[volumes.Count - 1]);
        string[] again = GameDesignData.ParticleDriver.meshVertexCountAgainText;
        Debug.LogMessage(again[0] + vertices.Length + again[1]);
    }

    // The working lists of a subdivision: the per-vertex lists U and N take part only when they
    // hold a value per vertex.
    class Subdivision
    {
        public List<Vector3> V;
        public List<int> T;
        public List<Vector2> U;
        public List<Vector3> N;
        public bool WithU, WithN;

        // A new vertex blending the given ones equally.
        public int Add(params int[] from)
        {
            Vector3 position = Vector3.zero, normal = Vector3.zero;
            Vector2 uv = Vector2.zero;
            foreach (int i in from)
            {
                position += V[i];
                if (WithN)
                    normal += N[i];
                if (WithU)
                    uv += U[i];
            }
            V.Add(position / from.Length);
            if (WithN)
                N.Add((normal / from.Length).normalized);
            if (WithU)
                U.Add(uv / from.Length);
            return V.Count - 1;
        }
    }

    public void SubdivideMeshTarget()
    {
        MeshFilter filter = ToolFilter();
        if (filter == null)
            return;
        SavedMesh = filter.sharedMesh;
        Subdivision s = new Subdivision
        {
            V = new List<Vector3>(SavedMesh.vertices),
            T = new List<int>(SavedMesh.triangles),
            U = new List<Vector2>(SavedMesh.uv),
            N = new List<Vector3>(SavedMesh.normals),
        };
        s.WithU = s.U.Count == s.V.Count;
        s.WithN = s.N.Count == s.V.Count;
        int vertexCount = s.V.Count, indexCount = s.T.Count;
        if (SubdivideMode == SubdivisionKind.Centroid)
            SplitLarge(s, kCentroidVertexLimit, SplitAtCentroid);
        else
            SplitLarge(s, kMidpointVertexLimit, SplitAtMidpoints);
        Mesh mesh = new Mesh();
        mesh.vertices = s.V.ToArray();
        mesh.triangles = s.T.ToArray();
        if (s.WithU)
            mesh.uv = s.U.ToArray();
        if (s.WithN)
            mesh.normals = s.N.ToArray();
        mesh.RecalculateBounds();
        filter.mesh = mesh;
        Debug.LogMessage(GameDesignData.ParticleDriver.subdivisionAddedVerticesText + (s.V.Count - vertexCount));
        Debug.LogMessage(GameDesignData.ParticleDriver.subdivisionAddedIndicesText + (s.T.Count - indexCount));
        Debug.LogMessage(GameDesignData.ParticleDriver.subdivisionTotalVerticesText + s.V.Count);
    }

    // Splits each triangle larger than the threshold until the vertex limit; the triangle a
    // split leaves in the slot is split again while it is still large.
    void SplitLarge(Subdivision s, int vertexLimit, Action<Subdivision, int> split)
    {
        for (int t = 0; t + 2 < s.T.Count; t += 3)
        {
            if (SlotVolume(s, t) <= SubdivideThreshold)
                continue;
            if (s.V.Count > vertexLimit)
            {
                Debug.LogMessage(string.Format(GameDesignData.ParticleDriver.subdivisionLimitMessage, OwnName, vertexLimit));
                return;
            }
            split(s, t);
            if (SlotVolume(s, t) > SubdivideThreshold)
                t -= 3;
        }
    }

    static float SlotVolume(Subdivision s, int t)
    {
        return TetraVolume(s.V[s.T[t]], s.V[s.T[t + 1]], s.V[s.T[t + 2]]);
    }

    // (a, b, c) becomes (a, b, m), (m, b, c) and (a, m, c) around its centroid m.
    static void SplitAtCentroid(Subdivision s, int t)
    {
        int a = s.T[t], b = s.T[t + 1], c = s.T[t + 2];
        int m = s.Add(a, b, c);
        s.T[t + 2] = m;
        s.T.AddRange(new[] { m, b, c, a, m, c });
    }

    // (a, b, c) becomes four around the midpoints i0 (ab), i1 (bc), i2 (ca), (a, i0, i2) in its slot.
    static void SplitAtMidpoints(Subdivision s, int t)
    {
        int a = s.T[t], b = s.T[t + 1], c = s.T[t + 2];
        int i0 = s.Add(a, b), i1 = s.Add(b, c), i2 = s.Add(c, a);
        s.T[t + 1] = i0;
        s.T[t + 2] = i2;
        s.T.AddRange(new[] { i0, i1, i2, i0, b, i1, i2, i1, c });
    }

    public void RestoreMeshTarget()
    {
        if (SavedMesh == null)
        {
            Debug.LogWarningMessage(string.Format(GameDesignData.ParticleDriver.noSavedMeshMessage, OwnName));
            return;
        }
        MeshFilter filter = ToolFilter();
        if (filter != null)
            filter.sharedMesh = SavedMesh;
    }
}
