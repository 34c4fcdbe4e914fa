using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// Colliders built and sized from sprite definitions, and physics rays against them.
public static class TestSpriteColliders
{
    const string kShader = "Shader \"Game/ColliderTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";

    static qirnSpriteDef WithCollider(string name, qirnSpriteColliderType kind)
    {
        qirnSpriteDef d = SpriteTestKit.Quad(name, -1, -1, 1, 1);
        d.colliderKind = kind;
        if (kind == qirnSpriteColliderType.Box)
            d.colliderPoints = new[] { new Vector3(0, 0, 0), new Vector3(0.5f, 1, 0.1f) };
        if (kind == qirnSpriteColliderType.Mesh)
        {
            d.colliderPoints = new[] { new Vector3(-1, -1, 0), new Vector3(1, -1, 0), new Vector3(-1, 1, 0), new Vector3(1, 1, 0) };
            d.colliderTrianglesFront = new[] { 0, 2, 1, 1, 2, 3 };
            d.colliderTrianglesBack = new[] { 0, 1, 2, 1, 3, 2 };
        }
        return d;
    }

    // Sprites 0 unset, 1 box, 2 none, 3 mesh; the sprite starts on the given id.
    static void WithSprite(int startId, Action<qirnQuadSprite, qirnSpriteAtlas> test)
    {
        SpriteTestKit.RegisterScripts();
        Material material = new Material(kShader);
        qirnSpriteAtlas atlas = SpriteTestKit.AtlasOf("Colliders", material,
                                                      WithCollider("unset", qirnSpriteColliderType.Unset),
                                                      WithCollider("box", qirnSpriteColliderType.Box),
                                                      WithCollider("none", qirnSpriteColliderType.None),
                                                      WithCollider("mesh", qirnSpriteColliderType.Mesh));
        GameObject holder = new GameObject("Collider sprite");
        holder.transform.position = new Vector3(0, 0, 5);
        try
        {
            test(qirnBaseSprite.AddComponent<qirnQuadSprite>(holder, atlas, startId), atlas);
        }
        finally
        {
            SpriteTestKit.Destroy(holder, atlas.gameObject, material);
        }
    }

    static bool RayHits(Vector3 origin, Collider expected)
    {
        RaycastHit hit;
        return Physics.Raycast(origin, new Vector3(0, 0, 1), out hit, 100) && hit.collider == expected;
    }

    public static void UnsetDefinitionsLeaveTheObjectAlone()
    {
        WithSprite(0, (sprite, atlas) =>
        {
            Assert.IsNull(sprite.gameObject.GetComponentGeneric<BoxCollider>(), "no box");
            Assert.IsNull(sprite.gameObject.GetComponentGeneric<MeshCollider>(), "no mesh collider");
        });
    }

    public static void BoxesFollowTheScaleAndParkWhenNotWanted()
    {
        WithSprite(1, (sprite, atlas) =>
        {
            BoxCollider box = sprite.gameObject.GetComponentGeneric<BoxCollider>();
            Assert.IsTrue(box != null && sprite.boxCollider == box, "a box definition builds a box");
            sprite.scale = new Vector3(2, 1, 1);
            SpriteTestKit.AreNear(Vector3.zero, box.center, 1e-6f, "centre");
            SpriteTestKit.AreNear(new Vector3(2, 2, 0.2f), box.size, 1e-6f, "half size (0.5, 1, 0.1) doubled and scaled");
            Assert.IsTrue(RayHits(new Vector3(0.9f, 0.9f, 0), box), "a ray hits the box inside its size");
            Assert.IsFalse(RayHits(new Vector3(1.1f, 0, 0), box), "and misses outside");

            sprite.spriteId = 2;
            SpriteTestKit.AreNear(new Vector3(0, 0, -100000), box.center, 0, "a definition without a collider parks the box");
            SpriteTestKit.AreNear(Vector3.zero, box.size, 0, "with no size");
            Assert.IsTrue(sprite.gameObject.GetComponentGeneric<BoxCollider>() == box, "the box stays on the object");
            Assert.IsFalse(RayHits(new Vector3(0, 0, 0), box), "rays pass");
            sprite.spriteId = 1;
            SpriteTestKit.AreNear(new Vector3(2, 2, 0.2f), box.size, 1e-6f, "back on the box definition, sized again");
        });
    }

    public static void MeshCollidersTakeTheWindingOfTheScale()
    {
        WithSprite(3, (sprite, atlas) =>
        {
            MeshCollider collider = sprite.gameObject.GetComponentGeneric<MeshCollider>();
            Assert.IsTrue(collider != null && sprite.meshCollider == collider, "a mesh definition builds a mesh collider");
            Assert.IsTrue(collider.sharedMesh == sprite.ownColliderMesh, "over the sprite's own mesh");
            Assert.AreEqual("0,2,1,1,2,3", string.Join(",", Array.ConvertAll(sprite.ownColliderMesh.triangles, i => i.ToString())),
                            "front triangles");
            Assert.IsTrue(RayHits(new Vector3(0.5f, 0.5f, 0), collider), "a ray hits the mesh");
            sprite.scale = new Vector3(-3, 1, 1);
            sprite.Build();
            Assert.AreEqual("0,1,2,1,3,2", string.Join(",", Array.ConvertAll(sprite.ownColliderMesh.triangles, i => i.ToString())),
                            "a mirroring scale takes the back triangles");
            SpriteTestKit.AreNear(new Vector3(3, -1, 0), sprite.colliderMeshPoints[0], 1e-6f, "scaled points");
            Assert.IsTrue(RayHits(new Vector3(2.5f, 0.5f, 0), collider), "and the ray hits the scaled mesh");
        });
    }

    public static void AMeshDefinitionBesideABoxIsReportedWhilePlaying()
    {
        WithSprite(0, (sprite, atlas) =>
        {
            sprite.gameObject.AddComponentGeneric<BoxCollider>();
            sprite._spriteId = 3;
            List<string> errors = SpriteTestKit.Errors(() => sprite.BuildCollider());
            Assert.IsNull(sprite.gameObject.GetComponentGeneric<MeshCollider>(), "no mesh collider beside the box");
            Assert.AreEqual(Application.isPlaying ? 1 : 0, errors.Count, "reported only while playing");
            SpriteTestKit.AreNear(new Vector3(0, 0, -100000), sprite.boxCollider.center, 0, "the box is parked");
        });
    }
}
