using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using M = TestFishGameManager;

// The lock marker beside a seat's target lock, in player-loop frames at 100 frames a second: it
// shows while a fish is locked, circles its fixed spot as the closed form gives, starts again at
// angle 0 on each new lock, keeps its sprite for a kind without an entry, hides on release, and
// leaves the lock's events when destroyed.
public static class TestLockTargetMarker
{
    const float Dt = 0.01F;
    static readonly Vector3 kCentre = new Vector3(98.56155F, 55.57428F, -19.67065F);
    const float kRadius = 4.427628F;
    const string kShader = "Shader \"Game/MarkerTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";

    class Scene
    {
        public Player player;
        public TargetLock targetLock;
        public LockTargetMarker marker;
        public Fish listed;
        public Fish unlisted;
    }

    static Fish Kind(string name, int kind)
    {
        GameObject made = M.Made(new GameObject(name));
        var fish = (Fish)made.AddComponentOfType(typeof(Fish));
        fish.KindIndex = kind;
        return fish;
    }

    static void Run(Action<Scene> body)
    {
        Material material = null;
        try
        {
            var scene = new Scene();
            FishGameManager manager = M.NewManager("LockMarker", 7, false);
            scene.player = M.SetUpWithSeats(manager, 0, 0)[0];
            SpriteTestKit.RegisterScripts();
            material = new Material(kShader);
            qirnSpriteAtlas atlas = SpriteTestKit.AtlasOf("MarkerIcons", material, SpriteTestKit.Quad("icon_0", -1, -1, 1, 1),
                                                          SpriteTestKit.Quad("icon_4", -1, -1, 1, 1), SpriteTestKit.Quad("icon_5", -1, -1, 1, 1));
            M.Made(atlas.gameObject);
            GameObject template = M.Made(new GameObject("MarkerTemplate"));
            qirnBaseSprite sprite = qirnBaseSprite.AddComponent<qirnQuadSprite>(template, atlas, 0);
            template.transform.position = new Vector3(0, 0, -1000);
            scene.listed = Kind("Listed", 4);
            scene.unlisted = Kind("Unlisted", 5);
            GameObject seat = scene.player.gameObject;
            seat.SetActive(false);
            scene.targetLock = (TargetLock)seat.AddComponentOfType(typeof(TargetLock));
            scene.marker = (LockTargetMarker)seat.AddComponentOfType(typeof(LockTargetMarker));
            scene.marker.markerPrefab = sprite;
            scene.marker.kindSprites = new[] { new LockTargetMarker.KindSprite { fishPrefab = scene.listed, spriteName = "icon_4" } };
            seat.SetActive(true);
            BehaviourProbe.RunFrames(1);
            body(scene);
        }
        finally
        {
            M.End();
            if (material != null)
                SpriteTestKit.Destroy(material);
        }
    }

    static Vector3 Orbit(float seconds)
    {
        float a = 640 * seconds * Mathf.Deg2Rad;
        return kCentre + new Vector3(kRadius * Mathf.Sin(a), kRadius * Mathf.Cos(a), 0);
    }

    static void AssertOrbit(Scene scene, int frames, string what)
    {
        Transform marker = scene.marker.markerTransform;
        for (int k = 0; k < frames; ++k)
        {
            Vector3 expected = Orbit(k * Dt);
            Assert.IsTrue((marker.localPosition - expected).magnitude < 1e-3F,
                          what + ": frame " + k + " at " + marker.localPosition + ", expected " + expected);
            Assert.AreEqual(Vector3.one, marker.localScale, what + ": scale");
            BehaviourProbe.RunFrames(1);
        }
    }

    public static void TheMarkerShowsAndCirclesItsSpotWhileAFishIsLocked()
    {
        Run(scene => {
            LockTargetMarker marker = scene.marker;
            Assert.IsTrue(marker.markerTransform.parent == scene.player.transform, "the marker sits under the seat");
            Assert.IsFalse(marker.markerRenderer.enabled, "hidden until a fish is locked");
            Assert.AreEqual(0, marker.marker.spriteId, "the marker starts on the prefab's sprite");
            scene.targetLock.Locked(scene.listed, scene.player);
            Assert.IsTrue(marker.markerRenderer.enabled, "shown on the lock");
            Assert.AreEqual(1, marker.marker.spriteId, "the locked kind's sprite");
            AssertOrbit(scene, 120, "the first lock");
            // A new lock starts the circle again at angle 0; a kind without a sprite keeps the one shown.
            int sprite = marker.marker.spriteId;
            scene.targetLock.Locked(scene.unlisted, scene.player);
            Assert.AreEqual(sprite, marker.marker.spriteId, "a kind without an entry keeps the sprite");
            AssertOrbit(scene, 60, "a relock");
            scene.targetLock.Released();
            Assert.IsFalse(marker.markerRenderer.enabled, "hidden on release");
            Vector3 stopped = marker.markerTransform.localPosition;
            BehaviourProbe.RunFrames(10);
            Assert.AreEqual(stopped, marker.markerTransform.localPosition, "and it stops circling");
        });
    }

    public static void ADuplicateKindIsToldAndADestroyedMarkerLeavesTheLocksEvents()
    {
        Run(scene => {
            GameObject seat = scene.player.gameObject;
            var second = (LockTargetMarker)seat.AddComponentOfType(typeof(LockTargetMarker));
            second.markerPrefab = scene.marker.markerPrefab;
            second.kindSprites = new[] {
                new LockTargetMarker.KindSprite { fishPrefab = scene.listed, spriteName = "icon_4" },
                new LockTargetMarker.KindSprite { fishPrefab = scene.listed, spriteName = "icon_4b" },
            };
            List<string> logged = LogCapture.During(() => BehaviourProbe.RunFrames(1));
            Assert.Contains("kind 4", string.Join("\n", logged.ToArray()), "the second sprite of a kind is told");
            Assert.AreEqual("icon_4", second.spriteByKind[4], "the first is kept");
            int locked = scene.targetLock.Locked.GetInvocationList().Length;
            int released = scene.targetLock.Released.GetInvocationList().Length;
            VortaEngine.Object.DestroyImmediateNoFlag(second);
            Assert.AreEqual(locked - 1, scene.targetLock.Locked.GetInvocationList().Length, "locked handlers");
            Assert.AreEqual(released - 1, scene.targetLock.Released.GetInvocationList().Length, "released handlers");
        });
    }
}
