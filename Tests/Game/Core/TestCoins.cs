using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// Coin stacks and flying coins on the driven clock: the stacks' width and height tables, the
// manager's queue of at most three stacks, a fade that tints only its own stack, the big-coin
// counts, where a drop starts, and that coins go back to the pool only once every flight ended.
public static class TestCoins
{
    const int Fps = 100;
    static readonly List<GameObject> s_Made = new List<GameObject>();

    static GameObject Made(GameObject made)
    {
        s_Made.Add(made);
        return made;
    }

    static void Run(Action body)
    {
        int captureBefore = Time.captureFramerate;
        BehaviourProbe.ResetFrames();
        PoolDesign.poolTagTypeName = "IPoolItem";
        Time.captureFramerate = Fps;
        try
        {
            body();
        }
        finally
        {
            Time.captureFramerate = captureBefore;
            foreach (GameObject made in s_Made)
                if (made != null)
                    VortaEngine.Object.DestroyImmediateNoFlag(made);
            s_Made.Clear();
        }
    }

    static void Near(float expected, float actual, float tolerance, string what)
    {
        Assert.IsTrue(Math.Abs(expected - actual) <= tolerance, what + ": expected " + expected + " but was " + actual);
    }

    // ---- Coin stacks ----

    public static void TheLabelBackgroundWidensAtEachThresholdAndPassesOverAZero()
    {
        int[] before = CoinStack.widthThresholds;
        try
        {
            // thresholds, amount, width
            var cases = new[] {
                new { t = new[] { 10000, 1000, 100, 10 }, amount = 9, width = 20 },
                new { t = new[] { 10000, 1000, 100, 10 }, amount = 10, width = 30 },
                new { t = new[] { 10000, 1000, 100, 10 }, amount = 99, width = 30 },
                new { t = new[] { 10000, 1000, 100, 10 }, amount = 100, width = 40 },
                new { t = new[] { 10000, 1000, 100, 10 }, amount = 1000, width = 50 },
                new { t = new[] { 10000, 1000, 100, 10 }, amount = 123456, width = 60 },
                new { t = new[] { 10000, 0, 100, 10 }, amount = 1000, width = 40 },
                new { t = new[] { 0, 0, 0, 0 }, amount = 5000, width = 20 },
            };
            foreach (var c in cases)
            {
                CoinStack.widthThresholds = c.t;
                Vector2 d = CoinStack.PlateDimensions(c.amount);
                string what = "amount " + c.amount + " over " + string.Join(",", Array.ConvertAll(c.t, x => x.ToString()));
                Assert.AreEqual(c.width, (int)d.x, what);
                Assert.AreEqual(20, (int)d.y, what + ": height");
            }
        }
        finally
        {
            CoinStack.widthThresholds = before;
        }
    }

    static CoinStackManager.HeightLevel Level(int minimumOdds, params int[] multiplierAndHeight)
    {
        var steps = new CoinStackManager.HeightStep[multiplierAndHeight.Length / 2];
        for (int i = 0; i < steps.Length; ++i)
            steps[i] = new CoinStackManager.HeightStep { minimumMultiplier = multiplierAndHeight[2 * i], height = multiplierAndHeight[2 * i + 1] };
        return new CoinStackManager.HeightLevel { minimumOdds = minimumOdds, steps = steps };
    }

    public static void StackHeightsComeFromTheHighestMatchingLevelAndStep()
    {
        Run(() => {
            var manager = (CoinStackManager)Made(new GameObject("Stacks")).AddComponentOfType(typeof(CoinStackManager));
            manager.heightLevels = new[] { Level(2, 1, 1, 3, 8), Level(10, 1, 12, 5, 18), Level(40, 4, 30) };
            var cases = new[] {
                new { odds = 1, multiplier = 5, full = true, height = 1 },    // below every level
                new { odds = 2, multiplier = 0, full = true, height = 1 },    // below every step
                new { odds = 2, multiplier = 1, full = false, height = 1 },   // a height of 1 halved stays 1
                new { odds = 2, multiplier = 3, full = false, height = 4 },
                new { odds = 10, multiplier = 4, full = true, height = 12 },
                new { odds = 10, multiplier = 5, full = false, height = 9 },
                new { odds = 40, multiplier = 4, full = true, height = 30 },
                new { odds = 50, multiplier = 2, full = true, height = 12 },  // the top level's steps fail: the next level down
                new { odds = 50, multiplier = 3, full = false, height = 6 },
            };
            foreach (var c in cases)
            {
                manager.fullHeight = c.full;
                Assert.AreEqual(c.height, manager.StackHeight(c.odds, c.multiplier),
                                "odds " + c.odds + ", multiplier " + c.multiplier + (c.full ? ", full height" : ", halved"));
            }
        });
    }

    const string kTint = "Shader \"Test/Tint\" { Properties { _Color (\"c\", Color) = (1,1,1,1) } SubShader { Pass { } } }";

    static Material NewMaterial()
    {
        return new Material(kTint);
    }

    // A stack prefab with a column of its own material; active, so its clones run their Awake.
    static CoinStack StackPrefab()
    {
        GameObject prefab = Made(new GameObject("StackPrefab"));
        GameObject column = new GameObject("Column");
        column.transform.parent = prefab.transform;
        var renderer = (Renderer)column.AddComponent("MeshRenderer");
        renderer.sharedMaterial = NewMaterial();
        var stack = (CoinStack)prefab.AddComponentOfType(typeof(CoinStack));
        stack.plateRenderer = renderer;
        stack.column = column.transform;
        return stack;
    }

    static Color ColumnColour(CoinStack stack)
    {
        return stack.plateRenderer.sharedMaterial.mainColor;
    }

    public static void FadingOneOfTwoStacksLeavesTheOthersColour()
    {
        Run(() => {
            CoinStack prefab = StackPrefab();
            var a = (CoinStack)VortaEngine.Object.Instantiate(prefab);
            var b = (CoinStack)VortaEngine.Object.Instantiate(prefab);
            Made(a.gameObject);
            Made(b.gameObject);
            int fadedCalls = 0;
            a.faded += s => { Assert.IsTrue(s == a, "the callback is given its stack"); ++fadedCalls; };
            a.FadeOut();
            a.FadeOut();
            BehaviourProbe.RunFrames(Fps / 2);
            float alpha = ColumnColour(a).a;
            Assert.IsTrue(alpha > 0.3f && alpha < 0.7f, "half way through the fade the column is half transparent, was " + alpha);
            Assert.IsTrue(ColumnColour(b) == Color.white, "the other stack keeps its colour, was " + ColumnColour(b));
            Assert.IsTrue(ColumnColour(prefab) == Color.white, "the prefab's material is untouched");
            BehaviourProbe.RunFrames(Fps);
            Assert.AreEqual(1, fadedCalls, "a second FadeOut while fading does nothing; the end is told once");
            Assert.IsFalse(a.fading, "the fade is over");
        });
    }

    public static void AtMostThreeStacksShowAndOnlyTheOldestFades()
    {
        Run(() => {
            CoinStack prefab = StackPrefab();
            GameObject holder = Made(new GameObject("Stacks"));
            var manager = (CoinStackManager)holder.AddComponentOfType(typeof(CoinStackManager));
            manager.stackPrefab = prefab;
            manager.fullHeight = true;
            int[] values = { 50, 60, 70, 0, 80, 90 };
            foreach (int v in values)
                manager.EnqueueStack(v, 10, 5);
            var shownCounts = new List<int>();
            var valuesShown = new List<int>();
            Action<int> frame = f => {
                BehaviourProbe.RunFrames(1);
                var shown = new List<CoinStack>(manager.ShownStacks);
                Assert.IsTrue(shown.Count <= 3, "never more than three shown");
                for (int i = 1; i < shown.Count; ++i)
                    Assert.IsFalse(shown[i].fading, "only the oldest shown stack fades (frame " + f + ")");
                if (shown.Count > 0 && (valuesShown.Count == 0 || valuesShown[valuesShown.Count - 1] != shown[shown.Count - 1].value))
                    valuesShown.Add(shown[shown.Count - 1].value);
                shownCounts.Add(shown.Count);
            };
            for (int f = 0; f < 3; ++f)
                frame(f);
            Assert.AreEqual("1,2,3", string.Join(",", shownCounts.ConvertAll(n => n.ToString()).ToArray()), "one stack a frame, up to three");
            Assert.AreEqual(3, manager.PendingCount, "the rest waits, the 0 among them");
            for (int f = 3; f < 20 * Fps && (manager.PendingCount > 0 || new List<CoinStack>(manager.ShownStacks).Count > 0); ++f)
                frame(f);
            Assert.AreEqual(0, new List<CoinStack>(manager.ShownStacks).Count, "every stack faded");
            Assert.AreEqual(0, manager.PendingCount, "nothing waits");
            Assert.AreEqual("50,60,70,80,90", string.Join(",", valuesShown.ConvertAll(n => n.ToString()).ToArray()),
                            "the newest stacks come in order and the 0 is never shown");
        });
    }

    // A stack with a top coin and a label, so that the rise's positions can be read.
    static CoinStack RisingStack(int height)
    {
        CoinStack stack = (CoinStack)VortaEngine.Object.Instantiate(StackPrefab());
        Made(stack.gameObject);
        GameObject top = new GameObject("TopCoin");
        top.transform.parent = stack.transform;
        stack.topCoin = (qirnSpriteAnimator)top.AddComponentOfType(typeof(qirnSpriteAnimator));
        GameObject label = new GameObject("Label");
        label.transform.parent = stack.transform;
        stack.valueLabel = (qirnLabelMesh)label.AddComponentOfType(typeof(qirnLabelMesh));
        // A step a little under ten frames, so that ten frames always take it.
        stack.stepTime = 0.095f;
        stack.holdTime = 0.5f;
        return stack;
    }

    public static void AStackRisesACoinAStepAndOfHeightZeroShowsItsValueAtOnce()
    {
        foreach (int height in new[] { 0, 3 })
        {
            Run(() => {
                CoinStack stack = RisingStack(height);
                int risen = 0;
                stack.finished = s => ++risen;
                stack.Setup(70, height, false);
                string what = "height " + height;
                for (int n = 0; n <= height; ++n)
                {
                    Near(n / 30.0f, stack.column.localScale.y, 0.0001f, what + ": the column at step " + n);
                    Near(n * 5.973333f + 0.1194667f, stack.topCoin.transform.localPosition.y, 0.001f, what + ": the top coin at step " + n);
                    if (n < height)
                    {
                        Assert.IsFalse(stack.valueLabel.GetComponent(typeof(Renderer)) != null && ((Renderer)stack.valueLabel.GetComponent(typeof(Renderer))).enabled,
                                       what + ": no label while rising");
                        BehaviourProbe.RunFrames(Fps / 10);
                    }
                }
                Near(height * 5.973333f + 1.493333f, stack.valueLabel.transform.localPosition.y, 0.001f, what + ": the label on top");
                Assert.AreEqual("70", stack.valueLabel.text, what + ": showing the value");
                Assert.IsFalse(stack.done, what + ": held before it is done");
                BehaviourProbe.RunFrames(Fps / 2 + 2);
                Assert.IsTrue(stack.done, what + ": done after the hold");
                Assert.AreEqual(1, risen, what + ": told once");
                Near(height / 30.0f, stack.column.localScale.y, 0.0001f, what + ": it never grew past its height");
            });
        }
    }

    // ---- Flying coins ----

    static CoinDropEffect NewDrop(out GameObject small, out GameObject big)
    {
        small = Made(new GameObject("SmallCoin"));
        small.AddComponentOfType(typeof(FlyingCoin));
        big = Made(new GameObject("BigCoin"));
        big.AddComponentOfType(typeof(FlyingCoin));
        GameObject holder = Made(new GameObject("Drop"));
        holder.transform.position = new Vector3(100, -300, 0);
        holder.transform.localScale = new Vector3(2, 2, 1);
        var drop = (CoinDropEffect)holder.AddComponentOfType(typeof(CoinDropEffect));
        drop.smallCoinPrefab = (FlyingCoin)small.GetComponent(typeof(FlyingCoin));
        drop.bigCoinPrefab = (FlyingCoin)big.GetComponent(typeof(FlyingCoin));
        return drop;
    }

    static List<FlyingCoin> Flying(CoinDropEffect drop)
    {
        var coins = new List<FlyingCoin>();
        for (int i = 0; i < drop.transform.childCount; ++i)
        {
            var coin = drop.transform.GetChild(i).GetComponent(typeof(FlyingCoin)) as FlyingCoin;
            if (coin != null)
                coins.Add(coin);
        }
        return coins;
    }

    public static void ManyCoinsFlyAsAtMostElevenBigCoins()
    {
        var cases = new[] {
            new { count = 9, small = 9, big = 0 },
            new { count = 10, small = 0, big = 2 },
            new { count = 12, small = 0, big = 3 },
            new { count = 55, small = 0, big = 11 },
            new { count = 1000, small = 0, big = 11 },
        };
        foreach (var c in cases)
        {
            Run(() => {
                GameObject small, big;
                CoinDropEffect drop = NewDrop(out small, out big);
                drop.Spawn(new Vector3(700, 200, 0), c.count, 0);
                var seen = new HashSet<FlyingCoin>();
                for (int f = 0; f < 4 * Fps; ++f)
                {
                    BehaviourProbe.RunFrames(1);
                    foreach (FlyingCoin coin in Flying(drop))
                        seen.Add(coin);
                }
                int smallSeen = 0, bigSeen = 0;
                foreach (FlyingCoin coin in seen)
                {
                    if (coin.PoolKey == small)
                        ++smallSeen;
                    else if (coin.PoolKey == big)
                        ++bigSeen;
                }
                Assert.AreEqual(c.small, smallSeen, "count " + c.count + ": small coins");
                Assert.AreEqual(c.big, bigSeen, "count " + c.count + ": big coins");
                Assert.AreEqual(0, Flying(drop).Count, "count " + c.count + ": every coin went back to the pool");
            });
        }
    }

    public static void OneCoinStartsBesideTheFishPushedOutward()
    {
        Run(() => {
            GameObject small, big;
            CoinDropEffect drop = NewDrop(out small, out big);
            // The effect sits at (100, -300) scaled by 2: the fish lies at (100, 75) in its units.
            drop.Spawn(new Vector3(300, -150, 0), 1, 0);
            List<FlyingCoin> coins = Flying(drop);
            for (int f = 0; f < 10 && coins.Count == 0; ++f)
            {
                BehaviourProbe.RunFrames(1);
                coins = Flying(drop);
            }
            Assert.AreEqual(1, coins.Count, "one small coin");
            Vector3 p = coins[0].transform.localPosition;
            // Its first flight step has moved it one frame's speed toward the origin already.
            float travelled = drop.coinSpeed / Fps;
            Near(125 + 38.4f - travelled, p.magnitude, 0.05f, "distance from the effect's origin");
            Near(0.8f, p.x / p.magnitude, 0.0005f, "on the line from the origin through the fish, x");
            Near(0.6f, p.y / p.magnitude, 0.0005f, "y");
            Near(0, p.z, 0.0001f, "z");
        });
    }

    public static void CoinsGoBackOnlyWhenTheLastFlightHasEnded()
    {
        Run(() => {
            GameObject small, big;
            CoinDropEffect drop = NewDrop(out small, out big);
            // The row lies right of the effect: the last coin launched flies farthest.
            drop.Spawn(new Vector3(1000, -300, 0), 5, 0.2f);
            var first = new Dictionary<FlyingCoin, Vector3>();
            var last = new Dictionary<FlyingCoin, Vector3>();
            var lastMove = new Dictionary<FlyingCoin, int>();
            var recycledAt = new Dictionary<FlyingCoin, int>();
            for (int f = 0; f < 3 * Fps; ++f)
            {
                BehaviourProbe.RunFrames(1);
                foreach (FlyingCoin coin in Flying(drop))
                {
                    Vector3 p = coin.transform.localPosition;
                    Vector3 before;
                    if (!first.ContainsKey(coin))
                        first[coin] = p;
                    if (!last.TryGetValue(coin, out before) || before != p)
                        lastMove[coin] = f;
                    last[coin] = p;
                }
                foreach (FlyingCoin coin in last.Keys)
                    if (!recycledAt.ContainsKey(coin) && coin.transform.parent != drop.transform)
                        recycledAt[coin] = f;
            }
            Assert.AreEqual(5, last.Count, "five small coins flew");
            Assert.AreEqual(5, recycledAt.Count, "all went back");
            int lastLanding = 0;
            foreach (int f in lastMove.Values)
                lastLanding = Math.Max(lastLanding, f);
            float overshoot = 0.1f * drop.coinSpeed;
            foreach (FlyingCoin coin in last.Keys)
            {
                Vector3 from = first[coin], at = last[coin];
                // A finished flight ends past the origin, 0.1 s of speed beyond it (to a frame).
                Assert.IsTrue(from.x * at.x + from.y * at.y < 0,
                              "the coin launched at " + from + " had passed the origin when it went back, it was at " + at);
                Near(overshoot, at.magnitude, drop.coinSpeed / Fps + 0.01f, "its flight's end beyond the origin");
                Assert.IsTrue(recycledAt[coin] <= lastLanding + 2, "the coins go back at once after the last landing, at frame " + recycledAt[coin]);
                Assert.IsFalse(coin.gameObject.activeSelf, "a returned coin is inactive");
            }
        });
    }

    public static void FlightsShorterThanTheLaunchIntervalGoBackRightAfterTheLastLaunch()
    {
        Run(() => {
            GameObject small, big;
            CoinDropEffect drop = NewDrop(out small, out big);
            // Each flight takes little more than its 0.1 s overshoot: well within a 0.25 s interval.
            drop.coinSpeed = 100000;
            drop.interval = 0.25f;
            drop.Spawn(new Vector3(300, -150, 0), 3, 0);
            int lastSeen = -1;
            for (int f = 0; f < 2 * Fps; ++f)
            {
                if (Flying(drop).Count > 0)
                    lastSeen = f;
                BehaviourProbe.RunFrames(1);
            }
            // Three launches 0.25 s apart and nothing after the last launch's wait (each wait may end
            // a frame late); waiting the final wait's size the other way would take 15 frames more.
            Assert.IsTrue(lastSeen >= 3 * Fps / 4 - 2 && lastSeen <= 3 * Fps / 4 + 5, "the coins went back at frame " + lastSeen);
        });
    }

    public static void ACoinSpeedOfZeroOrLessDropsNothing()
    {
        foreach (float speed in new[] { 0f, -5f })
        {
            Run(() => {
                GameObject small, big;
                CoinDropEffect drop = NewDrop(out small, out big);
                drop.coinSpeed = speed;
                List<string> lines = LogCapture.During(() => {
                    drop.Spawn(new Vector3(300, -150, 0), 3, 0);
                    BehaviourProbe.RunFrames(Fps / 2);
                });
                Assert.Contains("coin speed", string.Join("\n", lines.ToArray()), "speed " + speed + ": an error names the speed");
                Assert.AreEqual(0, Flying(drop).Count, "speed " + speed + ": no coin flies");
            });
        }
    }
}
