using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

public static class TestSpriteAtlas
{
    const string kShader = "Shader \"Game/AtlasTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";

    static qirnSpriteDef Named(string name, Material material)
    {
        qirnSpriteDef definition = new qirnSpriteDef();
        definition.name = name;
        definition.material = material;
        return definition;
    }

    // A new atlas on its own game object; the action's objects are destroyed afterwards.
    static void WithAtlas(string name, Action<qirnSpriteAtlas> test)
    {
        Assert.IsTrue(ServicesProbe.MakeScript("qirnSpriteAtlas"), "the atlas is a script");
        GameObject holder = new GameObject(name);
        qirnSpriteAtlas atlas = holder.AddComponentGeneric<qirnSpriteAtlas>();
        try
        {
            test(atlas);
        }
        finally
        {
            VortaEngine.Object.DestroyImmediate(holder, true);
        }
    }

    static TextAsset PngOf(Color color)
    {
        Texture2D source = new Texture2D(2, 2);
        source.SetPixels(new[] { color, color, color, color });
        source.Apply();
        TextAsset asset = ShadingProbe.CreateTextAsset(source.EncodeToPNG());
        VortaEngine.Object.DestroyImmediate(source, true);
        return asset;
    }

    static List<string> Errors(Action action)
    {
        return LogCapture.During(action).FindAll(line => line.StartsWith("Error:"));
    }

    public static void WithoutVariantsTheAtlasIsItsOwnVariantAndSetsUpOnce()
    {
        WithAtlas("Plain", atlas =>
        {
            Material source = new Material(kShader);
            atlas.materials = new[] { source };
            atlas.definitions = new[] { Named("fish", source), Named("coin", null) };
            Assert.IsTrue(atlas.ActiveVariant == atlas, "the atlas itself");
            Material[] first = atlas.platformMaterials;
            Assert.IsTrue(first[0] == source, "draws with its own material");
            Assert.IsTrue(atlas.definitions[0].materialInstance == source, "a definition draws with its material");
            Assert.IsTrue(atlas.ActiveVariant == atlas && ReferenceEquals(first, atlas.platformMaterials),
                          "a second use sets up nothing again");
            Assert.AreEqual(2, atlas.Count, "count");

            WithAtlas("Empty", empty =>
            {
                Assert.AreEqual(0, empty.Count, "an atlas without data has no sprites");
                Assert.AreEqual(-1, empty.FirstUsableDefIndex, "and no usable one");
                Assert.IsNull(empty.FirstUsableDef, "no first definition");
            });
            VortaEngine.Object.DestroyImmediate(source, true);
        });
    }

    public static void NamesFindIdsAndRepeatsKeepTheFirst()
    {
        WithAtlas("Names", atlas =>
        {
            atlas.definitions = new[] { Named("", null), Named("fish", null), Named("coin", null), Named("fish", null),
                                        Named(null, null), Named("shell", null) };
            List<string> errors = Errors(() => atlas.FindSpriteId("fish"));
            Assert.AreEqual(1, errors.Count, "one unnamed definition reported: " + string.Join("|", errors.ToArray()));
            Assert.Contains("\"Names\"", errors[0], "the message names the atlas");
            var cases = new[] {
                new { name = "fish", fallback = 0, id = 1 },
                new { name = "coin", fallback = 0, id = 2 },
                new { name = "shell", fallback = 0, id = 5 },
                new { name = "missing", fallback = 0, id = 0 },
                new { name = "missing", fallback = -1, id = -1 },
                new { name = (string)null, fallback = -1, id = -1 },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.id, atlas.FindSpriteId(c.name, c.fallback), "id of " + (c.name ?? "null") + " with fallback " + c.fallback);
            Assert.AreEqual(2, atlas.FindSpriteId("coin"), "one-argument form");
            Assert.AreEqual(0, atlas.FindSpriteId("missing"), "a missing name selects sprite 0");
            Assert.IsTrue(atlas.FindSpriteDef("coin") == atlas.definitions[2], "definition by name");
            Assert.IsNull(atlas.FindSpriteDef("missing"), "no definition for a missing name");
            Assert.AreEqual(1, atlas.FirstUsableDefIndex, "the free slot is skipped");
            Assert.IsTrue(atlas.FirstUsableDef == atlas.definitions[1], "first usable definition");
            int[] ids = { -1, 0, 1, 4, 5, 6 };
            bool[] has = { false, false, true, false, true, false };
            for (int i = 0; i < ids.Length; ++i)
                Assert.AreEqual(has[i], atlas.HasSpriteId(ids[i]), "HasSpriteId " + ids[i]);
        });
    }

    public static void VariantsFollowTheActivePlatform()
    {
        ServicesProbe.InstallResources();
        string before = qirnToolkitSettings.ActivePlatformName;
        try
        {
            WithAtlas("Low", low => WithAtlas("High", high => WithAtlas("Family", family =>
            {
                low.definitions = new[] { Named("low", null) };
                high.definitions = new[] { Named("x", null), Named("high", null) };
                ServicesProbe.AddResource("atlases/low", low.gameObject);
                ServicesProbe.AddResource("atlases/high", high.gameObject);
                family.hasPlatformVariants = true;
                family.definitions = new[] { Named("own", null), Named("high", null), Named("own2", null) };
                var cases = new[] {
                    new { platform = "2x", names = new[] { "1x", "2x", "4x" },
                          ids = new[] { "atlases/low", "atlases/high", "" }, variant = high, errors = 0 },
                    new { platform = "8x", names = new[] { "1x", "2x", "4x" },
                          ids = new[] { "atlases/low", "atlases/high", "" }, variant = low, errors = 0 },
                    new { platform = "4x", names = new[] { "1x", "2x", "4x" },
                          ids = new[] { "atlases/low", "atlases/high", "" }, variant = low, errors = 0 },
                    new { platform = "2x", names = new[] { "1x", "2x" }, ids = new[] { "atlases/low", "atlases/none" },
                          variant = low, errors = 1 },
                    new { platform = "1x", names = new[] { "1x", "2x" }, ids = new[] { (string)null, "atlases/high" },
                          variant = family, errors = 2 },
                    new { platform = "1x", names = new[] { "1x" }, ids = new string[0], variant = family, errors = 2 },
                };
                foreach (var c in cases)
                {
                    string what = "platform " + c.platform + " over " + string.Join(",", c.ids);
                    family.platformNames = c.names;
                    family.platformVariantIds = c.ids;
                    family.DropVariantData();
                    qirnToolkitSettings.ActivePlatformName = c.platform;
                    qirnSpriteAtlas variant = null;
                    List<string> errors = Errors(() => variant = family.ActiveVariant);
                    Assert.IsTrue(variant == c.variant, what + ": variant " + (variant ? variant.name : "null"));
                    Assert.AreEqual(c.errors, errors.Count, what + ": errors " + string.Join("|", errors.ToArray()));
                    foreach (string error in errors)
                        Assert.Contains("\"Family\"", error, what + ": the error names the atlas");
                    Assert.AreEqual(c.variant.definitions.Length, family.Count, what + ": count of the variant");
                }

                // Lookups answer from the active variant alone, ids and definitions alike.
                family.platformNames = new[] { "1x", "2x" };
                family.platformVariantIds = new[] { "atlases/low", "atlases/high" };
                family.DropVariantData();
                qirnToolkitSettings.ActivePlatformName = "2x";
                Assert.AreEqual(1, family.FindSpriteId("high"), "id from the variant");
                Assert.IsTrue(family.FindSpriteDef("high") == high.definitions[1], "definition from the variant");
                Assert.IsNull(family.FindSpriteDef("own"), "the family's own names are not looked up");
            })));
        }
        finally
        {
            qirnToolkitSettings.ActivePlatformName = before;
            ServicesProbe.RemoveResources();
        }
    }

    public static void ClonedMaterialsDrawDecodedImagesUntilDestroyed()
    {
        Material red = new Material(kShader);
        Material blue = new Material(kShader);
        Material[] clones = null;
        Texture2D[] decoded = null;
        WithAtlas("Cloned", atlas =>
        {
            atlas.materials = new[] { red, blue };
            atlas.imageAssets = new[] { PngOf(Color.red), PngOf(Color.blue) };
            atlas.cloneMaterialsOnLoad = true;
            atlas.decodeFilterMode = 0;
            qirnSpriteDef onBlue = Named("blue", blue);
            onBlue.materialId = 1;
            atlas.definitions = new[] { onBlue };
            Assert.IsTrue(atlas.ActiveVariant == atlas, "set up");
            clones = atlas.platformMaterials;
            decoded = atlas.textureInstances;
            Assert.AreEqual(2, decoded.Length, "one texture per image");
            for (int i = 0; i < 2; ++i)
            {
                Assert.IsTrue(clones[i] && clones[i] != atlas.materials[i], "material " + i + " is a clone");
                Assert.IsTrue(clones[i].mainTexture == decoded[i], "clone " + i + " draws the decoded image");
                Assert.AreEqual(2, decoded[i].width, "image " + i + " decoded at its size");
                Assert.AreEqual(FilterMode.Point, decoded[i].filterMode, "image " + i + " filter mode");
            }
            Assert.IsTrue(decoded[1].GetPixel(0, 0).b > 0.9f && decoded[1].GetPixel(0, 0).r < 0.1f, "the second image is blue");
            Assert.IsTrue(red.mainTexture != decoded[0] && blue.mainTexture != decoded[1], "the sources are untouched");
            Assert.IsTrue(onBlue.materialInstance == clones[1], "the definition draws with its clone");

            atlas.DropVariantData();
            Assert.IsFalse(decoded[0] || decoded[1], "dropping destroys the decoded textures");
            atlas.ActiveVariant.ToString();
            Assert.AreEqual(2, atlas.textureInstances.Length, "the next use decodes again");
            Assert.IsTrue(atlas.textureInstances[0] && atlas.platformMaterials[0].mainTexture == atlas.textureInstances[0],
                          "and draws the new texture");
            clones = atlas.platformMaterials;
            decoded = atlas.textureInstances;
        });
        Assert.IsFalse(clones[0] || clones[1], "destroying the atlas destroys the clones");
        Assert.IsFalse(decoded[0] || decoded[1], "and the decoded textures");
        Assert.IsTrue(red && blue, "but not the source materials");
        VortaEngine.Object.DestroyImmediate(red, true);
        VortaEngine.Object.DestroyImmediate(blue, true);
    }

    public static void DataThatDoesNotFitIsReportedAndReadsNothingOutside()
    {
        Material only = new Material(kShader);
        Material second = new Material(kShader);
        WithAtlas("Unfit", atlas =>
        {
            atlas.materials = new[] { only, second };
            atlas.imageAssets = new[] { PngOf(Color.red) };
            atlas.cloneMaterialsOnLoad = true;
            qirnSpriteDef fits = Named("fits", only);
            qirnSpriteDef outside = Named("outside", only);
            outside.materialId = 2;
            qirnSpriteDef negative = Named("negative", only);
            negative.materialId = -1;
            atlas.definitions = new[] { fits, outside, negative };
            List<string> errors = Errors(() => atlas.ActiveVariant.ToString());
            Assert.AreEqual(3, errors.Count, "too few images and two ids outside: " + string.Join("|", errors.ToArray()));
            foreach (string error in errors)
                Assert.Contains("\"Unfit\"", error, "the error names the atlas");
            Assert.AreEqual(0, atlas.textureInstances.Length, "no image decoded");
            Assert.IsTrue(atlas.platformMaterials[0] && atlas.platformMaterials[0] != only, "materials still cloned");
            Assert.IsTrue(fits.materialInstance == atlas.platformMaterials[0], "a fitting definition gets its clone");
            Assert.IsNull(outside.materialInstance, "an id past the list gets none");
            Assert.IsNull(negative.materialInstance, "a negative id gets none");
        });
        VortaEngine.Object.DestroyImmediate(only, true);
        VortaEngine.Object.DestroyImmediate(second, true);
    }

    public static void MaterialIdsPointAtEachMaterialsFirstPlace()
    {
        Material listed = new Material(kShader);
        Material other = new Material(kShader);
        Material foreign = new Material(kShader);
        WithAtlas("Ids", atlas =>
        {
            atlas.materials = new[] { null, listed, other, listed };
            qirnSpriteDef onListed = Named("listed", listed);
            qirnSpriteDef onOther = Named("other", other);
            qirnSpriteDef onForeign = Named("foreign", foreign);
            qirnSpriteDef onNone = Named("none", null);
            atlas.definitions = new[] { onListed, onOther, onForeign, onNone };
            atlas.RebuildMaterialIds();
            Assert.AreEqual("1,2,1,1", onListed.materialId + "," + onOther.materialId + "," + onForeign.materialId + "," +
                            onNone.materialId, "ids: own place, own place, first material, first material");
            Assert.IsTrue(atlas.materialIdsReady, "ready");
        });
        WithAtlas("NoMaterials", atlas =>
        {
            atlas.materials = new Material[] { null };
            qirnSpriteDef kept = Named("kept", listed);
            kept.materialId = 7;
            atlas.definitions = new[] { kept };
            List<string> errors = Errors(atlas.RebuildMaterialIds);
            Assert.AreEqual(1, errors.Count, "an error without materials");
            Assert.Contains("\"NoMaterials\"", errors[0], "naming the atlas");
            Assert.AreEqual(7, kept.materialId, "ids stay as they are");
            Assert.IsFalse(atlas.materialIdsReady, "not ready");
        });
        foreach (Material m in new[] { listed, other, foreign })
            VortaEngine.Object.DestroyImmediate(m, true);
    }

    public static void DefinitionBoundsAndAttachPoints()
    {
        qirnSpriteDef definition = new qirnSpriteDef();
        definition.meshBounds = new[] { new Vector3(1, 2, 0), new Vector3(4, 6, 2) };
        definition.fullFrameBounds = new[] { new Vector3(0, 0, 0), new Vector3(8, 8, 0) };
        Bounds bounds = definition.GetBounds();
        Near.Equal(new Vector3(1, 2, 0), bounds.center, "centre");
        Near.Equal(new Vector3(2, 3, 1), bounds.extents, "extents are half the size");
        Near.Equal(new Vector3(4, 4, 0), definition.GetFullFrameBounds().extents, "full frame extents");
        Assert.IsFalse(definition.IsValid, "a definition without a name is a free slot");
        Assert.AreEqual("0,3,1,2,3,0", string.Join(",", Array.ConvertAll(definition.indices, i => i.ToString())),
                        "a new definition holds one quad");

        qirnAttachPoint mouth = new qirnAttachPoint();
        mouth.name = "mouth";
        mouth.position = new Vector3(1, 2, 3);
        mouth.angle = 90;
        qirnAttachPoint copy = new qirnAttachPoint();
        copy.CopyFrom(mouth);
        Assert.IsTrue(copy.CompareTo(mouth), "a copy compares equal");
        copy.position = new Vector3(1, 2, 3.000001f);
        Assert.IsTrue(copy.CompareTo(mouth), "within the vector tolerance");
        copy.angle = 91;
        Assert.IsFalse(copy.CompareTo(mouth), "another angle");
    }
}
