using System.Collections.Generic;

namespace VortaEngine
{
    // The grouping behind StaticBatchingUtility: objects sorted by material and lightmap, cut into
    // groups that fit 16-bit indices, each group of two or more merged into one mesh.
    internal class StaticBatchCombiner
    {
        // Below the 65535 a 16-bit index reaches, so a group never needs splitting again.
        private const int kMaxVerticesInBatch = 64000;
        private const string kCombinedMeshPrefix = "Combined Mesh (root: ";
        private const string kNoRootName = "scene";

        internal static void CollectUnderRoot(GameObject root)
        {
            Object[] all = Object.FindObjectsOfType(typeof(GameObject));
            List<GameObject> kept = new List<GameObject>();
            foreach (Object found in all)
            {
                GameObject go = found as GameObject;
                if (go == null)
                    continue;
                if (root != null && !go.transform.IsChildOf(root.transform))
                    continue;
                kept.Add(go);
            }
            CombineObjects(kept.ToArray(), root);
        }

        internal static void CombineObjects(GameObject[] gos, GameObject staticBatchRoot)
        {
            Matrix4x4 rootMatrix = Matrix4x4.identity;
            Transform rootTransform = null;
            if (staticBatchRoot)
            {
                rootMatrix = staticBatchRoot.transform.worldToLocalMatrix;
                rootTransform = staticBatchRoot.transform;
            }

            List<MeshSubsetCombineUtility.MeshInstance> meshes = new List<MeshSubsetCombineUtility.MeshInstance>();
            List<MeshSubsetCombineUtility.SubMeshInstance> subMeshes = new List<MeshSubsetCombineUtility.SubMeshInstance>();
            List<GameObject> subMeshObjects = new List<GameObject>();
            int vertexCount = 0;
            int batchIndex = 0;

            System.Array.Sort(gos, new SortGO());

            foreach (GameObject go in gos)
            {
                MeshFilter filter = go.GetComponent(typeof(MeshFilter)) as MeshFilter;
                if (filter == null)
                    continue;
                Mesh mesh = filter.sharedMesh;
                if (mesh == null || !mesh.canAccess)
                    continue;
                Renderer renderer = filter.renderer as Renderer;
                if (renderer == null || !renderer.enabled || renderer.staticBatchIndex != 0)
                    continue;

                int meshVertexCount = mesh.vertexCount;
                if (vertexCount + meshVertexCount > kMaxVerticesInBatch)
                {
                    MakeBatch(meshes, subMeshes, subMeshObjects, rootTransform, batchIndex++);
                    meshes.Clear();
                    subMeshes.Clear();
                    subMeshObjects.Clear();
                    vertexCount = 0;
                }

                MeshSubsetCombineUtility.MeshInstance instance = new MeshSubsetCombineUtility.MeshInstance();
                instance.meshInstanceID = mesh.instanceIdentifier;
                instance.transform = rootMatrix * filter.transform.localToWorldMatrix;
                instance.lightmapTilingOffset = renderer.lightmapTilingOffset;
                meshes.Add(instance);

                Material[] materials = renderer.sharedMaterials;
                int subMeshCount = mesh.subMeshCount;
                if (materials.Length > subMeshCount)
                {
                    Debug.LogWarningMessage("Mesh has more materials (" + materials.Length + ") than subsets (" + subMeshCount +
                                            "): the extra materials are removed from " + go.name + ".");
                    Material[] trimmed = new Material[subMeshCount];
                    for (int i = 0; i < subMeshCount; ++i)
                        trimmed[i] = materials[i];
                    renderer.sharedMaterials = trimmed;
                    materials = trimmed;
                }

                int taken = System.Math.Min(materials.Length, subMeshCount);
                for (int j = 0; j < taken; ++j)
                {
                    MeshSubsetCombineUtility.SubMeshInstance subMesh = new MeshSubsetCombineUtility.SubMeshInstance();
                    subMesh.meshInstanceID = instance.meshInstanceID;
                    subMesh.vertexOffset = vertexCount;
                    subMesh.gameObjectInstanceID = go.instanceIdentifier;
                    subMesh.subMeshIndex = j;
                    subMesh.transform = instance.transform;
                    subMeshes.Add(subMesh);
                    subMeshObjects.Add(go);
                }
                vertexCount += meshVertexCount;
            }
            MakeBatch(meshes, subMeshes, subMeshObjects, rootTransform, batchIndex);
        }

        private static void MakeBatch(List<MeshSubsetCombineUtility.MeshInstance> meshes,
                                      List<MeshSubsetCombineUtility.SubMeshInstance> subMeshes, List<GameObject> subMeshObjects,
                                      Transform staticBatchRootTransform, int batchIndex)
        {
            // One mesh alone gains nothing from merging.
            if (meshes.Count < 2)
                return;

            MeshSubsetCombineUtility.MeshInstance[] meshArray = meshes.ToArray();
            MeshSubsetCombineUtility.SubMeshInstance[] subMeshArray = subMeshes.ToArray();

            string name = kCombinedMeshPrefix + (staticBatchRootTransform != null ? staticBatchRootTransform.name : kNoRootName) + ")";
            if (batchIndex > 0)
                name += " " + (batchIndex + 1);

            Mesh combined = StaticBatchingUtility.InternalCombineVertices(meshArray, name);
            StaticBatchingUtility.InternalCombineIndices(subMeshArray, combined);

            for (int k = 0; k < subMeshArray.Length; ++k)
            {
                GameObject go = subMeshObjects[k];
                MeshFilter filter = (MeshFilter)go.GetComponent(typeof(MeshFilter));
                filter.sharedMesh = combined;
                Renderer renderer = (Renderer)go.renderer;
                renderer.SetSubsetIndex(subMeshArray[k].subMeshIndex, k);
                renderer.staticBatchRootTransform = staticBatchRootTransform;
                // Out of the scene and back in, so the renderer is listed again with its new mesh.
                renderer.enabled = false;
                renderer.enabled = true;
            }
        }

        // Same first material next to each other, then same lightmap.
        private static int CompareForBatching(GameObject a, GameObject b)
        {
            if (ReferenceEquals(a, b))
                return 0;
            Renderer first = RendererOf(a), second = RendererOf(b);
            int result = MaterialKey(first).CompareTo(MaterialKey(second));
            if (result == 0)
                result = LightmapKey(first).CompareTo(LightmapKey(second));
            return result;
        }

        private static Renderer RendererOf(GameObject go)
        {
            if (go == null)
                return null;
            MeshFilter filter = go.GetComponent(typeof(MeshFilter)) as MeshFilter;
            if (filter == null)
                return null;
            return filter.renderer as Renderer;
        }

        private static int MaterialKey(Renderer renderer)
        {
            if (renderer == null)
                return 0;
            Material material = renderer.sharedMaterial;
            return material != null ? material.instanceIdentifier : 0;
        }

        private static int LightmapKey(Renderer renderer)
        {
            return renderer != null ? renderer.lightmapIndex : -1;
        }

        private sealed class SortGO : IComparer<GameObject>
        {
            public int Compare(GameObject a, GameObject b)
            {
                return CompareForBatching(a, b);
            }
        }
    }
}
