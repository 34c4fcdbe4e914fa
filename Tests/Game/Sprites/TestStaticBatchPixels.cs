using System;
using VortaEngine;
using VortaEngineTests;

// A static batch of a quad, a nine-slice (also border-only), a sub-rectangle and a label drawn on
// the headless device, read back and compared with the same sprites drawn as separate toolkit
// components.
public static class TestStaticBatchPixels
{
    const int kWidth = 96, kHeight = 64;
    // Per channel, out of 255: both draw the same triangles, so only rounding may differ.
    const int kTolerance = 2;

    // Four colours in the four quadrants, so that texture coordinates show in the picture.
    static Texture2D Quadrants()
    {
        Texture2D texture = new Texture2D(8, 8, TextureFormat.ARGB32, false);
        texture.filterMode = FilterMode.Point;
        Color[] pixels = new Color[64];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pixels[y * 8 + x] = x < 4 ? (y < 4 ? Color.red : Color.green) : (y < 4 ? Color.yellow : new Color(1, 0, 1, 1));
        texture.SetPixels(pixels);
        texture.Apply();
        return texture;
    }

    static Color32[] Picture(Camera camera, RenderTexture target, Texture2D picture)
    {
        GraphicsProbe.RunPlayerLoop();
        camera.Render();
        RenderTexture.active = target;
        picture.ReadPixels(new Rect(0, 0, kWidth, kHeight), 0, 0);
        RenderTexture.active = null;
        return picture.GetPixels32();
    }

    public static void ABatchDrawsThePixelsOfItsSpritesDrawnApart()
    {
        SpriteTestKit.RegisterScripts();
        Assert.IsTrue(ServicesProbe.MakeScript("qirnStaticSpriteBatcher"), "the batcher is a script");
        Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
        Texture2D texture = Quadrants();
        Texture2D white = SpriteTestKit.SolidTexture(8, 8, Color.white);
        Material material = new Material(Shader.Find("Sprites/Default"));
        material.mainTexture = texture;
        Material fontMaterial = new Material(Shader.Find("Sprites/Default"));
        fontMaterial.mainTexture = white;
        qirnBitmapFont font = LabelTestKit.GridFont("Grid");
        font.material = fontMaterial;
        qirnSpriteDef tile = SpriteTestKit.Quad("tile", -8, -8, 8, 8);
        qirnSpriteAtlas atlas = SpriteTestKit.AtlasOf("Pixels", material, tile);
        GameObject cameraObject = new GameObject("Camera");
        RenderTexture target = new RenderTexture(kWidth, kHeight, 24);
        Texture2D picture = new Texture2D(kWidth, kHeight, TextureFormat.ARGB32, false);
        GameObject apart = new GameObject("Apart"), batchObject = new GameObject("Batch");
        try
        {
            tile.materialInstance = material;
            cameraObject.transform.position = new Vector3(0, 0, -10);
            Camera camera = cameraObject.AddComponent("Camera") as Camera;
            camera.orthographic = true;
            camera.orthographicSize = kHeight / 2;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0, 0, 1, 1);
            camera.targetTexture = target;
            camera.enabled = false;

            Vector3 quadAt = new Vector3(-36, 16, 0), nineAt = new Vector3(-24, -4, 0), borderAt = new Vector3(6, -4, 0);
            Vector3 subAt = new Vector3(-36, -24, 0), labelAt = new Vector3(10, 18, 0);
            Vector2 nineSize = new Vector2(26, 12), border = new Vector2(0.25f, 0.25f);
            Vector2 clipMin = new Vector2(0.25f, 0.25f), clipMax = new Vector2(1, 0.75f);

            qirnQuadSprite quad = qirnBaseSprite.AddComponent<qirnQuadSprite>(Child(apart, quadAt), atlas, 0);
            foreach (var nine in new[] { new { at = nineAt, borderOnly = false }, new { at = borderAt, borderOnly = true } })
            {
                qirnNineSliceSprite slice = qirnBaseSprite.AddComponent<qirnNineSliceSprite>(Child(apart, nine.at), atlas, 0);
                slice.SetBorder(border.x, border.y, border.x, border.y);
                slice.dimensions = nineSize;
                slice.BorderOnly = nine.borderOnly;
            }
            qirnSubRectSprite sub = qirnBaseSprite.AddComponent<qirnSubRectSprite>(Child(apart, subAt), atlas, 0);
            sub.VisibleMin = clipMin;
            sub.VisibleMax = clipMax;
            qirnLabelMesh label = LabelTestKit.Label(font, "AB", 8);
            label.transform.parent = apart.transform;
            label.transform.position = labelAt;
            qirnLabelMesh.Commit();
            Assert.IsNotNull(quad, "the quad sprite");

            batchObject.AddComponentGeneric<MeshFilter>();
            batchObject.AddComponent("MeshRenderer");
            qirnStaticSpriteBatcher batcher = batchObject.AddComponentGeneric<qirnStaticSpriteBatcher>();
            batcher.dataVersion = qirnStaticSpriteBatcher.CurrentDataVersion;
            batcher.flags = 0;
            batcher.labels = new[] { LabelTestKit.Data("AB", 8) };
            batcher.labels[0].font = font;
            batcher.entries = new[] {
                Entry(qirnBatchedKind.Quad, atlas, quadAt),
                Entry(qirnBatchedKind.NineSlice, atlas, nineAt),
                Entry(qirnBatchedKind.NineSlice, atlas, borderAt),
                Entry(qirnBatchedKind.SubRect, atlas, subAt),
                Entry(qirnBatchedKind.Label, null, labelAt),
            };
            for (int i = 1; i <= 2; ++i)
            {
                batcher.entries[i].size = nineSize;
                batcher.entries[i].BorderMin = border;
                batcher.entries[i].BorderMax = border;
            }
            batcher.entries[2].SetFlagState(qirnBatchedFlags.BorderOnly, true);
            batcher.entries[3].ClipMin = clipMin;
            batcher.entries[3].ClipMax = clipMax;
            batcher.entries[4].labelIndex = 0;
            batcher.entries[4].labelText = "AB";
            batcher.Build();

            Mesh mesh = (batchObject.GetComponent(typeof(MeshFilter)) as MeshFilter).sharedMesh;
            Assert.AreEqual(2, mesh.subMeshCount, "one sub-mesh per material run: the sprites', then the font's");
            Assert.AreEqual(1, batchObject.GetComponentsOfType(typeof(Renderer)).Length, "one renderer");

            batchObject.SetActive(false);
            Color32[] separate = Picture(camera, target, picture);
            batchObject.SetActive(true);
            apart.SetActive(false);
            Color32[] batched = Picture(camera, target, picture);

            int drawn = 0, differing = 0;
            string first = "";
            for (int i = 0; i < separate.Length; ++i)
            {
                Color32 s = separate[i], b = batched[i];
                if (!(s.r == 0 && s.g == 0 && s.b == 255))
                    ++drawn;
                bool near = Math.Abs(s.r - b.r) <= kTolerance && Math.Abs(s.g - b.g) <= kTolerance &&
                            Math.Abs(s.b - b.b) <= kTolerance;
                if (!near && differing++ == 0)
                    first = "(" + i % kWidth + ", " + i / kWidth + "): apart " + s + ", batched " + b;
            }
            Assert.IsTrue(drawn > 600, "the sprites cover the picture in part: " + drawn + " pixels");
            Assert.AreEqual(0, differing, "pixels differing by more than " + kTolerance + "/255, the first " + first);
        }
        finally
        {
            LabelTestKit.DestroyLabels();
            SpriteTestKit.Destroy(apart, batchObject, cameraObject, picture, target, material, fontMaterial, texture, white,
                                  font.gameObject, atlas.gameObject);
            GraphicsProbe.CloseDevice();
        }
    }

    static GameObject Child(GameObject parent, Vector3 at)
    {
        GameObject child = new GameObject("Sprite");
        child.transform.parent = parent.transform;
        child.transform.position = at;
        return child;
    }

    static qirnBatchedSprite Entry(qirnBatchedKind kind, qirnSpriteAtlas atlas, Vector3 at)
    {
        qirnBatchedSprite entry = new qirnBatchedSprite();
        entry.kind = kind;
        entry.atlas = atlas;
        entry.position = at;
        entry.entryMatrix = Matrix4x4.TRS(at, Quaternion.identity, Vector3.one);
        return entry;
    }
}
