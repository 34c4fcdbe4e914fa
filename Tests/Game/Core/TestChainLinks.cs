using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using M = TestFishGameManager;

// The chain links of a dying fish in player-loop frames: one link per live fish of its linked
// kinds in kind and map order, at most the limit plus one, each stretched, turned and placed as
// the closed form of its target's offset gives; the links' holder goes after 2 s, with or without
// links; a destroyed effect leaves its fish's death event.
public static class TestChainLinks
{
    const float Dt = 0.01F;
    static readonly Vector3 kPrefabScale = new Vector3(2, 3, 4);
    static readonly Vector3 kBase = new Vector3(1.5F, 0.5F, 2);
    static readonly Vector3 kOffset = new Vector3(0.2F, 0.5F, 0);

    class Scene
    {
        public FishGenerator generator;
        public Player player;
        public Fish dying;
        public ChainLinkEffect chain;
    }

    static Fish Kind(string name, int kind)
    {
        GameObject made = M.Made(new GameObject(name));
        made.SetActive(false);
        var fish = (Fish)made.AddComponentOfType(typeof(Fish));
        fish.KindIndex = kind;
        return fish;
    }

    static void Run(Action<Scene> body)
    {
        try
        {
            var scene = new Scene();
            FishGameManager manager = M.NewManager("ChainLinks", 7, false);
            scene.player = M.SetUpWithSeats(manager, 0, 0)[0];
            // The generator is only the holder of the live-fish maps here: it never wakes.
            GameObject holder = M.Made(new GameObject("Generator"));
            holder.SetActive(false);
            scene.generator = (FishGenerator)holder.AddComponentOfType(typeof(FishGenerator));
            scene.generator.liveByKind = new Dictionary<int, Fish>[FishGenerator.KindSlots];
            manager.Generator = scene.generator;
            GameObject link = M.Made(new GameObject("LinkTemplate"));
            link.transform.localScale = kPrefabScale;
            link.transform.position = new Vector3(0, 0, -1000);
            GameObject dying = M.Made(new GameObject("Dying"));
            dying.transform.position = new Vector3(30, -20, 850);
            scene.dying = (Fish)dying.AddComponentOfType(typeof(Fish));
            scene.dying.odds = 0;
            scene.dying.partFish = new[] { Kind("KindA", 5), Kind("KindB", 6) };
            scene.chain = (ChainLinkEffect)dying.AddComponentOfType(typeof(ChainLinkEffect));
            scene.chain.linkPrefab = link;
            scene.chain.baseScale = kBase;
            scene.chain.offset = kOffset;
            BehaviourProbe.RunFrames(1);
            body(scene);
        }
        finally
        {
            GameObject left;
            while ((left = GameObject.Find(GameDesignData.KillEffects.linkContainerName)) != null)
                VortaEngine.Object.DestroyImmediateNoFlag(left);
            M.End();
        }
    }

    // Live fish of a kind at seeded positions, in the kind's map.
    static List<Fish> Live(Scene scene, int kind, int count)
    {
        var made = new List<Fish>();
        var map = new Dictionary<int, Fish>();
        scene.generator.liveByKind[kind] = map;
        for (int i = 0; i < count; ++i)
        {
            Fish fish = Kind("Live" + kind + "_" + i, kind);
            fish.gameObject.SetActive(true);
            fish.transform.position = new Vector3(VortaEngine.Random.Range(-600F, 600F), VortaEngine.Random.Range(-350F, 350F), 850);
            map.Add(i, fish);
            made.Add(fish);
        }
        return made;
    }

    static List<Transform> Links()
    {
        var links = new List<Transform>();
        GameObject holder = GameObject.Find(GameDesignData.KillEffects.linkContainerName);
        if (holder != null)
            for (int i = 0; i < holder.transform.childCount; ++i)
                links.Add(holder.transform.GetChild(i));
        return links;
    }

    static bool Near(Vector3 a, Vector3 b, float tolerance)
    {
        return (a - b).magnitude < tolerance;
    }

    public static void LinksReachEveryLiveFishOfTheLinkedKindsUpToTheLimitPlusOne()
    {
        // live fish of kind A and of kind B, link limit, links drawn
        int[][] cases =
        {
            new[] { 15, 10, 20, 21 },
            new[] { 3, 2, 20, 5 },
            new[] { 0, 21, 20, 21 },
            new[] { 4, 0, 2, 3 },
            new[] { 0, 0, 20, 0 },
        };
        foreach (int[] c in cases)
            Run(scene => {
                VortaEngine.Random.seed = 76;
                var targets = new List<Fish>();
                targets.AddRange(Live(scene, 5, c[0]));
                targets.AddRange(Live(scene, 6, c[1]));
                scene.chain.linkLimit = c[2];
                scene.dying.Die(scene.player, null, 0);
                List<Transform> links = Links();
                string what = c[0] + "+" + c[1] + " fish, limit " + c[2];
                Assert.AreEqual(c[3], links.Count, what + ": links");
                Vector3 own = new Vector3(30, -20, 850);
                for (int i = 0; i < links.Count; ++i)
                {
                    Vector3 v = targets[i].transform.position - own;
                    float d = v.magnitude;
                    // The closed form: the link turns about z by theta, so that its y axis points along v.
                    float theta = Mathf.Atan2(-v.x, v.y);
                    var scale = new Vector3(kPrefabScale.x * kBase.x * 0.1F, kPrefabScale.y * kBase.y * d, kPrefabScale.z * kBase.z);
                    Vector3 o = Vector3.ScaleComponents(kOffset, scale);
                    var at = new Vector3(own.x + o.x * Mathf.Cos(theta) - o.y * Mathf.Sin(theta),
                                         own.y + o.x * Mathf.Sin(theta) + o.y * Mathf.Cos(theta), 300);
                    Assert.IsTrue(Near(links[i].worldAxisY, v / d, 1e-4F), what + ": link " + i + " points at its fish");
                    Assert.IsTrue(Near(links[i].localScale, scale, 1e-3F), what + ": link " + i + " scale " + links[i].localScale);
                    Assert.IsTrue(Near(links[i].position, at, 1e-2F), what + ": link " + i + " at " + links[i].position + ", expected " + at);
                }
            });
    }

    public static void TheLinksHolderGoesAfterTwoSecondsWithOrWithoutLinks()
    {
        foreach (int count in new[] { 0, 3 })
            Run(scene => {
                Live(scene, 6, count);
                scene.dying.Die(scene.player, null, 0);
                Assert.IsNotNull(GameObject.Find(GameDesignData.KillEffects.linkContainerName), count + " links: the holder is made");
                int frames = 0;
                while (GameObject.Find(GameDesignData.KillEffects.linkContainerName) != null && frames < 400)
                {
                    BehaviourProbe.RunFrames(1);
                    ++frames;
                }
                Assert.IsTrue(frames >= 200 && frames <= 203, count + " links: the holder goes at 2 s, not after " + frames + " frames");
            });
    }

    public static void AChainWithoutALinkPrefabMakesOnlyTheHolderAndAGoneEffectHearsNoDeath()
    {
        Run(scene => {
            Live(scene, 5, 4);
            scene.chain.linkPrefab = null;
            scene.dying.Die(scene.player, null, 0);
            Assert.AreEqual(0, Links().Count, "no link without a prefab");
        });
        Run(scene => {
            Live(scene, 5, 4);
            VortaEngine.Object.DestroyImmediateNoFlag(scene.chain);
            Assert.IsNull(scene.dying.deathEvent, "the fish's death event is left");
            scene.dying.Die(scene.player, null, 0);
            Assert.IsNull(GameObject.Find(GameDesignData.KillEffects.linkContainerName), "no links from a removed effect");
        });
    }
}
