using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// Bitmap fonts: the active variant per platform, the material labels draw with, glyph lookup
// in both modes and the map kept from its serialized lists.
public static class TestBitmapFont
{
    static List<string> Messages(Action action, string kind)
    {
        return LogCapture.During(action).FindAll(line => line.StartsWith(kind));
    }

    public static void VariantsFollowThePlatformAndLoadFailuresLeaveNoFont()
    {
        SpriteTestKit.RegisterScripts();
        ServicesProbe.InstallResources();
        string before = qirnToolkitSettings.ActivePlatformName;
        qirnBitmapFont low = LabelTestKit.GridFont("Low"), high = LabelTestKit.GridFont("High");
        qirnBitmapFont family = LabelTestKit.GridFont("Family");
        Material lowMaterial = new Material(Shader.Find("Sprites/Default") ?? Shader.Find("Diffuse"));
        try
        {
            low.material = lowMaterial;
            high.material = lowMaterial;
            ServicesProbe.AddResource("fonts/low", low.gameObject);
            ServicesProbe.AddResource("fonts/high", high.gameObject);
            family.hasPlatformVariants = true;
            var cases = new[] {
                new { platform = "2x", names = new[] { "1x", "2x" }, ids = new[] { "fonts/low", "fonts/high" }, variant = high },
                // Not listed, and listed with an empty identifier: variant 0.
                new { platform = "8x", names = new[] { "1x", "2x" }, ids = new[] { "fonts/low", "fonts/high" }, variant = low },
                new { platform = "2x", names = new[] { "1x", "2x" }, ids = new[] { "fonts/low", "" }, variant = low },
                // A variant that cannot be loaded: no font, reported.
                new { platform = "2x", names = new[] { "1x", "2x" }, ids = new[] { "fonts/low", "fonts/none" },
                      variant = (qirnBitmapFont)null },
            };
            foreach (var c in cases)
            {
                string what = "platform " + c.platform + " over " + string.Join(",", c.ids);
                family.platformNames = c.names;
                family.platformVariantIds = c.ids;
                family.DropVariantData();
                qirnToolkitSettings.ActivePlatformName = c.platform;
                qirnBitmapFont active = null;
                List<string> errors = Messages(() => active = family.ActiveFont, "Error:");
                Assert.IsTrue(active == c.variant, what + ": variant " + (active ? active.name : "null"));
                Assert.AreEqual(c.variant == null ? 1 : 0, errors.Count, what + ": errors " + string.Join("|", errors.ToArray()));
                if (c.variant != null)
                    Assert.IsTrue(active.materialInstance == lowMaterial, what + ": the variant's material set up");
            }
            // Without variants a font is its own active font.
            Assert.IsTrue(low.ActiveFont == low, "a font without variants");
        }
        finally
        {
            qirnToolkitSettings.ActivePlatformName = before;
            ServicesProbe.RemoveResources();
            SpriteTestKit.Destroy(low.gameObject, high.gameObject, family.gameObject, lowMaterial);
        }
    }

    public static void MaterialsAreTheFontsOwnClonesOrTheAtlasPlatformMaterial()
    {
        SpriteTestKit.RegisterScripts();
        Material shared = new Material(Shader.Find("Sprites/Default") ?? Shader.Find("Diffuse"));
        Material other = new Material(shared);
        qirnBitmapFont first = LabelTestKit.GridFont("First"), second = LabelTestKit.GridFont("Second");
        qirnBitmapFont onAtlas = LabelTestKit.GridFont("On atlas"), offAtlas = LabelTestKit.GridFont("Off atlas");
        qirnSpriteAtlas atlas = SpriteTestKit.AtlasOf("Atlas", shared, SpriteTestKit.Quad("q", 0, 0, 1, 1));
        atlas.cloneMaterialsOnLoad = true;
        var holders = new VortaEngine.Object[] { first.gameObject, second.gameObject, onAtlas.gameObject, offAtlas.gameObject,
                                                 atlas.gameObject, shared, other };
        try
        {
            foreach (qirnBitmapFont f in new[] { first, second })
            {
                f.material = shared;
                f.cloneMaterialsOnLoad = true;
            }
            Material a = first.ActiveFont.materialInstance, b = second.ActiveFont.materialInstance;
            Assert.IsTrue(a != null && b != null && a != b && a != shared && b != shared, "each font has its own clone");
            Assert.IsTrue(first.ActiveFont == first && first.ActiveFont.materialInstance == a, "the clone is kept");
            SpriteTestKit.Destroy(first.gameObject);
            Assert.IsTrue(a == null, "destroying a font destroys its clone");
            Assert.IsTrue(b != null, "and only its own");

            onAtlas.atlas = atlas;
            onAtlas.material = shared;
            onAtlas.cloneMaterialsOnLoad = true;
            Material platform = atlas.ActiveVariant.platformMaterials[0];
            Assert.IsTrue(platform != shared, "the atlas clones its material");
            Assert.IsTrue(onAtlas.ActiveFont.materialInstance == platform, "an atlas font draws with the atlas's platform material");
            offAtlas.atlas = atlas;
            offAtlas.material = other;
            offAtlas.cloneMaterialsOnLoad = true;
            qirnBitmapFont active = null;
            List<string> errors = Messages(() => active = offAtlas.ActiveFont, "Error:");
            Assert.AreEqual(1, errors.Count, "a material the atlas lacks is reported");
            Assert.IsNull(active.materialInstance, "and leaves no material");
            SpriteTestKit.Destroy(onAtlas.gameObject);
            Assert.IsTrue(platform != null, "the atlas's material outlives the font");
        }
        finally
        {
            SpriteTestKit.Destroy(holders);
        }
    }

    public static void GlyphsAreLookedUpByCodeWithGlyphZeroForTheRest()
    {
        SpriteTestKit.RegisterScripts();
        qirnBitmapFont array = LabelTestKit.GridFont("Array"), map = LabelTestKit.MapFont("Map", "AB");
        try
        {
            var cases = new[] {
                new { font = array, code = 65, glyph = 65 }, new { font = array, code = 127, glyph = 127 },
                new { font = array, code = 128, glyph = 0 }, new { font = array, code = -1, glyph = 0 },
                new { font = map, code = 66, glyph = 66 }, new { font = map, code = 67, glyph = 0 },
            };
            foreach (var c in cases)
                Assert.AreEqual(LabelTestKit.Advance(c.glyph), c.font.GlyphFor(c.code).penAdvance,
                                (c.font.lookupByMap ? "map" : "array") + " code " + c.code);

            // A code listed twice keeps its first glyph, with a warning.
            qirnBitmapFont twice = LabelTestKit.MapFont("Twice", "A");
            twice.dictionaryKeys.Add('A');
            twice.dictionaryValues.Add(LabelTestKit.Glyph('C'));
            List<string> warnings = Messages(() => twice.BuildGlyphMap(), "Warning:");
            Assert.AreEqual(1, warnings.Count, "the repeated code is reported");
            Assert.AreEqual(LabelTestKit.Advance('A'), twice.GlyphFor('A').penAdvance, "the first glyph is kept");

            // Stored and built again: the map that was built stays.
            var replacement = new Dictionary<int, qirnFontChar> { { 0, LabelTestKit.Glyph(0) }, { 'C', LabelTestKit.Glyph('C') } };
            twice.StoreGlyphMap(replacement);
            Assert.AreEqual("0 67", string.Join(" ", twice.dictionaryKeys.ConvertAll(k => k.ToString()).ToArray()),
                            "stored keys");
            twice.BuildGlyphMap();
            Assert.AreEqual(LabelTestKit.Advance('A'), twice.GlyphFor('A').penAdvance, "the old map is kept");
            twice.glyphMap = null;
            twice.BuildGlyphMap();
            Assert.AreEqual(LabelTestKit.Advance('C'), twice.GlyphFor('C').penAdvance, "a fresh map reads the stored lists");
            SpriteTestKit.Destroy(twice.gameObject);
        }
        finally
        {
            SpriteTestKit.Destroy(array.gameObject, map.gameObject);
        }
    }
}
