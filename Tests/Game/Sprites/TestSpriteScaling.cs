using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// Pixel-perfect scaling, forced rebuilds and the older animated sprite's forwarding.
public static class TestSpriteScaling
{
    const string kShader = "Shader \"Game/ScalingTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";

    static void WithSprite(Action<qirnQuadSprite, qirnSpriteAtlas> test)
    {
        SpriteTestKit.RegisterScripts();
        Material material = new Material(kShader);
        qirnSpriteAtlas atlas = SpriteTestKit.AtlasOf("Scaling", material, SpriteTestKit.Quad("a", -1, -1, 1, 1),
                                                      SpriteTestKit.Quad("b", 0, 0, 2, 2));
        GameObject holder = new GameObject("Scaled sprite");
        try
        {
            test(qirnBaseSprite.AddComponent<qirnQuadSprite>(holder, atlas, 0), atlas);
        }
        finally
        {
            SpriteTestKit.Destroy(holder, atlas.gameObject, material);
        }
    }

    public static void ScaleToPixelsFollowsTheCameraThatSeesTheLayer()
    {
        WithSprite((sprite, atlas) =>
        {
            atlas.dataVersion = 3;
            atlas.orthoSizeReciprocal = 0.5f;
            atlas.targetHalfHeight = 320;
            sprite.gameObject.layer = 8;
            sprite.transform.position = new Vector3(0, 0, 4);
            sprite.scale = new Vector3(-1, 2, 0);

            // No camera at all: an error and a scale of 1, signs kept (0 counts as positive).
            List<string> errors = SpriteTestKit.Errors(() => sprite.ScaleToPixels());
            Assert.AreEqual(1, errors.Count, "no camera is reported");
            Assert.AreEqual(new Vector3(-1, 1, 1), sprite.scale, "scale 1 with the signs kept");

            GameObject cameraObject = new GameObject("Layer camera");
            cameraObject.transform.position = new Vector3(0, 0, -6);
            Camera camera = cameraObject.AddComponent("Camera") as Camera;
            camera.cullingMask = 1 << 8;
            qirnScreenCamera screen = cameraObject.AddComponentGeneric<qirnScreenCamera>();
            screen.settings = new qirnCameraSettings();
            try
            {
                // One native pixel is 1/100 unit; the atlas was made for a size 2 camera over 640 pixels.
                errors = SpriteTestKit.Errors(() => sprite.ScaleToPixels());
                Assert.AreEqual(0, errors.Count, "a current atlas scales quietly");
                SpriteTestKit.AreNear(new Vector3(-1.6f, 1.6f, 1.6f), sprite.scale, 1e-5f, "0.01 x 0.5 x 320");
                atlas.dataVersion = 1;
                errors = SpriteTestKit.Errors(() => sprite.ScaleToPixels());
                Assert.AreEqual(1, errors.Count, "an old atlas is reported");
                SpriteTestKit.AreNear(new Vector3(-1.6f, 1.6f, 1.6f), sprite.scale, 1e-5f, "and still scaled");

                // A perspective root: the pixel size grows with the distance (10 units).
                screen.settings.projectionKind = 1;
                sprite.ScaleToPixels();
                float expected = Mathf.Tan(30 * 0.017453292f) * 10 * 2 / 640 * 0.5f * 320;
                SpriteTestKit.AreNear(expected, sprite.scale.y, 1e-4f, "perspective at distance 10");
            }
            finally
            {
                SpriteTestKit.Destroy(cameraObject);
            }
        });
    }

    public static void ForcedRebuildsResetIdsAndRaiseTheSwap()
    {
        WithSprite((sprite, atlas) =>
        {
            int swaps = 0;
            sprite.SpriteSwapped += s => ++swaps;
            sprite._spriteId = 9;
            sprite.RebuildNow();
            Assert.AreEqual(0, sprite.spriteId, "an id outside the atlas becomes 0");
            Assert.IsTrue(swaps >= 1, "the rebuild raises the swap");
            qirnSpriteAtlas other = SpriteTestKit.AtlasOf("Other", atlas.materials[0], SpriteTestKit.Quad("z", 0, 0, 1, 1));
            Assert.IsFalse(sprite.SetSpriteFromAtlas(other, "missing"), "a name the given atlas lacks");
            Assert.IsTrue(sprite.spriteAtlas == atlas, "keeps the atlas");
            Assert.IsTrue(sprite.SetSpriteFromAtlas(other, "z") && sprite.spriteAtlas == other, "a held name switches");
            sprite.SpriteAtlas = atlas;
            Assert.IsTrue(sprite.activeAtlas == atlas && sprite.spriteAtlas == atlas, "the atlas setter takes the variant");
            SpriteTestKit.Destroy(other.gameObject);
        });
    }

    public static void AnimatedSpritesForwardToTheirAnimator()
    {
        WithSprite((quad, atlas) =>
        {
            GameObject holder = new GameObject("Animated sprite");
            qirnSpriteAnimationClipLibrary library = holder.AddComponentGeneric<qirnSpriteAnimationClipLibrary>();
            qirnSpriteAnimationClip clip = new qirnSpriteAnimationClip();
            clip.name = "blink";
            clip.wrapMode = qirnClipWrapMode.PlayOnce;
            clip.fps = 10;
            clip.frames = new qirnSpriteAnimationFrame[2];
            for (int i = 0; i < 2; ++i)
            {
                clip.frames[i] = new qirnSpriteAnimationFrame();
                clip.frames[i].atlas = atlas;
                clip.frames[i].spriteId = 1 - i;
                clip.frames[i].raisesEvent = i == 1;
            }
            library.clips = new[] { new qirnSpriteAnimationClip(), clip };
            try
            {
                qirnAnimatedSprite attached = qirnAnimatedSprite.AttachTo(new GameObject("Attached"), library, 1);
                Assert.AreEqual(1, attached.spriteId, "attached showing frame 0 of the clip");
                Assert.IsTrue(attached.Library == library, "with the library, through its animator");
                SpriteTestKit.Destroy(attached.gameObject);

                // Scene data: the fields are there before the sprite is enabled.
                holder.SetActive(false);
                qirnAnimatedSprite sprite = holder.AddComponentGeneric<qirnAnimatedSprite>();
                sprite.library = library;
                sprite.clipId = 1;
                sprite.playOnStart = true;
                int finishedId = -2;
                var frames = new List<string>();
                sprite.onClipFinished = (s, id) => finishedId = id;
                sprite.onFrameEvent = (s, c, frame, index) => frames.Add(index + ":" + frame.spriteId);
                holder.SetActive(true);
                qirnSpriteAnimator animator = sprite.Animator;
                Assert.IsTrue(animator == holder.GetComponentGeneric<qirnSpriteAnimator>(), "one animator made on demand");
                Assert.IsTrue(animator.library == library && animator.startClipId == 1 && animator.playOnStart,
                              "with the sprite's library, clip and start flag");
                sprite.Play();
                Assert.IsTrue(sprite.Playing && sprite.CurrentClip == clip, "plays the start clip");
                sprite.UpdateAnimation(0.25f);
                Assert.AreEqual("1:0", string.Join(",", frames.ToArray()), "the frame event through the sprite");
                Assert.AreEqual(1, finishedId, "the finished clip's id in the library");
                Assert.IsFalse(sprite.Playing, "stopped at the end");
                Assert.AreEqual(1, sprite.FindClipId("blink"), "clip ids by name");
                Assert.IsTrue(sprite.WantsBoxCollider() == sprite.createBoxCollider, "its own box-collider flag");
                sprite.enabled = false;
                Assert.IsNull(animator.onClipFinished, "disabled: the relays are unhooked");
                qirnAnimatedSprite.AllPaused = true;
                Assert.IsTrue(qirnSpriteAnimator.AllPaused, "the shared pause");
                qirnAnimatedSprite.AllPaused = false;
            }
            finally
            {
                qirnSpriteAnimator.AllPaused = false;
                SpriteTestKit.Destroy(holder);
            }
        });
    }
}
