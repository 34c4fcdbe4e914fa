using System;
using System.Collections.Generic;
using VortaEngine;

// The content's fonts and sounds in the player: each bitmap font the level holds draws the digits
// and, where it is a text font, the letters of both languages (English's and German's own), as
// does each dynamic font; then every audio clip the level holds is played alone, one after another
// on the run's manual clock (1/60 s a frame), so that a check of the run's -audio-wav file finds
// each in its window. The listener's volume is 0 for every other source while the clips play, so
// only the probe's source (which ignores it) reaches the mix.
//   "GameProbe: font NAME digits BOOL english BOOL german BOOL" (bitmap fonts, then
//   "GameProbe: dynamic font ..." likewise)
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
            StartSounds();
        }
        else if (frame > StartFrame && !done)
        {
            StepSounds();
        }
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
        var fonts = new List<qirnBitmapFont>();
        foreach (VortaEngine.Object found in Resources.FindObjectsOfTypeAll(typeof(qirnBitmapFont)))
        {
            var font = found as qirnBitmapFont;
            if (font != null && !fonts.Contains(font))
                fonts.Add(font);
        }
        fonts.Sort((a, b) => string.CompareOrdinal(a.gameObject.name, b.gameObject.name));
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
        var fonts = new List<Font>();
        foreach (VortaEngine.Object found in Resources.FindObjectsOfTypeAll(typeof(Font)))
        {
            var font = found as Font;
            if (font != null && !fonts.Contains(font))
                fonts.Add(font);
        }
        fonts.Sort((a, b) => string.CompareOrdinal(a.name, b.name));
        foreach (Font font in fonts)
            Debug.LogMessage("GameProbe: dynamic font " + font.name + " digits " + DrawsAll(font, Digits) + " english " +
                             DrawsAll(font, EnglishLetters) + " german " + DrawsAll(font, GermanLetters));
    }

    void StartSounds()
    {
        clips = new List<AudioClip>();
        foreach (VortaEngine.Object found in Resources.FindObjectsOfTypeAll(typeof(AudioClip)))
        {
            var clip = found as AudioClip;
            if (clip != null && !clips.Contains(clip))
                clips.Add(clip);
        }
        clips.Sort((a, b) => string.CompareOrdinal(a.name, b.name));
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
