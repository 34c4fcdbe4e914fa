using System;
using VortaEngine;
using VortaEngineTests;

public static class TestToolkitSettings
{
    // Forgets the loaded settings, so that the next use loads them from the resources again.
    static void Forget()
    {
        qirnToolkitSettings present = qirnToolkitSettings.InstanceIfPresent;
        if (present != null)
            VortaEngine.Object.DestroyImmediate(present, true);
    }

    static qirnResourceHolder Holder(VortaEngine.Object target)
    {
        qirnResourceHolder holder = ScriptableObject.CreateInstance<qirnResourceHolder>();
        holder.target = target;
        return holder;
    }

    public static void WithoutAnAssetTheSettingsAreEmpty()
    {
        SpriteTestKit.RegisterScripts();
        ServicesProbe.InstallResources();
        try
        {
            Forget();
            Assert.IsNull(qirnToolkitSettings.InstanceIfPresent, "no asset: nothing present");
            Assert.IsNull(qirnToolkitSettings.FindPlatformEntry("1x"), "and no platform");
            qirnToolkitSettings made = qirnToolkitSettings.Instance;
            Assert.IsTrue(made != null && made.platformEntries.Length == 0 && made.resourceMappings.Length == 0,
                          "an empty instance in memory");
            Assert.IsTrue(qirnToolkitSettings.Instance == made, "kept");
            Assert.IsNull(qirnToolkitSettings.LoadAssetByName<Texture2D>("anything"), "lookups answer null");
        }
        finally
        {
            Forget();
            ServicesProbe.RemoveResources();
        }
    }

    public static void LookupsGoThroughHoldersAndTheFirstMapping()
    {
        SpriteTestKit.RegisterScripts();
        ServicesProbe.InstallResources();
        Texture2D first = new Texture2D(2, 2), second = new Texture2D(2, 2);
        qirnToolkitSettings asset = ScriptableObject.CreateInstance<qirnToolkitSettings>();
        qirnResourceHolder a = Holder(first), b = Holder(second);
        qirnToolkitSettings wrongClass = ScriptableObject.CreateInstance<qirnToolkitSettings>();
        try
        {
            Forget();
            qirnResourceMapping[] mappings = new qirnResourceMapping[4];
            string[][] pairs = { new[] { "shell", "id-a" }, new[] { "shell", "id-b" }, new[] { "coin", "id-c" } };
            for (int i = 0; i < pairs.Length; ++i)
            {
                mappings[i + 1] = new qirnResourceMapping();
                mappings[i + 1].name = pairs[i][0];
                mappings[i + 1].resourceId = pairs[i][1];
            }
            asset.resourceMappings = mappings;
            // The resource table keeps its paths in lower case, as the bundle stores them.
            ServicesProbe.AddResource(qirnToolkitSettings.kResourceName.ToLowerInvariant(), asset);
            foreach (var entry in new[] { new { id = "id-a", holder = (VortaEngine.Object)a },
                                          new { id = "id-b", holder = (VortaEngine.Object)b },
                                          new { id = "id-c", holder = (VortaEngine.Object)wrongClass } })
                ServicesProbe.AddResource((qirnToolkitSettings.kHolderFolder + entry.id).ToLowerInvariant(), entry.holder);
            Assert.IsTrue(qirnToolkitSettings.Instance == asset, "the asset from the resources");
            var cases = new[] {
                new { name = "shell", found = (VortaEngine.Object)first },
                new { name = "coin", found = (VortaEngine.Object)null },
                new { name = "absent", found = (VortaEngine.Object)null },
            };
            foreach (var c in cases)
                Assert.IsTrue(qirnToolkitSettings.LoadAssetByName<Texture2D>(c.name) == c.found, "by name " + c.name);
            Assert.IsTrue(qirnToolkitSettings.LoadAssetById<Texture2D>("id-b") == second, "by identifier");
            Assert.IsNull(qirnToolkitSettings.LoadAssetById<Material>("id-b"), "a target of another type is null");
            Assert.IsNull(qirnToolkitSettings.LoadAssetById<Texture2D>("id-c"), "a resource of another class is null");
            Assert.AreEqual(2.0f, qirnToolkitSettings.FindPlatformEntry("2x").scale, "default platforms");
            Assert.IsNull(qirnToolkitSettings.FindPlatformEntry("3x"), "an unlisted platform");

            string before = qirnToolkitSettings.ActivePlatformName;
            qirnToolkitSettings.ActivePlatformName = before;
            Assert.AreEqual(before, qirnToolkitSettings.ActivePlatformName, "setting the current name changes nothing");
        }
        finally
        {
            ServicesProbe.RemoveResources();
            Forget();
            SpriteTestKit.Destroy(first, second, a, b, wrongClass);
        }
    }
}
