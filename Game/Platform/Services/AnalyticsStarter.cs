using VortaEngine;

/// Starts analytics reporting with the deployment's app key and channel id, and offers two test
/// buttons that report the level's start and end. With the design's dev setting off it does
/// nothing.
public class AnalyticsStarter : MonoBehaviour
{
    static readonly Rect StartLevelButton = new Rect(150, 100, 500, 100);
    static readonly Rect FinishLevelButton = new Rect(150, 300, 500, 100);

    void Start()
    {
        if (!GameDesignData.devSettings)
            return;
        Umeng.Analytics.StartWithAppKeyAndChannelId(DeploymentSettings.Get(GameDesignData.Analytics.applicationSetting),
                                                    DeploymentSettings.Get(GameDesignData.Analytics.channelSetting));
        Umeng.Analytics.SetLogEnabled(true);
    }

    void OnGUI()
    {
        if (!GameDesignData.devSettings)
            return;
        if (GUI.ButtonText(StartLevelButton, GameDesignData.Analytics.startLevelButtonText))
            Umeng.GA.StartLevel(GameDesignData.Analytics.levelName);
        if (GUI.ButtonText(FinishLevelButton, GameDesignData.Analytics.finishLevelButtonText))
            Umeng.GA.FinishLevel(GameDesignData.Analytics.levelName);
    }
}
