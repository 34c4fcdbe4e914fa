using System.Collections.Generic;
using Ovx;
using VortaEngine;
using VortaEngineTests;
using Kit = ImageEffectKit;

// The camera image effects on the headless device: what each hands its shader, the glow's
// buffers, passes and their order, read back from the camera's target.
public static class TestImageEffects
{
    // A blur of the tests' own that adds 32/255 per pass, so that the composited buffer tells how
    // many passes wrote it.
    static Shader AddingBlur()
    {
        return Kit.Blit("AddingBlur", "", "", "gl_FragColor = texture2D (_MainTex, uv0) + vec4 (32.0 / 255.0);");
    }

    // A composite that replaces the target with the buffer, so that the target shows what the
    // last blur pass wrote.
    static Shader CopyingComposite()
    {
        return Kit.Blit("CopyingComposite", "", "", "gl_FragColor = texture2D (_MainTex, uv0);");
    }

    // Glow settings on an object of their own (made in made): the content folder's glow shaders,
    // the blur and composite replaced where given.
    static EffectEventComponent GlowSettings(List<Object> made, Shader blur = null, Shader composite = null)
    {
        GameObject holder = new GameObject("Glow settings");
        made.Add(holder);
        EffectEventComponent settings = (EffectEventComponent)holder.AddComponentOfType(typeof(EffectEventComponent));
        settings.GlowDownsampleShader = Kit.Content("GlowDownsample.shader");
        settings.GlowBlurShader = blur ?? Kit.Content("GlowBlur.shader");
        settings.GlowCompositeShader = composite ?? Kit.Content("GlowComposite.shader");
        settings.GlowReplacementShader = Kit.Content("GlowReplacement.shader");
        settings.GlowFinalShader = Kit.Content("GlowFinal.shader");
        settings.GlowIntensity = 1;
        settings.GlowIterations = 1;
        settings.GlowSpread = 0.7f;
        settings.GlowTintFrom = Color.white;
        return settings;
    }

    static void WithMade(System.Action<List<Object>> test)
    {
        List<Object> made = new List<Object>();
        Kit.OnDevice(() =>
        {
            try
            {
                test(made);
            }
            finally
            {
                foreach (Object gone in made)
                    if (gone)
                        Object.DestroyImmediate(gone, true);
            }
        });
    }

    // Over a grey of 24: the tinted copy is the grey itself, each pass of the adding blur adds
    // 32, and the composite adds the buffer written last onto the plain copy of the frame.
    public static void GlowCompositesTheBufferWrittenLast()
    {
        WithMade(made =>
        {
            using (var shot = new Kit.Shot(32, 16, Kit.Bytes(24, 24, 24)))
            {
                ScreenGlow glow = shot.Add<ScreenGlow>();
                glow.Configure(GlowSettings(made, AddingBlur()));
                var cases = new[]
                {
                    new { iterations = 0, buffer = "A, the tinted copy", expected = 24 + 24 },
                    new { iterations = 1, buffer = "B", expected = 24 + 24 + 32 },
                    new { iterations = 2, buffer = "A again", expected = 24 + 24 + 64 },
                };
                foreach (var c in cases)
                {
                    glow.BlurIterations = c.iterations;
                    shot.Render();
                    Kit.AreNear(new Color32((byte)c.expected, (byte)c.expected, (byte)c.expected, 255), shot.Middle(),
                                c.iterations + " passes composite " + c.buffer);
                }
            }
        });
    }

    // The intensity is clamped into 0..10 and stored back; the blur weight is a quarter plus a
    // quarter per unit above 1 (at most 1.25), the composite weight the intensity up to 1. One
    // pass of the content blur over a grey of 20 sums four taps: 80 times the blur weight.
    public static void GlowIntensityIsClampedAndWeighsTheBlurAndTheComposite()
    {
        WithMade(made =>
        {
            using (var shot = new Kit.Shot(32, 16, Kit.Bytes(20, 20, 20)))
            {
                ScreenGlow glow = shot.Add<ScreenGlow>();
                glow.Configure(GlowSettings(made));
                var cases = new[]
                {
                    new { intensity = 12f, stored = 10f, blur = 1.25f, composite = 1f },
                    new { intensity = 3f, stored = 3f, blur = 0.75f, composite = 1f },
                    new { intensity = 1f, stored = 1f, blur = 0.25f, composite = 1f },
                    new { intensity = 0.5f, stored = 0.5f, blur = 0.25f, composite = 0.5f },
                    new { intensity = -2f, stored = 0f, blur = 0.25f, composite = 0f },
                };
                foreach (var c in cases)
                {
                    glow.GlowIntensity = c.intensity;
                    glow.BlurIterations = 1;
                    shot.Render();
                    Assert.AreEqual(c.stored, glow.GlowIntensity, "intensity " + c.intensity + " is stored as " + c.stored);
                    Assert.AreEqual(c.blur, glow.BlurMaterial.mainColor.a, "intensity " + c.intensity + ": blur weight");
                    Assert.AreEqual(c.composite, glow.CompositeMaterial.mainColor.a, "intensity " + c.intensity + ": composite weight");
                    int expected = Mathf.RoundToInt(20 + 80 * c.blur * c.composite);
                    Kit.AreNear(new Color32((byte)expected, (byte)expected, (byte)expected, 255), shot.Middle(),
                                "intensity " + c.intensity + " on the screen");
                }
            }
        });
    }

    // A blur that writes the distances between its four taps, in texels over 4, shows the offsets
    // of the last pass: (o, o), (-o, o), (o, -o), (-o, -o) with o = 0.5 + pass x spread, the
    // spread clamped into 0.5..1.
    public static void GlowPassesSpreadTheirTapsByTheClampedSpread()
    {
        Shader offsets = Kit.Blit("OffsetBlur", "", "",
                                  "vec2 n = _MainTex_TexelSize.zw / 4.0; gl_FragColor = vec4 ((uv0.x - uv1.x) * n.x, " +
                                  "(uv0.y - uv2.y) * n.y, (uv2.x - uv3.x) * n.x, (uv1.y - uv3.y) * n.y);");
        WithMade(made =>
        {
            using (var shot = new Kit.Shot(32, 16, Color.black))
            {
                ScreenGlow glow = shot.Add<ScreenGlow>();
                glow.Configure(GlowSettings(made, offsets, CopyingComposite()));
                var cases = new[]
                {
                    new { spread = 0.2f, iterations = 2, stored = 0.5f, last = 1.0f },
                    new { spread = 0.7f, iterations = 3, stored = 0.7f, last = 1.9f },
                    new { spread = 1.5f, iterations = 2, stored = 1.0f, last = 1.5f },
                };
                foreach (var c in cases)
                {
                    glow.BlurSpread = c.spread;
                    glow.BlurIterations = c.iterations;
                    shot.Render();
                    Assert.AreEqual(c.stored, glow.BlurSpread, "spread " + c.spread + " is stored as " + c.stored);
                    byte half = (byte)Mathf.RoundToInt(c.last / 2 * 255);
                    Kit.AreNear(new Color32(half, half, half, half), shot.Middle(),
                                "spread " + c.spread + ", " + c.iterations + " passes: the last taps are +-" + c.last);
                }
            }
        });
    }

    // The buffers are a quarter of the frame in each direction, rounded down, and come from the
    // pool and go back to it within the frame: a blur that writes its source's size less 200 by
    // 100 shows 255 x 191 for 1023 x 767.
    public static void GlowBuffersAreAQuarterOfTheFrameAndGoBackToThePool()
    {
        Shader size = Kit.Blit("SizeBlur", "", "",
                               "gl_FragColor = vec4 ((_MainTex_TexelSize.z - 200.0) / 255.0, (_MainTex_TexelSize.w - 100.0) / 255.0, 0.0, 1.0);");
        WithMade(made =>
        {
            using (var shot = new Kit.Shot(1023, 767, Color.black))
            {
                ScreenGlow glow = shot.Add<ScreenGlow>();
                glow.Configure(GlowSettings(made, size, CopyingComposite()));
                GraphicsProbe.EmptyTemporaryPool();
                shot.Render();
                Kit.AreNear(new Color32(55, 91, 0, 255), shot.Middle(), "the blur read a 255 x 191 buffer");
                int taken, free;
                GraphicsProbe.TemporaryCounts(out taken, out free);
                Assert.AreEqual(0, taken, "every temporary texture is back after the frame");
                shot.Render();
                int takenAgain, freeAgain;
                GraphicsProbe.TemporaryCounts(out takenAgain, out freeAgain);
                Assert.AreEqual(0, takenAgain, "and after the next one");
                Assert.AreEqual(free, freeAgain, "the next frame reuses the pooled textures");
            }
        });
    }

    // Each single-shader effect hands its values to its shader; a shader of the tests' own writes
    // them as the colour.
    public static void SingleShaderEffectsHandTheirValuesToTheShader()
    {
        Assert.IsTrue(GUIProbe.UseScreen(1024, 768), "a 1024 x 768 screen");
        try
        {
            WithMade(made =>
            {
                Texture2D overlay = SpriteTestKit.SolidTexture(4, 4, Color.red);
                made.Add(overlay);
                Assert.AreEqual(1024, Screen.width, "screen width");
                var cases = new[]
                {
                    new
                    {
                        what = "amount 0.25",
                        add = (System.Func<Kit.Shot, SingleShaderImageEffect>)(shot =>
                        {
                            AmountImageEffect e = shot.Add<AmountImageEffect>();
                            e.AmountValue = 0.25f;
                            return e;
                        }),
                        shader = Kit.Blit("AmountProbe", "_Amount (\"\", Float) = 0", "uniform float _Amount;",
                                          "gl_FragColor = vec4 (_Amount, 0.0, 0.0, 1.0);"),
                        expected = new Color32(64, 0, 0, 255),
                    },
                    new
                    {
                        what = "screen point (512, 384, 7) of strength 5 on 1024 x 768",
                        add = (System.Func<Kit.Shot, SingleShaderImageEffect>)(shot =>
                        {
                            ScreenPointEffect e = shot.Add<ScreenPointEffect>();
                            e.Center = new Vector3(512, 384, 7);
                            e.Strength = 5;
                            return e;
                        }),
                        shader = Kit.Blit("PointProbe", "_Strength (\"\", Float) = 0 _Center (\"\", Vector) = (1,1,1,1)",
                                          "uniform float _Strength; uniform vec4 _Center;",
                                          "gl_FragColor = vec4 (_Center.x, _Center.y, _Center.z + _Center.w, _Strength / 10.0);"),
                        expected = new Color32(128, 128, 0, 128),
                    },
                    new
                    {
                        what = "textured: a red overlay, amounts 3 and 5",
                        add = (System.Func<Kit.Shot, SingleShaderImageEffect>)(shot =>
                        {
                            TexturedImageEffect e = shot.Add<TexturedImageEffect>();
                            e.OverlayTexture = overlay;
                            e.AmountA = 3;
                            e.AmountB = 5;
                            return e;
                        }),
                        shader = Kit.Blit("TexturedProbe", "_OverlayTex (\"\", 2D) = \"black\" {} _OverlayAmount (\"\", Float) = 0 _Strength (\"\", Float) = 0",
                                          "uniform sampler2D _OverlayTex; uniform float _OverlayAmount; uniform float _Strength;",
                                          "gl_FragColor = vec4 (texture2D (_OverlayTex, uv0).r, _OverlayAmount / 10.0, _Strength / 10.0, 1.0);"),
                        expected = new Color32(255, 77, 128, 255),
                    },
                };
                foreach (var c in cases)
                    using (var shot = new Kit.Shot(16, 8, Color.blue))
                    {
                        SingleShaderImageEffect effect = c.add(shot);
                        effect.Configure(c.shader);
                        Assert.IsTrue(effect.CheckSupport(), c.what + ": supported");
                        shot.Render();
                        Kit.AreNear(c.expected, shot.Middle(), c.what);
                    }
            });
        }
        finally
        {
            GUIProbe.UseScreen(0, 0);
        }
    }

    // Without a material a single-shader effect leaves the destination as it was.
    public static void AnEffectWithoutAShaderWritesNothing()
    {
        WithMade(made =>
        {
            using (var shot = new Kit.Shot(16, 8, Color.blue))
            {
                shot.Add<AmountImageEffect>();
                RenderTexture.active = shot.Target;
                GL.Clear(true, true, Color.green);
                RenderTexture.active = null;
                shot.Render();
                Kit.AreNear(new Color32(0, 255, 0, 255), shot.Middle(), "the target keeps its green");
            }
        });
    }

    // A second shader keeps the first material: single-shader effects and the glows' three
    // passes; the object glow takes its replacement and final shaders anew, but keeps its final
    // material, while both glows copy the new settings.
    public static void ASecondConfigureKeepsTheFirstMaterials()
    {
        Shader red = Kit.Blit("Red", "", "", "gl_FragColor = vec4 (1.0, 0.0, 0.0, 1.0);");
        Shader green = Kit.Blit("Green", "", "", "gl_FragColor = vec4 (0.0, 1.0, 0.0, 1.0);");
        WithMade(made =>
        {
            using (var shot = new Kit.Shot(16, 8, Color.blue))
            {
                AmountImageEffect amount = shot.Add<AmountImageEffect>();
                amount.Configure(red);
                Material first = amount.EffectMaterial;
                amount.Configure(green);
                Assert.AreEqual(green, amount.EffectShader, "the new shader is stored");
                Assert.AreEqual(first, amount.EffectMaterial, "the material stays");
                Assert.AreEqual(red, amount.EffectMaterial.shader, "with its first shader");
                shot.Render();
                Kit.AreNear(new Color32(255, 0, 0, 255), shot.Middle(), "the frame goes through the first shader");
            }

            EffectEventComponent a = GlowSettings(made), b = GlowSettings(made, red, green);
            b.GlowDownsampleShader = green;
            b.GlowReplacementShader = red;
            b.GlowFinalShader = green;
            b.GlowIntensity = 4;
            b.GlowIterations = 5;
            b.GlowSpread = 0.9f;
            b.GlowTintFrom = Color.yellow;
            GameObject holder = new GameObject("Glows");
            made.Add(holder);
            ScreenGlow screen = (ScreenGlow)holder.AddComponentOfType(typeof(ScreenGlow));
            ObjectGlow objects = (ObjectGlow)holder.AddComponentOfType(typeof(ObjectGlow));
            screen.Configure(a);
            objects.Configure(a);
            screen.Configure(b);
            objects.Configure(b);
            Assert.AreEqual(a.GlowDownsampleShader, screen.DownsampleMaterial.shader, "screen glow: downsample kept");
            Assert.AreEqual(a.GlowBlurShader, screen.BlurMaterial.shader, "screen glow: blur kept");
            Assert.AreEqual(a.GlowCompositeShader, screen.CompositeMaterial.shader, "screen glow: composite kept");
            Assert.AreEqual(a.GlowBlurShader, objects.BlurMaterial.shader, "object glow: blur kept");
            Assert.AreEqual(a.GlowFinalShader, objects.FinalMaterial.shader, "object glow: final material kept");
            Assert.AreEqual(red, objects.ReplacementShader, "object glow: the replacement shader is taken anew");
            Assert.AreEqual(green, objects.FinalShader, "object glow: the final shader is taken anew");
            foreach (var glow in new[] { new { name = "screen glow", settings = screen.Settings, intensity = screen.GlowIntensity,
                                               iterations = screen.BlurIterations, spread = screen.BlurSpread, tint = screen.GlowTint },
                                         new { name = "object glow", settings = objects.Settings, intensity = objects.GlowIntensity,
                                               iterations = objects.BlurIterations, spread = objects.BlurSpread, tint = objects.GlowTint } })
            {
                Assert.AreEqual(b, glow.settings, glow.name + ": the new settings");
                Assert.AreEqual(4f, glow.intensity, glow.name + ": intensity copied");
                Assert.AreEqual(5, glow.iterations, glow.name + ": iterations copied");
                Assert.AreEqual(0.9f, glow.spread, glow.name + ": spread copied");
                Assert.IsTrue(glow.tint == Color.yellow, glow.name + ": tint from the settings' first tint");
            }
        });
    }

    // A glow needs its downsample shader before anything else is asked; then the platform and
    // the blur, composite and downsample shaders must all agree, and each is asked (its material
    // made) even after one refused. A single-shader effect needs its one shader.
    public static void EffectsRunOnlyWhenThePlatformAndTheirShadersDo()
    {
        WithMade(made =>
        {
            Assert.IsTrue(SystemInfo.supportsImageEffects, "the headless device runs image effects");
            GameObject holder = new GameObject("Glows");
            made.Add(holder);
            var glows = new[]
            {
                new { what = "content shaders", blur = Kit.Content("GlowBlur.shader"), downsample = Kit.Content("GlowDownsample.shader"),
                      supported = true, logged = 0 },
                new { what = "a broken blur", blur = Kit.Broken(), downsample = Kit.Content("GlowDownsample.shader"),
                      supported = false, logged = 0 },
                new { what = "a broken downsample", blur = Kit.Content("GlowBlur.shader"), downsample = Kit.Broken(),
                      supported = false, logged = 0 },
                new { what = "no downsample", blur = Kit.Content("GlowBlur.shader"), downsample = (Shader)null,
                      supported = false, logged = 1 },
            };
            foreach (var c in glows)
            {
                EffectEventComponent settings = GlowSettings(made, c.blur);
                settings.GlowDownsampleShader = c.downsample;
                ScreenGlow screen = (ScreenGlow)holder.AddComponentOfType(typeof(ScreenGlow));
                ObjectGlow objects = (ObjectGlow)holder.AddComponentOfType(typeof(ObjectGlow));
                screen.Configure(settings);
                objects.Configure(settings);
                bool screenSupported = true, objectsSupported = true;
                List<string> lines = LogCapture.During(() =>
                {
                    screenSupported = screen.CheckSupport();
                    objectsSupported = objects.CheckSupport();
                });
                Assert.AreEqual(c.supported, screenSupported, "screen glow with " + c.what);
                Assert.AreEqual(c.supported, objectsSupported, "object glow with " + c.what);
                Assert.AreEqual(2 * c.logged, lines.FindAll(l => l == "Log:" + GameDesignData.ImageEffects.downsampleShaderMissingMessage).Count,
                                c.what + ": the missing downsample is told, by each glow");
                bool asked = c.downsample != null;
                Assert.AreEqual(asked, screen.CompositeMaterial != null && screen.DownsampleMaterial != null && screen.BlurMaterial != null,
                                c.what + ": every pass asked");
                Object.DestroyImmediate(screen, true);
                Object.DestroyImmediate(objects, true);
            }

            // The object glow asks neither its replacement nor its final shader.
            EffectEventComponent brokenEnds = GlowSettings(made);
            brokenEnds.GlowReplacementShader = Kit.Broken();
            brokenEnds.GlowFinalShader = Kit.Broken();
            ObjectGlow glow = (ObjectGlow)holder.AddComponentOfType(typeof(ObjectGlow));
            glow.Configure(brokenEnds);
            Assert.IsTrue(glow.CheckSupport(), "object glow with broken replacement and final shaders");

            var singles = new[]
            {
                new { file = "AmountEffect.shader", type = typeof(AmountImageEffect) },
                new { file = "ScreenPointEffect.shader", type = typeof(ScreenPointEffect) },
                new { file = "TexturedEffect.shader", type = typeof(TexturedImageEffect) },
            };
            foreach (var c in singles)
            {
                SingleShaderImageEffect effect = (SingleShaderImageEffect)holder.AddComponentOfType(c.type);
                Assert.IsFalse(effect.CheckSupport(), c.type.Name + " without a shader");
                effect.Configure(Kit.Content(c.file));
                Assert.IsTrue(effect.CheckSupport(), c.type.Name + " with " + c.file);
                Object.DestroyImmediate(effect, true);
                effect = (SingleShaderImageEffect)holder.AddComponentOfType(c.type);
                effect.Configure(Kit.Broken());
                Assert.IsFalse(effect.CheckSupport(), c.type.Name + " with a broken shader");
                Object.DestroyImmediate(effect, true);
            }
        });
    }

    // The content folder's single-shader effects on a frame of one colour: the amount effect
    // turns it grey by its amount, the screen point's radial blur leaves a plain frame as it is,
    // and the textured effect adds its overlay by its second amount in hundredths (a grey
    // overlay displaces nothing).
    public static void ContentShadersChangeTheFrameByTheirAmounts()
    {
        WithMade(made =>
        {
            Texture2D grey = SpriteTestKit.SolidTexture(4, 4, new Color(0.5f, 0.5f, 0.5f, 1));
            made.Add(grey);
            // amount: the one value each effect offers the cheat window (the amount, the
            // strength, the second amount).
            var cases = new[]
            {
                new { what = "amount 0", type = typeof(AmountImageEffect), file = "AmountEffect.shader", amount = 0f,
                      frame = Color.red, expected = new Color32(255, 0, 0, 255) },
                new { what = "amount 1: the red's grey", type = typeof(AmountImageEffect), file = "AmountEffect.shader", amount = 1f,
                      frame = Color.red, expected = new Color32(76, 76, 76, 255) },
                new { what = "amount 0.5", type = typeof(AmountImageEffect), file = "AmountEffect.shader", amount = 0.5f,
                      frame = Color.red, expected = new Color32(166, 38, 38, 255) },
                new { what = "screen point of strength 99", type = typeof(ScreenPointEffect), file = "ScreenPointEffect.shader", amount = 99f,
                      frame = Kit.Bytes(40, 80, 120), expected = new Color32(40, 80, 120, 255) },
                new { what = "textured, overlay at 100 hundredths", type = typeof(TexturedImageEffect), file = "TexturedEffect.shader", amount = 100f,
                      frame = Kit.Bytes(40, 80, 120), expected = new Color32(168, 208, 248, 255) },
                new { what = "textured, overlay at 0", type = typeof(TexturedImageEffect), file = "TexturedEffect.shader", amount = 0f,
                      frame = Kit.Bytes(40, 80, 120), expected = new Color32(40, 80, 120, 255) },
            };
            foreach (var c in cases)
                using (var shot = new Kit.Shot(16, 8, c.frame))
                {
                    SingleShaderImageEffect effect = (SingleShaderImageEffect)shot.Camera.gameObject.AddComponentOfType(c.type);
                    effect.enabled = true;
                    effect.Configure(Kit.Content(c.file));
                    ((IScreenEffectAmount)effect).Amount = c.amount;
                    TexturedImageEffect textured = effect as TexturedImageEffect;
                    if (textured != null)
                    {
                        textured.OverlayTexture = grey;
                        textured.AmountA = 3;
                    }
                    shot.Render();
                    Kit.AreNear(c.expected, shot.Middle(), c.what);
                }
        });
    }

    // Two grey quads, one whose shader carries the glow tag: with the content folder's shaders
    // only the tagged one and its surroundings brighten, where it is and not mirrored. The hidden
    // camera is made once, hidden and disabled, and the glow's textures are back in the pool
    // after each frame.
    public static void ObjectGlowLightsOnlyTheTaggedObjects()
    {
        string plain = "gl_FragColor = _Color;";
        Shader tagged = Kit.Blit("TaggedObject", "_Color (\"\", Color) = (1,1,1,1)", "uniform vec4 _Color;", plain, "",
                                 "\"" + GameDesignData.ImageEffects.glowReplacementTag + "\" = \"Glow\"");
        Shader untagged = Kit.Blit("UntaggedObject", "_Color (\"\", Color) = (1,1,1,1)", "uniform vec4 _Color;", plain);
        WithMade(made =>
        {
            Color grey = Kit.Bytes(100, 100, 100);
            // 8 pixels a unit over 128 x 64: the tagged quad covers x 28..35, y 44..51, the other
            // x 92..99, y 12..19; the glow reaches about 14 pixels.
            var quads = new[] { new { name = "Tagged", shader = tagged, at = new Vector3(-4, 2, 0) },
                                new { name = "Untagged", shader = untagged, at = new Vector3(4, -2, 0) } };
            // The replacement shader reads the objects' textures: their own white one, not
            // whatever another case left as the default.
            Texture2D white = SpriteTestKit.SolidTexture(4, 4, Color.white);
            made.Add(white);
            foreach (var q in quads)
            {
                GameObject quad = new GameObject(q.name);
                made.Add(quad);
                quad.transform.position = q.at;
                Renderer renderer = (Renderer)quad.AddComponent("MeshRenderer");
                GraphicsProbe.AddQuad(quad);
                Material material = new Material(q.shader);
                material.mainColor = grey;
                material.mainTexture = white;
                made.Add(material);
                renderer.material = material;
            }
            using (var shot = new Kit.Shot(128, 64, Color.black))
            {
                shot.Camera.orthographicSize = 4;
                ObjectGlow glow = shot.Add<ObjectGlow>();
                EffectEventComponent settings = GlowSettings(made);
                settings.GlowIterations = 3;
                settings.GlowIntensity = 2;
                glow.Configure(settings);
                Assert.IsTrue(glow.CheckSupport(), "supported");
                GraphicsProbe.EmptyTemporaryPool();
                shot.Render();

                Color32 inTagged = shot.Pixel(32, 48), inUntagged = shot.Pixel(96, 16);
                Assert.IsTrue(inTagged.r > 200, "the tagged quad gets its glow added: " + inTagged);
                Kit.AreNear(new Color32(100, 100, 100, 255), inUntagged, "the untagged quad stays as drawn");
                Assert.IsTrue(shot.Pixel(40, 48).r > 10, "the tagged quad's surroundings glow: " + shot.Pixel(40, 48));
                Assert.AreEqual((byte)0, shot.Pixel(104, 16).r, "the untagged quad's surroundings stay dark");
                Assert.AreEqual((byte)0, shot.Pixel(32, 15).r, "no glow where the tagged quad's mirror image would be");

                int taken, free;
                GraphicsProbe.TemporaryCounts(out taken, out free);
                Assert.AreEqual(0, taken, "every temporary texture is back after the frame");
                Assert.IsTrue(glow.GlowSourceTexture == null && glow.GlowTexture == null, "and the glow holds none");
                GameObject hidden = glow.ShaderCameraObject;
                Assert.IsTrue(hidden != null, "the hidden camera is made");
                Assert.AreEqual(GameDesignData.ImageEffects.hiddenCameraName, hidden.name, "and named");
                Assert.AreEqual((HideFlags)13, hidden.hideFlags, "hidden, not saved, not editable");
                Assert.IsFalse(((Camera)hidden.camera).enabled, "it renders only when told to");
                shot.Render();
                Assert.AreEqual(hidden, glow.ShaderCameraObject, "the next frame uses the same hidden camera");
                GraphicsProbe.TemporaryCounts(out taken, out free);
                Assert.AreEqual(0, taken, "all back after the next frame too");

                glow.enabled = false;
                shot.Render();
                Kit.AreNear(new Color32(100, 100, 100, 255), shot.Pixel(32, 48), "disabled: the tagged quad as drawn");
                Assert.AreEqual((byte)0, shot.Pixel(40, 48).r, "disabled: no glow around it");
                Assert.IsTrue(glow.GlowSourceTexture == null, "disabled: the pre-render step takes nothing");
                made.Add(hidden);
            }
        });
    }
}
