using System;
using VortaEngine;

/// A single information page with a close button.
public class InfoPanel : MonoBehaviour
{
    public GameObject panelPrefab;
    /// Made on first use, then shown and hidden.
    public GameObject panel;
    public bool firstShow = true;

    Action showHandler;

    void Start()
    {
        showHandler = Show;
        RankPanel.OpenInfo += showHandler;
    }

    void OnDestroy()
    {
        RankPanel.OpenInfo -= showHandler;
    }

    qirnUIItem CloseButton()
    {
        Transform child = panel != null ? panel.transform.Find(GameDesignData.Session.Help.infoCloseButton) : null;
        return child != null ? child.GetComponent(typeof(qirnUIItem)) as qirnUIItem : null;
    }

    public void Show()
    {
        if (firstShow || panel == null)
        {
            firstShow = false;
            panel = panelPrefab != null ? Instantiate(panelPrefab) as GameObject : null;
        }
        if (panel == null)
            return;
        panel.SetActive(true);
        qirnUIItem close = CloseButton();
        if (close != null)
        {
            close.OnClick -= Close;
            close.OnClick += Close;
        }
    }

    public void Close()
    {
        if (panel != null)
            panel.SetActive(false);
        RankPanel.ShowBackdrop(false);
        qirnUIItem close = CloseButton();
        if (close != null)
            close.OnClick -= Close;
    }
}
