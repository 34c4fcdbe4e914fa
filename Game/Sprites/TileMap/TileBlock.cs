using System;
using System.Collections.Generic;
using VortaEngine;

namespace qirnRuntime.TileMap
{
    // One block of a layer: its tile values (none at all, or blockWidth * blockHeight values with
    // tile (lx, ly) at ly * blockWidth + lx) and what a build generated for it. The block owns
    // its game object, render mesh, collider components and collider mesh; its
    // DestroyGameData and DestroyColliderData destroy them.
    [Serializable]
    public class TileBlock
    {
        public int[] tiles = new int[0];
        public GameObject gameObject;
        public Mesh mesh;
        public MeshCollider meshCollider;
        public Mesh colliderMesh;
        public List<EdgeCollider2D> edgeColliders = new List<EdgeCollider2D>();
        // The tiles changed since the last build.
        public bool dirty;

        public bool Dirty
        {
            get { return dirty; }
            set { dirty = value; }
        }

        public bool IsEmpty()
        {
            return tiles == null || tiles.Length == 0;
        }

        public bool HasGameData()
        {
            return gameObject != null || mesh != null || meshCollider != null || colliderMesh != null ||
                   (edgeColliders != null && edgeColliders.Count > 0);
        }

        public void DestroyGameData(qirnTileMap map)
        {
            if (mesh != null)
                map.DestroyMesh(mesh);
            if (gameObject != null)
                VortaEngine.Object.DestroyImmediateNoFlag(gameObject);
            mesh = null;
            gameObject = null;
            DestroyColliderData(map);
        }

        public void DestroyColliderData(qirnTileMap map)
        {
            if (colliderMesh != null)
                map.DestroyMesh(colliderMesh);
            if (meshCollider != null)
            {
                Mesh shared = meshCollider.sharedMesh;
                if (shared != null && shared != colliderMesh)
                    map.DestroyMesh(shared);
                VortaEngine.Object.DestroyImmediateNoFlag(meshCollider);
            }
            colliderMesh = null;
            meshCollider = null;
            if (edgeColliders == null)
            {
                edgeColliders = new List<EdgeCollider2D>();
                return;
            }
            if (edgeColliders.Count == 0)
                return;
            foreach (EdgeCollider2D collider in edgeColliders)
                if (collider != null)
                    VortaEngine.Object.DestroyImmediateNoFlag(collider);
            edgeColliders.Clear();
        }
    }
}
