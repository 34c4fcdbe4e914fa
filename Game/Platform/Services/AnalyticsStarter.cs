using VortaEngine;

/// Starts analytics reporting with the deployment's app key and channel id. With the design's dev
/// setting off it does nothing.
public class AnalyticsStarter : MonoBehaviour
{
    void Start()
    {
        if (!GameDesignData.devSettings)
            return;
        Umeng.Analytics.StartWithAppKeyAndChannelId(DeploymentSettings.Get(GameDesignData.Analytics.applicationSetting),
                                                    DeploymentSettings.Get(GameDesignData.Analytics.channelSetting));
        Umeng.Analytics.SetLogEnabled(true);
    }
}
