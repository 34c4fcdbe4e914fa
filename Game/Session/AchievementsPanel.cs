using System;
using VortaEngine;

/// Lists which of the nineteen achievements are won: one mark each, shown once won.
public class AchievementsPanel : MonoBehaviour
{
    public GameObject panelPrefab;
    /// True until the first opening.
    public bool firstShow = true;
    /// The one panel instance, made at the first opening.
    public static GameObject Panel;

    Action showHandler;

    void Start()
    {
        showHandler = Show;
        RankPanel.OpenAchievements += showHandler;
    }

    void OnDestroy()
    {
        RankPanel.OpenAchievements -= showHandler;
    }

    public void Show()
    {
        if (firstShow || Panel == null)
        {
            firstShow = false;
            Panel = panelPrefab != null ? Instantiate(panelPrefab) as GameObject : null;
            if (Panel == null)
            {
                Debug.LogErrorMessage("AchievementsPanel: no panel prefab; the achievements cannot be shown");
                return;
            }
            // Joined once: the panel is made once and shown again.
            Transform close = Panel.transform.Find(GameDesignData.Session.RewardPanels.closeButtonChild);
            var item = close != null ? close.GetComponent(typeof(qirnUIItem)) as qirnUIItem : null;
            if (item != null)
                item.OnClick += Close;
        }
        Panel.SetActive(true);
        ScrambledPersistentValue<bool, bool>[] flags = PlayerProfile.Achievements();
        for (int n = 1; n <= flags.Length; ++n)
            if (flags[n - 1] != null && flags[n - 1].Value)
                ShowMark(n);
    }

    public void ShowMark(int n)
    {
        Transform mark = Panel != null ? Panel.transform.Find(GameDesignData.Session.RewardPanels.markPrefix + n +
                                                              GameDesignData.Session.RewardPanels.markSuffix) : null;
        if (mark != null)
            mark.gameObject.SetActive(true);
    }

    public void Close()
    {
        if (RankPanel.Mode == 0)
            RankPanel.Raise(RankPanel.BackToMenu);
        RankPanel.ShowBackdrop(false);
        if (Panel != null)
            Panel.SetActive(false);
    }
}
