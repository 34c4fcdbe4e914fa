using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestMesh
    {
        private static Mesh Quad(string name)
        {
            Mesh mesh = new Mesh();
            mesh.name = name;
            mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(2, 0, 0), new Vector3(2, 1, 0), new Vector3(0, 1, 0) };
            mesh.uv = new Vector2[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(1, 1), new Vector2(0, 1) };
            mesh.colors32 = new Color32[] { new Color32(255, 0, 0, 255), new Color32(0, 255, 0, 255), new Color32(0, 0, 255, 255), new Color32(9, 9, 9, 9) };
            mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
            mesh.RecalculateBounds();
            return mesh;
        }

        private static void Destroy(params VortaEngine.Object[] objects)
        {
            foreach (VortaEngine.Object o in objects)
                VortaEngine.Object.DestroyImmediate(o, false);
        }

        public static void ANewMeshIsEmptyAndReadable()
        {
            Mesh mesh = new Mesh();
            Assert.AreEqual(0, mesh.vertices.Length, "no vertices");
            Assert.AreEqual(0, mesh.uv.Length, "no uv");
            Assert.AreEqual(0, mesh.triangles.Length, "no triangles");
            Assert.AreEqual(0, mesh.colors.Length, "no colours");
            Assert.AreEqual(0, mesh.vertexCount, "vertex count");
            Assert.AreEqual(1, mesh.subMeshCount, "one empty sub-mesh, as every new or cleared mesh has");
            Assert.IsTrue(mesh.isReadable, "readable");
            Assert.AreEqual(0, mesh.boneWeights.Length, "no skin");
            Destroy(mesh);
            Assert.Throws<NullReferenceException>(() => { int n = mesh.vertexCount; }, "a destroyed mesh");
        }

        public static void ChannelsTrianglesAndBoundsRoundTrip()
        {
            Mesh mesh = Quad("Quad");
            Assert.AreEqual(4, mesh.vertexCount, "vertex count");
            Assert.AreEqual(new Vector3(2, 1, 0), mesh.vertices[2], "positions");
            Assert.AreEqual(new Vector2(1, 1), mesh.uv[2], "uv");
            Assert.AreEqual((byte)255, mesh.colors32[2].b, "packed colours");
            Assert.AreEqual(1f, mesh.colors[1].g, "float colours from the packed ones");
            Assert.AreEqual(0, mesh.normals.Length, "no normals channel");
            Assert.AreEqual(6, mesh.triangles.Length, "triangles");
            Assert.AreEqual(3, mesh.GetTriangles(0)[5], "sub-mesh 0");
            Assert.AreEqual(new Vector3(1, 0.5f, 0), mesh.bounds.center, "bounds centre");
            Assert.AreEqual(new Vector3(1, 0.5f, 0), mesh.bounds.extents, "bounds extents");
            mesh.bounds = new Bounds(Vector3.zero, new Vector3(8, 8, 8));
            Assert.AreEqual(4f, mesh.bounds.extents.x, "bounds set");

            mesh.RecalculateNormals();
            Assert.AreEqual(1f, Mathf.Abs(mesh.normals[0].z), "the quad's normal is along z");
            mesh.Optimize();
            Assert.AreEqual(6, mesh.triangles.Length, "Optimize leaves the mesh as it was");

            mesh.secondaryUV = mesh.uv;
            Assert.AreEqual(new Vector2(1, 0), mesh.uv2[1], "the secondary set");
            int[] strip = mesh.GetTriangleStrip(0);
            Assert.AreEqual(4, strip.Length, "two triangles in one strip");
            mesh.SetTriangleStrip(strip, 0);
            Assert.AreEqual(6, mesh.GetTriangles(0).Length, "the strip back as a list");

            mesh.subMeshCount = 3;
            mesh.SetIndices(new int[] { 0, 1, 1, 2 }, MeshTopology.Lines, 1);
            Assert.AreEqual(MeshTopology.Lines, mesh.GetTopology(1), "lines");
            Assert.AreEqual(4, mesh.GetIndices(1).Length, "line indices");
            mesh.triangles = new int[] { 0, 2, 3 };
            Assert.AreEqual(1, mesh.subMeshCount, "setting triangles leaves one sub-mesh");
            Assert.AreEqual(3, mesh.triangles.Length, "the new triangles");

            mesh.ClearAll();
            Assert.AreEqual(0, mesh.vertexCount, "cleared");
            Destroy(mesh);
        }

        public static void BadInputIsRefusedWithTheMeshesMessages()
        {
            Mesh mesh = Quad("Quad");
            string[] expected = {
                "Error:Mesh.uv is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
                "Error:Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.",
                "Error:Failed setting triangles. Some indices are referencing out of bounds vertices.",
                "Error:Failed setting triangles. Some indices are referencing out of bounds vertices.",
                "Error:Failed setting triangles. Submesh index is out of bounds.",
                "Error:Failed getting topology. Submesh index is out of bounds.",
                "Error:subMeshCount can't be set to negative value",
            };
            MeshTopology topology = MeshTopology.Points;
            List<string> seen = LogCapture.During(() =>
            {
                mesh.uv = new Vector2[3];
                mesh.vertices = new Vector3[2];
                mesh.triangles = new int[] { 0, 1, 7 };
                mesh.SetTriangles(new int[] { 0, -1, 2 }, 0);
                mesh.SetTriangles(new int[] { 0, 1, 2 }, 4);
                topology = mesh.GetTopology(-1);
                mesh.subMeshCount = -1;
            });
            Assert.AreEqual(string.Join("\n", expected), string.Join("\n", seen.ToArray()), "the messages in order");
            Assert.AreEqual(MeshTopology.Triangles, topology, "0 for a bad sub-mesh");
            Assert.AreEqual(4, mesh.vertexCount, "the vertices stayed");
            Assert.AreEqual(4, mesh.uv.Length, "the uv stayed");
            Destroy(mesh);
        }

        // Counts the index buffer cannot address are refused before anything is allocated (1 << 30
        // once asked for tens of gigabytes); runs under an address-space limit too (see
        // CMakeLists.txt).
        public static void SubMeshCountsAboveTheLimitAreRefusedAndChangeNothing()
        {
            Mesh mesh = Quad("Limited");
            object[] cases =
            {
                65536, "Error:subMeshCount can't be set to more than 65535",
                1 << 30, "Error:subMeshCount can't be set to more than 65535",
                int.MaxValue, "Error:subMeshCount can't be set to more than 65535",
                int.MinValue, "Error:subMeshCount can't be set to negative value",
            };
            for (int i = 0; i < cases.Length; i += 2)
            {
                int count = (int)cases[i];
                List<string> seen = LogCapture.During(() => mesh.subMeshCount = count);
                Assert.AreEqual((string)cases[i + 1], string.Join("\n", seen.ToArray()), "count " + count);
                Assert.AreEqual(1, mesh.subMeshCount, count + ": the sub-mesh stayed");
                Assert.AreEqual(6, mesh.triangles.Length, count + ": and its triangles");
            }
            List<string> quiet = LogCapture.During(() => mesh.subMeshCount = 65535);
            Assert.AreEqual(0, quiet.Count, "65535 is allowed");
            Assert.AreEqual(65535, mesh.subMeshCount, "and taken");
            Destroy(mesh);
        }

        public static void AMeshThatIsNoLongerReadableRefusesDataAccessOnly()
        {
            Mesh mesh = Quad("Baked");
            mesh.boneWeights = new BoneWeight[4];
            mesh.bindposes = new Matrix4x4[] { Matrix4x4.identity };
            mesh.UploadMeshData(true);
            Assert.IsFalse(mesh.isReadable, "not readable after the upload");

            Vector3[] vertices = null;
            Color32[] colors = null;
            int[] triangles = null;
            List<string> seen = LogCapture.During(() =>
            {
                vertices = mesh.vertices;
                colors = mesh.colors32;
                mesh.normals = new Vector3[4];
                triangles = mesh.triangles;
                mesh.RecalculateBounds();
                mesh.SetTriangles(new int[] { 0, 1, 2 }, 0);
                mesh.GetIndices(0);
                mesh.MarkDynamic();
                mesh.UploadMeshData(false);
            });
            string[] expected = {
                "Error:Not allowed to access vertices on mesh 'Baked'",
                "Error:Not allowed to access colors on mesh 'Baked'",
                "Error:Not allowed to access normals on mesh 'Baked'",
                "Error:Not allowed to access triangles on mesh 'Baked'",
                "Error:Not allowed to call RecalculateBounds() on mesh 'Baked'",
                "Error:Not allowed to call SetTriangles() on mesh 'Baked'",
                "Error:Not allowed to call GetIndices() on mesh 'Baked'",
            };
            Assert.AreEqual(string.Join("\n", expected), string.Join("\n", seen.ToArray()), "gated members only, MarkDynamic and UploadMeshData silent");
            Assert.AreEqual(0, vertices.Length, "empty vertices");
            Assert.AreEqual(0, colors.Length, "empty colours");
            Assert.AreEqual(0, triangles.Length, "empty triangles");
            Assert.AreEqual(4, mesh.vertexCount, "vertex count still answers");
            Assert.AreEqual(1f, mesh.bounds.extents.x, "bounds still answer");
            Assert.AreEqual(4, mesh.boneWeights.Length, "bone weights still answer");
            Assert.AreEqual(1, mesh.bindposes.Length, "bind poses still answer");
            Assert.AreEqual(4, mesh.GetTriangleStrip(0).Length, "strips are not gated");
            Assert.IsFalse(ShadingProbe.IsMeshDynamic(mesh), "MarkDynamic did nothing");
            Mesh readable = Quad("Readable");
            readable.MarkDynamic();
            Assert.IsTrue(ShadingProbe.IsMeshDynamic(readable), "MarkDynamic on a readable mesh");
            Destroy(mesh, readable);
        }

        public static void TheFilterInstantiatesItsOwnMeshOnce()
        {
            Mesh shared = Quad("Shared");
            GameObject owner = new GameObject("Fish");
            MeshFilter filter = owner.AddComponent("MeshFilter") as MeshFilter;
            Assert.IsNotNull(filter, "a MeshFilter component");
            Assert.IsTrue(filter.sharedMesh == null, "no mesh yet");
            filter.sharedMesh = shared;
            Assert.IsTrue(filter.sharedMesh == shared, "the shared mesh");
            Mesh own = filter.mesh;
            Assert.AreEqual("Shared Instance", own.name, "a copy named after the shared mesh");
            Assert.IsTrue(own != shared, "not the shared mesh");
            Assert.IsTrue(filter.mesh == own, "the same instance again");
            Assert.IsTrue(filter.sharedMesh == own, "the filter now holds it");
            own.vertices = new Vector3[] { Vector3.one, Vector3.one, Vector3.one, Vector3.one };
            Assert.AreEqual(new Vector3(2, 0, 0), shared.vertices[1], "the shared mesh is unchanged");
            filter.mesh = null;
            Assert.IsTrue(filter.sharedMesh == null, "set to none");
            Mesh fresh = filter.mesh;
            Assert.AreEqual("Fish", fresh.name, "without a mesh a new one named after the owner");
            Assert.AreEqual(0, fresh.vertexCount, "empty");
            Destroy(owner, shared, own, fresh);
        }

        public static void CombinedMeshesMergeWithTheirTransforms()
        {
            Mesh a = Quad("A");
            Mesh b = Quad("B");
            CombineInstance[] parts = new CombineInstance[2];
            parts[0].mesh = a;
            parts[0].transform = Matrix4x4.identity;
            parts[1].mesh = b;
            parts[1].transform = Matrix4x4.TRS(new Vector3(10, 0, 0), Quaternion.identity, Vector3.one);
            Assert.IsTrue(parts[1].mesh == b, "the instance's mesh by ID");
            Assert.IsTrue(new CombineInstance().mesh == null, "no mesh for ID 0");
            Mesh combined = new Mesh();
            combined.CombineMeshes(parts);
            Assert.AreEqual(8, combined.vertexCount, "both meshes' vertices");
            Assert.AreEqual(1, combined.subMeshCount, "merged into one sub-mesh");
            Assert.AreEqual(new Vector3(12, 1, 0), combined.vertices[6], "the second moved by its matrix");
            Assert.AreEqual(6f, combined.bounds.center.x, "bounds recalculated");
            combined.CombineMeshes(parts, false, false);
            Assert.AreEqual(2, combined.subMeshCount, "one sub-mesh per instance");
            Assert.AreEqual(new Vector3(2, 1, 0), combined.vertices[6], "matrices not used");
            Destroy(a, b, combined);
        }

        // The records cross as they are (weights, then indices); the getters hand out copies.
        public static void BoneWeightsAndBindposesRoundTripAndWrongLengthsAreRefused()
        {
            Mesh mesh = Quad("Skinned");
            BoneWeight[] weights = new BoneWeight[4];
            for (int i = 0; i < 4; ++i)
            {
                weights[i].weight0 = 0.6f;
                weights[i].weight1 = 0.2f;
                weights[i].weight2 = 0.15f + i * 0.01f;
                weights[i].weight3 = 0.05f - i * 0.01f;
                weights[i].boneIndex0 = i;
                weights[i].boneIndex1 = 7;
                weights[i].boneIndex2 = -1;
                weights[i].boneIndex3 = 100 + i;
            }
            mesh.boneWeights = weights;
            Matrix4x4[] poses = { Matrix4x4.identity, Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.identity, new Vector3(2, 3, 4)) };
            mesh.bindposes = poses;
            BoneWeight[] back = mesh.boneWeights;
            Assert.AreEqual(4, back.Length, "one record per vertex");
            for (int i = 0; i < 4; ++i)
                Assert.IsTrue(weights[i].Equals(back[i]), "record " + i);
            Matrix4x4[] posesBack = mesh.bindposes;
            Assert.AreEqual(2, posesBack.Length, "both bind poses");
            Assert.AreEqual(poses[1], posesBack[1], "the second pose");
            posesBack[1] = Matrix4x4.identity;
            back[0].boneIndex0 = 9;
            Assert.AreEqual(poses[1], mesh.bindposes[1], "a copy of the poses was handed out");
            Assert.AreEqual(0, mesh.boneWeights[0].boneIndex0, "a copy of the weights was handed out");

            List<string> seen = LogCapture.During(() => mesh.boneWeights = new BoneWeight[3]);
            Assert.AreEqual("Error:Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
                string.Join("\n", seen.ToArray()), "a wrong length");
            Assert.IsTrue(weights[3].Equals(mesh.boneWeights[3]), "the old weights stay");

            mesh.boneWeights = new BoneWeight[0];
            mesh.bindposes = new Matrix4x4[0];
            Assert.AreEqual(0, mesh.boneWeights.Length, "an empty array removes the weights");
            Assert.AreEqual(0, mesh.bindposes.Length, "and the poses");
            Destroy(mesh);
        }

        public static void BoneWeightsCompareLooselyButEqualExactly()
        {
            BoneWeight x = new BoneWeight();
            x.weight0 = 0.5f;
            x.boneIndex1 = 3;
            BoneWeight y = x;
            y.weight0 = 0.5f + 1e-7f;
            Assert.IsTrue(x == y, "== tolerates a tiny weight difference");
            Assert.IsFalse(x.Equals(y), "Equals does not");
            Assert.IsTrue(x.Equals(x), "Equals itself");
            Assert.IsFalse(x.Equals("text"), "not a BoneWeight");
            y.boneIndex1 = 4;
            Assert.IsTrue(x != y, "indices must match");
            Assert.AreEqual(3 << 2 ^ (BitConverter.ToInt32(BitConverter.GetBytes(0.5f), 0) << 5), x.GetHashCode(), "hash");
        }

        // Every array argument is checked before the mesh is looked at: null raises the frame's
        // "(null)" and the mesh keeps what it had, even when it is not readable.
        public static void NullArraysRaiseAndLeaveTheMeshAsItWas()
        {
            Mesh mesh = Quad("Guarded");
            mesh.colors32 = new Color32[4];
            object[] cases =
            {
                "vertices", (Action)(() => mesh.vertices = null), "normals", (Action)(() => mesh.normals = null),
                "tangents", (Action)(() => mesh.tangents = null), "uv", (Action)(() => mesh.uv = null),
                "uv2", (Action)(() => mesh.uv2 = null), "colors", (Action)(() => mesh.colors = null),
                "colors32", (Action)(() => mesh.colors32 = null), "triangles", (Action)(() => mesh.triangles = null),
                "boneWeights", (Action)(() => mesh.boneWeights = null), "bindposes", (Action)(() => mesh.bindposes = null),
                "SetTriangles", (Action)(() => mesh.SetTriangles(null, 0)),
                "SetIndices", (Action)(() => mesh.SetIndices(null, MeshTopology.Lines, 0)),
                "SetTriangleStrip", (Action)(() => mesh.SetTriangleStrip(null, 0)),
                "CombineMeshes", (Action)(() => mesh.CombineMeshes(null)),
                "CombineMeshes, merged", (Action)(() => mesh.CombineMeshes(null, false)),
            };
            for (int pass = 0; pass < 2; ++pass)
            {
                for (int i = 0; i < cases.Length; i += 2)
                {
                    string what = (string)cases[i] + (pass == 0 ? "" : ", unreadable");
                    NullReferenceException e = Assert.Throws<NullReferenceException>((Action)cases[i + 1], what);
                    Assert.AreEqual("(null)", e.Message, what);
                }
                mesh.UploadMeshData(true);
            }
            Assert.AreEqual(4, mesh.vertexCount, "the vertices stayed");
            Assert.AreEqual(1, mesh.subMeshCount, "the sub-mesh stayed");
            Destroy(mesh);
        }

        public static void BlendShapeNamesOutsideTheChannelsRaiseAnArgumentError()
        {
            Mesh mesh = Quad("Shapeless");
            Assert.AreEqual(0, mesh.blendShapeCount, "no blend shapes");
            Assert.AreEqual(-1, mesh.GetBlendShapeIndex("Smile"), "none of that name");
            int[] indices = { 0, -1, 5 };
            foreach (int index in indices)
            {
                ArgumentException e = Assert.Throws<ArgumentException>(() => mesh.GetBlendShapeName(index), "index " + index);
                Assert.AreEqual("Blend shape index " + index + " is out of range: the mesh has 0 blend shapes", e.Message,
                                "message for " + index);
            }
            Destroy(mesh);
        }
    }
}
