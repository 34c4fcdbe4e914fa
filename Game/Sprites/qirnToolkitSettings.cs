using System;
using VortaEngine;

// One asset platform: a texture-resolution variant with its scale.
[Serializable]
public class qirnPlatformEntry
{
    public string name = "";
    public float scale = 1.0f;
}

// A resource name and the identifier of the holder asset that stores it.
[Serializable]
public class qirnResourceMapping
{
    public string name = "";
    public string resourceId = "";
    // Where the resource came from, for the content tools; not read at run time.
    public string sourcePath = "";
}

// An asset stored under an identifier, so that toolkit data can refer to it without a hard
// reference.
public class qirnResourceHolder : ScriptableObject
{
    public VortaEngine.Object target;
}

// Project-wide settings of the sprite toolkit: the asset platforms, the active one, and the
// table of resources referred to by name.
public class qirnToolkitSettings : ScriptableObject
{
    // The resource name of the settings asset and the folder of holder assets.
    internal const string kResourceName = "qirnToolkitSettings";
    internal const string kHolderFolder = "qirnResources/";

    public qirnPlatformEntry[] platformEntries = DefaultPlatforms();
    public qirnResourceMapping[] resourceMappings = new qirnResourceMapping[0];

    static qirnToolkitSettings loaded;
    static string activePlatformName = "";

    static qirnPlatformEntry[] DefaultPlatforms()
    {
        string[] names = { "1x", "2x", "4x" };
        float[] scales = { 1.0f, 2.0f, 4.0f };
        qirnPlatformEntry[] entries = new qirnPlatformEntry[names.Length];
        for (int i = 0; i < names.Length; ++i)
        {
            entries[i] = new qirnPlatformEntry();
            entries[i].name = names[i];
            entries[i].scale = scales[i];
        }
        return entries;
    }

    // The asset platform whose variants fonts and atlases pick; empty at start, so variants
    // fall back to their first entry unless the application sets it.
    public static string ActivePlatformName
    {
        get { return activePlatformName; }
        set
        {
            if (string.CompareOrdinal(activePlatformName, value) != 0)
                activePlatformName = value;
        }
    }

    static qirnToolkitSettings LoadSettingsAsset()
    {
        qirnToolkitSettings asset = Resources.Load(kResourceName, typeof(qirnToolkitSettings)) as qirnToolkitSettings;
        return asset != null && asset.GetType() == typeof(qirnToolkitSettings) ? asset : null;
    }

    // The settings asset, or an empty one made in memory when the resources hold none; it lives
    // across level loads.
    public static qirnToolkitSettings Instance
    {
        get
        {
            if (loaded == null)
            {
                loaded = LoadSettingsAsset();
                if (loaded == null)
                {
                    loaded = CreateInstance<qirnToolkitSettings>();
                    loaded.platformEntries = new qirnPlatformEntry[0];
                }
                DontDestroyOnLoad(loaded);
            }
            return loaded;
        }
    }

    public static qirnToolkitSettings InstanceIfPresent
    {
        get
        {
            if (loaded == null)
                loaded = LoadSettingsAsset();
            return loaded;
        }
    }

    public static qirnPlatformEntry FindPlatformEntry(string name)
    {
        qirnToolkitSettings settings = InstanceIfPresent;
        if (settings == null || settings.platformEntries == null)
            return null;
        foreach (qirnPlatformEntry entry in settings.platformEntries)
            if (entry != null && entry.name == name)
                return entry;
        return null;
    }

    public static T LoadAssetById<T>(string id) where T : VortaEngine.Object
    {
        return Instance.LookUpById<T>(id);
    }

    public static T LoadAssetByName<T>(string name) where T : VortaEngine.Object
    {
        return Instance.LookUpByName<T>(name);
    }

    T LookUpById<T>(string id) where T : VortaEngine.Object
    {
        qirnResourceHolder holder = Resources.Load(kHolderFolder + id, typeof(qirnResourceHolder)) as qirnResourceHolder;
        if (holder != null && holder.GetType() == typeof(qirnResourceHolder))
            return holder.target as T;
        return null;
    }

    T LookUpByName<T>(string name) where T : VortaEngine.Object
    {
        if (resourceMappings == null)
            return null;
        foreach (qirnResourceMapping mapping in resourceMappings)
            if (mapping != null && mapping.name == name)
                return LookUpById<T>(mapping.resourceId);
        return null;
    }
}
