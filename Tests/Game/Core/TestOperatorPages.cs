using System;
using System.Collections.Generic;
using System.IO;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;
using Keys = GameDesignData.DataStore.Keys;
using K = OperatorMenuKit;

// The operator's settings and accounts pages on the driven clock with the seat keys: the bet
// step table up and down over 1..20,000, a save that writes only what changed (durably, in its
// frame) and resets the seats' bets only for a bet limit, the language told once after the
// writes, the hidden language item skipped, the held bet key's steps, leaving without saving,
// the first extra setting's edit mode, and the accounts page's texts and keys.
public static class TestOperatorPages
{
    static void ToSettings(K k)
    {
        k.OpenMenu();
        k.mainList.Select(0);
        k.Press(13);
        Assert.IsTrue(K.Shown(k.settings), "the settings page shows");
    }

    static void SelectItem(K k, int item)
    {
        while (k.settings.selected != item)
            k.Press(10);
    }

    // Every value of 1..20,000 against the model's table written from the exact-value form of
    // the steps, and the table's own examples: 500 down gives 490, 490 up gives 500.
    public static void TheBetStepsMatchTheModelOverOneToTwentyThousand()
    {
        string folder = Path.GetDirectoryName(typeof(TestOperatorPages).Assembly.Location);
        string[] lines = File.ReadAllLines(Path.Combine(Path.Combine(folder, ".."), Path.Combine("BetStepReference", "BetStepCases.txt")));
        Assert.AreEqual(20000, lines.Length, "the model's values");
        foreach (string line in lines)
        {
            string[] f = line.Split(' ');
            int v = int.Parse(f[0]);
            Assert.AreEqual(f[1] + " " + f[2], SettingsPage.BetStepUp(v) + " " + SettingsPage.BetStepDown(v), "steps at " + v);
        }
        Assert.AreEqual(490, 500 - SettingsPage.BetStepDown(500), "500 down");
        Assert.AreEqual(500, 490 + SettingsPage.BetStepUp(490), "490 up");
    }

    public static void HoldingRightOnABetStepsByTheTable()
    {
        K.Run("BetHold", k => {
            k.store.BetStep.SetNow(95);
            ToSettings(k);
            SelectItem(k, 5);
            var seen = new List<int>();
            k.Key(12, true);
            for (int f = 0; f < 300; ++f)
            {
                if (seen.Count == 0 || seen[seen.Count - 1] != k.settings.betStepField.Value)
                    seen.Add(k.settings.betStepField.Value);
                k.Frames(1);
            }
            k.Key(12, false);
            Assert.AreEqual("96 97 98 99 100 110 120 130 140 150", string.Join(" ", seen.ConvertAll(v => v.ToString()).ToArray()),
                            "every 0.3 s from the press");
            int held = k.settings.betStepField.Value;
            k.Frames(100);
            Assert.AreEqual(held, k.settings.betStepField.Value, "the release stops it");
            Assert.AreEqual(95, k.store.BetStep.Value, "nothing is stored before the save");
        });
    }

    public static void ASaveWritesOnlyWhatChangedAndResetsBetsOnlyForABetLimit()
    {
        K.Run("SaveStep", k => {
            k.store.Bet[3].SetNow(77);
            Kit.LogUpdates(Keys.betStep, Keys.maxBet, Keys.minBet, Keys.bet + "3", Keys.difficulty, Keys.untouchedSinceReset);
            ToSettings(k);
            SelectItem(k, 5);
            k.settings.betStepField.SetValue(40);
            SelectItem(k, 10);
            k.Press(13);
            // Durable in the save's frame.
            Assert.AreEqual("BetStep=" + Kit.Scrambled(40), Kit.Updates(), "only the bet step; no seat's bet");
            Assert.IsTrue(K.Shown(k.mainList) && !K.Shown(k.settings), "the page closes to the main list");

            k.Press(13);
            SelectItem(k, 7);
            k.settings.maxBetField.SetValue(20);
            SelectItem(k, 10);
            k.Press(13);
            Assert.AreEqual(20, k.store.MaxBet.Value, "the maximum bet");
            for (int seat = 0; seat < GameConstants.SeatCapacity; ++seat)
                Assert.AreEqual(Math.Min(k.store.MinBet.Value, 20), k.store.Bet[seat].Value, "seat " + seat + " back to the initial bet");
            Assert.IsFalse(k.store.SettingsChangedSinceReset.Value, "bets are no game setting");
        });
    }

    public static void AChangedLanguageIsToldOnceAfterTheWritesAndAGameSettingMarksTheReset()
    {
        K.Run("SaveLanguage", k => {
            k.store.UntouchedSinceReset.SetNow(true);
            var told = new List<string>();
            FishGameManager.LanguageHandler listener = l => told.Add(l + " difficulty " + (int)k.store.Difficulty.Value + " on disk " +
                                                                     Kit.Stored(Keys.language));
            FishGameManager.LanguageChanged += listener;
            try
            {
                ToSettings(k);
                k.settings.languageField.SetIndex(1);
                k.settings.difficultyField.SetIndex(4);
                SelectItem(k, 10);
                k.Press(13);
                Assert.AreEqual("German difficulty 4 on disk " + Kit.Scrambled(1), string.Join(" / ", told.ToArray()),
                                "once, after every write");
                Assert.IsFalse(k.store.UntouchedSinceReset.Value, "a game setting changed: no longer untouched");
                Assert.IsTrue(k.store.SettingsChangedSinceReset.Value, "and marked changed");
            }
            finally
            {
                FishGameManager.LanguageChanged -= listener;
            }
        });
    }

    public static void LeavingWithoutSavingOrAfterRestoringKeepsTheStore()
    {
        K.Run("Leave", k => {
            k.store.MaxBet.SetNow(300);
            k.store.Mode.SetNow(GameMode.Mode2);
            ToSettings(k);
            k.Press(11);
            k.Frames(5);
            k.Key(11, false);
            SelectItem(k, 9);
            k.Press(13);
            Assert.AreEqual(GameDataStore.DefaultMaxBet, k.settings.maxBetField.Value, "restore sets the fields to the defaults");
            SelectItem(k, 11);
            k.Press(13);
            Assert.AreEqual(300, k.store.MaxBet.Value, "yet leaving writes nothing");
            Assert.AreEqual(GameMode.Mode2, k.store.Mode.Value, "the mode kept");
            Assert.AreEqual(GameDataStore.DefaultDifficulty, k.store.Difficulty.Value, "the difficulty kept");
            Assert.IsTrue(K.Shown(k.mainList), "back on the list");
        });
    }

    public static void AHiddenLanguageItemIsPassedOver()
    {
        K.Run("NoLanguage", k => {
            k.store.DisplayFlag.SetNow(false);
            ToSettings(k);
            var item = (Renderer)k.settings.items[8].gameObject.renderer;
            Assert.IsFalse(item.enabled, "the language item is switched off");
            SelectItem(k, 7);
            k.Press(10);
            Assert.AreEqual(9, k.settings.selected, "down from the minimum bet reaches restore defaults");
            k.Press(9);
            Assert.AreEqual(7, k.settings.selected, "and up again");
        });
    }

    public static void TheFirstExtraSettingIsChangedOnlyInItsEditMode()
    {
        K.Run("Edit", k => {
            k.store.ExtraSetting1.SetNow(4);
            ToSettings(k);
            SelectItem(k, 1);
            k.Press(12);
            Assert.AreEqual(4, k.settings.firstExtraField.Value, "the first press enters edit mode only");
            Assert.IsTrue(k.settings.editedField == k.settings.firstExtraField && k.settings.firstExtraField.blinker.running, "blinking");
            k.Press(10);
            Assert.AreEqual(1, k.settings.selected, "the cursor stays while editing");
            k.Key(12, true);
            Assert.IsFalse(k.settings.firstExtraField.blinker.running, "no blink while changing");
            k.Key(12, false);
            Assert.AreEqual(5, k.settings.firstExtraField.Value, "+1");
            Assert.IsTrue(k.settings.firstExtraField.blinker.running, "the release blinks again");
            k.Press(13);
            Assert.IsTrue(k.settings.editedField == null && k.settings.navigationAllowed, "confirm leaves edit mode");
            k.Press(10);
            Assert.AreEqual(2, k.settings.selected, "the cursor moves again");
        });
    }

    // The compact page in place of the full one: ten items, the language item skipped when hidden,
    // one bet field saved as both the bet step and the minimum bet, the seats' bets kept.
    public static void TheCompactPageSavesOneBetFieldAsStepAndMinimumAndKeepsTheSeatsBets()
    {
        K.Run("Compact", k => {
            GameObject compact = new GameObject("CompactPage");
            compact.transform.parent = k.root.transform;
            compact.SetActive(false);
            SettingsPage page = SettingsPageKit.Build(compact, typeof(CompactSettingsPage), 10);
            page.crossingField = null;
            page.minBetField = null;
            k.root.settingsPages[0] = compact;
            k.settings = page;
            k.store.Bet[3].SetNow(77);
            k.store.DisplayFlag.SetNow(false);
            ToSettings(k);
            SelectItem(k, 5);
            k.Press(10);
            Assert.AreEqual(7, page.selected, "down from the layout passes the hidden language item");
            page.betStepField.SetValue(25);
            page.maxBetField.SetValue(400);
            SelectItem(k, 8);
            k.Press(13);
            Assert.AreEqual(Kit.Scrambled(25) + " " + Kit.Scrambled(25) + " " + Kit.Scrambled(400),
                            Kit.Stored(Keys.betStep) + " " + Kit.Stored(Keys.minBet) + " " + Kit.Stored(Keys.maxBet),
                            "one field writes the bet step and the minimum bet; the maximum too");
            Assert.AreEqual(77, k.store.Bet[3].Value, "the seats' bets are kept");
            Assert.IsTrue(K.Shown(k.mainList) && !K.Shown(compact), "the page closes to the main list");
        });
    }

    public static void TheAccountsPageShowsEachCounterWithItsUnitAndGoesBackOnConfirm()
    {
        K.Run("Accounts", k => {
            k.store.NetIn.SetNow(-250);
            k.store.AccountsValue3.SetNow(4000000000L);
            k.OpenMenu();
            k.mainList.gameObject.SetActiveRecursively(false);
            k.accounts.gameObject.SetActiveRecursively(true);
            Assert.AreEqual("-250" + GameDesignData.OperatorMenu.accountsSeparator + "U", k.accounts.labels[2].text, "a negative balance");
            Assert.AreEqual("4000000000" + GameDesignData.OperatorMenu.accountsSeparator + "T", k.accounts.labels[7].text,
                            "the last counter takes the second unit");
            Assert.AreEqual(k.accounts.cursorEntry.transform.position, k.root.cursor.transform.position, "the cursor on its entry");
            k.store.NetIn.SetNow(5);
            k.Frames(2);
            Assert.Contains("-250", k.accounts.labels[2].text, "set once per showing");
            k.Press(14);
            Assert.IsTrue(K.Shown(k.accounts), "key 14 does nothing");
            k.Press(13);
            Assert.IsFalse(K.Shown(k.accounts), "key 13 hides the page");
            Assert.IsTrue(K.Shown(k.mainList), "and shows the main list");
        });
    }
}
