using System;
using VortaEngine;
using VortaEngineTests;

// Toggle buttons and radio groups driven through their items' own press and release.
public static class TestUIToggleButtons
{
    static qirnUIToggleButton Toggle(string name, GameObject target, Action<qirnUIToggleButton> configure)
    {
        return WidgetTestKit.Widget<qirnUIToggleButton>(name, button =>
        {
            button.offLook = WidgetTestKit.Look(name + "Off");
            button.onLook = WidgetTestKit.Look(name + "On");
            button.toggleMessage = "Toggled";
            button.MessageTarget = target;
            button.OnToggled += b => WidgetTestKit.log.Add("toggled " + b.name + " " + (b.IsOn ? "on" : "off"));
            if (configure != null)
                configure(button);
        });
    }

    public static void ANewButtonStartsOnAndShowsItsOnLook()
    {
        WidgetTestKit.Run(() =>
        {
            qirnUIToggleButton button = Toggle("Fresh", null, null);
            Assert.IsTrue(button.IsOn, "on by default");
            Assert.IsTrue(button.onLook.activeSelf && !button.offLook.activeSelf, "start-up shows the on look only");
        });
    }

    public static void InputFlipsOnClickOrOnPressAndSendsTheMessage()
    {
        var cases = new[] {
            new { toggleOnPress = false, keepOn = false, startOn = true,
                  afterPress = "", afterRelease = "FlipOff on, FlipOn off, toggled Flip off, message Toggled(Flip)" },
            new { toggleOnPress = true, keepOn = false, startOn = true,
                  afterPress = "FlipOff on, FlipOn off, toggled Flip off, message Toggled(Flip)", afterRelease = "" },
            new { toggleOnPress = false, keepOn = false, startOn = false,
                  afterPress = "", afterRelease = "FlipOff off, FlipOn on, toggled Flip on, message Toggled(Flip)" },
            // Kept on: input cannot switch it off, so nothing happens and no message goes.
            new { toggleOnPress = false, keepOn = true, startOn = true, afterPress = "", afterRelease = "" },
            new { toggleOnPress = true, keepOn = true, startOn = true, afterPress = "", afterRelease = "" },
            // ... but it can switch it on.
            new { toggleOnPress = false, keepOn = true, startOn = false,
                  afterPress = "", afterRelease = "FlipOff off, FlipOn on, toggled Flip on, message Toggled(Flip)" },
        };
        foreach (var c in cases)
            WidgetTestKit.Run(() =>
            {
                GameObject target = WidgetTestKit.Receiver();
                qirnUIToggleButton button = Toggle("Flip", target, b =>
                {
                    b.toggleOnPress = c.toggleOnPress;
                    b.keepOn = c.keepOn;
                    b.isOn = c.startOn;
                });
                string what = "press " + c.toggleOnPress + ", keep on " + c.keepOn + ", on " + c.startOn;
                WidgetTestKit.Take();
                button.item.Press(WidgetTestKit.TouchAt(1, 1));
                Assert.AreEqual(c.afterPress, WidgetTestKit.Take(), what + ": after the press");
                button.item.Release();
                Assert.AreEqual(c.afterRelease, WidgetTestKit.Take(), what + ": after the release");
            });
    }

    public static void CodeSetsTheStateWithTheEventButWithoutTheMessage()
    {
        WidgetTestKit.Run(() =>
        {
            GameObject target = WidgetTestKit.Receiver();
            qirnUIToggleButton button = Toggle("Coded", target, null);
            WidgetTestKit.Take();
            button.IsOn = false;
            Assert.AreEqual("CodedOff on, CodedOn off, toggled Coded off", WidgetTestKit.Take(), "a change");
            button.IsOn = false;
            Assert.AreEqual("", WidgetTestKit.Take(), "the same state does nothing");
            button.KeepOn = true;
            button.IsOn = true;
            button.IsOn = false;
            Assert.IsFalse(button.IsOn, "keep-on holds input only, not code");
        });
    }

    public static void ADisabledButtonIgnoresItsItem()
    {
        WidgetTestKit.Run(() =>
        {
            qirnUIToggleButton button = Toggle("Idle", null, null);
            button.enabled = false;
            WidgetTestKit.Take();
            WidgetTestKit.Tap(button.item);
            Assert.AreEqual("", WidgetTestKit.Take(), "no handler left on the item");
            button.enabled = true;
            WidgetTestKit.Tap(button.item);
            Assert.IsFalse(button.IsOn, "enabled again, it flips once per click");
        });
    }

    public static void TheExtraButtonStoresItsValueAndTogglesAsAnyOther()
    {
        WidgetTestKit.Run(() =>
        {
            qirnUIToggleButtonExtra button = WidgetTestKit.Widget<qirnUIToggleButtonExtra>("Extra", b => b.extraValue = 7);
            WidgetTestKit.Tap(button.item);
            Assert.IsFalse(button.IsOn, "a click flips it");
            Assert.AreEqual(7, button.extraValue, "its value is only stored");
        });
    }

    // Three buttons and a group on its own object, set up at its first frame.
    static qirnUIToggleButtonGroup Group(int selectedIndex, GameObject target, out qirnUIToggleButton[] buttons)
    {
        buttons = new qirnUIToggleButton[3];
        for (int i = 0; i < 3; ++i)
            buttons[i] = Toggle("B" + i, null, null);
        GameObject holder = WidgetTestKit.Make("Group");
        holder.SetActive(false);
        qirnUIToggleButtonGroup group = (qirnUIToggleButtonGroup)holder.AddComponentOfType(typeof(qirnUIToggleButtonGroup));
        group.toggleButtons = buttons;
        group.selectedIndex = selectedIndex;
        group.messageTarget = target;
        group.selectionMessage = "Selected";
        group.OnSelectionChanged += g => WidgetTestKit.log.Add("selection " + (g.SelectedButton != null ? g.SelectedButton.name : "none") +
                                                                " at " + g.SelectedIndex);
        holder.SetActive(true);
        WidgetTestKit.Take();
        BehaviourProbe.RunFrames(1);
        return group;
    }

    static string States(qirnUIToggleButton[] buttons)
    {
        string text = "";
        foreach (qirnUIToggleButton b in buttons)
            text += b.IsOn ? "1" : "0";
        return text;
    }

    public static void SetUpLeavesOnlyTheSelectedMemberOnAndInputMovesTheSelection()
    {
        WidgetTestKit.Run(() =>
        {
            qirnUIToggleButton[] buttons;
            GameObject target = WidgetTestKit.Receiver();
            qirnUIToggleButtonGroup group = Group(1, target, out buttons);
            // Every member was on; each is switched off before the group listens, then the
            // second is switched on and selected.
            Assert.AreEqual("B0Off on, B0On off, toggled B0 off, B1Off on, B1On off, toggled B1 off, " +
                            "B2Off on, B2On off, toggled B2 off, B1Off off, B1On on, toggled B1 on, " +
                            "selection B1 at 1, message Selected(Group)", WidgetTestKit.Take(), "set-up");
            Assert.AreEqual("010", States(buttons), "only the second is on");

            WidgetTestKit.Tap(buttons[2].item);
            Assert.AreEqual("B2Off off, B2On on, toggled B2 on, B1Off on, B1On off, toggled B1 off, selection B2 at 2, " +
                            "message Selected(Group)",
                            WidgetTestKit.Take(), "clicking the third");
            Assert.AreEqual("001", States(buttons), "the third is on");
            Assert.IsTrue(group.SelectedButton == buttons[2] && group.SelectedIndex == 2, "and selected");

            WidgetTestKit.Tap(buttons[2].item);
            Assert.AreEqual("", WidgetTestKit.Take(), "clicking the selected member changes nothing");
            Assert.AreEqual("001", States(buttons), "it stays on");
        });
    }

    public static void AnIndexOutsideTheGroupSelectsNone()
    {
        WidgetTestKit.Run(() =>
        {
            qirnUIToggleButton[] buttons;
            qirnUIToggleButtonGroup group = Group(1, null, out buttons);
            WidgetTestKit.Take();
            foreach (int index in new[] { 5, -1, 3 })
            {
                group.SelectedIndex = index;
                Assert.AreEqual("000", States(buttons), index + ": every member off");
                Assert.IsTrue(group.SelectedIndex == -1 && group.SelectedButton == null, index + ": none selected");
            }
            Assert.AreEqual("B1Off on, B1On off, toggled B1 off, selection none at -1", WidgetTestKit.Take(),
                            "reported once, when something was selected");
            group.SelectedIndex = 0;
            Assert.AreEqual("100", States(buttons), "an index inside selects again");
        });
    }

    public static void CodeThatSwitchesMembersKeepsTheSelection()
    {
        WidgetTestKit.Run(() =>
        {
            qirnUIToggleButton[] buttons;
            qirnUIToggleButtonGroup group = Group(0, null, out buttons);
            WidgetTestKit.Take();
            buttons[0].IsOn = false;
            Assert.AreEqual("B0Off on, B0On off, toggled B0 off", WidgetTestKit.Take(), "only the member's own event");
            Assert.IsTrue(group.SelectedButton == buttons[0] && group.SelectedIndex == 0, "the selection stays");

            group.SelectedButton = buttons[2];
            Assert.AreEqual("000", States(buttons), "naming a member that is off switches nothing on");
            Assert.IsTrue(group.SelectedButton == buttons[0], "and selects nothing else");

            buttons[2].IsOn = true;
            Assert.AreEqual("001", States(buttons), "a member switched on by code is selected");
            Assert.IsTrue(group.SelectedButton == buttons[2] && group.SelectedIndex == 2, "selection moved");

            WidgetTestKit.Take();
            group.SelectedButton = null;
            Assert.AreEqual("000", States(buttons), "none switches every member off");
            Assert.IsTrue(group.SelectedButton == null && group.SelectedIndex == -1, "and selects none");
            Assert.AreEqual("B2Off on, B2On off, toggled B2 off, selection none at -1", WidgetTestKit.Take(), "reported once");
        });
    }

    public static void NewMembersReplaceTheOldOnes()
    {
        WidgetTestKit.Run(() =>
        {
            qirnUIToggleButton[] buttons;
            qirnUIToggleButtonGroup group = Group(0, null, out buttons);
            qirnUIToggleButton[] second = { Toggle("C0", null, null), null, Toggle("C2", null, null) };
            WidgetTestKit.Take();
            group.SetToggleButtons(second);
            Assert.IsTrue(group.ToggleButtons == second, "the new array is stored");
            Assert.AreEqual("000", States(buttons), "the old members are switched off");
            Assert.IsFalse(buttons[0].KeepOn, "and released");
            Assert.IsTrue(group.SelectedButton == second[0] && second[0].IsOn && !second[2].IsOn, "index 0 of the new set");
            WidgetTestKit.Tap(buttons[1].item);
            Assert.IsTrue(buttons[1].IsOn && group.SelectedButton == second[0], "an old member no longer reaches the group");
            WidgetTestKit.Tap(second[2].item);
            Assert.IsTrue(group.SelectedButton == second[2] && group.SelectedIndex == 2 && !second[0].IsOn,
                          "a missing member is skipped and indices stay those of the array");
        });
    }
}
