using System;
using System.Collections.Generic;
using System.Globalization;
using VortaEngine;

// Makes a complete sprite atlas at run time from one texture and a list of rectangular
// regions: one four-vertex sprite per region, with its own anchor, optional trimming and
// optional quarter-turn rotation. The atlas owns the one material it makes for the texture;
// its game object belongs to the caller. Missing inputs or lists shorter than the regions end
// in the null-reference or index error; nothing is checked first.
public static class qirnAtlasBuilder
{
    const string kAtlasObjectName = "Run-time sprite atlas";
    const string kShaderName = "Sprites/Default";
    const string kSingleSpriteName = "sprite";
    const int kRunTimeDataVersion = 3;

    public static qirnSpriteAtlas BuildFromTexture(GameObject parent, Texture texture, qirnAtlasSizing sizing,
                                                   Vector2 textureSize, string[] names, Rect[] regions,
                                                   Rect[] trimRects, Vector2[] anchors, bool[] rotated)
    {
        float orthoSize = sizing.OrthoSize;
        float targetHeight = sizing.TargetHeight;
        GameObject target = parent ?? new GameObject(kAtlasObjectName);
        qirnSpriteAtlas atlas = target.AddComponentGeneric<qirnSpriteAtlas>();
        atlas.builtAtRunTime = true;
        atlas.dataVersion = kRunTimeDataVersion;
        atlas.orthoSizeReciprocal = 1 / orthoSize;
        atlas.targetHalfHeight = targetHeight * 0.5f;
        atlas.premultipliedAlpha = false;
        Material material = new Material(Shader.Find(kShaderName));
        material.mainTexture = texture;
        atlas.material = material;
        atlas.materials = new[] { material };
        atlas.textures = new[] { texture };
        atlas.buildStamp = VortaEngine.Random.RangeInt(0, 2147483647);

        float scale = 2 * orthoSize / targetHeight;
        atlas.definitions = new qirnSpriteDef[regions.Length];
        for (int i = 0; i < regions.Length; ++i)
        {
            bool turned = rotated != null && rotated[i];
            Rect trim = trimRects != null ? trimRects[i]
                      : turned ? new Rect(0, 0, regions[i].height, regions[i].width)
                               : new Rect(0, 0, regions[i].width, regions[i].height);
            atlas.definitions[i] = CreateDefinition(names[i], textureSize, scale, regions[i], trim, anchors[i], turned);
            atlas.definitions[i].material = material;
        }
        return atlas;
    }

    public static qirnSpriteAtlas BuildFromTexture(Texture texture, qirnAtlasSizing sizing, Vector2 textureSize,
                                                   string[] names, Rect[] regions, Rect[] trimRects,
                                                   Vector2[] anchors, bool[] rotated)
    {
        return BuildFromTexture(null, texture, sizing, textureSize, names, regions, trimRects, anchors, rotated);
    }

    public static qirnSpriteAtlas BuildFromTexture(Texture texture, qirnAtlasSizing sizing, string[] names,
                                                   Rect[] regions, Vector2[] anchors)
    {
        return BuildFromTexture(texture, sizing, new Vector2(texture.width, texture.height), names, regions, null,
                                anchors, null);
    }

    public static qirnSpriteAtlas BuildFromTexture(Texture texture, qirnAtlasSizing sizing, Rect region, Vector2 anchor)
    {
        return BuildFromTexture(texture, sizing, new[] { kSingleSpriteName }, new[] { region }, new[] { anchor });
    }

    // One sprite of a region (pixels, y from the top) inside its full frame (trim: the region's
    // offset in the frame and the frame's size) with its origin at anchor (frame pixels, y from
    // the top); scale is local units per texel.
    public static qirnSpriteDef CreateDefinition(string name, Vector2 textureSize, float scale, Rect region,
                                                 Rect trimRect, Vector2 anchor, bool rotated)
    {
        float W = textureSize.x, H = textureSize.y, s = scale;
        float rx = region.x, ry = region.y, rw = region.width, rh = region.height;
        float tx = trimRect.x, ty = trimRect.y, tw = trimRect.width, th = trimRect.height;
        float ax = anchor.x, ay = anchor.y;
        qirnSpriteDef d = new qirnSpriteDef();
        d.rotation = rotated ? qirnSpriteRotation.RotatedByImport : qirnSpriteRotation.None;
        d.name = name;
        d.colliderKind = qirnSpriteColliderType.Unset;

        // Inset on u and widened on v by a thousandth of a pixel.
        float uLeft = (rx + 0.001f) / W;
        float uRight = (rx + rw - 0.001f) / W;
        float vBottom = 1 - (ry + rh + 0.001f) / H;
        float vTop = 1 - (ry - 0.001f) / H;

        float px = (tx - ax) * s, py = (ay - ty - (rotated ? rw : 0)) * s;
        if (rotated)
        {
            d.positions = new[] { new Vector3(px, py, 0), new Vector3(px + rh * s, py, 0),
                                  new Vector3(px, py + rw * s, 0), new Vector3(px + rh * s, py + rw * s, 0) };
            d.uvs = new[] { new Vector2(uLeft, vTop), new Vector2(uLeft, vBottom), new Vector2(uRight, vTop),
                            new Vector2(uRight, vBottom) };
        }
        else
        {
            d.positions = new[] { new Vector3(px, py - rh * s, 0), new Vector3(px + rw * s, py - rh * s, 0),
                                  new Vector3(px, py, 0), new Vector3(px + rw * s, py, 0) };
            d.uvs = new[] { new Vector2(uLeft, vBottom), new Vector2(uRight, vBottom), new Vector2(uLeft, vTop),
                            new Vector2(uRight, vTop) };
        }
        d.normals = new Vector3[0];
        d.tangents = new Vector4[0];
        d.indices = new qirnSpriteDef().indices;

        Vector3 lo = new Vector3(-ax * s, (ay - th) * s, 0);
        Vector3 hi = new Vector3((tw - ax) * s, ay * s, 0);
        d.meshBounds = new[] { (lo + hi) * 0.5f, hi - lo };
        d.fullFrameBounds = new[] { (lo + hi) * 0.5f, hi - lo };
        d.texelSize = new Vector2(s, s);
        return d;
    }

    // Reads a packer's line-based sheet description (a header with "w" and "h", then after "~"
    // one block per sprite with "n", "s", "o" and "r", each ended by "~") and builds the atlas.
    // A value that is not a whole number, a sheet size ("w", "h") that is missing or not above 0
    // and a sprite whose region ("s", or the one before it) has a width or height not above 0 end
    // in the format error, a rectangle with fewer than four fields in the index error.
    public static qirnSpriteAtlas BuildFromSheetDescription(qirnAtlasSizing sizing, string text, Texture texture)
    {
        int width = 0, height = 0;
        var names = new List<string>();
        var regions = new List<Rect>();
        var trims = new List<Rect>();
        var anchors = new List<Vector2>();
        var turned = new List<bool>();
        string name = "";
        Rect region = new Rect(0, 0, 0, 0), trim = new Rect(0, 0, 0, 0);
        bool trimmed = false, rotated = false, inSprites = false;
        foreach (string rawLine in text.Split('\n'))
        {
            string line = rawLine.TrimEnd('\r');
            if (line.Length == 0)
                continue;
            char key = line[0];
            string value = line.Length > 2 ? line.Substring(2) : "";
            if (!inSprites)
            {
                if (key == 'w')
                    width = WholeNumber(value);
                else if (key == 'h')
                    height = WholeNumber(value);
                else if (key == '~')
                    inSprites = true;
                continue;
            }
            switch (key)
            {
            case 'n':
                name = value;
                break;
            case 's':
                region = RectangleOf(value);
                break;
            case 'o':
                trim = RectangleOf(value);
                trimmed = true;
                break;
            case 'r':
                rotated = WholeNumber(value) == 1;
                break;
            case '~':
                if (region.width <= 0 || region.height <= 0)
                    throw new FormatException("sprite \"" + name + "\" has a region of " + region.width + " x " +
                                              region.height + " pixels");
                names.Add(name);
                turned.Add(rotated);
                regions.Add(region);
                Rect frame = trimmed ? trim
                           : rotated ? new Rect(0, 0, region.height, region.width)
                                     : new Rect(0, 0, region.width, region.height);
                trims.Add(frame);
                anchors.Add(new Vector2((int)(frame.width / 2), (int)(frame.height / 2)));
                name = "";
                trimmed = false;
                rotated = false;
                break;
            }
        }
        if (width <= 0 || height <= 0)
            throw new FormatException("the sheet's size " + width + " x " + height + " is not above 0");
        return BuildFromTexture(texture, sizing, new Vector2(width, height), names.ToArray(), regions.ToArray(),
                                trims.ToArray(), anchors.ToArray(), turned.ToArray());
    }

    static Rect RectangleOf(string value)
    {
        string[] fields = value.Split((char[])null, StringSplitOptions.RemoveEmptyEntries);
        return new Rect(WholeNumber(fields[0]), WholeNumber(fields[1]), WholeNumber(fields[2]), WholeNumber(fields[3]));
    }

    // A whole number too large for an int is a format error like any other non-number.
    static int WholeNumber(string value)
    {
        int result;
        if (!int.TryParse(value.Trim(), NumberStyles.Integer, CultureInfo.InvariantCulture, out result))
            throw new FormatException("\"" + value + "\" is not a whole number");
        return result;
    }
}
