using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

public static class TestAtlasBuilder
{
    const string kSheet = "w 512\nh 256\ni sheet.png\n~\nn a\ns 0 0 10 20\np 3\nq 4\n~\nn b\n~\nn c\ns 100 40 30 16\no 2 3 40 20\nr 1\n~\n";

    static void Corners(qirnSpriteDef d, out Vector3 lo, out Vector3 hi)
    {
        lo = d.positions[0];
        hi = d.positions[3];
    }

    public static void RegionsBecomeQuadsPlainAndRotated()
    {
        SpriteTestKit.RegisterScripts();
        Texture2D texture = SpriteTestKit.SolidTexture(256, 256, Color.white);
        qirnAtlasSizing unit = qirnAtlasSizing.ForOrthoSize(1, 2);
        var cases = new[] {
            new { rotated = false, lo = new Vector3(-16, -32, 0), hi = new Vector3(16, 32, 0),
                  uv0 = new Vector2(0.001f / 256, 1 - 64.001f / 256), uv3 = new Vector2(31.999f / 256, 1 + 0.001f / 256),
                  frameSize = new Vector3(32, 64, 0) },
            new { rotated = true, lo = new Vector3(-16, 0, 0), hi = new Vector3(48, 32, 0),
                  uv0 = new Vector2(0.001f / 256, 1 + 0.001f / 256), uv3 = new Vector2(31.999f / 256, 1 - 64.001f / 256),
                  frameSize = new Vector3(64, 32, 0) },
        };
        foreach (var c in cases)
        {
            string what = c.rotated ? "rotated" : "plain";
            qirnSpriteAtlas atlas = qirnAtlasBuilder.BuildFromTexture(texture, unit, new Vector2(256, 256), new[] { "s" },
                                                                      new[] { new Rect(0, 0, 32, 64) }, null,
                                                                      new[] { new Vector2(16, 32) }, new[] { c.rotated });
            try
            {
                qirnSpriteDef d = atlas.definitions[0];
                Vector3 lo, hi;
                Corners(d, out lo, out hi);
                SpriteTestKit.AreNear(c.lo, lo, 1e-5f, what + ": lower-left position");
                SpriteTestKit.AreNear(c.hi, hi, 1e-5f, what + ": upper-right position");
                SpriteTestKit.AreNear(c.uv0, d.uvs[0], 1e-7f, what + ": first texture coordinate");
                SpriteTestKit.AreNear(c.uv3, d.uvs[3], 1e-7f, what + ": last texture coordinate");
                SpriteTestKit.AreNear(c.frameSize, d.fullFrameBounds[1], 1e-5f, what + ": frame size");
                SpriteTestKit.AreNear((c.lo + c.hi) * 0.5f, d.meshBounds[0], 1e-5f, what + ": the frame is the bounds");
                Assert.AreEqual(c.rotated ? qirnSpriteRotation.RotatedByImport : qirnSpriteRotation.None, d.rotation,
                                what + ": rotation");
                Assert.AreEqual(6, d.indices.Length, what + ": one quad");
                Assert.IsTrue(d.material == atlas.material && atlas.material.mainTexture == texture,
                              what + ": the sprite draws the texture");
                Assert.AreEqual(3, atlas.dataVersion, what + ": version");
                Assert.IsTrue(atlas.builtAtRunTime, what + ": owns its material");
                SpriteTestKit.AreNear(1.0f, atlas.orthoSizeReciprocal, 0, what + ": orthographic size factor");
                SpriteTestKit.AreNear(1.0f, atlas.targetHalfHeight, 0, what + ": half target height");
                SpriteTestKit.AreNear(new Vector2(1, 1), d.texelSize, 0, what + ": texel size");
            }
            finally
            {
                SpriteTestKit.Destroy(atlas.gameObject);
            }
        }
        SpriteTestKit.Destroy(texture);
    }

    public static void AtlasesLandOnTheParentOrANewObjectAndOwnTheirMaterial()
    {
        SpriteTestKit.RegisterScripts();
        Texture2D texture = SpriteTestKit.SolidTexture(8, 8, Color.white);
        GameObject parent = new GameObject("Parent");
        qirnSpriteAtlas onParent = qirnSpriteAtlas.BuildFromTexture(parent, texture, qirnAtlasSizing.Default,
                                                                    new Vector2(8, 8), new[] { "x" },
                                                                    new[] { new Rect(0, 0, 8, 8) }, null,
                                                                    new[] { new Vector2(4, 4) }, null);
        Assert.IsTrue(onParent.gameObject == parent, "with a parent the atlas is added to it");
        qirnSpriteAtlas onNew = qirnAtlasBuilder.BuildFromTexture(texture, qirnAtlasSizing.Default, new Rect(0, 0, 4, 4),
                                                                  new Vector2(2, 2));
        Assert.IsTrue(onNew.gameObject != parent && onNew.gameObject != null, "without one, on a new object");
        Assert.AreEqual(1, onNew.Count, "the one-region form makes one sprite");
        Material owned = onNew.material;
        SpriteTestKit.Destroy(onNew.gameObject);
        Assert.IsTrue(owned == null, "destroying the atlas destroys its material");
        Assert.IsTrue(texture != null, "and leaves the texture");
        SpriteTestKit.Destroy(parent, texture);
    }

    public static void SheetDescriptionsReuseRegionsAndIgnoreOtherKeys()
    {
        SpriteTestKit.RegisterScripts();
        Texture2D texture = SpriteTestKit.SolidTexture(4, 4, Color.white);
        qirnSpriteAtlas atlas = qirnSpriteAtlas.BuildFromSheetDescription(qirnAtlasSizing.ForOrthoSize(1, 2), kSheet, texture);
        try
        {
            Assert.AreEqual(3, atlas.definitions.Length, "three sprites");
            var cases = new[] {
                // name, first uv (from region and texture 512 x 256), lower-left and upper-right corners
                new { name = "a", u = 0.001f / 512, lo = new Vector3(-5, -10, 0), hi = new Vector3(5, 10, 0) },
                new { name = "b", u = 0.001f / 512, lo = new Vector3(-5, -10, 0), hi = new Vector3(5, 10, 0) },
                // trimmed 40 x 20 frame, anchor (20, 10), region offset (2, 3), rotated 30 x 16 region
                new { name = "c", u = 100.001f / 512, lo = new Vector3(-18, 10 - 3 - 30, 0), hi = new Vector3(-18 + 16, 10 - 3, 0) },
            };
            for (int i = 0; i < cases.Length; ++i)
            {
                qirnSpriteDef d = atlas.definitions[i];
                Assert.AreEqual(cases[i].name, d.name, "name " + i);
                SpriteTestKit.AreNear(cases[i].u, d.uvs[0].x, 1e-7f, d.name + ": texture width 512 read from the header");
                Vector3 lo, hi;
                Corners(d, out lo, out hi);
                SpriteTestKit.AreNear(cases[i].lo, lo, 1e-5f, d.name + ": lower-left");
                SpriteTestKit.AreNear(cases[i].hi, hi, 1e-5f, d.name + ": upper-right");
            }
            Assert.AreEqual(qirnSpriteRotation.None, atlas.definitions[1].rotation, "the rotation mark is cleared after a sprite");
            Assert.AreEqual(qirnSpriteRotation.RotatedByImport, atlas.definitions[2].rotation, "r 1 rotates");
        }
        finally
        {
            SpriteTestKit.Destroy(atlas.gameObject, texture);
        }
    }

    // Every run over a broken text ends in the format error, the index error or an atlas.
    public static void MutatedAndTruncatedSheetsEndInTheirErrorOrAnAtlas()
    {
        SpriteTestKit.RegisterScripts();
        Texture2D texture = SpriteTestKit.SolidTexture(4, 4, Color.white);
        System.Random random = new System.Random(55);
        const string alphabet = "whnsor~pqi 0123456789-\n\r.x";
        var texts = new List<string>();
        for (int cut = 0; cut <= kSheet.Length; ++cut)
            texts.Add(kSheet.Substring(0, cut));
        for (int run = 0; run < 400; ++run)
        {
            char[] text = kSheet.ToCharArray();
            int edits = 1 + random.Next(4);
            var mutated = new List<char>(text);
            for (int e = 0; e < edits && mutated.Count > 0; ++e)
            {
                int at = random.Next(mutated.Count);
                switch (random.Next(3))
                {
                case 0: mutated.RemoveAt(at); break;
                case 1: mutated.Insert(at, alphabet[random.Next(alphabet.Length)]); break;
                default: mutated[at] = alphabet[random.Next(alphabet.Length)]; break;
                }
            }
            texts.Add(new string(mutated.ToArray()));
        }
        texts.Add("w 99999999999\n~\n");
        texts.Add("~\ns 1 2 3\n~\n");
        int atlases = 0, formatErrors = 0, indexErrors = 0;
        foreach (string text in texts)
        {
            try
            {
                qirnSpriteAtlas atlas = qirnAtlasBuilder.BuildFromSheetDescription(qirnAtlasSizing.Default, text, texture);
                Assert.IsTrue(atlas != null, "an atlas for " + text);
                ++atlases;
                SpriteTestKit.Destroy(atlas.gameObject);
            }
            catch (FormatException)
            {
                ++formatErrors;
            }
            catch (IndexOutOfRangeException)
            {
                ++indexErrors;
            }
            catch (Exception other)
            {
                Assert.IsTrue(false, "\"" + text.Replace("\n", "\\n") + "\" ended in " + other.GetType().Name);
            }
        }
        Assert.IsTrue(atlases > 0 && formatErrors > 0 && indexErrors > 0,
                      "the texts reach every ending: " + atlases + " atlases, " + formatErrors + " format and " +
                      indexErrors + " index errors");
        SpriteTestKit.Destroy(texture);
    }

    // Sheet sizes and sprite regions without area end in the format error before an atlas is made.
    public static void SheetsWithoutAreaEndInTheFormatError()
    {
        SpriteTestKit.RegisterScripts();
        Texture2D texture = SpriteTestKit.SolidTexture(4, 4, Color.white);
        string[] texts = {
            "w 0\nh 256\n~\nn a\ns 0 0 10 20\n~\n",
            "w 512\nh -1\n~\nn a\ns 0 0 10 20\n~\n",
            "h 256\n~\nn a\ns 0 0 10 20\n~\n",
            "w 512\nh 256\n~\nn a\ns 0 0 -16 -16\n~\n",
            "w 512\nh 256\n~\nn a\ns 0 0 16 0\n~\n",
            "w 512\nh 256\n~\nn a\ns 0 0 0 16\n~\n",
            "w 512\nh 256\n~\nn a\n~\n",
        };
        int before = AtlasCount();
        foreach (string text in texts)
        {
            string what = "\"" + text.Replace("\n", "\\n") + "\"";
            Assert.Throws<FormatException>(() => qirnAtlasBuilder.BuildFromSheetDescription(qirnAtlasSizing.Default, text, texture), what);
            Assert.AreEqual(before, AtlasCount(), what + ": no atlas left behind");
        }
        SpriteTestKit.Destroy(texture);
    }

    static int AtlasCount()
    {
        return VortaEngine.Object.FindObjectsOfType(typeof(qirnSpriteAtlas)).Length;
    }

    public static void SizingFactoriesGiveTheirUnits()
    {
        qirnAtlasSizing ppu = qirnAtlasSizing.ForPixelsPerUnit(50);
        Assert.AreEqual(0.5f, ppu.OrthoSize, "by pixels per unit the orthographic size is 0.5");
        Assert.AreEqual(50.0f, ppu.TargetHeight, "and the target height the pixels per unit");
        SpriteTestKit.AreNear(0.02f, 2 * ppu.OrthoSize / ppu.TargetHeight, 1e-7f, "one pixel");
        qirnAtlasSizing ortho = qirnAtlasSizing.ForOrthoSize(5, 480);
        Assert.AreEqual(480.0f, ortho.width, "width = height");
        Assert.AreEqual(480.0f, ortho.height, "height");
        Assert.AreEqual(5.0f, ortho.OrthoSize, "orthographic size");
        Assert.AreEqual(qirnAtlasSizingMode.ByPixelsPerUnit, qirnAtlasSizing.Unit.mode, "unit sizing");
        Assert.AreEqual(1.0f, qirnAtlasSizing.Unit.pixelsPerUnit, "one pixel per unit");
        Assert.AreEqual(100.0f, qirnAtlasSizing.Default.pixelsPerUnit, "default 100");
        qirnAtlasSizing copy = new qirnAtlasSizing();
        copy.CopyFrom(qirnAtlasSizing.ForOrthoSize(3, 800, 600));
        Assert.AreEqual(800.0f, copy.width, "the copy takes the width");
        Assert.AreEqual(qirnAtlasSizingMode.ByOrthoSize, copy.mode, "and the mode");
        copy.SetFromLegacy(true, 9, 9);
        Assert.AreEqual(1.0f, copy.TargetHeight, "legacy pixel-perfect data is one pixel per unit");
        Assert.AreEqual(3.0f, copy.orthoSize, "and leaves the orthographic size");
        copy.SetFromLegacy(false, 7, 320);
        Assert.AreEqual(7.0f, copy.OrthoSize, "legacy camera data takes its size");
        Assert.AreEqual(320.0f, copy.TargetHeight, "and its height");
    }

    public static void SizingFollowsAScreenCameraRoot()
    {
        SpriteTestKit.RegisterScripts();
        GameObject holder = new GameObject("Sizing camera");
        holder.AddComponent("Camera");
        qirnScreenCamera camera = holder.AddComponentGeneric<qirnScreenCamera>();
        var cases = new[] {
            new { kind = 0, sizing = 0, mode = qirnAtlasSizingMode.ByPixelsPerUnit, ortho = 0.5f, target = 64.0f },
            new { kind = 0, sizing = 1, mode = qirnAtlasSizingMode.ByOrthoSize, ortho = 3.0f, target = 640.0f },
            new { kind = 1, sizing = 0, mode = qirnAtlasSizingMode.ByPixelsPerUnit, ortho = 0.5f, target = 100.0f },
            new { kind = 2, sizing = 0, mode = qirnAtlasSizingMode.ByPixelsPerUnit, ortho = 0.5f, target = 100.0f },
        };
        foreach (var c in cases)
        {
            camera.settings.projectionKind = c.kind;
            camera.settings.sizingMode = c.sizing;
            camera.settings.pixelsPerUnit = 64;
            camera.settings.viewHalfHeight = 3;
            qirnAtlasSizing sizing = qirnAtlasSizing.ForScreenCamera(camera);
            string what = "projection " + c.kind + ", sizing " + c.sizing;
            Assert.AreEqual(c.mode, sizing.mode, what + ": mode");
            Assert.AreEqual(c.ortho, sizing.OrthoSize, what + ": orthographic size");
            Assert.AreEqual(c.target, sizing.TargetHeight, what + ": target height");
        }
        SpriteTestKit.Destroy(holder);
    }

    public static void TextureSpritesShowTheirTextureAndReplaceTheirAtlas()
    {
        SpriteTestKit.RegisterScripts();
        Texture2D texture = SpriteTestKit.SolidTexture(128, 64, Color.white);
        texture.name = "Banner";
        GameObject holder = new GameObject("Texture sprite");
        qirnTextureSprite textureSprite = holder.AddComponentGeneric<qirnTextureSprite>();
        List<string> lines = LogCapture.During(() => textureSprite.Build(qirnAtlasSizing.Unit, texture, 4));
        Assert.IsTrue(lines.Exists(line => !line.StartsWith("Error:") && line.Contains("quad sprite")),
                      "a missing sprite is added with an information message");
        qirnSpriteAtlas first = textureSprite.atlas;
        qirnSpriteDef d = first.definitions[0];
        SpriteTestKit.AreNear(new Vector3(-64, -32, 0), d.positions[0], 1e-4f, "anchor 4 puts the origin at (64, 32) pixels");
        SpriteTestKit.AreNear(new Vector3(64, 32, 0), d.positions[3], 1e-4f, "over the whole 128 x 64 region");
        qirnBaseSprite sprite = textureSprite.Sprite;
        Assert.IsTrue(sprite is qirnQuadSprite, "a quad sprite shows it");
        Assert.IsTrue(sprite.spriteAtlas == first && sprite.spriteId == 0, "sprite 0 of the new atlas");
        Assert.Contains("Banner", first.atlasName, "the atlas is named after the texture");
        Assert.IsTrue((sprite.CachedRenderer as Renderer).sharedMaterial == d.material, "the renderer draws its material");
        Assert.IsTrue(textureSprite.HasAtlas, "has an atlas");

        GameObject firstObject = first.gameObject;
        Material firstMaterial = d.material;
        textureSprite.RebuildNow();
        Assert.IsTrue(firstObject == null && firstMaterial == null, "building again destroys the first atlas and material");
        Assert.IsTrue(textureSprite.atlas != null && textureSprite.atlas != first, "and makes a new one");
        qirnSpriteAtlas second = textureSprite.atlas;
        textureSprite.Build(qirnAtlasSizing.Unit, null, 4);
        Assert.IsTrue(second == null && !textureSprite.HasAtlas, "a null texture only destroys the old atlas");
        textureSprite.RebuildNow();
        textureSprite.Clear();
        Assert.IsTrue(!textureSprite.HasAtlas && (sprite.CachedRenderer as Renderer).sharedMaterial == null,
                      "clearing leaves the renderer without a material");
        Assert.IsTrue(texture != null, "the texture is the caller's");
        SpriteTestKit.Destroy(holder, texture);
    }

    public static void BuildFromTextureShowsATextureAsASprite()
    {
        SpriteTestKit.RegisterScripts();
        Texture2D texture = SpriteTestKit.SolidTexture(16, 8, Color.white);
        GameObject shown = qirnQuadSprite.BuildFromTexture(texture, qirnAtlasSizing.Unit, new Rect(0, 0, 16, 8),
                                                           new Vector2(8, 4));
        qirnQuadSprite sprite = shown.GetComponentGeneric<qirnQuadSprite>();
        Assert.IsTrue(sprite != null && sprite.spriteId == 0, "the new object carries a quad sprite of sprite 0");
        MeshFilter filter = shown.GetComponentGeneric<MeshFilter>();
        Vector3[] vertices = filter.sharedMesh.vertices;
        SpriteTestKit.AreNear(new Vector3(-8, -4, 0), vertices[0], 1e-4f, "its mesh spans the region");
        SpriteTestKit.AreNear(new Vector3(8, 4, 0), vertices[3], 1e-4f, "to the upper right");
        Assert.IsTrue((sprite.CachedRenderer as Renderer).sharedMaterial.mainTexture == texture, "drawing the texture");
        SpriteTestKit.Destroy(sprite.spriteAtlas.gameObject, shown, texture);
    }
}
