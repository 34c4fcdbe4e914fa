using System;
using System.Collections.Generic;
using System.Reflection;
using VortaEngine;
using VortaEngineTests;

// The atlas source records: their defaults, deep copies, comparisons and validity, and the
// upgrades of older source data.
public static class TestAtlasSource
{
    // Every public field of a new record holds its listed default, the rest 0, false or null.
    static void CheckDefaults(object record, Dictionary<string, object> listed)
    {
        string type = record.GetType().Name;
        var seen = new List<string>();
        foreach (FieldInfo field in record.GetType().GetFields(BindingFlags.Public | BindingFlags.Instance))
        {
            object value = field.GetValue(record);
            string what = type + "." + field.Name;
            object expected;
            if (listed.TryGetValue(field.Name, out expected))
            {
                seen.Add(field.Name);
                if (expected is Type)
                {
                    Assert.IsNotNull(value, what + " is made new");
                    Assert.AreEqual(expected, value.GetType(), what + "'s type");
                    if (value is Array)
                        Assert.AreEqual(0, ((Array)value).Length, what + " is empty");
                    else if (value is System.Collections.IList)
                        Assert.AreEqual(0, ((System.Collections.IList)value).Count, what + " is empty");
                }
                else
                    Assert.AreEqual(expected, value, what);
                continue;
            }
            object zero = field.FieldType.IsValueType ? Activator.CreateInstance(field.FieldType) : null;
            Assert.IsTrue(object.Equals(zero, value), what + " is " + (zero ?? "null") + ", not " + value);
        }
        foreach (string name in listed.Keys)
            Assert.IsTrue(seen.Contains(name), type + " has the field " + name);
    }

    public static void NewRecordsHoldTheirDefaults()
    {
        CheckDefaults(new qirnSourceColliderPath(), new Dictionary<string, object> { { "closed", true } });
        CheckDefaults(new qirnSpriteSource(), new Dictionary<string, object> {
            { "name", "" }, { "polygonPaths", typeof(qirnSourceColliderPath[]) },
            { "attachPoints", typeof(List<qirnAttachPoint>) }, { "scale", Vector3.one }, { "anchor", 4 },
            { "diceWidth", 64 }, { "diceHeight", 64 }, { "padAmount", 1 },
        });
        CheckDefaults(new qirnSourceSettings(), new Dictionary<string, object> { { "scale", Vector3.one }, { "anchor", 4 } });
        CheckDefaults(new qirnSourceTexture(), new Dictionary<string, object> { { "anchor", 4 }, { "scale", Vector3.one } });
        CheckDefaults(new qirnSourceAssetSet(), new Dictionary<string, object> { { "scale", 1 } });
        CheckDefaults(new qirnSourceNamedRef(), new Dictionary<string, object> { { "name", "" } });
        CheckDefaults(new qirnSourceIndexedRef(), new Dictionary<string, object> { { "name", "" }, { "index", -1 } });

        Assert.IsTrue(ServicesProbe.MakeScript("qirnAtlasSource"), "qirnAtlasSource is a script");
        GameObject holder = new GameObject("Source");
        try
        {
            qirnAtlasSource source = holder.AddComponentGeneric<qirnAtlasSource>();
            Assert.AreEqual(qirnAtlasSizingMode.ByPixelsPerUnit, source.sizing.mode, "sized by pixels per unit");
            Assert.AreEqual(100f, source.sizing.pixelsPerUnit, "100 pixels a unit");
            var listed = new Dictionary<string, object> {
                { "platformEntries", typeof(List<qirnSourceIndexedRef>) }, { "sheetSources", typeof(TextAsset[]) },
                { "sizing", source.sizing }, { "linkedAssets", typeof(List<qirnSourceNamedRef>) }, { "assetPath", "" },
                { "maxTextureWidth", 2048 }, { "maxTextureHeight", 2048 }, { "maxPageSize", 2048 }, { "allowPages", true },
                { "legacyTargetHeight", 640 }, { "legacyOrthoSize", 10.0f }, { "globalScale", 1.0f },
                { "textureScale", 1.0f }, { "filterMode", 1 }, { "mipLevels", 1 }, { "padding", 1 },
                { "alphaThreshold", 0.1f }, { "selectedSource", -1 }, { "pageCount", 1 }, { "pixelRatio", 1.0f },
            };
            var own = new Dictionary<string, object>();
            foreach (FieldInfo field in typeof(qirnAtlasSource).GetFields(BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly))
                own[field.Name] = listed.ContainsKey(field.Name) ? listed[field.Name] : null;
            foreach (var entry in own)
            {
                object value = typeof(qirnAtlasSource).GetField(entry.Key).GetValue(source);
                string what = "qirnAtlasSource." + entry.Key;
                if (entry.Value is Type)
                    Assert.IsTrue(value != null && value.GetType() == (Type)entry.Value &&
                                  ((System.Collections.ICollection)value).Count == 0, what + " is a new empty " + entry.Value);
                else if (entry.Value != null)
                    Assert.AreEqual(entry.Value, value, what);
                else
                {
                    Type t = typeof(qirnAtlasSource).GetField(entry.Key).FieldType;
                    object zero = t.IsValueType ? Activator.CreateInstance(t) : null;
                    Assert.IsTrue(object.Equals(zero, value), what + " is " + (zero ?? "null") + ", not " + value);
                }
            }
            Assert.IsFalse(source.HasSeveralEntries, "no entries");
            source.platformEntries.Add(new qirnSourceIndexedRef());
            Assert.IsFalse(source.HasSeveralEntries, "one entry");
            source.platformEntries.Add(new qirnSourceIndexedRef());
            Assert.IsTrue(source.HasSeveralEntries, "two entries");
        }
        finally
        {
            SpriteTestKit.Destroy(holder);
        }
    }

    static qirnSourceColliderPath Path(bool closed, params float[] xy)
    {
        qirnSourceColliderPath path = new qirnSourceColliderPath();
        path.closed = closed;
        path.points = xy == null ? null : new Vector2[xy.Length / 2];
        for (int i = 0; xy != null && i < xy.Length / 2; ++i)
            path.points[i] = new Vector2(xy[2 * i], xy[2 * i + 1]);
        return path;
    }

    static qirnSpriteSource FilledSource(Texture texture)
    {
        qirnSpriteSource source = new qirnSpriteSource();
        source.name = "shell";
        source.texture = texture;
        source.buildSlot = 7;
        source.polygonPaths = new[] { Path(true, 0, 0, 1, 0, 1, 1) };
        source.edgePaths = new[] { Path(false, 0, 0, 2, 2) };
        qirnAttachPoint point = new qirnAttachPoint();
        point.name = "Muzzle";
        point.angle = 30;
        source.attachPoints.Add(point);
        source.scale = new Vector3(2, 1, 1);
        source.diceWidth = 32;
        source.boxMax = new Vector2(3, 4);
        return source;
    }

    public static void PathsAreValidByTheirPointCountsAndCompareByPoints()
    {
        var validity = new[] {
            new { path = Path(true, 0, 0, 1, 0), valid = false },
            new { path = Path(false, 0, 0, 1, 0), valid = true },
            new { path = Path(true, 0, 0, 1, 0, 1, 1), valid = true },
            new { path = Path(false, 0, 0), valid = false },
            new { path = Path(true, null), valid = false },
        };
        foreach (var c in validity)
            Assert.AreEqual(c.valid, c.path.IsValid, (c.path.closed ? "closed" : "open") + " path of " +
                            (c.path.points == null ? "no" : c.path.points.Length.ToString()) + " points");

        qirnSourceColliderPath basePath = Path(true, 0, 0, 1, 0, 1, 1);
        var comparisons = new[] {
            new { what = "the same points", other = Path(true, 0, 0, 1, 0, 1, 1), equal = true },
            new { what = "open", other = Path(false, 0, 0, 1, 0, 1, 1), equal = false },
            new { what = "one point moved", other = Path(true, 0, 0, 1, 0, 1, 2), equal = false },
            new { what = "a point fewer", other = Path(true, 0, 0, 1, 0), equal = false },
        };
        foreach (var c in comparisons)
            Assert.AreEqual(c.equal, basePath.CompareTo(c.other), c.what);
        qirnSourceColliderPath copy = new qirnSourceColliderPath();
        copy.CopyFrom(basePath);
        basePath.points[0] = new Vector2(9, 9);
        Assert.AreEqual(new Vector2(0, 0), copy.points[0], "a copy has points of its own");
    }

    public static void SpriteSourcesCopyDeeplyAndCompareEveryFieldButTheScratch()
    {
        Texture2D texture = SpriteTestKit.SolidTexture(2, 2, Color.white);
        Texture2D other = SpriteTestKit.SolidTexture(2, 2, Color.red);
        try
        {
            qirnSpriteSource source = FilledSource(texture);
            qirnSpriteSource copy = new qirnSpriteSource();
            copy.CopyFrom(source);
            Assert.IsTrue(copy.CompareTo(source), "a copy compares equal");
            Assert.AreEqual(0, copy.buildSlot, "the scratch is not copied");
            Assert.IsTrue(copy.polygonPaths[0] != source.polygonPaths[0] && copy.edgePaths[0] != source.edgePaths[0] &&
                          copy.attachPoints[0] != source.attachPoints[0] && copy.attachPoints != source.attachPoints,
                          "paths and points are new");
            source.polygonPaths[0].points[1] = new Vector2(5, 5);
            source.attachPoints[0].angle = 45;
            Assert.AreEqual(new Vector2(1, 0), copy.polygonPaths[0].points[1], "changing the source leaves the copy's path");
            Assert.AreEqual(30f, copy.attachPoints[0].angle, "and its points");

            qirnSpriteSource empty = new qirnSpriteSource();
            empty.polygonPaths = null;
            empty.edgePaths = null;
            qirnSpriteSource emptyCopy = FilledSource(texture);
            emptyCopy.CopyFrom(empty);
            Assert.IsTrue(emptyCopy.polygonPaths != null && emptyCopy.polygonPaths.Length == 0 &&
                          emptyCopy.edgePaths != null && emptyCopy.edgePaths.Length == 0, "null path arrays copy as empty");

            var changes = new[] {
                new { what = "the scratch", change = (Action<qirnSpriteSource>)(s => s.buildSlot = 99), equal = true },
                new { what = "the name", change = (Action<qirnSpriteSource>)(s => s.name = "fish"), equal = false },
                new { what = "the texture", change = (Action<qirnSpriteSource>)(s => s.texture = other), equal = false },
                new { what = "the scale", change = (Action<qirnSpriteSource>)(s => s.scale = Vector3.one), equal = false },
                new { what = "a box corner", change = (Action<qirnSpriteSource>)(s => s.boxMax = Vector2.zero), equal = false },
                new { what = "a polygon point", change = (Action<qirnSpriteSource>)(s => s.polygonPaths[0].points[2].x = 3), equal = false },
                new { what = "an edge path more", change = (Action<qirnSpriteSource>)(s => s.edgePaths = new[] { s.edgePaths[0], Path(false, 1, 1, 2, 2) }), equal = false },
                new { what = "a point's angle", change = (Action<qirnSpriteSource>)(s => s.attachPoints[0].angle = 31), equal = false },
                new { what = "a point less", change = (Action<qirnSpriteSource>)(s => s.attachPoints.Clear()), equal = false },
            };
            foreach (var c in changes)
            {
                qirnSpriteSource a = FilledSource(texture), b = FilledSource(texture);
                c.change(b);
                Assert.AreEqual(c.equal, a.CompareTo(b), c.what);
            }

            qirnSpriteSource cleared = FilledSource(texture);
            cleared.Clear();
            Assert.IsTrue(cleared.CompareTo(new qirnSpriteSource()), "a cleared source equals a new one");
            Assert.IsTrue(cleared.texture == null && cleared.attachPoints.Count == 0 && cleared.edgePaths.Length == 0,
                          "its references, points and paths are gone");
        }
        finally
        {
            SpriteTestKit.Destroy(texture, other);
        }
    }

    public static void TexturesAssetSetsAndReferencesAnswerTheirNamesAndValidity()
    {
        Texture2D texture = SpriteTestKit.SolidTexture(2, 2, Color.white);
        texture.name = "Shells";
        Texture2D data = SpriteTestKit.SolidTexture(1, 1, Color.white);
        data.name = "Digits";
        Material material = new Material("Shader \"Game/SourceTest\" { SubShader { Pass { } } }");
        try
        {
            qirnSourceTexture a = new qirnSourceTexture();
            Assert.AreEqual(qirnSourceTexture.kNoTexture, a.Name, "no texture");
            a.texture = texture;
            a.scale = new Vector3(2, 2, 1);
            a.expanded = true;
            Assert.AreEqual("Shells", a.Name, "the texture's name");
            qirnSourceTexture b = new qirnSourceTexture();
            b.CopyFrom(a);
            Assert.IsTrue(b.texture == texture && !b.expanded && b.CompareTo(a), "copied, all but the view flag");
            b.scale = Vector3.one;
            Assert.IsFalse(b.CompareTo(a), "another scale differs");

            var sets = new[] {
                new { data = (Texture2D)null, texture = (Texture)texture, material = material, target = (VortaEngine.Object)texture,
                      enabled = true, valid = false, name = qirnSourceAssetSet.kIncomplete },
                new { data = data, texture = (Texture)null, material = material, target = (VortaEngine.Object)texture,
                      enabled = true, valid = false, name = qirnSourceAssetSet.kIncomplete },
                new { data = data, texture = (Texture)texture, material = (Material)null, target = (VortaEngine.Object)texture,
                      enabled = true, valid = false, name = "Digits" + qirnSourceAssetSet.kNoMaterialSuffix },
                new { data = data, texture = (Texture)texture, material = material, target = (VortaEngine.Object)null,
                      enabled = true, valid = false, name = "Digits" },
                new { data = data, texture = (Texture)texture, material = material, target = (VortaEngine.Object)texture,
                      enabled = false, valid = false, name = "Digits" },
                new { data = data, texture = (Texture)texture, material = material, target = (VortaEngine.Object)texture,
                      enabled = true, valid = true, name = "Digits" },
            };
            for (int i = 0; i < sets.Length; ++i)
            {
                var c = sets[i];
                qirnSourceAssetSet set = new qirnSourceAssetSet();
                set.data = c.data;
                set.texture = c.texture;
                set.material = c.material;
                set.target = c.target;
                set.enabled = c.enabled;
                Assert.AreEqual(c.valid, set.IsValid, "set " + i + ": validity");
                Assert.AreEqual(c.name, set.Name, "set " + i + ": name");
                qirnSourceAssetSet copy = new qirnSourceAssetSet();
                copy.CopyFrom(set);
                Assert.IsTrue(copy.data == set.data && copy.material == set.material && copy.enabled == set.enabled,
                              "set " + i + ": copied");
            }

            qirnSourceNamedRef named = new qirnSourceNamedRef();
            Assert.IsFalse(named.IsValid, "a named reference without name or target");
            named.name = "Digits";
            Assert.IsFalse(named.IsValid, "without target");
            named.target = data;
            Assert.IsTrue(named.IsValid, "with both");

            qirnSourceIndexedRef first = new qirnSourceIndexedRef();
            first.name = "Digits";
            first.target = data;
            first.index = 2;
            qirnSourceIndexedRef second = new qirnSourceIndexedRef();
            second.CopyFrom(first);
            Assert.IsTrue(first.Equals(second), "a copy is equal");
            var differences = new[] {
                new { what = "name", change = (Action<qirnSourceIndexedRef>)(r => r.name = "digits") },
                new { what = "target", change = (Action<qirnSourceIndexedRef>)(r => r.target = texture) },
                new { what = "index", change = (Action<qirnSourceIndexedRef>)(r => r.index = 3) },
            };
            foreach (var d in differences)
            {
                qirnSourceIndexedRef changed = new qirnSourceIndexedRef();
                changed.CopyFrom(first);
                d.change(changed);
                Assert.IsFalse(first.Equals(changed), "another " + d.what);
            }
        }
        finally
        {
            SpriteTestKit.Destroy(texture, data, material);
        }
    }

    public static void OlderSourceDataIsUpgradedOnce()
    {
        Assert.IsTrue(ServicesProbe.MakeScript("qirnAtlasSource"), "qirnAtlasSource is a script");
        GameObject holder = new GameObject("Old source");
        Texture2D t0 = SpriteTestKit.SolidTexture(2, 2, Color.white), t1 = SpriteTestKit.SolidTexture(2, 2, Color.red);
        try
        {
            qirnAtlasSource source = holder.AddComponentGeneric<qirnAtlasSource>();
            var cases = new[] {
                new { version = 0, pixelPerfect = true, legacyFlag = true, sources = 2, filter = 0, moved = true },
                new { version = 0, pixelPerfect = false, legacyFlag = false, sources = 2, filter = 1, moved = true },
                new { version = 2, pixelPerfect = false, legacyFlag = true, sources = 2, filter = 5, moved = true },
                new { version = 2, pixelPerfect = false, legacyFlag = false, sources = 3, filter = 5, moved = false },
                new { version = 3, pixelPerfect = true, legacyFlag = false, sources = 2, filter = 5, moved = false },
            };
            foreach (var c in cases)
            {
                string what = "version " + c.version + (c.pixelPerfect ? ", pixel perfect" : "") + ", " + c.sources + " sources";
                source.dataVersion = c.version;
                source.legacyPixelPerfect = c.pixelPerfect;
                source.legacyFlag = c.legacyFlag;
                source.legacyOrthoSize = 3.2f;
                source.legacyTargetHeight = 480;
                source.filterMode = 5;
                source.filterUpgraded = false;
                source.sizing = qirnAtlasSizing.Default;
                source.LegacyTextures = new Texture[] { t0, t1 };
                source.spriteSources = new qirnSpriteSource[c.sources];
                for (int i = 0; i < c.sources; ++i)
                    source.spriteSources[i] = new qirnSpriteSource();
                List<string> logged = LogCapture.During(() => source.Upgrade());
                Assert.AreEqual(1, logged.Count, what + ": one line logged");
                Assert.Contains("Old source", logged[0], what + ": naming the object");
                Assert.Contains("version " + c.version, logged[0], what + ": and its version");
                Assert.AreEqual(4, source.dataVersion, what + ": now version 4");
                Assert.AreEqual(c.filter, source.filterMode, what + ": the value the first upgrade writes");
                Assert.AreEqual(c.version == 0, source.filterUpgraded, what + ": marked by the first upgrade");
                Assert.AreEqual(c.moved, source.LegacyTextures == null, what + ": the older textures are gone when moved");
                Assert.IsTrue(c.moved ? source.spriteSources[0].texture == t0 && source.spriteSources[1].texture == t1
                                      : source.spriteSources[0].texture == null, what + ": sprite textures");
                if (c.version < 4 && c.pixelPerfect)
                    Assert.IsTrue(source.sizing.mode == qirnAtlasSizingMode.ByPixelsPerUnit && source.sizing.pixelsPerUnit == 1,
                                  what + ": one pixel per unit");
                else if (c.version < 4)
                    Assert.IsTrue(source.sizing.mode == qirnAtlasSizingMode.ByOrthoSize && source.sizing.orthoSize == 3.2f &&
                                  source.sizing.height == 480, what + ": the older orthographic size and height");
                Assert.AreEqual(0, LogCapture.During(() => source.Upgrade()).Count, what + ": a second upgrade logs nothing");
                Assert.AreEqual(4, source.dataVersion, what + ": and stays at 4");
            }
        }
        finally
        {
            SpriteTestKit.Destroy(holder, t0, t1);
        }
    }

    public static void ASizedSourceAssetTakesItsOlderSizeOnce()
    {
        Assert.IsTrue(ServicesProbe.MakeScript("qirnSizedSourceAsset"), "qirnSizedSourceAsset is a script");
        GameObject holder = new GameObject("Sized");
        try
        {
            qirnSizedSourceAsset asset = null;
            List<string> logged = LogCapture.During(() => asset = holder.AddComponentGeneric<qirnSizedSourceAsset>());
            Assert.AreEqual(1, logged.Count, "new data of version 0 is upgraded on waking");
            Assert.Contains("Sized", logged[0], "the line names the object");
            Assert.IsTrue(asset.sizing.mode == qirnAtlasSizingMode.ByOrthoSize && asset.sizing.orthoSize == 1.0f &&
                          asset.sizing.height == 640, "the older defaults: orthographic size 1 at 640 pixels");
            Assert.AreEqual(1, asset.dataVersion, "version 1");
            asset.legacyPixelPerfect = true;
            asset.Upgrade();
            Assert.AreEqual(qirnAtlasSizingMode.ByOrthoSize, asset.sizing.mode, "a current asset is left alone");
            Assert.AreEqual(0, LogCapture.During(() => asset.Upgrade()).Count, "and logs nothing");
            asset.dataVersion = 0;
            asset.Upgrade();
            Assert.IsTrue(asset.sizing.mode == qirnAtlasSizingMode.ByPixelsPerUnit && asset.sizing.pixelsPerUnit == 1,
                          "pixel-perfect older data: one pixel per unit");
        }
        finally
        {
            SpriteTestKit.Destroy(holder);
        }
    }
}
