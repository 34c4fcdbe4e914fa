using System;
using System.Collections.Generic;
using VortaEngine;

// The content's fonts and sounds in the player: each bitmap font the level holds draws the digits
// and, where it is a text font, the letters of both languages (English's and German's own), as
// does each dynamic font; every sprite clip of every clip library plays on a sprite of its own;
// then every audio clip the level holds is played alone, one after another
// on the run's manual clock (1/60 s a frame), so that a check of the run's -audio-wav file finds
// each in its window. The listener's volume is 0 for every other source while the clips play, so
// only the probe's source (which ignores it) reaches the mix.
//   "GameProbe: font NAME digits BOOL english BOOL german BOOL" (bitmap fonts, then
//   "GameProbe: dynamic font ..." likewise), "GameProbe: sprite clips N of M play"
//   "GameProbe: sound I of N NAME frames FIRST-END" (END excluded), then "GameProbe: sounds N"
public class GameProbe : MonoBehaviour
{
    const string Digits = "0123456789";
    const string EnglishLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const string GermanLetters = "ÄÖÜßäöü";
    const int StartFrame = 10;
    const int PlayFrames = 18;
    const int GapFrames = 12;

    int frame;
    AudioSource source;
    List<AudioClip> clips;
    int playing = -1;
    int playStart;
    bool done;

    void Update()
    {
        ++frame;
        if (frame == StartFrame)
        {
            ReportFonts();
            ReportDynamicFonts();
            StartSpriteClips();
            StartSounds();
        }
        else if (frame == StartFrame + 2)
        {
            ReportSpriteClips();
            if (!done)
                StepSounds();
        }
        else if (frame > StartFrame && !done)
        {
            StepSounds();
        }
    }

    // Every object of the type the level holds, once each, in the order of the names given them.
    static List<T> Distinct<T>(Func<T, string> name) where T : VortaEngine.Object
    {
        var all = new List<T>();
        foreach (VortaEngine.Object found in Resources.FindObjectsOfTypeAll(typeof(T)))
        {
            var each = found as T;
            if (each != null && !all.Contains(each))
                all.Add(each);
        }
        all.Sort((a, b) => string.CompareOrdinal(name(a), name(b)));
        return all;
    }

    // Every sprite clip of every clip library the level holds, each played from its start on a
    // sprite of its own, far off the field.
    readonly List<qirnAnimatedSprite> clipSprites = new List<qirnAnimatedSprite>();
    readonly List<qirnSpriteAnimationClip> spriteClips = new List<qirnSpriteAnimationClip>();
    readonly List<string> clipNames = new List<string>();

    void StartSpriteClips()
    {
        foreach (qirnSpriteAnimationClipLibrary library in Distinct<qirnSpriteAnimationClipLibrary>(l => l.gameObject.name))
        {
            if (library.clips == null)
                continue;
            foreach (qirnSpriteAnimationClip clip in library.clips)
            {
                if (clip == null)
                    continue;
                spriteClips.Add(clip);
                clipNames.Add(library.gameObject.name + "/" + clip.name);
                if (clip.frames == null || clip.frames.Length == 0 || clip.frames[0].atlas == null)
                {
                    clipSprites.Add(null);
                    continue;
                }
                var holder = new GameObject("ProbeClip");
                holder.SetActive(false);
                holder.transform.position = new Vector3(100000, 0, 0);
                var sprite = (qirnAnimatedSprite)holder.AddComponentOfType(typeof(qirnAnimatedSprite));
                sprite.spriteAtlas = clip.frames[0].atlas;
                sprite._spriteId = clip.frames[0].spriteId;
                sprite.library = library;
                holder.SetActive(true);
                sprite.PlayClipAtTime(clip, 0);
                clipSprites.Add(sprite);
            }
        }
    }

    // A clip plays when its sprite runs it and shows one of its frames.
    void ReportSpriteClips()
    {
        var silent = new List<string>();
        for (int i = 0; i < spriteClips.Count; ++i)
        {
            qirnAnimatedSprite sprite = clipSprites[i];
            bool shows = false;
            if (sprite != null && sprite.CurrentClip == spriteClips[i])
                foreach (qirnSpriteAnimationFrame shown in spriteClips[i].frames)
                    shows |= shown.atlas == sprite.SpriteAtlas && shown.spriteId == sprite.spriteId;
            if (!shows)
                silent.Add(clipNames[i]);
            if (sprite != null)
                VortaEngine.Object.DestroyZeroDelay(sprite.gameObject);
        }
        Debug.LogMessage("GameProbe: sprite clips " + (spriteClips.Count - silent.Count) + " of " + spriteClips.Count + " play" +
                         (silent.Count == 0 ? "" : ", not " + string.Join(" ", silent.ToArray())));
    }

    static bool Draws(qirnBitmapFont font, char c)
    {
        qirnFontChar glyph;
        return font.LookUp(c, out glyph) && glyph != null && glyph.penAdvance > 0 &&
               glyph.quadEnd.x > glyph.quadStart.x && glyph.quadEnd.y != glyph.quadStart.y;
    }

    static bool DrawsAll(qirnBitmapFont font, string text)
    {
        foreach (char c in text)
            if (!Draws(font, c))
                return false;
        return true;
    }

    static bool DrawsAny(qirnBitmapFont font, string text)
    {
        foreach (char c in text)
            if (Draws(font, c))
                return true;
        return false;
    }

    void ReportFonts()
    {
        List<qirnBitmapFont> fonts = Distinct<qirnBitmapFont>(font => font.gameObject.name);
        foreach (qirnBitmapFont font in fonts)
        {
            qirnBitmapFont active = font.ActiveFont;
            // A font that draws some German letter must draw them all.
            bool german = DrawsAny(active, GermanLetters) ? DrawsAll(active, GermanLetters) : false;
            Debug.LogMessage("GameProbe: font " + font.gameObject.name + " digits " + DrawsAll(active, Digits) + " english " +
                             DrawsAll(active, EnglishLetters) + " german " + german +
                             (DrawsAny(active, GermanLetters) && !german ? " (some German letters missing)" : ""));
        }
    }

    // A dynamic font draws a character once it has put it into its texture with an area and an
    // advance.
    static bool DrawsAll(Font font, string text)
    {
        font.RequestCharactersInTexture(text);
        foreach (char c in text)
        {
            CharacterInfo info;
            if (!font.GetCharacterInfo(c, out info) || info.advance <= 0 || info.vertRect.width == 0 || info.vertRect.height == 0)
                return false;
        }
        return true;
    }

    void ReportDynamicFonts()
    {
        List<Font> fonts = Distinct<Font>(font => font.name);
        foreach (Font font in fonts)
            Debug.LogMessage("GameProbe: dynamic font " + font.name + " digits " + DrawsAll(font, Digits) + " english " +
                             DrawsAll(font, EnglishLetters) + " german " + DrawsAll(font, GermanLetters));
    }

    void StartSounds()
    {
        clips = Distinct<AudioClip>(clip => clip.name);
        AudioListener.volume = 0;
        // Made inactive, so that it does not try to play before it has a clip.
        var holder = new GameObject("ProbeSound");
        holder.SetActive(false);
        source = (AudioSource)holder.AddComponentOfType(typeof(AudioSource));
        source.playOnAwake = false;
        holder.SetActive(true);
        source.ignoreListenerVolume = true;
        source.panLevel = 0;
        source.volume = 1;
        source.loop = false;
        playing = -1;
        playStart = frame + 1;
    }

    void StepSounds()
    {
        if (playing >= 0 && frame == playStart + PlayFrames)
            source.Stop();
        if (frame < playStart + (playing >= 0 ? PlayFrames + GapFrames : 0))
            return;
        ++playing;
        if (playing >= clips.Count)
        {
            Debug.LogMessage("GameProbe: sounds " + clips.Count);
            Debug.LogMessage("GameProbe: done");
            done = true;
            return;
        }
        AudioClip clip = clips[playing];
        playStart = frame;
        source.clip = clip;
        source.Play();
        // The player's frame count, which the mix's clock follows.
        int first = Time.frameCount;
        int end = first + Math.Min(PlayFrames, Math.Max(1, (int)(clip.length * 60)));
        Debug.LogMessage("GameProbe: sound " + (playing + 1) + " of " + clips.Count + " " + clip.name + " frames " + first + "-" +
                         end);
    }
}
