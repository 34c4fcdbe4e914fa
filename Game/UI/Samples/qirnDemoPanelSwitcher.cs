using System.Collections;
using VortaEngine;

// Two panels switched by two buttons. Panel B carries a loading bar that fills in 2 s of UI time
// whenever B becomes current, and then follows the scrollbar's value.
public class qirnDemoPanelSwitcher : qirnDemoTransitions
{
    public qirnUIItem toPanelBButton;
    public qirnUIItem toPanelAButton;
    public GameObject panelA;
    public GameObject panelB;
    public qirnUIProgressMeter loadingBar;
    public qirnUIScrollbar scrollbar;
    public GameObject currentPanel;
    /// UI seconds since the last switch.
    public float elapsed;
    /// The bar's following speed, kept between frames by the smoothing.
    public float velocity;

    void Start()
    {
        ShowObject(panelA.transform);
        HideObject(panelB.transform);
    }

    void OnEnable()
    {
        if (toPanelBButton != null)
            toPanelBButton.OnClick += ShowB;
        if (toPanelAButton != null)
            toPanelAButton.OnClick += ShowA;
    }

    void OnDisable()
    {
        if (toPanelBButton != null)
            toPanelBButton.OnClick -= ShowB;
        if (toPanelAButton != null)
            toPanelAButton.OnClick -= ShowA;
    }

    public void ShowA()
    {
        elapsed = 0;
        AnimateOut(panelB.transform);
        AnimateIn(panelA.transform);
        currentPanel = panelA;
    }

    public void ShowB()
    {
        elapsed = 0;
        if (currentPanel != panelB)
        {
            loadingBar.Fraction = 0;
            currentPanel = panelB;
            StartCoroutineFromEnumerator(LoadingRoutine());
        }
        AnimateOut(panelA.transform);
        AnimateIn(panelB.transform);
    }

    IEnumerator LoadingRoutine()
    {
        while (currentPanel == panelB && loadingBar.Fraction < 1)
        {
            loadingBar.Fraction = elapsed / 2;
            yield return null;
            elapsed += qirnUIClock.FrameTime;
        }
        while (currentPanel == panelB)
        {
            loadingBar.Fraction = Mathf.SmoothDamp(loadingBar.Fraction, scrollbar.Value, ref velocity, 0.5f,
                                                   Mathf.Infinity, qirnUIClock.FrameTime);
            yield return null;
        }
    }
}
