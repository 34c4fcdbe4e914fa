using System.Runtime.InteropServices;

/// The store channel's SDK through the host's plug-in functions: start, login, logout and user
/// settings. The SDK is started once, before the first call that needs it.
public static class SDKHelp
{
    /// Cleared, no call starts the SDK.
    public static bool enabled = true;
    static bool initialised;

    [DllImport("__Internal")] static extern void _InitSDK();
    [DllImport("__Internal")] static extern void _UserLogin();
    [DllImport("__Internal")] static extern void _LoginOut();
    [DllImport("__Internal")] static extern void _UserSetting();

    public static void InitSDK()
    {
        if (enabled && !initialised)
        {
            _InitSDK();
            initialised = true;
        }
    }

    public static void UserLogin()
    {
        InitSDK();
        _UserLogin();
    }

    public static void LoginOut()
    {
        InitSDK();
        _LoginOut();
    }

    public static void UserSetting()
    {
        InitSDK();
        _UserSetting();
    }

    /// Starts analytics with the deployment's app key and channel id and reports the start of
    /// the design's level.
    public static void StartAnalytics()
    {
        Umeng.Analytics.StartWithAppKeyAndChannelId(DeploymentSettings.Get(GameDesignData.Analytics.applicationSetting),
                                                    DeploymentSettings.Get(GameDesignData.Analytics.channelSetting));
        Umeng.GA.StartLevel(GameDesignData.Analytics.levelName);
    }
}
