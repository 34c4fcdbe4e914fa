using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;
using Keys = GameDesignData.DataStore.Keys;
using K = OperatorMenuKit;

// The operator menu on the driven clock with the operator's seat keys: opening on key 15 (not
// while a seat pays out) with the seats' keys locked, keys 9 and 10 moving the menu instead of
// the accounts panel, the main list's wrap, clearing the accounts in one commit (nothing when
// the balance is 0, refused while a payout runs), the camera split, the popup, the widgets'
// edge cases, the restart countdown that closes the menu, the accounts display and the
// periodic collection.
public static class TestOperatorMenu
{
    public static void KeyFifteenOpensTheMenuWithTheSeatKeysLockedAndNotWhileASeatPaysOut()
    {
        K.Run("Open", k => {
            k.player.payOutBusy = true;
            k.Press(15);
            k.Frames(2);
            Assert.IsFalse(OperatorMenuRoot.IsOpen, "not while a seat pays out");
            k.player.payOutBusy = false;
            k.Press(15);
            k.Frames(2);
            Assert.IsTrue(OperatorMenuRoot.IsOpen, "open");
            Assert.IsTrue(k.manager.PlayerKeysLocked, "the seats' keys are locked");
            Assert.IsTrue(K.Shown(k.mainList) && K.Shown(k.root.cursor), "the main list and the cursor show");
            Assert.IsFalse(K.Shown(k.settings) || K.Shown(k.accounts) || K.Shown(k.dialog) || K.Shown(k.countdown),
                           "no page, dialog or leave target");
            Assert.IsTrue(k.root.popup != null && !K.Shown(k.root.popup), "the popup is made, hidden");
            Assert.AreEqual(6, k.root.popup.DigitCount, "with six digits");
            Assert.IsTrue(k.root.popup.transform.parent == k.root.transform, "under the root");
            Assert.AreEqual(new Vector3(7, 8, 9), k.root.popup.transform.position, "at its placement");
            DigitEntryPopup first = k.root.popup;
            k.root.Close();
            Assert.IsFalse(k.manager.PlayerKeysLocked, "closing gives the keys back");
            k.OpenMenu();
            Assert.IsTrue(first == k.root.popup, "one popup for every opening");
        });
    }

    public static void KeysNineAndTenToggleTheAccountsPanelOnlyWhileTheMenuIsClosed()
    {
        K.Run("PanelKeys", k => {
            GameObject panelPrefab = TestFishGameManager.Made(new GameObject("PanelPrefab"));
            var display = (AccountsDisplay)panelPrefab.AddComponentOfType(typeof(AccountsDisplay));
            display.label = K.Label(panelPrefab, "Text");
            k.manager.AccountsPanelPrefab = panelPrefab;
            k.Press(10);
            Assert.IsTrue(k.manager.AccountsPanel != null, "closed: key 10 opens the panel");
            var shown = (AccountsDisplay)k.manager.AccountsPanel.GetComponent(typeof(AccountsDisplay));
            Assert.IsTrue(shown.useSecondSet, "key 10 shows the second set");
            k.Press(9);
            Assert.IsTrue(k.manager.AccountsPanel == null, "key 9 closes it");
            k.OpenMenu();
            k.Press(10);
            k.Press(9);
            k.Press(10);
            k.Frames(1);
            Assert.IsTrue(k.manager.AccountsPanel == null, "open: no panel");
            Assert.AreEqual(1, k.mainList.selected, "the keys moved the menu instead");
        });
    }

    public static void TheMainListWrapsAndItsCursorFramesTheEntry()
    {
        K.Run("Wrap", k => {
            k.OpenMenu();
            // key, selected after
            var steps = new[] { new { key = 9, after = 4 }, new { key = 10, after = 0 }, new { key = 10, after = 1 },
                                new { key = 9, after = 0 } };
            foreach (var s in steps)
            {
                k.Press(s.key);
                Assert.AreEqual(s.after, k.mainList.selected, "key " + s.key);
                MenuEntry entry = k.mainList.entries[s.after];
                Assert.AreEqual(entry.transform.position, k.root.cursor.transform.position, "the cursor on entry " + s.after);
                Assert.AreEqual(new Vector3(entry.width / 2, entry.height / 4, 0), k.root.cursor.transform.localScale,
                                "sized to entry " + s.after);
                Assert.AreEqual(k.mainList.entryLabels[s.after].texts[0], k.mainList.label.text, "its text");
            }
        });
    }

    static void ToClear(K k)
    {
        k.OpenMenu();
        k.mainList.Select(3);
        k.Press(13);
        Assert.IsTrue(K.Shown(k.dialog), "the question is up");
        Assert.AreEqual(1, k.dialog.selected, "on no");
        Assert.IsFalse(k.root.cursor.frame.enabled, "the main frame hides meanwhile");
        k.Press(11);
        Assert.AreEqual(0, k.dialog.selected, "left to yes");
    }

    public static void ClearingZeroesTheAccountsInOneCommitAndShowsThePage()
    {
        K.Run("Clear", k => {
            k.store.NetIn.SetNow(-250);
            k.store.KeyInTotal.SetNow(5000000000L);
            k.store.CoinsPaidOut.SetNow(3);
            k.store.Coins[0].SetNow(777);
            k.store.Coins[19].SetNow(5);
            k.store.SecondCounter[4].SetNow(9);
            k.store.InFlightCost[6].SetNow(40);
            k.store.MinBet.SetNow(30);
            k.store.Bet[2].SetNow(500);
            k.store.UntouchedSinceReset.SetNow(true);
            k.store.SettingsChangedSinceReset.SetNow(true);
            int cleared = 0;
            FishGameManager.NoArgumentHandler told = () => ++cleared;
            FishGameManager.AccountsCleared += told;
            try
            {
                ToClear(k);
                k.Press(13);
                // On disk before any frame ends: one durable commit.
                string[] zero = { Keys.netInWide, Keys.keyInTotalWide, Keys.coinsPaidOut, Keys.totalInWide };
                foreach (string key in zero)
                    Assert.AreEqual("0", Kit.Stored(key), key + " cleared on disk");
                Assert.AreEqual(Kit.Scrambled(0), Kit.Stored(Keys.coins + "19"), "every seat's coins");
                Assert.AreEqual(Kit.Scrambled(0), Kit.Stored(Keys.secondCounter + "4"), "second values");
                Assert.AreEqual(Kit.Scrambled(0), Kit.Stored(Keys.inFlightCost + "6"), "the cost of shots in flight, paid back to nobody");
                Assert.AreEqual(Kit.Scrambled(30), Kit.Stored(Keys.bet + "2"), "bets back to the initial bet");
                Assert.AreEqual("0 0", Kit.Stored(Keys.untouchedSinceReset) + " " + Kit.Stored(Keys.settingsChangedSinceReset),
                                "both flags");
                Assert.AreEqual(1, cleared, "the clearing is told once");
                Assert.IsTrue(K.Shown(k.accounts), "the accounts page follows");
                Assert.IsFalse(K.Shown(k.dialog) || K.Shown(k.mainList), "the dialog and the list are hidden");
                Assert.AreEqual("0 U", k.accounts.labels[2].text, "a page of zeros");
            }
            finally
            {
                FishGameManager.AccountsCleared -= told;
            }
        });
    }

    public static void ClearingWithABalanceOfZeroWritesNothingAndIsRefusedWhileASeatPaysOut()
    {
        K.Run("ClearNothing", k => {
            k.store.Coins[0].SetNow(777);
            Kit.LogUpdates(Keys.coins + "0", Keys.totalInWide, Keys.untouchedSinceReset);
            ToClear(k);
            k.Press(13);
            k.Frames(2);
            Assert.AreEqual("", Kit.Updates(), "a balance of 0 writes nothing");
            Assert.IsTrue(K.Shown(k.accounts), "yet the page shows");
            k.root.Close();

            k.store.NetIn.SetNow(40);
            ToClear(k);
            k.player.payOutBusy = true;
            k.Press(13);
            k.Frames(1);
            Assert.AreEqual(40L, k.store.NetIn.Value, "refused while a seat pays out");
            Assert.AreEqual(777, k.store.Coins[0].Value, "its coins kept");
            Assert.IsTrue(K.Shown(k.notice.noticeObject), "the notice says so");
            Assert.IsTrue(K.Shown(k.mainList) && !K.Shown(k.dialog), "back on the list");
            k.Frames(301);
            Assert.IsFalse(K.Shown(k.notice.noticeObject), "the notice goes after 3 s");
        });
    }

    // A silent board keeps a second-value payout retrying (10 s out, 30 s paused, out again):
    // the operator gets in, and may clear, only in the pause, when no item can be debited.
    public static void AJammedSecondValuePayoutLetsTheMenuOpenAndClearInItsPause()
    {
        K.Run("Jammed", k => {
            k.store.Mode.SetNow(GameMode.Mode2);
            k.store.CoinRatio.SetNow(100);
            k.store.NetIn.SetNow(40);
            Assert.IsTrue(k.player.ChangeSecondValue(250), "a win starts the payout");
            k.Frames(1);
            Assert.IsFalse(k.manager.OpenOperatorMenu(), "not while the item is out");
            k.Frames(1005);
            Assert.IsTrue(k.player.payOutBusy, "the payout waits to retry");
            ToClear(k);
            k.Press(13);
            Assert.AreEqual(0L, k.store.NetIn.Value, "the clearing goes through in the pause");
            Assert.AreEqual(0, k.store.SecondCounter[0].Value, "the second value with it");
            k.root.Close();
            k.Frames(3000);
            Assert.IsFalse(k.player.payOutBusy, "the retry finds nothing left to pay");
            Assert.AreEqual(0, k.store.SecondCounter[0].Value, "and debits nothing");
        });
    }

    public static void NoAtTheQuestionKeepsTheAccounts()
    {
        K.Run("ClearNo", k => {
            k.store.NetIn.SetNow(40);
            ToClear(k);
            k.Press(12);
            k.Press(13);
            Assert.AreEqual(40L, k.store.NetIn.Value, "kept");
            Assert.IsTrue(K.Shown(k.mainList) && !K.Shown(k.dialog), "back on the list");
            Assert.IsTrue(k.root.cursor.frame.enabled, "the main frame is back");
            k.Press(10);
            Assert.AreEqual(4, k.mainList.selected, "the list takes keys again");
        });
    }

    public static void TheCameraSplitsOverTwoScreensOnly()
    {
        foreach (int layout in new[] { 7, 8 })
        {
            K.Run("Camera" + layout, k => {
                k.manager.FieldCount = layout == 8 ? 2 : 1;
                var camera = (Camera)k.root.gameObject.AddComponent("Camera");
                k.root.rootCamera = camera;
                k.OpenMenu();
                var cameras = k.root.gameObject.GetComponentsInChildrenOfType(typeof(Camera), true);
                if (layout == 7)
                {
                    Assert.AreEqual(1, cameras.Length, "one screen: no copy");
                    Assert.AreEqual(new Rect(0, 0, 1, 1), camera.rect, "the whole screen");
                    return;
                }
                Assert.AreEqual(2, cameras.Length, "two screens: one copy");
                Assert.AreEqual(new Rect(0, 0, 0.5F, 1), camera.rect, "the left half");
                var copy = (Camera)cameras[1];
                Assert.AreEqual(new Rect(0.5F, 0, 0.5F, 1), copy.rect, "the copy the right half");
                Assert.AreEqual(GameDesignData.OperatorMenu.extraCameraName, copy.gameObject.name, "named by the design");
                k.root.Close();
                k.OpenMenu();
                Assert.AreEqual(2, k.root.gameObject.GetComponentsInChildrenOfType(typeof(Camera), true).Length, "split once");
            });
        }
    }

    public static void LeavingCountsDownAndClosesTheMenuForTheRestartIsOff()
    {
        K.Run("Leave", k => {
            k.OpenMenu();
            k.mainList.Select(4);
            var counts = new List<string>();
            List<string> lines = LogCapture.During(() => {
                k.Press(13);
                for (int f = 0; f < 320 && OperatorMenuRoot.IsOpen; ++f)
                {
                    if (counts.Count == 0 || counts[counts.Count - 1] != k.countdown.label.text)
                        counts.Add(k.countdown.label.text);
                    k.Frames(1);
                }
            });
            Assert.AreEqual("3 2 1", string.Join(" ", counts.ToArray()), "a second each");
            Assert.IsFalse(OperatorMenuRoot.IsOpen, "the menu closes");
            Assert.AreEqual(1, lines.FindAll(l => l.Contains(GameDesignData.OperatorMenu.restartOff)).Count, "the restart is off, told once");
            Assert.IsFalse(k.manager.PlayerKeysLocked, "the seats play again");
        });
    }

    public static void AnInfoPageGoesBackOnKeyFourteenAndACursorHiderHidesTheCursorWhileShown()
    {
        K.Run("InfoPage", k => {
            k.OpenMenu();
            GameObject info = new GameObject("Info");
            info.transform.parent = k.root.transform;
            info.SetActive(false);
            info.AddComponentOfType(typeof(InfoPage));
            info.AddComponentOfType(typeof(CursorHider));
            k.mainList.gameObject.SetActiveRecursively(false);
            info.SetActive(true);
            Assert.IsFalse(K.Shown(k.root.cursor), "the cursor hides while the page shows");
            k.Press(13);
            Assert.IsTrue(K.Shown(info), "other keys leave the page");
            k.Press(14);
            Assert.IsFalse(K.Shown(info), "key 14 hides it");
            Assert.IsTrue(K.Shown(k.mainList) && K.Shown(k.root.cursor), "the main list and the cursor are back");
        });
    }

    public static void NumberAndOptionFieldsWrapOrStopAtTheirEnds()
    {
        K.Run("Fields", k => {
            NumberField number = k.settings.firstExtraField;
            // minimum 1, maximum 10
            foreach (var c in new[] { new { v = 11, shown = 1 }, new { v = 0, shown = 10 }, new { v = 5, shown = 5 } })
            {
                number.SetValue(c.v);
                Assert.AreEqual(c.shown, number.Value, "set to " + c.v);
            }
            OptionField option = k.settings.crossingField;
            option.options = new[] { option.options[0], option.options[1], K.Text(option.gameObject, "Third", "Dritte") };
            List<string> lines = LogCapture.During(() => option.SetIndex(5));
            Assert.AreEqual(2, option.Index, "set to 5 shows the third");
            Assert.AreEqual("Third", option.label.text, "its text");
            Assert.AreEqual(1, lines.FindAll(l => l.StartsWith("Warning:") && l.Contains("Crossing")).Count, "one warning naming the object");
            option.Next();
            Assert.AreEqual(0, option.Index, "next wraps to the first");
            option.Previous();
            Assert.AreEqual(2, option.Index, "previous wraps to the last");
        });
    }

    public static void TheDigitPopupCountsHeldDigitsAndConfirmsOnlyAWholeCode()
    {
        K.Run("Digits", k => {
            k.OpenMenu();
            DigitEntryPopup popup = k.root.GetPopup();
            popup.DigitCount = 8;
            var codes = new List<string>();
            popup.completed += d => codes.Add(string.Join("", Array.ConvertAll(d, x => x.ToString())));
            popup.gameObject.SetActiveRecursively(true);
            k.Key(9, true);
            var seen = new List<int> { popup.digits[0] };
            for (int f = 0; f < 480; ++f)
            {
                k.Frames(1);
                if (popup.digits[0] != seen[seen.Count - 1])
                    seen.Add(popup.digits[0]);
                if (f == 45)
                    Assert.AreEqual(1, seen.Count, "nothing more before 0.5 s");
            }
            k.Key(9, false);
            Assert.AreEqual("0 1 2 3 4 5 6 7 8 9 0 1", string.Join(" ", seen.ConvertAll(x => x.ToString()).ToArray()),
                            "0 at once, then a step every 0.4 s, 9 followed by 0");
            Assert.IsTrue(popup.ready, "the release ends the repeat");
            k.Press(13);
            Assert.AreEqual(0, codes.Count, "confirm does nothing before all eight positions are entered");
            for (int i = 1; i < 8; ++i)
            {
                k.Press(12);
                k.Press(10);
            }
            Assert.AreEqual(8, popup.entered, "eight entered");
            k.Press(13);
            Assert.AreEqual("19999999", string.Join(",", codes.ToArray()), "the whole code once");
            k.Press(11);
            k.Press(11);
            Assert.AreEqual(5, popup.cursor, "left moves back");
        });
    }

    public static void TheAccountsDisplayFollowsACounterInItsFrame()
    {
        K.Run("Display", k => {
            GameObject holder = TestFishGameManager.Made(new GameObject("Panel"));
            // The change comes before the display's Update in the frame, as a cabinet's coin-in does.
            var probe = (PersistenceFrameProbe)holder.AddComponentOfType(typeof(PersistenceFrameProbe));
            var display = (AccountsDisplay)holder.AddComponentOfType(typeof(AccountsDisplay));
            display.label = K.Label(holder, "Text");
            display.formats = new[] { "{0}|{1}|{2}|{3}|{4}|{5}|{6}", "de {0}|{1}|{2}|{3}|{4}|{5}|{6}", "b {1}", "de b {1}" };
            k.store.KeyInTotal.SetNow(3000000000L);
            k.Frames(1);
            Assert.AreEqual("0|0|3000000000|0|0|0|0", display.label.text, "the counters, 64-bit");
            int frame = -1;
            probe.onUpdate = () => { if (frame < 0) { k.store.NetIn.SetDeferred(12); frame = Time.frameCount; } };
            k.Frames(1);
            Assert.AreEqual("0|12|3000000000|0|0|0|0", display.label.text, "changed in the frame of the change");
            display.useSecondSet = true;
            k.store.Language.SetNow(Language.German);
            display.languageIndex = 1;
            display.Refresh();
            Assert.AreEqual("de b 12", display.label.text, "the second set, second language");
        });
    }

    public static void ACollectionRunsEveryThirtiethFrame()
    {
        K.Run("Collector", k => {
            GameObject holder = TestFishGameManager.Made(new GameObject("Collector"));
            holder.AddComponentOfType(typeof(PeriodicCollector));
            var collectedAt = new List<int>();
            int before = GC.CollectionCount(GC.MaxGeneration);
            for (int f = 0; f < 95; ++f)
            {
                k.Frames(1);
                int now = GC.CollectionCount(GC.MaxGeneration);
                if (now != before)
                    collectedAt.Add(Time.frameCount % 30);
                before = now;
            }
            Assert.IsTrue(collectedAt.Count >= 3, "a full collection at least every 30 frames, seen " + collectedAt.Count);
            Assert.IsTrue(collectedAt.TrueForAll(r => r == 0), "only on multiples of 30: " +
                          string.Join(",", collectedAt.ConvertAll(r => r.ToString()).ToArray()));
        });
    }
}
