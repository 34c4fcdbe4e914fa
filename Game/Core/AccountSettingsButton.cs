using VortaEngine;

/// Opens the store channel's account settings.
public class AccountSettingsButton : MonoBehaviour
{
    public void OnClick()
    {
        SDKHelp.UserSetting();
    }
}
