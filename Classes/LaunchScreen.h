#pragma once

#include <optional>
#include <string>
#include <vector>

class HostDisplay;
class PlayerSettings;

// The application's information entries the launch screen, the status bar and the loading
// indicator read. There is no information file beside the bundle here: the host fills them
// from the player settings, as a build writes them.
struct LaunchInfo
{
    // "UISupportedInterfaceOrientations": "UIInterfaceOrientationPortrait",
    // "UIInterfaceOrientationPortraitUpsideDown", "UIInterfaceOrientationLandscapeRight",
    // "UIInterfaceOrientationLandscapeLeft".
    std::vector<std::string> supportedOrientations;
    // "UIStatusBarHidden"; absent means hidden.
    std::optional<bool> statusBarHidden;
    // "UIStatusBarStyle".
    std::string statusBarStyle;
    // "Vorta_LoadingActivityIndicatorStyle"; -1 when absent.
    int loadingIndicatorStyle = -1;
};

// The entries for these settings: the default orientation alone, or with automatic rotation
// every orientation it allows; the loading indicator's style.
LaunchInfo LaunchInfoFromPlayerSettings(const PlayerSettings& settings);

struct LaunchOrientationFlags
{
    bool many = false;
    bool portrait = false;
    bool upsideDown = false;
    bool landscapeRight = false;
    bool landscapeLeft = false;
};
LaunchOrientationFlags ReadLaunchOrientationFlags(const LaunchInfo& info);

// The launch image's name for the engine orientation: "Default" with "-Portrait" or
// "-Landscape" on a tablet, "-568h" on a phone whose screen is 568 points high, then "@2x" on a
// screen of scale above 1.
std::string LaunchImageName(bool tablet, float scale, float screenHeightPoints, int orientation,
                            const LaunchOrientationFlags& flags);

// The splash controller's rotation answers for platform orientations.
bool SplashShouldAutorotateTo(int interfaceOrientation, const LaunchOrientationFlags& flags);
bool SplashShouldAutorotate(const LaunchOrientationFlags& flags);
int SplashSupportedInterfaceOrientations(const LaunchOrientationFlags& flags);

// The status bar's answers; each stores what it answers.
bool PrefersStatusBarHidden(const LaunchInfo& info);
int PreferredStatusBarStyle(const LaunchInfo& info);
bool IsStatusBarHidden();
int GetStatusBarStyle();
// Shows or hides the status bar (the in-app web page shows it while open).
void SetStatusBarHidden(bool hidden);

// The launch image shown on the main display while the engine loads. One per process.
class SplashScreen
{
public:
    static SplashScreen& Instance();

    // Reads the flags and shows the image for the display's orientation, drawn over the whole
    // frame and presented. A missing or unreadable image shows the cleared display.
    void Create(HostDisplay& display, const std::string& bundleFolder, const LaunchInfo& info, int orientation);
    // Chooses and loads the image for the orientation (the old one is released).
    void UpdateOrientation(int orientation);
    // Draws the image (or clears) over the frame of the display it was created on, with the
    // loading indicator when it is shown.
    void Draw();
    void UnloadImage();
    // Releases the image and forgets the display.
    void Hide();

    bool IsShown() const { return m_Display != nullptr; }
    int GetSplashImageOrient() const { return m_SplashImageOrient; }
    // The file the image came from, empty when none was loaded.
    const std::string& GetImagePath() const { return m_ImagePath; }
    const LaunchOrientationFlags& GetFlags() const { return m_Flags; }

private:
    HostDisplay* m_Display = nullptr;
    std::string m_BundleFolder;
    LaunchOrientationFlags m_Flags;
    int m_SplashImageOrient = 0;
    std::string m_ImagePath;
    unsigned int m_Texture = 0;
};

void ShowSplashScreen(HostDisplay& display, const std::string& bundleFolder, const LaunchInfo& info, int orientation);
void HideSplashScreen();

// The spinning indicator shown over the main display while loading: eight marks on a circle
// round the view's centre, the lit one advancing with each drawn frame. One per process.
class ActivityIndicator
{
public:
    static ActivityIndicator& Instance();

    bool IsAnimating() const { return m_Animating; }
    int GetStyle() const { return m_Style; }
    // The centre, in the view's pixels from the bottom left.
    int GetCentreX() const { return m_CentreX; }
    int GetCentreY() const { return m_CentreY; }
    int GetStep() const { return m_Step; }
    // Centres the indicator on the remembered view.
    void LayoutSubviews();
    // Draws the marks into the framebuffer (width x height) and advances the lit one.
    void Draw(unsigned int framebuffer, int width, int height);

private:
    friend void StartActivityIndicatorOnView(int viewWidth, int viewHeight, int style);
    friend void StopActivityIndicator();

    bool m_Animating = false;
    int m_Style = -1;
    int m_ViewWidth = 0;
    int m_ViewHeight = 0;
    int m_CentreX = 0;
    int m_CentreY = 0;
    int m_Step = 0;
};

// Nothing when an indicator is shown already or the style is negative.
void StartActivityIndicatorOnView(int viewWidth, int viewHeight, int style);
// With the player settings' loading-indicator style.
void StartActivityIndicatorWithSettingsStyle(int viewWidth, int viewHeight);
void StopActivityIndicator();
