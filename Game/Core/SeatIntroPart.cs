using System;
using System.Collections;
using System.Collections.Generic;
using VortaEngine;

// The intro shown on one play field: a row of pictures appears one by one over the background,
// then the panel's version, settings and date, and the part tells its intro that it has ended.
public class SeatIntroPart : MonoBehaviour
{
    /// Its renderer is switched off by Hide and again when the show starts.
    public GameObject frame;
    /// Shown with the labels; switched off by Hide.
    public GameObject holder;
    /// Set by the intro: the play field the part stands on.
    public int fieldIndex;
    public float duration = 5.2F;
    public GameObject background;
    /// The part's own row object: the first row's place, copied once per row.
    public GameObject rowPrefab;
    public int rowCount;
    /// Seconds between rows.
    public float rowInterval;
    /// World units between neighbouring rows.
    public float rowSpacing;
    /// Told with the field index and the seconds until the labels show, once the rows are gone.
    public Action<int, float> rowsShown;
    public qirnLabelMesh versionLabel;
    public qirnLabelMesh firstSettingLabel;
    public qirnLabelMesh secondSettingLabel;
    public qirnLabelMesh dateLabel;

    const float LabelsAfter = 5;

    void Start()
    {
        Hide();
        StartCoroutineFromEnumerator(Show());
    }

    /// Switches the frame's renderer and the label holder off.
    public void Hide()
    {
        SetRendererEnabled(frame, false);
        if (holder != null)
            holder.SetActive(false);
    }

    static void SetRendererEnabled(GameObject shown, bool enabled)
    {
        var renderer = shown != null ? shown.GetComponent(typeof(Renderer)) as Renderer : null;
        if (renderer != null)
            renderer.enabled = enabled;
    }

    public IEnumerator Show()
    {
        yield return new WaitForSeconds(0.5F);
        SetRendererEnabled(background, false);
        SetRendererEnabled(frame, false);
        var rows = new List<GameObject>();
        Vector3 firstRow = rowPrefab != null ? rowPrefab.transform.localPosition : Vector3.zero;
        for (int i = 0; i < rowCount; ++i)
        {
            var row = rowPrefab != null ? VortaEngine.Object.Instantiate(rowPrefab) as GameObject : null;
            if (row != null)
            {
                SetRendererEnabled(row, true);
                row.transform.parent = transform;
                row.transform.localPosition = firstRow + new Vector3(i * rowSpacing, 0, 0);
                rows.Add(row);
            }
            yield return new WaitForSeconds(rowInterval);
        }
        foreach (GameObject row in rows)
            if (row != null)
                VortaEngine.Object.DestroyZeroDelay(row);
        foreach (GameObject gone in new[] { frame, background, rowPrefab })
            if (gone != null)
                VortaEngine.Object.DestroyZeroDelay(gone);
        if (rowsShown != null)
            rowsShown(fieldIndex, LabelsAfter);
        yield return new WaitForSeconds(LabelsAfter);
        if (holder != null)
            holder.SetActive(true);
        ShowLabels();
        yield return new WaitForSeconds(LabelsAfter);
        VortaEngine.Object.DestroyZeroDelay(gameObject);
        gameObject.SendMessageUpwards("OnPartDone", 1, SendMessageOptions.ReceiverOptional);
    }

    void ShowLabels()
    {
        string[] version = GameDesignData.Intro.versionTexts;
        SetLabel(versionLabel, version[0] + FishGameManager.VersionMajor + version[1] + FishGameManager.VersionMinor);
        FishGameManager manager = FishGameManager.Instance;
        GameDataStore store = manager != null ? manager.GetDataStore() : null;
        string[] settings = GameDesignData.Intro.settingFormats;
        SetLabel(firstSettingLabel, string.Format(settings[0], store != null ? store.ExtraSetting1.Value : 0));
        SetLabel(secondSettingLabel, string.Format(settings[1], store != null ? store.ExtraSetting2.Value : 0));
        SetLabel(dateLabel, DateText(DateTime.Now, store != null && store.DisplayFlag.Value));
    }

    /// The date label's text for the time: the date and weekday, or the time alone with the
    /// store's display flag set.
    public static string DateText(DateTime now, bool timeOnly)
    {
        if (timeOnly)
            return now.ToString(GameDesignData.Intro.timeFormat);
        string[] weekdays = GameDesignData.Intro.weekdayTexts;
        long days = (long)Math.Floor((now - new DateTime(1970, 1, 1)).TotalDays);
        return string.Format(GameDesignData.Intro.dateFormat, now.Year, now.Month, now.Day, now.Hour, now.Minute) +
               weekdays[(int)(((days + 1) % weekdays.Length + weekdays.Length) % weekdays.Length)];
    }

    static void SetLabel(qirnLabelMesh label, string text)
    {
        if (label == null)
            return;
        label.text = text;
        label.DoCommit();
    }
}
