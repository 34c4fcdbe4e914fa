using System;
using System.Collections.Generic;
using System.Linq;
using VortaEngine;
using VortaEngineTests;
using qirnRuntime.TileMap;

public static class TestTileMapRebuild
{
    static readonly int[] kOneLayer = { 11 };

    // What a block's build left: its mesh and vertices, its collider components and collider mesh.
    sealed class BlockState
    {
        public int mesh, meshCollider, colliderMesh;
        public string vertices;
        public int[] edgeColliders;

        public BlockState(TileBlock block)
        {
            mesh = block.mesh.instanceIdentifier;
            vertices = string.Join(" ", block.mesh.vertices.Select(v => v.ToString()).ToArray());
            meshCollider = block.meshCollider != null ? block.meshCollider.instanceIdentifier : 0;
            colliderMesh = block.colliderMesh != null ? block.colliderMesh.instanceIdentifier : 0;
            edgeColliders = block.edgeColliders.Select(c => c.instanceIdentifier).ToArray();
        }
    }

    static BlockState[] States(TileMapRig rig)
    {
        return rig.map.layers[0].blockGrid.blocks.Select(b => new BlockState(b)).ToArray();
    }

    // Fills one cell of each of the 2 x 2 blocks, builds, then records the meshes the next
    // change-and-build writes.
    static void WithFourBlocks(qirnSpritePhysics physics, Action<TileMapRig, BlockState[], Func<Action, List<int>>> test)
    {
        TileMapRig.With(physics, 64, 64, 32, kOneLayer, rig =>
        {
            rig.map.Build();
            foreach (int[] cell in new[] { new[] { 1, 1 }, new[] { 40, 2 }, new[] { 3, 50 }, new[] { 60, 60 } })
            {
                rig.map.SetTileAt(cell[0], cell[1], 0, 0);
                rig.map.SetTileAt(cell[0] + 1, cell[1], 0, 0);
            }
            rig.map.Build();
            Func<Action, List<int>> recorded = step =>
            {
                TileMeshWrites.recorded = new List<int>();
                try
                {
                    step();
                    return TileMeshWrites.recorded;
                }
                finally
                {
                    TileMeshWrites.recorded = null;
                }
            };
            test(rig, States(rig), recorded);
        });
    }

    static void Untouched(BlockState before, BlockState after, string what)
    {
        Assert.AreEqual(before.mesh, after.mesh, what + ": mesh");
        Assert.AreEqual(before.vertices, after.vertices, what + ": vertices");
        Assert.AreEqual(before.meshCollider, after.meshCollider, what + ": mesh collider");
        Assert.AreEqual(before.colliderMesh, after.colliderMesh, what + ": collider mesh");
        Assert.IsTrue(before.edgeColliders.SequenceEqual(after.edgeColliders), what + ": edge colliders");
    }

    public static void OnlyTheBlocksATileOrColourTouchedAreRebuilt()
    {
        foreach (qirnSpritePhysics physics in new[] { qirnSpritePhysics.Physics3D, qirnSpritePhysics.Physics2D })
        {
            WithFourBlocks(physics, (rig, before, recorded) =>
            {
                TileBlock[] blocks = rig.map.layers[0].blockGrid.blocks;
                // Block (1, 0): a third tile beside the two.
                List<int> written = recorded(() =>
                {
                    rig.map.SetTileAt(42, 2, 0, 0);
                    rig.map.Build();
                });
                BlockState[] after = States(rig);
                for (int i = 0; i < 4; ++i)
                    if (i != 1)
                        Untouched(before[i], after[i], physics + ": block " + i);
                var expected = new List<int> { before[1].mesh, before[1].mesh };
                if (physics == qirnSpritePhysics.Physics3D)
                {
                    expected.Add(after[1].colliderMesh);
                    Assert.AreEqual(before[1].meshCollider, after[1].meshCollider, "the touched block keeps its collider component");
                    Assert.IsTrue(before[1].colliderMesh != after[1].colliderMesh, "with a new collider mesh");
                    Assert.IsTrue(blocks[1].colliderMesh.vertexCount == 16 && blocks[1].colliderMesh.triangles.Length == 16 * 3,
                                  "welded over three boxes in a row: four columns of corners, the eight outer walls");
                }
                else
                {
                    Assert.IsTrue(before[1].edgeColliders.SequenceEqual(after[1].edgeColliders), "the touched block keeps its edge collider");
                    Assert.AreEqual(5, blocks[1].edgeColliders[0].points.Length, "with the outline of three boxes in a row");
                }
                Assert.AreEqual(string.Join(",", expected.Select(i => i.ToString()).ToArray()),
                                string.Join(",", written.Select(i => i.ToString()).ToArray()), physics + ": meshes written");
                Assert.AreEqual(12, blocks[1].mesh.vertexCount, physics + ": the third tile is drawn");

                // A corner on the border of blocks (0, 0) and (1, 0): both meshes, no collider.
                before = States(rig);
                written = recorded(() =>
                {
                    rig.map.tintGrid.SetColorAt(32, 10, Color.red);
                    rig.map.Build();
                });
                after = States(rig);
                Assert.AreEqual(string.Join(",", new[] { before[0].mesh, before[0].mesh, before[1].mesh, before[1].mesh }.Select(i => i.ToString()).ToArray()),
                                string.Join(",", written.Select(i => i.ToString()).ToArray()), physics + ": a border colour rewrites both meshes");
                for (int i = 0; i < 4; ++i)
                {
                    Assert.AreEqual(before[i].colliderMesh, after[i].colliderMesh, physics + ": colours leave collider meshes of block " + i);
                    Assert.IsTrue(before[i].edgeColliders.SequenceEqual(after[i].edgeColliders), physics + ": and edge colliders of block " + i);
                    if (i > 1)
                        Untouched(before[i], after[i], physics + ": block " + i + " after the colour");
                }

                // A new atlas build stamp rebuilds every block.
                rig.atlas.buildStamp += 1;
                written = recorded(() => rig.map.Build());
                foreach (BlockState state in before)
                    Assert.IsTrue(written.Contains(state.mesh), physics + ": a new stamp rewrites mesh " + state.mesh);
                Assert.AreEqual(rig.atlas.buildStamp, rig.map.builtAtlasKey, physics + ": and is remembered");
                written = recorded(() => rig.map.Build());
                Assert.AreEqual(0, written.Count, physics + ": a build with nothing changed writes nothing");
            });
        }
    }

    public static void LayersAndBlocksGetTheirDepths()
    {
        TileMapRig.With(qirnSpritePhysics.Physics3D, 64, 64, 32, new[] { 1, 2, 3 }, rig =>
        {
            float[] zs = { 0.1f, 0.2f, 0.3f };
            for (int i = 0; i < 3; ++i)
                rig.asset.layerSettings[i].z = zs[i];
            rig.map.Build();
            float[][] expected = { new[] { 0f, -0.2f, -0.5f }, new[] { -0.1f, -0.2f, -0.3f } };
            foreach (bool fixedZ in new[] { false, true })
            {
                rig.asset.fixedLayerZ = fixedZ;
                rig.map.Build();
                for (int i = 0; i < 3; ++i)
                    SpriteTestKit.AreNear(expected[fixedZ ? 1 : 0][i], rig.map.layers[i].gameObject.transform.localPosition.z, 1e-6f,
                                          "fixedLayerZ " + fixedZ + ": layer " + i);
            }
            rig.asset.drawOrder = qirnTileDrawOrder.FromTopLeft;
            foreach (int[] cell in new[] { new[] { 0, 0 }, new[] { 40, 0 }, new[] { 0, 40 }, new[] { 40, 40 } })
                rig.map.SetTileAt(cell[0], cell[1], 0, 0);
            rig.map.Build();
            Layer layer = rig.map.layers[0];
            int[][] visits = { new[] { 0, 1 }, new[] { 1, 1 }, new[] { 0, 0 }, new[] { 1, 0 } };
            for (int k = 0; k < 4; ++k)
            {
                Transform block = layer.GetBlock(visits[k][0], visits[k][1]).gameObject.transform;
                Assert.AreEqual(-0.000001f * k, block.localPosition.z, "block (" + visits[k][0] + ", " + visits[k][1] + ") visited " + k);
                Assert.AreEqual(32f * visits[k][0], block.localPosition.x, "placed at its first tile");
                Assert.IsTrue(block.parent == layer.gameObject.transform, "under its layer object");
            }
            Assert.AreEqual("Layer1", layer.gameObject.name, "the layer object is named after its settings");
        });
    }

    public static void EmptiedBlocksLoseTheirObjectsOutsideEditingAndTheirCollidersWhileEditing()
    {
        TileMapRig.With(qirnSpritePhysics.Physics3D, 64, 64, 32, new[] { 1, 2 }, rig =>
        {
            rig.map.Build();
            rig.map.SetTileAt(1, 1, 0, 0);
            rig.map.SetTileAt(1, 1, 1, 0);
            rig.map.Build();
            GameObject kept = rig.map.layers[1].GetBlock(0, 0).gameObject;
            rig.map.editing = true;
            rig.map.ClearTileAt(1, 1, 1);
            rig.map.layers[1].Compact();
            rig.map.Build();
            Assert.IsTrue(kept != null && rig.map.layers[1].GetBlock(0, 0).gameObject == kept, "editing keeps an emptied block's object");
            Assert.IsNull(rig.map.layers[1].GetBlock(0, 0).meshCollider, "without its collider");
            Assert.IsNull(kept.GetComponent(typeof(MeshCollider)), "the component destroyed");
            rig.map.editing = false;
            rig.map.Build(qirnTileMapBuildFlags.RebuildAll);
            Assert.IsTrue(kept == null, "outside editing the object goes");
            Assert.IsNotNull(rig.map.layers[0].GetBlock(0, 0).gameObject, "the other layer keeps its block");

            GameObject layerObject = rig.map.layers[1].gameObject;
            rig.asset.layerSettings.RemoveAt(1);
            rig.map.Build();
            Assert.AreEqual(1, rig.map.layers.Length, "a removed setting drops its layer");
            Assert.IsTrue(layerObject != null, "and leaves the layer object in the scene");
        });
    }

    static List<GameObject> Instances(TileMapRig rig)
    {
        return rig.map.PrefabRecords.Select(r => r.instance).ToList();
    }

    public static void PrefabTilesSpawnNumberedInstancesThatFullRebuildsReuse()
    {
        TileMapRig.With(qirnSpritePhysics.Physics3D, 64, 64, 32, kOneLayer, rig =>
        {
            GameObject prefab = new GameObject("Crate");
            prefab.transform.position = new Vector3(0.25f, 0.5f, -1);
            try
            {
                rig.map.Build();
                rig.asset.tilePrefabs[1] = prefab;
                foreach (int x in new[] { 2, 4, 6 })
                    rig.map.SetTileAt(x, 3, 0, 1);
                rig.map.Build();
                List<GameObject> first = Instances(rig);
                Assert.AreEqual("Crate 1|Crate 2|Crate 3", string.Join("|", first.Select(g => g.name).ToArray()), "numbered from 1");
                Transform blockObject = rig.map.layers[0].GetBlock(0, 0).gameObject.transform;
                Assert.IsTrue(first.All(g => g.transform.parent == blockObject), "under their block");
                SpriteTestKit.AreNear(new Vector3(4, 3, 0), first[1].transform.localPosition, 1e-6f, "at their tile");
                int x0, y0, layer;
                GameObject instance;
                rig.map.GetPrefabRecord(2, out x0, out y0, out layer, out instance);
                Assert.IsTrue(x0 == 6 && y0 == 3 && layer == 0 && instance == first[2], "records carry tile and layer");

                int[] ids = first.Select(g => g.instanceIdentifier).ToArray();
                rig.map.Build(qirnTileMapBuildFlags.RebuildAll);
                List<GameObject> again = Instances(rig);
                Assert.IsTrue(again.Select(g => g.instanceIdentifier).SequenceEqual(ids), "a full rebuild brings the same instances back");
                Assert.AreEqual("Crate 1|Crate 2|Crate 3", string.Join("|", again.Select(g => g.name).ToArray()), "with their names");
                Assert.IsTrue(again.All(g => g.transform.parent == blockObject), "under their block again");
                Assert.IsTrue(rig.map.prefabHolder != null && rig.map.prefabHolder.transform.parent == rig.map.renderRoot.transform,
                              "by way of the prefab holder under the render root");

                rig.asset.EnsureTileSettings(3)[1].usePrefabOffset = true;
                rig.map.SetTileAt(40, 5, 0, 1);
                rig.map.Build();
                List<GameObject> only = Instances(rig);
                Assert.AreEqual(1, only.Count, "a build of one block records only its instances");
                SpriteTestKit.AreNear(new Vector3(8 + 0.25f, 5 + 0.5f, -1), only[0].transform.localPosition, 1e-6f,
                                      "offset by the prefab's own position");
                Assert.AreEqual(3, blockObject.childCount, "the other block keeps its instances");

                rig.map.editing = true;
                rig.map.SetTileAt(41, 5, 0, 1);
                rig.map.Build();
                Assert.AreEqual(1, rig.map.layers[0].GetBlock(1, 0).gameObject.transform.childCount, "editing spawns no new instance");
            }
            finally
            {
                SpriteTestKit.Destroy(prefab);
            }
        });
    }
}
