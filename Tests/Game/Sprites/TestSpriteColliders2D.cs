using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// 2-D colliders built and sized from sprite definitions, and 2-D rays against them.
public static class TestSpriteColliders2D
{
    const string kShader = "Shader \"Game/Collider2DTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";

    static qirnColliderPath Path(params float[] xy)
    {
        qirnColliderPath path = new qirnColliderPath();
        path.points = new Vector2[xy.Length / 2];
        for (int i = 0; i < path.points.Length; ++i)
            path.points[i] = new Vector2(xy[2 * i], xy[2 * i + 1]);
        return path;
    }

    static qirnSpriteDef Definition(string name, qirnSpriteColliderType kind, int polygons)
    {
        qirnSpriteDef d = SpriteTestKit.Quad(name, -1, -1, 1, 1);
        d.physicsMode = qirnSpritePhysics.Physics2D;
        d.colliderKind = kind;
        d.colliderPoints = new[] { new Vector3(0.5f, 0, 0), new Vector3(1, 0.5f, 0) };
        d.polygonPaths = new qirnColliderPath[polygons];
        for (int i = 0; i < polygons; ++i)
            d.polygonPaths[i] = Path(4 * i, 0, 4 * i + 1, 0, 4 * i + 1, 1, 4 * i, 1);
        d.edgePaths = new[] { Path(-5, -5, 5, -5) };
        return d;
    }

    // Sprites 0 a 2-D box, 1 three polygons, 2 two polygons, 3 none, 4 a 3-D box.
    static void WithSprite(int startId, Action<qirnQuadSprite> test)
    {
        SpriteTestKit.RegisterScripts();
        Material material = new Material(kShader);
        qirnSpriteAtlas atlas = SpriteTestKit.AtlasOf("Colliders 2D", material,
                                                      Definition("box", qirnSpriteColliderType.Box, 0),
                                                      Definition("three", qirnSpriteColliderType.Mesh, 3),
                                                      Definition("two", qirnSpriteColliderType.Mesh, 2),
                                                      Definition("none", qirnSpriteColliderType.None, 0),
                                                      Definition("box3D", qirnSpriteColliderType.Box, 0));
        atlas.definitions[4].physicsMode = qirnSpritePhysics.Physics3D;
        using (new Physics2DScene())
        {
            GameObject holder = new GameObject("2-D collider sprite");
            try
            {
                test(qirnBaseSprite.AddComponent<qirnQuadSprite>(holder, atlas, startId));
            }
            finally
            {
                SpriteTestKit.Destroy(holder, atlas.gameObject, material);
            }
        }
    }

    static Collider2D HitAt(float x, float y)
    {
        return Physics2D.Linecast(new Vector2(x, y - 20), new Vector2(x, y)).collider;
    }

    public static void BoxesFollowTheScaleAndOutlinesTakeTheirOwnColliders()
    {
        WithSprite(0, sprite =>
        {
            BoxCollider2D box = sprite.gameObject.GetComponentGeneric<BoxCollider2D>();
            Assert.IsTrue(box != null && sprite.boxCollider2D == box, "a 2-D box definition builds a 2-D box");
            sprite.scale = new Vector3(-2, 1, 1);
            SpriteTestKit.AreNear(new Vector2(-1, 0), box.center, 1e-6f, "the centre follows the mirrored scale");
            SpriteTestKit.AreNear(new Vector2(4, 1), box.size, 1e-6f, "the size stays positive");
            Assert.IsTrue(HitAt(-1, 0) == box, "a 2-D ray reaches the box");

            sprite.scale = Vector3.one;
            sprite.spriteId = 1;
            Assert.IsFalse(box.enabled, "outlines disable the box");
            Assert.AreEqual(3, sprite.polygonColliders2D.Count, "one polygon collider an outline");
            Assert.AreEqual(1, sprite.edgeColliders2D.Count, "and an edge collider");
            Assert.IsTrue(HitAt(8.5f, 0.5f) == sprite.polygonColliders2D[2], "a ray reaches the third polygon");

            sprite.spriteId = 2;
            PolygonCollider2D third = sprite.polygonColliders2D[2];
            Assert.IsTrue(third != null && !third.enabled, "the third polygon stays on the object, disabled");
            Assert.IsTrue(sprite.polygonColliders2D[0].enabled && sprite.polygonColliders2D[1].enabled, "two enabled");
            Assert.IsTrue(HitAt(8.5f, 0.5f) == null, "rays pass where the third was");

            sprite.scale = new Vector3(2, 3, 1);
            Vector2[] points = sprite.polygonColliders2D[1].points;
            SpriteTestKit.AreNear(new Vector2(10, 3), points[2], 1e-5f, "another scale scales the outline");

            sprite.spriteId = 3;
            foreach (PolygonCollider2D polygon in sprite.polygonColliders2D)
                Assert.IsFalse(polygon.enabled, "none disables every polygon");
            Assert.IsFalse(sprite.edgeColliders2D[0].enabled, "and the edge");
            Assert.IsFalse(box.enabled, "and the box");
        });
    }

    public static void DestroyedOutlineCollidersAreReplacedAndBoxesSwapEngines()
    {
        WithSprite(1, sprite =>
        {
            PolygonCollider2D first = sprite.polygonColliders2D[0];
            VortaEngine.Object.DestroyImmediate(first, false);
            sprite.scale = new Vector3(1, 2, 1);
            Assert.IsTrue(sprite.polygonColliders2D[0] != null && sprite.polygonColliders2D[0].enabled,
                          "a destroyed polygon collider is replaced");
        });
        WithSprite(4, sprite =>
        {
            Assert.IsNotNull(sprite.gameObject.GetComponentGeneric<BoxCollider>(), "a 3-D box definition: a 3-D box");
            sprite._spriteId = 0;
            sprite.SetupColliderComponents();
            Assert.IsNull(sprite.gameObject.GetComponentGeneric<BoxCollider>(), "a 2-D definition removes the 3-D box");
            Assert.IsTrue(sprite.boxCollider2D != null && sprite.boxCollider2D == sprite.gameObject.GetComponentGeneric<BoxCollider2D>(),
                          "and gets a 2-D box");
        });
    }

    public static void NineSliceSpritesSizeTheirTwoDimensionalBox()
    {
        SpriteTestKit.RegisterScripts();
        Material material = new Material(kShader);
        qirnSpriteAtlas atlas = SpriteTestKit.AtlasOf("Panels 2D", material, Definition("panel", qirnSpriteColliderType.Box, 0));
        using (new Physics2DScene())
        {
            GameObject holder = new GameObject("2-D panel");
            try
            {
                BoxCollider2D box = holder.AddComponentGeneric<BoxCollider2D>();
                box.size = new Vector2(7, 7);
                qirnNineSliceSprite panel = qirnBaseSprite.AddComponent<qirnNineSliceSprite>(holder, atlas, 0);
                panel.dimensions = new Vector2(30, 20);
                SpriteTestKit.AreNear(new Vector2(7, 7), box.size, 0, "without createBoxCollider the box is not touched");
                panel.CreateBoxCollider = true;
                SpriteTestKit.AreNear(new Vector2(30, 20), box.size, 1e-4f, "with it, the box takes the rectangle");
                SpriteTestKit.AreNear(new Vector2(15, 10), box.center, 1e-4f, "anchored at the lower left");
            }
            finally
            {
                SpriteTestKit.Destroy(holder, atlas.gameObject, material);
            }
        }
    }
}
