using VortaEngine;

// Sample: a line about the tween samples and a button with a web address, laid out
// automatically; pressing the button opens the address.
public class TweenSampleInfo : MonoBehaviour
{
    public void OnGUI()
    {
        GUIAutoLayout.LabelText(GameDesignData.TweenSamples.infoTitle);
        GUIAutoLayout.BeginHorizontalGroup();
        GUIAutoLayout.LabelText(GameDesignData.TweenSamples.infoLinkLabel);
        if (GUIAutoLayout.ButtonText(GameDesignData.TweenSamples.infoAddress))
            Application.OpenURL(GameDesignData.TweenSamples.infoAddress);
        GUIAutoLayout.EndHorizontalGroup();
    }
}
