using System;
using VortaEngine;
using VortaEngineTests;

// The mask quad's mesh and collider for its anchor and size, its corner resize, and whose mesh it
// writes and destroys.
public static class TestUIMaskQuad
{
    static qirnUIMaskQuad Quad(string name, Action<qirnUIMaskQuad> configure)
    {
        Assert.IsTrue(ServicesProbe.MakeScript("qirnUIMaskQuad"), "qirnUIMaskQuad is a script");
        GameObject holder = new GameObject(name);
        holder.SetActive(false);
        holder.AddComponentOfType(typeof(MeshFilter));
        holder.AddComponent("MeshRenderer");
        qirnUIMaskQuad quad = holder.AddComponentGeneric<qirnUIMaskQuad>();
        if (configure != null)
            configure(quad);
        holder.SetActive(true);
        return quad;
    }

    static Mesh MeshOf(qirnUIMaskQuad quad)
    {
        return quad.MeshFilter.sharedMesh;
    }

    public static void AnchorAndSizePlaceTheMeshAndTheCollider()
    {
        var cases = new[] {
            new { anchor = qirnMaskAnchor.MiddleCenter, size = new Vector2(1, 1), depth = 1f,
                  lo = new Vector3(-0.5f, -0.5f, 0), hi = new Vector3(0.5f, 0.5f, 0) },
            new { anchor = qirnMaskAnchor.LowerLeft, size = new Vector2(4, 2), depth = 0.5f,
                  lo = new Vector3(0, 0, 0), hi = new Vector3(4, 2, 0) },
            new { anchor = qirnMaskAnchor.UpperRight, size = new Vector2(4, 2), depth = 2f,
                  lo = new Vector3(-4, -2, 0), hi = new Vector3(0, 0, 0) },
            new { anchor = (qirnMaskAnchor)9, size = new Vector2(3, 1), depth = 1f,
                  lo = new Vector3(0, 0, 0), hi = new Vector3(3, 1, 0) },
        };
        foreach (var c in cases)
        {
            string what = "anchor " + (int)c.anchor + ", size " + c.size + ": ";
            qirnUIMaskQuad quad = Quad("Mask", q => { q.anchor = c.anchor; q.size = c.size; q.depth = c.depth; });
            try
            {
                Mesh mesh = MeshOf(quad);
                Assert.IsTrue(mesh != null, what + "the first enable builds the mesh");
                Assert.AreEqual(4, (int)mesh.hideFlags, what + "the mesh is not saved");
                Vector3 back = new Vector3(0, 0, -c.depth);
                Vector3[] expected = {
                    c.lo + back, new Vector3(c.hi.x, c.lo.y, 0) + back, new Vector3(c.lo.x, c.hi.y, 0) + back, c.hi + back,
                };
                Vector3[] vertices = mesh.vertices;
                for (int i = 0; i < 4; ++i)
                    SpriteTestKit.AreNear(expected[i], vertices[i], 1e-6f, what + "vertex " + i);
                SpriteTestKit.AreNear((c.lo + c.hi) * 0.5f, mesh.bounds.center, 1e-6f, what + "bounds centre at z 0");
                SpriteTestKit.AreNear(c.hi - c.lo, mesh.bounds.size, 1e-6f, what + "bounds size");
                BoxCollider box = quad.BoxCollider;
                Assert.IsTrue(box != null, what + "a collider");
                SpriteTestKit.AreNear((c.lo + c.hi) * 0.5f + back, box.center, 1e-6f, what + "collider centre at the depth");
                SpriteTestKit.AreNear(new Vector3(c.size.x, c.size.y, 0.0002f), box.size, 1e-6f, what + "a thin collider");
            }
            finally
            {
                VortaEngine.Object.DestroyImmediateNoFlag(quad.gameObject);
            }
        }
    }

    public static void CornerResizesKeepTheAnchoredOrigin()
    {
        var cases = new[] {
            new { what = "anchor 0 grown right", anchor = qirnMaskAnchor.LowerLeft, dMin = new Vector3(0, 0, 0),
                  dMax = new Vector3(2, 0, 0), size = new Vector2(6, 2), position = new Vector3(0, 0, 0) },
            new { what = "anchor 4 grown on both sides", anchor = qirnMaskAnchor.MiddleCenter, dMin = new Vector3(-1, 0, 0),
                  dMax = new Vector3(1, 0, 0), size = new Vector2(6, 2), position = new Vector3(0, 0, 0) },
            new { what = "anchor 4 grown right", anchor = qirnMaskAnchor.MiddleCenter, dMin = new Vector3(0, 0, 0),
                  dMax = new Vector3(2, 0, 0), size = new Vector2(6, 2), position = new Vector3(1, 0, 0) },
            new { what = "anchor 0 moved", anchor = qirnMaskAnchor.LowerLeft, dMin = new Vector3(1, 1, 0),
                  dMax = new Vector3(1, 1, 0), size = new Vector2(4, 2), position = new Vector3(1, 1, 0) },
        };
        foreach (var c in cases)
        {
            qirnUIMaskQuad quad = Quad("Mask", q => { q.anchor = c.anchor; q.size = new Vector2(4, 2); });
            try
            {
                quad.ResizeByCorners(c.dMin, c.dMax);
                SpriteTestKit.AreNear(c.size, quad.size, 1e-6f, c.what + ": size");
                SpriteTestKit.AreNear(c.position, quad.transform.position, 1e-6f, c.what + ": origin");
                SpriteTestKit.AreNear(new Vector3(c.size.x, c.size.y, 0), MeshOf(quad).bounds.size, 1e-6f, c.what + ": mesh rebuilt");
            }
            finally
            {
                VortaEngine.Object.DestroyImmediateNoFlag(quad.gameObject);
            }
        }

        qirnUIMaskQuad flat = Quad("Flat", q => { q.anchor = qirnMaskAnchor.MiddleCenter; q.size = new Vector2(0, 2); });
        try
        {
            flat.ResizeByCorners(new Vector3(-1, 0, 0), new Vector3(1, 0, 0));
            SpriteTestKit.AreNear(new Vector2(2, 2), flat.size, 1e-6f, "a zero width grows");
            SpriteTestKit.AreNear(new Vector3(-1, 0, 0), flat.transform.position, 1e-6f,
                                  "and its side keeps its corner at the anchor instead of dividing by zero");
        }
        finally
        {
            VortaEngine.Object.DestroyImmediateNoFlag(flat.gameObject);
        }
    }

    public static void TheColliderFollowsWithCollider()
    {
        BehaviourProbe.ResetFrames();
        qirnUIMaskQuad quad = Quad("Mask", null);
        try
        {
            BoxCollider first = quad.BoxCollider;
            Assert.IsTrue(first != null, "on by default");
            quad.withCollider = false;
            quad.Rebuild();
            // Destroyed with zero delay: gone once the delayed calls have run.
            Assert.IsTrue(LevelProbe.RunFramesUntil(() => quad.GetComponent(typeof(BoxCollider)) == null, 50),
                          "off: the collider is gone");
            quad.withCollider = true;
            quad.Rebuild();
            BoxCollider second = quad.GetComponent(typeof(BoxCollider)) as BoxCollider;
            Assert.IsTrue(second != null && second == quad.BoxCollider, "on again: a new collider");
            SpriteTestKit.AreNear(new Vector3(0, 0, -1), second.center, 1e-6f, "placed like the first");
        }
        finally
        {
            VortaEngine.Object.DestroyImmediateNoFlag(quad.gameObject);
        }
    }

    // A mesh asset given to two filters in the scene is neither rewritten nor destroyed.
    public static void AQuadWritesAndDestroysOnlyItsOwnMesh()
    {
        BehaviourProbe.ResetFrames();
        Mesh asset = new Mesh();
        Vector3[] assetVertices = { new Vector3(9, 9, 9), new Vector3(8, 8, 8), new Vector3(7, 7, 7) };
        asset.vertices = assetVertices;
        qirnUIMaskQuad first = null, second = null;
        try
        {
            first = Quad("First", q => { q.MeshFilter.sharedMesh = asset; q.size = new Vector2(2, 2); });
            second = Quad("Second", q => { q.MeshFilter.sharedMesh = asset; q.size = new Vector2(3, 3); });
            Mesh firstMesh = MeshOf(first), secondMesh = MeshOf(second);
            Assert.IsTrue(firstMesh != asset && secondMesh != asset && firstMesh != secondMesh, "each quad made its own mesh");
            Assert.AreEqual(3, asset.vertices.Length, "the asset is not rewritten");
            SpriteTestKit.AreNear(assetVertices[0], asset.vertices[0], 0, "the asset keeps its vertices");
            first.ResizeByCorners(Vector3.zero, new Vector3(1, 0, 0));
            Assert.IsTrue(MeshOf(first) == firstMesh, "a later rebuild reuses the quad's own mesh");

            VortaEngine.Object.DestroyImmediateNoFlag(first.gameObject);
            first = null;
            Assert.IsTrue(LevelProbe.RunFramesUntil(() => firstMesh == null, 50), "the destroyed quad's own mesh went with it");
            Assert.IsTrue(asset != null && asset.vertices.Length == 3, "the asset is untouched");
            Assert.IsTrue(secondMesh != null && secondMesh.vertices.Length == 4, "the other quad's mesh is intact");
        }
        finally
        {
            if (first != null)
                VortaEngine.Object.DestroyImmediateNoFlag(first.gameObject);
            if (second != null)
                VortaEngine.Object.DestroyImmediateNoFlag(second.gameObject);
            VortaEngine.Object.DestroyImmediateNoFlag(asset);
        }
    }

    public static void WithoutAMeshFilterRebuildingReports()
    {
        Assert.IsTrue(ServicesProbe.MakeScript("qirnUIMaskQuad"), "qirnUIMaskQuad is a script");
        GameObject holder = new GameObject("Bare");
        try
        {
            qirnUIMaskQuad quad = null;
            var errors = UITestKit.Errors(() => quad = holder.AddComponentGeneric<qirnUIMaskQuad>());
            Assert.AreEqual(1, errors.Count, "one error from the start-up rebuild");
            Assert.IsTrue(errors[0].IndexOf("MeshFilter") >= 0, "naming what is missing: " + errors[0]);
            Assert.IsTrue(quad.GetComponent(typeof(BoxCollider)) == null, "and nothing is added");
        }
        finally
        {
            VortaEngine.Object.DestroyImmediateNoFlag(holder);
        }
    }

    // Each anchor's quad drawn on the headless device and read back: 8 pixels a unit, the quad
    // 2 by 1 units at the origin, red on black.
    public static void EachAnchorsQuadCoversExactlyItsRectangle()
    {
        Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
        Assert.IsTrue(ServicesProbe.MakeScript("qirnUIMaskQuad"), "qirnUIMaskQuad is a script");
        BehaviourProbe.ResetFrames();
        GameObject cameraObject = new GameObject("Mask camera");
        RenderTexture target = new RenderTexture(80, 80, 24);
        Texture2D picture = new Texture2D(80, 80, TextureFormat.ARGB32, false);
        Material red = new Material("Shader \"Game/MaskSolid\" { SubShader { Pass { Color (1,0,0,1) } } }");
        try
        {
            Camera camera = cameraObject.AddComponent("Camera") as Camera;
            camera.transform.position = new Vector3(0, 0, -10);
            camera.orthographic = true;
            camera.orthographicSize = 5;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Color.black;
            camera.targetTexture = target;
            for (int anchor = 0; anchor < 9; ++anchor)
            {
                qirnUIMaskQuad quad = Quad("Mask", q => { q.anchor = (qirnMaskAnchor)anchor; q.size = new Vector2(2, 1); });
                try
                {
                    ((Renderer)quad.GetComponent(typeof(Renderer))).sharedMaterial = red;
                    GraphicsProbe.RunPlayerLoop();
                    RenderTexture.active = target;
                    picture.ReadPixels(new Rect(0, 0, 80, 80), 0, 0);
                    RenderTexture.active = null;
                    Color32[] pixels = picture.GetPixels32();
                    // The rectangle in pixels: the anchor's point of it sits at the centre.
                    int x0 = 40 - (anchor % 3) * 8, y0 = 40 - (anchor / 3) * 4;
                    int wrong = 0, covered = 0;
                    for (int y = 0; y < 80; ++y)
                        for (int x = 0; x < 80; ++x)
                        {
                            bool inside = x >= x0 && x < x0 + 16 && y >= y0 && y < y0 + 8;
                            bool drawn = pixels[y * 80 + x].r > 128;
                            if (drawn)
                                ++covered;
                            if (drawn != inside)
                                ++wrong;
                        }
                    Assert.AreEqual("128 covered, 0 wrong", covered + " covered, " + wrong + " wrong", "anchor " + anchor);
                }
                finally
                {
                    VortaEngine.Object.DestroyImmediateNoFlag(quad.gameObject);
                }
            }
        }
        finally
        {
            foreach (VortaEngine.Object made in new VortaEngine.Object[] { cameraObject, picture, target, red })
                VortaEngine.Object.DestroyImmediateNoFlag(made);
            GraphicsProbe.CloseDevice();
        }
    }

    // The quad's collider stands in front of an item: a tap there presses nothing.
    public static void AnItemBehindTheQuadGetsNoPress()
    {
        foreach (bool masked in new[] { false, true })
            using (var scene = new TestUIPointerManager.Scene())
            {
                BehaviourProbe.ResetFrames();
                qirnUIItem item = scene.Add("Behind", 100, 100, 200, 200, null, "");
                if (masked)
                {
                    qirnUIMaskQuad quad = Quad("Mask", q => q.size = new Vector2(20, 20));
                    scene.objects.Add(quad.gameObject);
                    quad.transform.position = new Vector3(item.transform.position.x, item.transform.position.y, 0);
                }
                InputProbe.Install();
                try
                {
                    Assert.AreEqual("", InputProbe.PlayTouches("0 0 began 75 85\n1 0 ended 75 85\n"), "replay accepted");
                    InputProbe.SetMousePosition(0, 0);
                    InputProbe.SetKey(323, false);
                    for (int f = 0; f < 2; ++f)
                    {
                        InputProbe.Frame();
                        BehaviourProbe.RunFrames(1);
                    }
                }
                finally
                {
                    InputProbe.Uninstall();
                }
                Assert.AreEqual(masked ? "" : "Behind down, Behind up, Behind click, Behind release", scene.log.Take(),
                                masked ? "behind the quad" : "without the quad");
            }
    }
}
