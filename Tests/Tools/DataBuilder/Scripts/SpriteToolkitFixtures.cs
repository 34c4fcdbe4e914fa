// Stand-ins for the sprite toolkit's classes the game has not written yet, with the fields the
// builder fills; the toolkit's own scripts take the same data by field name. The atlas is the
// game's own (Game/Sprites).
#pragma warning disable 0649

using System;
using System.Globalization;
using System.Text;
using VortaEngine;

public enum qirnClipWrapMode
{
    Repeat = 0,
    RepeatFromFrame = 1,
    PlayOnce = 2,
    BackAndForth = 3,
    RandomStill = 4,
    RandomStartRepeat = 5,
    StillFrame = 6,
}

[Serializable]
public class qirnSpriteAnimationFrame
{
    public qirnSpriteAtlas atlas;
    public string eventText = "";
    public int spriteId;
    public bool raisesEvent;
    public int eventNumber;
    public float eventValue;
}

[Serializable]
public class qirnSpriteAnimationClip
{
    public string name = "unnamed";
    public qirnSpriteAnimationFrame[] frames;
    public float fps = 30.0f;
    public int loopStartFrame;
    public qirnClipWrapMode wrapMode;
}

public class qirnSpriteAnimationClipLibrary : MonoBehaviour
{
    public qirnSpriteAnimationClip[] clips;

    // "name fps wrap loop [atlas:id ...]" per clip; a frame with an event adds "!text/number/value".
    public string Describe()
    {
        StringBuilder text = new StringBuilder();
        foreach (qirnSpriteAnimationClip clip in clips)
        {
            text.Append(clip.name + " " + clip.fps.ToString("R", CultureInfo.InvariantCulture) + " " + clip.wrapMode +
                        " " + clip.loopStartFrame + " [");
            foreach (qirnSpriteAnimationFrame frame in clip.frames)
            {
                text.Append(" " + (frame.atlas == null ? "none" : frame.atlas.atlasName) + ":" + frame.spriteId);
                if (frame.raisesEvent)
                    text.Append("!" + frame.eventText + "/" + frame.eventNumber + "/" +
                                frame.eventValue.ToString("R", CultureInfo.InvariantCulture));
            }
            text.Append(" ];");
        }
        return text.ToString();
    }
}

[Serializable]
public class qirnFontChar
{
    public Vector3 quadStart;
    public Vector3 quadEnd;
    public Vector3 texStart;
    public Vector3 texEnd;
    public bool texRotated;
    public float penAdvance;
    public int colorChannel;
    public Vector2[] gradientTexCoords;
}

[Serializable]
public class qirnFontKerning
{
    public int first;
    public int second;
    public float amount;
}

public class qirnBitmapFont : MonoBehaviour
{
    public qirnFontChar[] glyphs;
    public bool lookupByMap;
    public System.Collections.Generic.List<int> dictionaryKeys;
    public System.Collections.Generic.List<qirnFontChar> dictionaryValues;
    public qirnFontKerning[] kerningPairs;
    public float lineHeight;
    public int version;
    public Vector2 texelSize;
    public float orthoSizeReciprocal = 1.0f;
    public float targetHalfHeight = 1.0f;
    public Material material;
    public qirnSpriteAtlas atlas;
    public bool cloneMaterialsOnLoad;
    public bool channelPacked;
    public bool premultipliedAlpha;
    public bool useGradientTexture;
    public int gradientCount = 1;
    public bool hasPlatformVariants;
    public string[] platformNames;
    public string[] platformVariantIds;
}
