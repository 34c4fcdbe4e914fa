using System.Collections;
using VortaEngine;

// Fills two scroll areas with rows of random names and numbers: one whose rows are placed side by
// side by hand, ahead of an end marker that sets the content's size, and one whose content is a
// layout container that arranges the rows itself. More rows come on request, a few at a time.
public class qirnDemoListFiller : qirnDemoTransitions
{
    /// The row to copy; detached and hidden at start-up, never shown itself.
    public qirnUILayout itemPrefab;
    public qirnUIScrollableArea scrollArea;
    /// Marks the end of scrollArea's content; moved on as rows are added.
    public qirnUILayout contentEnd;
    /// Its content layout container arranges the rows it gets.
    public qirnUIScrollableArea layoutScrollArea;

    void Start()
    {
        itemPrefab.transform.parent = null;
        itemPrefab.gameObject.SetActive(false);
        float rowWidth = Width(itemPrefab);
        for (int i = 0; i < 10; ++i)
            MakeRow(scrollArea.contentRoot.transform, new Vector3(i * rowWidth, 0, 0));
        Vector3 end = contentEnd.transform.localPosition;
        contentEnd.transform.localPosition = new Vector3(10 * rowWidth, end.y, 0);
        scrollArea.ContentSize = 10 * rowWidth + Width(contentEnd);
        for (int i = 0; i < 10; ++i)
            AddRowToContainer();
    }

    static float Width(qirnUILayout layout)
    {
        return (layout.WorldMax - layout.WorldMin).x;
    }

    qirnUILayout MakeRow(Transform parent, Vector3 localPosition)
    {
        qirnUILayout row = (qirnUILayout)Object.Instantiate(itemPrefab);
        row.transform.parent = parent;
        row.transform.localPosition = localPosition;
        row.gameObject.SetActive(true);
        FillRow(row.transform);
        return row;
    }

    // Before the container's last entry, which ends its content; first in a container without one.
    void AddRowToContainer()
    {
        qirnUIContainerLayout container = layoutScrollArea.ContentLayout;
        qirnUILayout row = (qirnUILayout)Object.Instantiate(itemPrefab);
        container.InsertLayout(row, qirnUILayoutItem.NewSizedByLayout(), System.Math.Max(0, container.ItemCount - 1));
        row.gameObject.SetActive(true);
        FillRow(row.transform);
    }

    public void FillRow(Transform row)
    {
        string[] firstNames = GameDesignData.UiSamples.listFirstNames;
        string[] lastNames = GameDesignData.UiSamples.listLastNames;
        string fullName = firstNames[Random.RangeInt(0, firstNames.Length)] + GameDesignData.UiSamples.listNameSeparator +
                          lastNames[Random.RangeInt(0, lastNames.Length)];
        SetLabel(row, GameDesignData.UiSamples.listNameLabel, fullName);
        SetLabel(row, GameDesignData.UiSamples.listScoreLabel, GameDesignData.UiSamples.listScorePrefix + Random.RangeInt(100, 512));
        SetLabel(row, GameDesignData.UiSamples.listLevelLabel, GameDesignData.UiSamples.listLevelPrefix + Random.RangeInt(2, 40));
        Transform badge = row.Find(GameDesignData.UiSamples.listTintSprite);
        qirnBaseSprite sprite = badge != null ? badge.GetComponentGeneric<qirnBaseSprite>() : null;
        if (sprite != null)
            sprite.color = new Color32((byte)Random.RangeInt(192, 255), (byte)Random.RangeInt(192, 255),
                                       (byte)Random.RangeInt(192, 255), 255);
    }

    static void SetLabel(Transform row, string childName, string text)
    {
        Transform child = row.Find(childName);
        qirnLabelMesh label = child != null ? child.GetComponentGeneric<qirnLabelMesh>() : null;
        if (label != null)
            label.text = text;
    }

    public void AddToList()
    {
        StartCoroutineFromEnumerator(AddToListRoutine());
    }

    IEnumerator AddToListRoutine()
    {
        float rowWidth = Width(itemPrefab);
        int count = Random.RangeInt(1, 5);
        for (int i = 0; i < count; ++i)
        {
            Vector3 end = contentEnd.transform.localPosition;
            MakeRow(scrollArea.contentRoot.transform, new Vector3(end.x, 0, 0));
            contentEnd.transform.localPosition = new Vector3(end.x + rowWidth, end.y, end.z);
            scrollArea.ContentSize = scrollArea.ContentSize + rowWidth;
            yield return new WaitForSeconds(0.2f);
        }
    }

    public void AddToContainer()
    {
        StartCoroutineFromEnumerator(AddToContainerRoutine());
    }

    IEnumerator AddToContainerRoutine()
    {
        int count = Random.RangeInt(1, 5);
        for (int i = 0; i < count; ++i)
        {
            AddRowToContainer();
            yield return new WaitForSeconds(0.2f);
        }
    }
}
