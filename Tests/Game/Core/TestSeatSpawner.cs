using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using K = GunTestKit;

// The seat spawner's player (numbers, name, seat colour, placed children) and the two fish
// variants' odds.
public static class TestSeatSpawner
{
    const string kShader = "Shader \"Game/SeatTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";

    public static void ASpawnedPlayerTakesTheSeatsNumbersNameAndColour()
    {
        K.Begin("SeatSpawn");
        SpriteTestKit.RegisterScripts();
        var material = new Material(kShader);
        qirnSpriteAtlas atlas = SpriteTestKit.AtlasOf("Seats", material, SpriteTestKit.Quad("none", 0, 0, 1, 1),
                                                      SpriteTestKit.Quad("red", 0, 0, 1, 1), SpriteTestKit.Quad("green", 0, 0, 1, 1),
                                                      SpriteTestKit.Quad("blue", 0, 0, 1, 1), SpriteTestKit.Quad("gold", 0, 0, 1, 1));
        K.Made(atlas.gameObject);
        try
        {
            // The player prefab: a seat sprite, a colour child, a placed child and a decoration.
            GameObject prefab = K.Made(new GameObject("PlayerPrefab"));
            var player = (Player)prefab.AddComponentOfType(typeof(Player));
            player.gunPrefabs = new Gun[0];
            player.seatSprite = qirnBaseSprite.AddComponent<qirnQuadSprite>(prefab, atlas, 0);
            GameObject colour = new GameObject(GameDesignData.Seats.seatSpriteChildName);
            colour.transform.parent = prefab.transform;
            qirnBaseSprite.AddComponent<qirnQuadSprite>(colour, atlas, 0);
            GameObject placed = new GameObject(GameDesignData.Seats.offsetChildName);
            placed.transform.parent = prefab.transform;
            GameObject decoration = new GameObject("Decoration");
            decoration.transform.parent = prefab.transform;
            player.decoration = decoration.transform;
            FishGameManager.Instance.playerPrefab = player;

            GameObject place = K.Made(new GameObject("Spawner"));
            place.transform.position = new Vector3(300, -350, 0);
            var spawner = (SeatSpawner)place.AddComponentOfType(typeof(SeatSpawner));
            spawner.spriteNames = new[] { new SeatSpawner.SpriteNameList { names = new[] { "red", "green", "blue", "gold" } } };
            spawner.seatIndex = 7;
            spawner.cabinetSeat = 3;
            Player made = null;
            LogCapture.During(() => made = spawner.Spawn());
            K.Made(made.gameObject);
            Assert.AreEqual(GameDesignData.Seats.playerNamePrefix + "7", made.gameObject.name, "named by the seat index");
            Assert.AreEqual("7 3", made.seatIndex + " " + made.cabinetSeat, "the seat's numbers");
            K.Near(300, made.transform.position.x, 1e-3F, "at the spawner");
            var shown = (qirnBaseSprite)made.transform.Find(GameDesignData.Seats.seatSpriteChildName).gameObject.GetComponent(typeof(qirnBaseSprite));
            Assert.AreEqual("gold", shown.CurrentSprite.name, "colour 7 mod 4 = 3");
            SpriteTestKit.AreNear(spawner.childOffset, made.transform.Find(GameDesignData.Seats.offsetChildName).localPosition, 1e-6F,
                                  "the placed child");
            SpriteTestKit.AreNear(spawner.decorationOffset, made.decoration.transform.localPosition, 1e-6F, "the decoration");

            // Without a player prefab the seat gets none, and says so.
            FishGameManager.Instance.playerPrefab = null;
            Player none = null;
            List<string> lines = LogCapture.During(() => none = spawner.Spawn());
            Assert.IsTrue(none == null, "no player");
            Assert.AreEqual(1, lines.FindAll(l => l.StartsWith("Error:") && l.Contains("Seat 7")).Count, "logged");
        }
        finally
        {
            K.End();
            VortaEngine.Object.DestroyImmediateNoFlag(material);
        }
    }

    static Fish NewFish(int odds)
    {
        GameObject made = K.Made(new GameObject("Fish"));
        made.SetActive(false);
        var fish = (Fish)made.AddComponentOfType(typeof(Fish));
        fish.odds = odds;
        return fish;
    }

    public static void RandomOddsStayBelowTheirMaximumAndTemplatesGiveTheirOwn()
    {
        K.Begin("FishVariants");
        try
        {
            VortaEngine.Random.seed = 12345;
            var seen = new SortedDictionary<int, int>();
            for (int i = 0; i < 300; ++i)
            {
                Fish fish = NewFish(1);
                var variant = (FishRandomOdds)fish.gameObject.AddComponentOfType(typeof(FishRandomOdds));
                variant.min = 2;
                variant.max = i % 2 == 0 ? 101 : 4;
                fish.gameObject.SetActive(true);
                BehaviourProbe.RunFrames(1);
                seen[fish.odds] = seen.ContainsKey(fish.odds) ? seen[fish.odds] + 1 : 1;
                VortaEngine.Object.DestroyImmediateNoFlag(fish.gameObject);
            }
            foreach (int odds in seen.Keys)
                Assert.IsTrue(odds >= 2 && odds <= 100, "odds " + odds + " within 2..100");
            Assert.IsTrue(seen.ContainsKey(2) && seen.ContainsKey(3), "both ends of 2..3 drawn");

            Fish template = NewFish(40);
            template.deathEffectPrefab = K.Made(new GameObject("Effect"));
            // templates, odds afterwards, an error logged
            var cases = new[] {
                new { templates = new[] { template }, odds = 40, error = false },
                new { templates = new Fish[] { null }, odds = 7, error = true },
                new { templates = new Fish[0], odds = 7, error = false },
            };
            foreach (var c in cases)
            {
                Fish fish = NewFish(7);
                var picker = (FishTemplatePicker)fish.gameObject.AddComponentOfType(typeof(FishTemplatePicker));
                picker.templates = c.templates;
                List<string> lines = LogCapture.During(() => {
                    fish.gameObject.SetActive(true);
                    BehaviourProbe.RunFrames(1);
                });
                string what = c.templates.Length + " template(s)" + (c.error ? ", empty" : "");
                Assert.AreEqual(c.odds, fish.odds, what + ": odds");
                Assert.AreEqual(c.odds == 40, fish.deathEffectPrefab == template.deathEffectPrefab, what + ": death effect");
                Assert.AreEqual(c.error ? 1 : 0, lines.FindAll(l => l.StartsWith("Error:") && l.Contains(GameDesignData.Seats.missingTemplateText)).Count,
                                what + ": logged");
            }
        }
        finally
        {
            K.End();
        }
    }
}
