using System;
using VortaEngine;

// Watches the small scene effects of a built scene in the player's own loop, after every
// behaviour's Update of each frame: the two flipbooks' frames by the clock and their renderer
// writes (a look-alike stand-in is put in after each frame, so a write shows as its absence), the
// idle clip cycler's clips, the frame offsets, the two alpha pulses, the pulses that lost their
// sprite, and the prefab holder's reference. Every frame it reports which flipbook frame is shown
// (the run's script reads the screenshot against it); at its last watched frame, what it saw.
public class SceneEffectsProbe : MonoBehaviour
{
    public MaterialFlipbook materialBook;
    public TextureFlipbook textureBook;
    /// Look-alikes of the texture flipbook's frames (the same pictures, other assets).
    public Texture[] textureCopies;
    public IdleClipCycler cycler;
    public FrameOffsetFollower follower;
    public CurveAlphaPulse curvePulse;
    public CosineAlphaBlink cosineBlink;
    /// Carries both pulses and no sprite.
    public GameObject bare;
    public PrefabHolder holder;
    public int lastFrame = 140;

    Renderer materialRenderer, textureRenderer;
    Material[] materialCopies;
    Material materialStandIn;
    Texture textureStandIn;
    int frameCount, shown, changes, materialWrites, textureWrites;
    int specials, defaults;
    float specialAt = -1, defaultAt = -1;
    int offsetsChecked, offsetMoves, offsetWait;
    Vector3 lastOffset, placedAt;
    int pulseChecks, blinkChecks;
    bool reported;
    string fault = "";

    static void Say(string line)
    {
        Debug.LogMessage("EffectsProbe: " + line);
    }

    void Fail(string what)
    {
        if (fault.Length == 0)
            fault = what + " (frame " + frameCount + ", " + Time.time.ToString("F3") + " s)";
    }

    void LateUpdate()
    {
        if (reported)
            return;
        ++frameCount;
        if (frameCount == 1)
            First();
        Flipbooks();
        Cycler();
        Offsets();
        Pulses();
        if (frameCount == lastFrame)
            Report();
    }

    void First()
    {
        materialRenderer = materialBook.cachedRenderer;
        textureRenderer = textureBook.cachedRenderer;
        if (materialRenderer == null || textureRenderer == null)
        {
            Fail("a flipbook cached no renderer");
            return;
        }
        // Copies made after the flipbook's start carry its tiling.
        materialCopies = new Material[materialBook.materials.Length];
        for (int i = 0; i < materialCopies.Length; ++i)
            materialCopies[i] = new Material(materialBook.materials[i]);
        Say("flipbooks at " + Vec(materialBook.transform.position) + " and " + Vec(textureBook.transform.position) +
            ", scales " + Vec(materialBook.transform.localScale) + " and " + Vec(textureBook.transform.localScale) +
            ", tiling " + materialBook.materials[0].mainTextureScale.x + " and " + textureRenderer.sharedMaterial.mainTextureScale.x);
    }

    static string Vec(Vector3 v)
    {
        return v.x + " " + v.y + " " + v.z;
    }

    void Flipbooks()
    {
        if (materialRenderer == null || textureRenderer == null)
            return;
        int expected = Mathf.FloorToInt(Time.time * materialBook.frameRate) % materialBook.materials.Length;
        if (frameCount > 1)
        {
            if (expected != shown)
                ++changes;
            if (materialRenderer.sharedMaterial != materialStandIn)
                ++materialWrites;
            if (textureRenderer.sharedMaterial.mainTexture != textureStandIn)
                ++textureWrites;
        }
        shown = expected;
        if (materialBook.currentFrame != expected || textureBook.currentFrame != expected)
            Fail("flipbook frames " + materialBook.currentFrame + " and " + textureBook.currentFrame + ", expected " + expected);
        Material material = materialRenderer.sharedMaterial;
        bool materialShown = material == materialBook.materials[expected] || material == materialCopies[expected];
        Texture texture = textureRenderer.sharedMaterial.mainTexture;
        bool textureShown = texture == textureBook.textures[expected] || texture == textureCopies[expected];
        if (!materialShown || !textureShown)
            Fail("the renderers do not show frame " + expected);
        Say("frame " + frameCount + " at " + Time.time.ToString("F4") + " s shows " + expected);
        materialStandIn = materialCopies[expected];
        materialRenderer.sharedMaterial = materialStandIn;
        textureStandIn = textureCopies[expected];
        textureRenderer.sharedMaterial.mainTexture = textureStandIn;
    }

    void Cycler()
    {
        qirnSpriteAnimator animator = cycler.animator;
        if (animator == null || animator.CurrentClip == null)
        {
            Fail("the cycler's animator plays nothing");
            return;
        }
        string clip = animator.CurrentClip.name;
        bool special = clip == cycler.specialClipName;
        if (special != cycler.specialPlaying)
            Fail("the cycler plays " + clip + " with its flag " + cycler.specialPlaying);
        if (special && specials == defaults)
        {
            ++specials;
            // The cycler's first Update is in the probe's first frame.
            float since = defaultAt < 0 ? frameCount * Time.deltaTime : Time.time - defaultAt;
            if (Math.Abs(since - cycler.idleTime) > 2.5F * Time.deltaTime)
                Fail("the special clip after " + since + " s of the default, idle time " + cycler.idleTime);
            specialAt = Time.time;
        }
        else if (!special && specials > defaults)
        {
            ++defaults;
            if (Math.Abs(Time.time - specialAt - cycler.specialClipLength) > 2.5F * Time.deltaTime)
                Fail("the default again after " + (Time.time - specialAt) + " s of the special, its length " + cycler.specialClipLength);
            defaultAt = Time.time;
        }
    }

    void Offsets()
    {
        qirnSpriteAnimator animator = (qirnSpriteAnimator)follower.GetComponent(typeof(qirnSpriteAnimator));
        if (animator == null || follower.targetTransform == null || follower.offsets.Length == 0)
        {
            Fail("the follower has no animator or target");
            return;
        }
        // Every frame of its clip raises the event, so the target sits at the current frame's offset.
        Vector3 want = follower.offsets[animator.CurrentFrame % follower.offsets.Length];
        Vector3 at = follower.targetTransform.localPosition;
        // The clip's first frame may have raised its event before the follower joined: the target
        // keeps its place until the next frame's event, a tenth of a second later.
        if (frameCount == 1)
            placedAt = at;
        if (offsetsChecked == 0 && at == placedAt && want != placedAt)
        {
            if (++offsetWait > 7)
                Fail("the follower's target did not move in " + offsetWait + " frames");
            return;
        }
        if ((at - want).magnitude > 1e-5F)
            Fail("the follower's target at " + Vec(at) + " on frame " + animator.CurrentFrame + ", expected " + Vec(want));
        if (offsetsChecked > 0 && (at - lastOffset).magnitude > 1e-5F)
            ++offsetMoves;
        lastOffset = at;
        ++offsetsChecked;
    }

    void Pulses()
    {
        qirnBaseSprite pulsed = curvePulse.sprite;
        float curveAlpha = curvePulse.alphaCurve.Evaluate((float)(Time.time / curvePulse.period % 2.0));
        Color c = pulsed.color;
        if (Math.Abs(c.a - curveAlpha) > 1e-4F || Math.Abs(c.r - 0.2F) > 1e-6F || Math.Abs(c.g - 0.4F) > 1e-6F || Math.Abs(c.b - 0.6F) > 1e-6F)
            Fail("the curve pulse's colour " + c + ", expected alpha " + curveAlpha + " over 0.2 0.4 0.6");
        else
            ++pulseChecks;
        float cosine = (float)(Math.Cos((1000000.0 + Time.time) / cosineBlink.period * Math.PI) * 0.5 + 0.5);
        Color b = cosineBlink.sprite.color;
        if (Math.Abs(b.a - cosine) > 1e-4F || Math.Abs(b.r - 0.9F) > 1e-6F || Math.Abs(b.g - 0.1F) > 1e-6F)
            Fail("the cosine blink's colour " + b + ", expected alpha " + cosine + " over 0.9 0.1");
        else
            ++blinkChecks;
    }

    void Report()
    {
        reported = true;
        // A change shows in the frame after the write; the first frame's frame 0 needs none.
        Say("flipbook frame changes " + changes + ", material writes " + materialWrites + ", texture writes " + textureWrites);
        Say("idle cycler: " + specials + " specials after " + cycler.idleTime + " s of idle, " + defaults + " returns after " +
            cycler.specialClipLength + " s");
        Say("frame offsets checked on " + offsetsChecked + " frames after " + offsetWait + " waiting for the first event, the target moved " +
            offsetMoves + " times");
        Say("alpha pulses checked on " + pulseChecks + " and " + blinkChecks + " frames");
        Say("without a sprite: curve pulse " + (bare.GetComponent(typeof(CurveAlphaPulse)) != null) + ", cosine blink " +
            (bare.GetComponent(typeof(CosineAlphaBlink)) != null));
        Say("the prefab holder keeps " + (holder.prefab != null ? holder.prefab.name : "nothing"));
        Say(fault.Length == 0 ? "no fault" : "fault: " + fault);
    }
}
