using System;
using System.Collections.Generic;
using VortaEngine;
using Object = VortaEngine.Object;

// A selected text on a button that opens a column of rows below it; choosing a row closes the
// column and makes its text the selection. Rows are clones of one template, made on demand and
// kept for reuse: a shorter list only hides the surplus rows.
public class qirnUIDropDownList : MonoBehaviour
{
    const string kRowName = "Drop-down row";

    public qirnUIItem openButton;
    public qirnLabelMesh selectionLabel;
    public qirnUIDropDownItem entryTemplate;
    public string[] initialEntries;
    public List<string> entries = new List<string>();
    public string selectionMessage = "";
    /// The rows cloned so far, in row order; owned by the list's object (their parent), never shrinks.
    [NonSerialized] public List<qirnUIDropDownItem> spawnedItems = new List<qirnUIDropDownItem>();
    public qirnUILayout buttonLayout;
    public qirnUILayout entryLayout;
    public event Action OnSelectionChanged;
    /// Distance from the list's origin down to the first row, when the layouts are missing.
    public float buttonHeight;
    public int initialIndex;
    [NonSerialized] public int selectedIndex;
    [NonSerialized] public bool isOpen;

    public List<string> Entries
    {
        get { return entries; }
        set { entries = value; }
    }

    public int SelectedIndex
    {
        get { return selectedIndex; }
        set
        {
            selectedIndex = Mathf.ClampInt(value, 0, entries.Count - 1);
            RefreshSelection();
        }
    }

    public string SelectedEntry
    {
        get { return selectedIndex >= 0 && selectedIndex < entries.Count ? entries[selectedIndex] : ""; }
    }

    public GameObject MessageTarget
    {
        get { return openButton != null ? openButton.messageTarget : null; }
        set
        {
            if (openButton != null && openButton.messageTarget != value)
                openButton.messageTarget = value;
        }
    }

    public qirnUILayout ButtonLayout { get { return buttonLayout; } set { buttonLayout = value; } }

    public qirnUILayout EntryLayout { get { return entryLayout; } set { entryLayout = value; } }

    void Awake()
    {
        if (initialEntries != null)
            entries.AddRange(initialEntries);
        selectedIndex = initialIndex;
        entryTemplate.gameObject.SetActive(false);
        RebuildEntries();
    }

    void OnEnable()
    {
        if (openButton != null)
            openButton.OnDown += HandleButtonDown;
    }

    void OnDisable()
    {
        if (openButton != null)
            openButton.OnDown -= HandleButtonDown;
    }

    void OnDestroy()
    {
        foreach (qirnUIDropDownItem row in spawnedItems)
        {
            if (row == null)
                continue;
            row.OnChosen -= HandleEntryChosen;
            if (row.highlightButton != null)
                row.highlightButton.OnOverChanged -= HandleEntryHighlight;
        }
    }

    public void RebuildEntries()
    {
        int n = entries.Count;
        for (int i = n; i < spawnedItems.Count; ++i)
            spawnedItems[i].gameObject.SetActive(false);
        while (spawnedItems.Count < n)
            spawnedItems.Add(SpawnEntry());
        // The layouts are read once: they do not change while the rows are placed.
        bool byLayouts = buttonLayout != null && entryLayout != null;
        float top = byLayouts ? buttonLayout.cornerMin.y : 0;
        float step = byLayouts ? entryLayout.cornerMax.y - entryLayout.cornerMin.y : 0;
        for (int i = 0; i < n; ++i)
        {
            qirnUIDropDownItem row = spawnedItems[i];
            Transform place = row.Place;
            Vector3 p = place.localPosition;
            if (byLayouts)
                p.y = top - i * step;
            else
                p.y = -buttonHeight - i * row.rowHeight;
            place.localPosition = p;
            if (row.caption != null)
                row.Text = entries[i];
            row.itemIndex = i;
        }
        RefreshSelection();
    }

    qirnUIDropDownItem SpawnEntry()
    {
        Transform template = entryTemplate.transform;
        GameObject clone = (GameObject)Object.Instantiate(entryTemplate.gameObject);
        clone.name = kRowName;
        Transform place = clone.transform;
        place.parent = transform;
        place.localPosition = template.localPosition;
        place.localRotation = template.localRotation;
        place.localScale = template.localScale;
        qirnUIDropDownItem row = (qirnUIDropDownItem)clone.GetComponent(typeof(qirnUIDropDownItem));
        row.OnChosen += HandleEntryChosen;
        row.highlightButton = clone.GetComponent(typeof(qirnUIUpDownHoverButton)) as qirnUIUpDownHoverButton;
        if (row.highlightButton != null)
            row.highlightButton.OnOverChanged += HandleEntryHighlight;
        return row;
    }

    public void RefreshSelection()
    {
        if (selectedIndex < 0 || selectedIndex >= entries.Count)
            selectedIndex = 0;
        selectionLabel.text = selectedIndex < entries.Count ? entries[selectedIndex] : "";
        qirnLabelMesh.Commit();
        if (OnSelectionChanged != null)
            OnSelectionChanged();
        GameObject target = MessageTarget;
        if (target != null && !string.IsNullOrEmpty(selectionMessage))
            target.SendMessage(selectionMessage, this, (SendMessageOptions)0);
    }

    public void Open()
    {
        isOpen = true;
        int shown = Mathf.MinInt(entries.Count, spawnedItems.Count);
        for (int i = 0; i < shown; ++i)
            spawnedItems[i].gameObject.SetActive(true);
        // Without entries the selected index names no row: nothing is highlighted.
        if (selectedIndex >= 0 && selectedIndex < shown && spawnedItems[selectedIndex].highlightButton != null)
            spawnedItems[selectedIndex].highlightButton.Highlighted = true;
    }

    public void Close()
    {
        isOpen = false;
        foreach (qirnUIDropDownItem row in spawnedItems)
            row.gameObject.SetActive(false);
    }

    void HandleButtonDown()
    {
        if (isOpen)
            Close();
        else
            Open();
    }

    void HandleEntryChosen(qirnUIDropDownItem row)
    {
        if (isOpen)
            Close();
        SelectedIndex = row.itemIndex;
    }

    void HandleEntryHighlight(qirnUIUpDownHoverButton button)
    {
        if (!button.Highlighted)
            return;
        foreach (qirnUIDropDownItem row in spawnedItems)
            if (row.highlightButton != null && row.highlightButton != button)
                row.highlightButton.Highlighted = false;
    }
}
