using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The attach-point children of a sprite: made on demand, placed, mirrored and switched off as the
// sprite changes definitions, also under a playing clip.
public static class TestSpriteAttachPoints
{
    const string kShader = "Shader \"Game/AttachTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";

    static qirnAttachPoint Point(string name, float x, float y, float angle)
    {
        qirnAttachPoint point = new qirnAttachPoint();
        point.name = name;
        point.position = new Vector3(x, y, 0);
        point.angle = angle;
        return point;
    }

    static qirnSpriteDef WithPoints(string name, params qirnAttachPoint[] points)
    {
        qirnSpriteDef d = SpriteTestKit.Quad(name, -1, -1, 1, 1);
        d.attachPoints = points;
        return d;
    }

    // Sprite 0 has points A and B, sprite 1 only B (elsewhere), sprite 2 none; the case gets a quad
    // sprite of sprite 0 with the attach-point behaviour added after it.
    static void WithSprite(Action<qirnQuadSprite, qirnSpriteAttachPoints> test)
    {
        SpriteTestKit.RegisterScripts();
        Material material = new Material(kShader);
        qirnSpriteAtlas atlas = SpriteTestKit.AtlasOf("Points", material,
            WithPoints("ab", Point("A", 1, 2, 10), Point("B", 3, 4, 20)), WithPoints("b", Point("B", -5, 6, 45)),
            WithPoints("none"));
        GameObject holder = new GameObject("Gun");
        try
        {
            qirnQuadSprite sprite = qirnBaseSprite.AddComponent<qirnQuadSprite>(holder, atlas, 0);
            test(sprite, holder.AddComponentGeneric<qirnSpriteAttachPoints>());
        }
        finally
        {
            SpriteTestKit.Destroy(holder, atlas.gameObject, material);
        }
    }

    static string Names(qirnSpriteAttachPoints points)
    {
        var names = new List<string>();
        foreach (Transform child in points.attachTransforms)
            names.Add(child == null ? "-" : child.gameObject.name + (child.gameObject.activeSelf ? "" : "(off)"));
        return string.Join(",", names.ToArray());
    }

    static float ZAngle(Transform child)
    {
        float z = child.localEulerAngles.z % 360;
        return z > 180 ? z - 360 : z;
    }

    public static void ChildrenAreMadeInPointOrderAndSwitchedWithTheSprite()
    {
        WithSprite((sprite, points) =>
        {
            Assert.AreEqual(sprite, points.sprite, "the sprite is found on the object");
            Assert.AreEqual("A,B", Names(points), "one child per point, in order");
            foreach (Transform child in points.attachTransforms)
                Assert.AreEqual(points.transform, child.parent, child.gameObject.name + " is under the behaviour");
            SpriteTestKit.AreNear(new Vector3(3, 4, 0), points.attachTransforms[1].localPosition, 1e-5f, "B at its point");
            SpriteTestKit.AreNear(20, ZAngle(points.attachTransforms[1]), 1e-3f, "B's angle");

            points.switchOffUnmatched = true;
            var steps = new[] {
                new { id = 1, names = "A(off),B", bx = -5f, by = 6f, angle = 45f },
                new { id = 0, names = "A,B", bx = 3f, by = 4f, angle = 20f },
                new { id = 2, names = "A(off),B(off)", bx = 3f, by = 4f, angle = 20f },
                new { id = 1, names = "A(off),B", bx = -5f, by = 6f, angle = 45f },
            };
            foreach (var step in steps)
            {
                sprite.spriteId = step.id;
                string what = "after sprite " + step.id;
                Assert.AreEqual(step.names, Names(points), what + ": children");
                SpriteTestKit.AreNear(new Vector3(step.bx, step.by, 0), points.attachTransforms[1].localPosition, 1e-5f,
                                      what + ": B");
                SpriteTestKit.AreNear(step.angle, ZAngle(points.attachTransforms[1]), 1e-3f, what + ": B's angle");
            }
            SpriteTestKit.AreNear(new Vector3(1, 2, 0), points.attachTransforms[0].localPosition, 1e-5f,
                                  "a child whose point went stays where it was");

            points.enabled = false;
            sprite.spriteId = 0;
            Assert.AreEqual("A(off),B", Names(points), "a disabled behaviour no longer follows");
            points.enabled = true;
            sprite.spriteId = 1;
            sprite.spriteId = 0;
            Assert.AreEqual("A,B", Names(points), "enabled again, it follows once more");
        });
    }

    public static void AMirroredSpriteTurnsAndMirrorsItsPoints()
    {
        WithSprite((sprite, points) =>
        {
            var cases = new[] {
                new { scale = new Vector3(-1, 1, 1), x = -3f, y = 4f, angle = -20f },
                new { scale = new Vector3(2, -1, 1), x = 6f, y = -4f, angle = -20f },
                new { scale = new Vector3(-2, -3, 1), x = -6f, y = -12f, angle = 20f },
                new { scale = new Vector3(1, 1, 1), x = 3f, y = 4f, angle = 20f },
            };
            foreach (var c in cases)
            {
                sprite.scale = c.scale;
                Transform b = points.attachTransforms[1];
                string what = "scale " + c.scale;
                SpriteTestKit.AreNear(new Vector3(c.x, c.y, 0), b.localPosition, 1e-5f, what + ": position");
                SpriteTestKit.AreNear(c.scale, b.localScale, 1e-5f, what + ": the child takes the scale");
                SpriteTestKit.AreNear(c.angle, ZAngle(b), 1e-3f, what + ": angle");
            }
            sprite.scale = new Vector3(-1, 1, 1);
            sprite.spriteId = 1;
            SpriteTestKit.AreNear(-45, ZAngle(points.attachTransforms[1]), 1e-3f, "the point of another sprite turns the other way too");
        });
    }

    public static void EveryChildOfAPointsNameIsPlacedAndDeletedOnesAreMadeAgainAtTheEnd()
    {
        WithSprite((sprite, points) =>
        {
            GameObject second = new GameObject("B");
            second.transform.parent = points.transform;
            points.attachTransforms.Add(second.transform);
            sprite.spriteId = 1;
            Assert.AreEqual("A,B,B", Names(points), "no child made for a matched name");
            for (int i = 1; i <= 2; ++i)
                SpriteTestKit.AreNear(new Vector3(-5, 6, 0), points.attachTransforms[i].localPosition, 1e-5f,
                                      "child " + i + " of name B");

            VortaEngine.Object.DestroyImmediate(points.attachTransforms[0].gameObject, true);
            sprite.spriteId = 0;
            Assert.AreEqual("-,B,B,A", Names(points), "A is made again as the last entry; the dead one is skipped");
            SpriteTestKit.AreNear(new Vector3(1, 2, 0), points.attachTransforms[3].localPosition, 1e-5f, "the new A");
        });
    }

    // More children and points than the shared scratch first holds: each made child is marked at
    // an index past the length taken at the start of the refresh.
    public static void ManyChildrenAndPointsOutgrowTheSharedMarks()
    {
        WithSprite((sprite, points) =>
        {
            for (int i = 0; i < 30; ++i)
            {
                GameObject child = new GameObject("old" + i);
                child.transform.parent = points.transform;
                points.attachTransforms.Add(child.transform);
            }
            var many = new qirnAttachPoint[5];
            for (int i = 0; i < many.Length; ++i)
                many[i] = Point("new" + i, i, 0, 0);
            sprite.CurrentSprite.attachPoints = many;
            points.switchOffUnmatched = true;
            List<string> errors = SpriteTestKit.Errors(() => points.HandleSpriteSwapped(sprite));
            Assert.AreEqual(0, errors.Count, "no error: " + string.Join("; ", errors.ToArray()));
            Assert.AreEqual(37, points.attachTransforms.Count, "A, B, 30 old children and five new ones");
            for (int i = 0; i < points.attachTransforms.Count; ++i)
            {
                bool isNew = i >= 32;
                Assert.AreEqual(isNew, points.attachTransforms[i].gameObject.activeSelf,
                                "child " + i + " is on only when its point is current");
            }
            sprite.spriteId = 1;
            Assert.AreEqual("A(off),B", Names(points).Substring(0, 8), "the next refresh starts from clear marks");
            Assert.IsFalse(points.attachTransforms[36].gameObject.activeSelf, "a new child of the last refresh is off");
        });
    }

    // An animated gun: the clip's frames show sprites 0, 1, 0, and the muzzle child B, with an
    // object parented to it, follows every frame.
    public static void ChildrenFollowAPlayingClip()
    {
        WithSprite((sprite, points) =>
        {
            qirnSpriteAtlas atlas = sprite.spriteAtlas;
            GameObject holder = new GameObject("Animated gun");
            try
            {
                qirnAnimatedSprite gun = qirnBaseSprite.AddComponent<qirnAnimatedSprite>(holder, atlas, 2);
                qirnSpriteAnimationClipLibrary library = holder.AddComponentGeneric<qirnSpriteAnimationClipLibrary>();
                qirnSpriteAnimationClip clip = new qirnSpriteAnimationClip();
                clip.name = "fire";
                clip.fps = 1;
                clip.wrapMode = qirnClipWrapMode.Repeat;
                int[] frames = { 0, 1, 0 };
                clip.frames = new qirnSpriteAnimationFrame[frames.Length];
                for (int i = 0; i < frames.Length; ++i)
                {
                    clip.frames[i] = new qirnSpriteAnimationFrame();
                    clip.frames[i].atlas = atlas;
                    clip.frames[i].spriteId = frames[i];
                }
                library.clips = new[] { clip };
                gun.Library = library;
                qirnSpriteAttachPoints gunPoints = holder.AddComponentGeneric<qirnSpriteAttachPoints>();
                Assert.AreEqual("", Names(gunPoints), "sprite 2 has no points");
                gun.Play("fire");
                Transform muzzle = gunPoints.attachTransforms[1];
                GameObject flash = new GameObject("Flash");
                flash.transform.parent = muzzle;
                flash.transform.localPosition = Vector3.zero;
                holder.transform.position = new Vector3(100, 0, 0);
                var expected = new[] { new Vector3(103, 4, 0), new Vector3(95, 6, 0), new Vector3(103, 4, 0) };
                for (int frame = 0; frame < expected.Length; ++frame)
                {
                    if (frame > 0)
                        gun.Animator.UpdateAnimation(1);
                    Assert.AreEqual(frames[frame], gun.spriteId, "frame " + frame + " shows its sprite");
                    SpriteTestKit.AreNear(expected[frame], flash.transform.position, 1e-4f, "the flash on frame " + frame);
                }
                Assert.AreEqual("A,B", Names(gunPoints), "no child made twice");
            }
            finally
            {
                SpriteTestKit.Destroy(holder);
            }
        });
    }
}
