// Stand-ins for the sprite toolkit's classes with the fields the builder fills; the toolkit's own
// scripts are written later and take the same data by field name.
#pragma warning disable 0649

using System;
using System.Globalization;
using System.Text;
using VortaEngine;

public class qirnSpriteAtlas : MonoBehaviour
{
    public string atlasName;
}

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
