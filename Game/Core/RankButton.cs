using VortaEngine;

/// Opens the my-rank panel over the shared backdrop.
public class RankButton : MonoBehaviour
{
    public void OnClick()
    {
        LogHelper.Write(GameDesignData.Session.rankLogLine);
        RankPanel.ShowBackdrop(true);
        RankPanel.Raise(RankPanel.OpenMyRank);
    }
}
