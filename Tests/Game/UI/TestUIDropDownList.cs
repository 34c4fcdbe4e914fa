using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// A drop-down list over real items: the open button pressed, rows clicked and hovered as the
// pointer manager drives them, in frames of the player loop.
public static class TestUIDropDownList
{
    static readonly string[] kScripts = { "qirnUIDropDownList", "qirnUIDropDownItem", "qirnUILayout" };

    // A list of the given texts whose rows clone a template at local (0.25, 9, -0.5) with a
    // caption, rowHeight 0.5 and, when highlight is set, a highlight button; buttonHeight 2.
    // configure runs before the list's start-up. Logs "changed" and the message to the kit's log.
    static qirnUIDropDownList List(string[] texts, int initialIndex, bool highlight, Action<qirnUIDropDownList> configure)
    {
        SpriteTestKit.RegisterScripts();
        foreach (string script in kScripts)
            Assert.IsTrue(ServicesProbe.MakeScript(script), script + " is a script");
        qirnBitmapFont font = LabelTestKit.GridFont("Grid");
        GameObject holder = WidgetTestKit.Make("List");
        holder.SetActive(false);
        font.gameObject.transform.parent = holder.transform;
        qirnUIDropDownList list = UITestKit.Add<qirnUIDropDownList>(holder);
        list.openButton = UITestKit.Add<qirnUIItem>(holder);
        list.openButton.messageTarget = WidgetTestKit.Receiver();
        list.selectionLabel = Label(holder, "Selection", font);
        GameObject row = new GameObject("Row template");
        row.transform.parent = holder.transform;
        row.transform.localPosition = new Vector3(0.25f, 9, -0.5f);
        qirnUIDropDownItem template = UITestKit.Add<qirnUIDropDownItem>(row);
        template.item = UITestKit.Add<qirnUIItem>(row);
        template.caption = Label(row, "Caption", font);
        template.rowHeight = 0.5f;
        if (highlight)
            UITestKit.Add<qirnUIUpDownHoverButton>(row).item = template.item;
        list.entryTemplate = template;
        list.initialEntries = texts;
        list.initialIndex = initialIndex;
        list.buttonHeight = 2;
        list.selectionMessage = "Selected";
        list.OnSelectionChanged += () => WidgetTestKit.log.Add("changed");
        if (configure != null)
            configure(list);
        holder.SetActive(true);
        BehaviourProbe.RunFrames(1);
        return list;
    }

    static qirnLabelMesh Label(GameObject parent, string name, qirnBitmapFont font)
    {
        GameObject holder = new GameObject(name);
        holder.transform.parent = parent.transform;
        qirnLabelMesh label = holder.AddComponentGeneric<qirnLabelMesh>();
        label.font = font;
        return label;
    }

    static qirnUILayout Layout(string name, float minY)
    {
        qirnUILayout layout = UITestKit.Add<qirnUILayout>(WidgetTestKit.Make(name));
        layout.cornerMin = new Vector3(0, minY, 0);
        layout.cornerMax = new Vector3(4, 0, 0);
        return layout;
    }

    // "A" for each active row, "-" for each inactive one; "*" after a highlighted row (a closed
    // row keeps its highlight).
    static string Rows(qirnUIDropDownList list)
    {
        string shown = "";
        foreach (qirnUIDropDownItem row in list.spawnedItems)
            shown += (row.gameObject.activeSelf ? "A" : "-") +
                     (row.highlightButton != null && row.highlightButton.Highlighted ? "*" : "");
        return shown;
    }

    static void PressButton(qirnUIDropDownList list)
    {
        list.openButton.Press(WidgetTestKit.TouchAt(0, 0));
        list.openButton.Release();
    }

    public static void RowsArePlacedByBothLayoutsOrElseByTheHeights()
    {
        var cases = new[] {
            new { what = "both layouts", button = -1.5f, entry = -0.75f, ys = new[] { -1.5f, -2.25f, -3f } },
            new { what = "no layouts", button = 0f, entry = 0f, ys = new[] { -2f, -2.5f, -3f } },
            new { what = "only the button's layout", button = -1.5f, entry = 0f, ys = new[] { -2f, -2.5f, -3f } },
        };
        foreach (var c in cases)
            WidgetTestKit.Run(() =>
            {
                qirnUIDropDownList list = List(new[] { "Nemo", "Dory", "Marlin" }, 0, false, l =>
                {
                    l.buttonLayout = c.button != 0 ? Layout("Button layout", c.button) : null;
                    l.entryLayout = c.entry != 0 ? Layout("Entry layout", c.entry) : null;
                });
                Assert.AreEqual(3, list.spawnedItems.Count, c.what + ": rows");
                for (int i = 0; i < 3; ++i)
                {
                    qirnUIDropDownItem row = list.spawnedItems[i];
                    Vector3 p = row.transform.localPosition;
                    string what = c.what + ", row " + i;
                    SpriteTestKit.AreNear(new Vector3(0.25f, c.ys[i], -0.5f), p, 1e-5f, what + ": place");
                    Assert.AreEqual(list.entries[i], row.Text, what + ": caption");
                    Assert.AreEqual(i, row.ItemIndex, what + ": index");
                    Assert.IsTrue(row.transform.parent == list.transform, what + ": a child of the list");
                    Assert.IsFalse(row.gameObject.activeSelf, what + ": closed");
                }
                Assert.IsFalse(list.entryTemplate.gameObject.activeSelf, c.what + ": the template is hidden");
                Assert.AreEqual("Nemo", list.selectionLabel.text, c.what + ": the selection");
            });
    }

    // The button opens and closes; choosing a row closes the list and selects it, also when it
    // was selected already.
    public static void TheButtonOpensAndAChosenRowClosesAndSelects()
    {
        WidgetTestKit.Run(() =>
        {
            qirnUIDropDownList list = List(new[] { "Nemo", "Dory", "Marlin" }, 1, true, null);
            Assert.AreEqual("changed, message Selected(List)", WidgetTestKit.Take(), "start-up announces the selection");
            Assert.AreEqual("Dory", list.SelectedEntry, "the initial index");
            PressButton(list);
            Assert.AreEqual("AA*A", Rows(list), "open, the selected row highlighted");
            PressButton(list);
            Assert.AreEqual("--*-", Rows(list), "closed again");
            PressButton(list);
            WidgetTestKit.Tap(list.spawnedItems[1].item);
            Assert.AreEqual("--*-", Rows(list), "the chosen row closes the list");
            Assert.AreEqual("changed, message Selected(List)", WidgetTestKit.Take(), "choosing the selected row announces it");
            PressButton(list);
            WidgetTestKit.Tap(list.spawnedItems[2].item);
            Assert.AreEqual(2, list.SelectedIndex, "the chosen row");
            Assert.AreEqual("Marlin", list.selectionLabel.text, "shown");
            Assert.IsFalse(list.isOpen, "closed");
        });
    }

    public static void TheSelectedIndexIsClampedAndAlwaysAnnounced()
    {
        var cases = new[] { new { set = -5, index = 0 }, new { set = 99, index = 2 }, new { set = 1, index = 1 }, new { set = 1, index = 1 } };
        WidgetTestKit.Run(() =>
        {
            qirnUIDropDownList list = List(new[] { "Nemo", "Dory", "Marlin" }, 0, false, null);
            WidgetTestKit.Take();
            foreach (var c in cases)
            {
                list.SelectedIndex = c.set;
                Assert.AreEqual(c.index, list.SelectedIndex, "set " + c.set);
                Assert.AreEqual(list.entries[c.index], list.selectionLabel.text, "set " + c.set + ": shown");
                Assert.AreEqual("changed, message Selected(List)", WidgetTestKit.Take(), "set " + c.set + ": announced");
            }
        });
    }

    // Five rows cut to two: the surplus rows are hidden and kept, and only the two open.
    public static void AShorterListHidesItsSurplusRowsForReuse()
    {
        WidgetTestKit.Run(() =>
        {
            qirnUIDropDownList list = List(new[] { "a", "b", "c", "d", "e" }, 4, false, null);
            PressButton(list);
            Assert.AreEqual("AAAAA", Rows(list), "five open");
            List<qirnUIDropDownItem> before = new List<qirnUIDropDownItem>(list.spawnedItems);
            list.Entries = new List<string> { "x", "y" };
            list.RebuildEntries();
            Assert.AreEqual("AA---", Rows(list), "rows 2 to 4 hidden");
            Assert.AreEqual(0, list.SelectedIndex, "the selection outside the entries is repaired to 0");
            PressButton(list);
            PressButton(list);
            Assert.AreEqual("AA---", Rows(list), "opening shows the two rows only");
            list.Entries.Add("z");
            list.RebuildEntries();
            for (int i = 0; i < 5; ++i)
                Assert.IsTrue(list.spawnedItems[i] == before[i], "row " + i + " is reused");
            Assert.AreEqual("z", list.spawnedItems[2].Text, "the reused row's caption");
        });
    }

    // Hovering a row takes the highlight off every other row; a row losing it changes nothing else.
    public static void OneRowShowsTheHighlight()
    {
        WidgetTestKit.Run(() =>
        {
            qirnUIDropDownList list = List(new[] { "Nemo", "Dory", "Marlin" }, 0, true, null);
            PressButton(list);
            Assert.AreEqual("A*AA", Rows(list), "the selected row when opened");
            list.spawnedItems[2].item.HoverOver(null);
            Assert.AreEqual("AAA*", Rows(list), "the hovered row");
            list.spawnedItems[2].item.HoverOut(null);
            Assert.AreEqual("AAA", Rows(list), "no row after the hover left");
            list.spawnedItems[1].item.Press(WidgetTestKit.TouchAt(0, 0));
            Assert.AreEqual("AA*A", Rows(list), "the pressed row");
        });
    }

    // Without entries the label is empty, the selection still announced, and opening shows and
    // highlights nothing; an entry added later opens highlighted.
    public static void AListWithoutEntriesOpensToNothing()
    {
        WidgetTestKit.Run(() =>
        {
            qirnUIDropDownList list = List(new string[0], 3, true, null);
            Assert.AreEqual("", list.selectionLabel.text, "no selection");
            Assert.AreEqual("", list.SelectedEntry, "no selected entry");
            Assert.AreEqual("changed, message Selected(List)", WidgetTestKit.Take(), "still announced");
            List<string> errors = UITestKit.Errors(() => PressButton(list));
            Assert.AreEqual(0, errors.Count, "opening reports nothing: " + string.Join("; ", errors.ToArray()));
            Assert.IsTrue(list.isOpen, "open");
            Assert.AreEqual("", Rows(list), "no rows");
            list.Entries.Add("Nemo");
            list.RebuildEntries();
            PressButton(list);
            PressButton(list);
            Assert.AreEqual("A*", Rows(list), "the added row opens highlighted");
        });
    }


    // The button's handler joins once per enable; a destroyed list leaves its rows' events.
    public static void TheListLeavesTheEventsItJoined()
    {
        WidgetTestKit.Run(() =>
        {
            qirnUIDropDownList list = List(new[] { "Nemo", "Dory" }, 0, true, null);
            qirnUIItem button = list.openButton;
            Assert.AreEqual(1, UITestKit.HandlersOf(button, "OnDown", list), "after start-up");
            list.enabled = false;
            Assert.AreEqual(0, UITestKit.HandlersOf(button, "OnDown", list), "disabled");
            list.enabled = true;
            Assert.AreEqual(1, UITestKit.HandlersOf(button, "OnDown", list), "enabled again");
            qirnUIDropDownItem row = list.spawnedItems[1];
            Assert.AreEqual(1, UITestKit.HandlersOf(row, "OnChosen", list), "the row's choice");
            Assert.AreEqual(1, UITestKit.HandlersOf(row.highlightButton, "OnOverChanged", list), "the row's highlight");
            VortaEngine.Object.DestroyImmediate(list, true);
            Assert.AreEqual(0, UITestKit.HandlersOf(row, "OnChosen", list), "left after the destroy");
            Assert.AreEqual(0, UITestKit.HandlersOf(row.highlightButton, "OnOverChanged", list), "left after the destroy");
        });
    }
}
