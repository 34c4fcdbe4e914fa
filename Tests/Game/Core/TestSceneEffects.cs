using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using M = TestFishGameManager;

// The scene's small effects on the driven clock (60 frames a second): the flipbook backgrounds'
// stretch over the play fields and their frames (the renderer written only on a change), a
// headless picture of a texture flipbook, the sparkle's life and fade, the ripple's rings.
public static class TestSceneEffects
{
    const int Fps = 60;
    const string kShader = "Shader \"Game/EffectTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";
    const string kTextureShader = "Shader \"Game/EffectPicture\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } " +
                                  "SubShader { Pass { Cull Off SetTexture [_MainTex] { combine texture } } } }";

    static FishGameManager Manager(string caseName, int layout)
    {
        FishGameManager manager = M.NewManager(caseName, layout, false);
        Time.captureFramerate = Fps;
        return manager;
    }

    static Material[] Materials(int count)
    {
        var made = new Material[count];
        for (int i = 0; i < count; ++i)
        {
            made[i] = new Material(kShader);
            made[i].name = "Frame" + i;
            made[i].mainTextureScale = new Vector2(1, 3);
        }
        return made;
    }

    static Renderer NewBackground(string name, Material material)
    {
        GameObject holder = M.Made(new GameObject(name));
        holder.transform.position = new Vector3(10, 20, 30);
        holder.transform.localScale = new Vector3(5, 2, 1);
        var renderer = holder.AddComponent("MeshRenderer") as Renderer;
        renderer.sharedMaterial = material;
        return renderer;
    }

    public static void FlipbooksRepeatTheirTextureFourTimesAFieldOverEveryField()
    {
        foreach (int layout in new[] { 7, 9 })
        {
            M.Run(() => {
                FishGameManager manager = Manager("FlipbookStretch" + layout, layout);
                int fields = manager.FieldCount;
                Material[] frames = Materials(3);
                Renderer materialBackground = NewBackground("MaterialBackground", frames[0]);
                var byMaterial = (MaterialFlipbook)materialBackground.gameObject.AddComponentOfType(typeof(MaterialFlipbook));
                byMaterial.materials = frames;
                Material own = Materials(1)[0];
                Renderer textureBackground = NewBackground("TextureBackground", own);
                var byTexture = (TextureFlipbook)textureBackground.gameObject.AddComponentOfType(typeof(TextureFlipbook));
                byTexture.textures = new Texture[] { SpriteTestKit.SolidTexture(2, 2, Color.red) };
                BehaviourProbe.RunFrames(1);
                string what = fields + " field(s)";
                foreach (Material m in frames)
                    SpriteTestKit.AreNear(new Vector2(4 * fields, 3), m.mainTextureScale, 1e-6F, what + ": " + m.name + " repeats");
                SpriteTestKit.AreNear(new Vector2(4 * fields, 3), own.mainTextureScale, 1e-6F, what + ": the renderer's material repeats");
                foreach (Renderer r in new[] { materialBackground, textureBackground })
                {
                    SpriteTestKit.AreNear(new Vector3(5 * fields, 2, 1), r.transform.localScale, 1e-6F, what + ": " + r.name + " widened");
                    SpriteTestKit.AreNear(new Vector3(0, 0, 580), r.transform.position, 1e-4F, what + ": " + r.name + " at the background depth");
                }
                Assert.IsTrue(byMaterial.cachedRenderer == materialBackground && byTexture.cachedRenderer == textureBackground, what + ": renderers cached");
            });
        }
    }

    // Each frame the test puts a stand-in on the renderer: a flipbook that writes only on a
    // change leaves it there until its frame changes.
    public static void AFlipbookShowsItsFrameByTheClockAndWritesOnlyOnAChange()
    {
        M.Run(() => {
            Manager("FlipbookFrames", 7);
            Material[] frames = Materials(4);
            Material standIn = Materials(1)[0];
            Renderer renderer = NewBackground("Background", frames[0]);
            var book = (MaterialFlipbook)renderer.gameObject.AddComponentOfType(typeof(MaterialFlipbook));
            book.materials = frames;
            int shown = 0, writes = 0, changes = 0;
            bool sawTwoAtAQuarter = false, sawWrapAtPointFour = false;
            for (int frame = 0; frame < Fps; ++frame)
            {
                renderer.sharedMaterial = standIn;
                BehaviourProbe.RunFrames(1);
                int expected = Mathf.FloorToInt(Time.time * 10) % 4;
                if (expected != shown)
                {
                    ++changes;
                    shown = expected;
                }
                if (renderer.sharedMaterial != standIn)
                {
                    ++writes;
                    Assert.IsTrue(renderer.sharedMaterial == frames[expected], "at " + Time.time + " s: frame " + expected);
                }
                Assert.AreEqual(expected, book.currentFrame, "at " + Time.time + " s");
                if (Math.Abs(Time.time - 0.25F) < 0.5F / Fps)
                    sawTwoAtAQuarter = book.currentFrame == 2;
                if (Time.time > 0.4F && Time.time < 0.4F + 1.0F / Fps)
                    sawWrapAtPointFour = book.currentFrame == 0;
            }
            Assert.IsTrue(sawTwoAtAQuarter, "frame 2 at 0.25 s");
            Assert.IsTrue(sawWrapAtPointFour, "frame 0 again just after 0.4 s");
            Assert.IsTrue(changes >= 9, "the frame changed about ten times in a second: " + changes);
            Assert.AreEqual(changes, writes, "one write per change");
        });
    }

    // No game manager here: it would set the screen's resolution for the later drawing cases.
    public static void AHeadlessPictureOfATextureFlipbookShowsTheFramesColour()
    {
        Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
        Color[] colours = { Color.red, Color.green, Color.blue, Color.yellow };
        var textures = new Texture[colours.Length];
        for (int i = 0; i < colours.Length; ++i)
            textures[i] = SpriteTestKit.SolidTexture(4, 4, colours[i]);
        // A shader of its own that shows the texture as it is.
        Material material = new Material(kTextureShader);
        material.mainTexture = textures[0];
        RenderTexture target = new RenderTexture(16, 8, 24);
        Texture2D picture = new Texture2D(16, 8, TextureFormat.ARGB32, false);
        GameObject cameraObject = new GameObject("Camera");
        GameObject quad = new GameObject("Background");
        try
        {
            Time.captureFramerate = Fps;
            cameraObject.transform.position = new Vector3(0, 0, 570);
            Camera camera = cameraObject.AddComponent("Camera") as Camera;
            camera.orthographic = true;
            camera.orthographicSize = 2;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0, 0, 0, 1);
            camera.targetTexture = target;
            quad.transform.localScale = new Vector3(8, 8, 1);
            var renderer = quad.AddComponent("MeshRenderer") as Renderer;
            GraphicsProbe.AddQuad(quad);
            renderer.sharedMaterial = material;
            var book = (TextureFlipbook)quad.AddComponentOfType(typeof(TextureFlipbook));
            book.textures = textures;
            var seen = new HashSet<int>();
            for (int frame = 0; frame < 3 * Fps && seen.Count < 4; ++frame)
            {
                GraphicsProbe.RunPlayerLoop();
                int expected = Mathf.FloorToInt(Time.time * 10) % 4;
                RenderTexture.active = target;
                picture.ReadPixels(new Rect(0, 0, 16, 8), 0, 0);
                RenderTexture.active = null;
                Color32 got = picture.GetPixel(8, 4);
                Color32 want = colours[expected];
                Assert.IsTrue(Math.Abs(got.r - want.r) < 8 && Math.Abs(got.g - want.g) < 8 && Math.Abs(got.b - want.b) < 8,
                              "at " + Time.time + " s: frame " + expected + "'s colour " + want + ", got " + got);
                seen.Add(expected);
            }
            Assert.AreEqual(4, seen.Count, "every frame's colour was drawn");
        }
        finally
        {
            Time.captureFramerate = 0;
            SpriteTestKit.Destroy(cameraObject, quad, picture, target, material);
            foreach (Texture t in textures)
                SpriteTestKit.Destroy(t);
            GraphicsProbe.CloseDevice();
        }
    }

    static GameObject SpritePrefab(string name)
    {
        SpriteTestKit.RegisterScripts();
        qirnSpriteAtlas atlas = SpriteTestKit.AtlasOf("EffectSprites", new Material(kShader), SpriteTestKit.Quad("spark", 0, 0, 1, 1),
                                                      SpriteTestKit.Quad("star", 0, 0, 1, 1));
        M.Made(atlas.gameObject);
        GameObject prefab = M.Made(new GameObject(name));
        qirnBaseSprite.AddComponent<qirnQuadSprite>(prefab, atlas, 0);
        prefab.SetActive(false);
        return prefab;
    }

    public static void ASparkleGrowsJittersAndIsGoneAndFadedAtFourTenths()
    {
        M.Run(() => {
            Manager("Sparkle", 7);
            GameObject prefab = SpritePrefab("Spark");
            GameObject holder = M.Made(new GameObject("Sparkle"));
            holder.transform.position = new Vector3(50, 60, 0);
            var sparkle = (SpawnSparkle)holder.AddComponentOfType(typeof(SpawnSparkle));
            sparkle.spritePrefab = prefab;
            sparkle.spriteName = "star";
            sparkle.colour = new Color(1, 0.5F, 0, 0.2F);
            BehaviourProbe.RunFrames(1);
            qirnBaseSprite sprite = sparkle.sprite;
            Assert.AreEqual("star", sprite.CurrentSprite.name, "the named sprite");
            Assert.IsTrue(sprite.transform.parent == holder.transform, "under the sparkle");
            SpriteTestKit.AreNear(1, sprite.color.a, 1e-6F, "opaque at first");
            BehaviourProbe.RunFrames(3);
            Assert.IsTrue(sprite.transform.localScale.x > 0.3F && sprite.transform.localScale.x < 0.7F, "half grown, " + sprite.transform.localScale.x);
            float goneAt = -1, lastAlpha = 1;
            for (int frame = 4; frame < Fps && goneAt < 0; ++frame)
            {
                BehaviourProbe.RunFrames(1);
                if (sparkle == null)
                    goneAt = Time.time;
                else
                    lastAlpha = sprite.color.a;
            }
            Assert.IsTrue(goneAt > 0.4F - 2.0F / Fps && goneAt < 0.4F + 3.0F / Fps, "gone about 0.4 s after its start: " + goneAt);
            Assert.IsTrue(sprite.color.a < 1e-3F, "fully faded when gone: " + sprite.color.a);
            Assert.IsTrue(lastAlpha < 0.1F, "nearly faded in the frame before: " + lastAlpha);
            Assert.IsFalse(sprite.gameObject.activeSelf, "the sprite put away");
            GameObject again = Pool_GameObj.Spawn(prefab);
            Assert.IsTrue(again == sprite.gameObject, "back in its pool");
            Pool_GameObj.Recycle(prefab, again);
        });
    }

    public static void RippleRingsAreTakenApartGrowFadeAndGoBackToThePool()
    {
        M.Run(() => {
            Manager("Ripple", 7);
            GameObject prefab = SpritePrefab("Ring");
            GameObject holder = M.Made(new GameObject("Ripple"));
            var ripple = (RippleRings)holder.AddComponentOfType(typeof(RippleRings));
            ripple.ringPrefab = prefab;
            ripple.finalScale = 2;
            // The pool may hand a finished ring out again: a take is a ring at a new depth.
            var rings = new List<GameObject>();
            var taken = new List<float>();
            var depths = new List<float>();
            for (int frame = 0; frame < Fps / 2; ++frame)
            {
                BehaviourProbe.RunFrames(1);
                for (int i = 0; i < holder.transform.childCount; ++i)
                {
                    GameObject ring = holder.transform.GetChild(i).gameObject;
                    float z = ring.transform.localPosition.z;
                    if (!ring.activeSelf || depths.Exists(d => Math.Abs(d - z) < 1e-6F))
                        continue;
                    string what = "ring " + depths.Count;
                    SpriteTestKit.AreNear(0.01F * depths.Count, z, 1e-6F, what + "'s depth");
                    depths.Add(z);
                    taken.Add(Time.time);
                    if (!rings.Contains(ring))
                        rings.Add(ring);
                    SpriteTestKit.AreNear(0.3F, ((qirnBaseSprite)ring.GetComponent(typeof(qirnBaseSprite))).color.a, 1e-6F, what + " starts at 0.3");
                    float s = ring.transform.localScale.x;
                    Assert.IsTrue(s >= 1 && s < 1.5F, what + " grows from half: " + s);
                }
            }
            Assert.AreEqual(3, depths.Count, "three rings taken");
            for (int i = 1; i < 3; ++i)
            {
                float gap = taken[i] - taken[i - 1];
                Assert.IsTrue(gap > 0.075F - 1.01F / Fps && gap < 0.075F + 1.01F / Fps, "0.075 s apart: " + gap);
            }
            foreach (GameObject ring in rings)
            {
                Assert.IsFalse(ring.activeSelf, ring.name + " put away");
                SpriteTestKit.AreNear(2, ring.transform.localScale.x, 1e-6F, "at its final scale");
            }
            var again = new HashSet<GameObject>();
            for (int i = 0; i < rings.Count; ++i)
                again.Add(Pool_GameObj.Spawn(prefab));
            foreach (GameObject ring in rings)
                Assert.IsTrue(again.Contains(ring), "every ring back in the pool");
        });
    }
}
