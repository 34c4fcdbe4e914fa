/*
 * Picks a launch image from the bundle by orientation and screen height, uploads it as a texture
 * and draws it over the display, or clears to black when there is none. The splash screen and the
 * activity indicator are single shared instances; while the indicator animates, each splash draw
 * lays its marks over the picture. The drawing calls GL directly, so the graphics device is told
 * afterwards to forget its cached state. The status bar's values are kept here too, first taken
 * from the launch information when the splash is created.
 */
#include "Classes/LaunchScreen.h"

#include "Classes/HostDisplay.h"
#include "Classes/OrientationRules.h"
#include "Classes/RenderingSurface.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Core/ReadFileInBlocks.h"
#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Textures/ImageDecoding.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr const char* kPortraitName = "UIInterfaceOrientationPortrait";
constexpr const char* kUpsideDownName = "UIInterfaceOrientationPortraitUpsideDown";
constexpr const char* kLandscapeRightName = "UIInterfaceOrientationLandscapeRight";
constexpr const char* kLandscapeLeftName = "UIInterfaceOrientationLandscapeLeft";

bool s_StatusBarHidden = true;
int s_StatusBarStyle = 0;

// The platform's name of an engine orientation (3 is the platform's landscape right).
const char* InterfaceOrientationName(int engineOrientation)
{
    switch (engineOrientation)
    {
    case 2: return kUpsideDownName;
    case 3: return kLandscapeRightName;
    case 4: return kLandscapeLeftName;
    // Orientation 1 and any unknown code count as portrait.
    default: return kPortraitName;
    }
}

bool Listed(const LaunchInfo& info, const char* name)
{
    return std::find(info.supportedOrientations.begin(), info.supportedOrientations.end(), name) !=
           info.supportedOrientations.end();
}

// Decoded as ARGB32 rows bottom-up; GL wants RGBA.
bool LoadPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height)
{
    // A bundle without a launch image is usual: no error is logged for a missing file.
    std::string bytes;
    if (ReadFileInBlocks(path, bytes) != FileReadResult::kRead || bytes.empty())
        return false;
    struct Target
    {
        std::vector<uint8_t>* pixels;
        int width = 0;
        int height = 0;
        // The decoder calls this once it knows the image's size. The buffer is sized here and lent
        // to the decoder as rows of w * 4 bytes; it stays the property of LoadPng's caller.
        static PixelImage Prepare(void* context, int w, int h, int format)
        {
            auto* self = static_cast<Target*>(context);
            self->width = w;
            self->height = h;
            self->pixels->assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
            return PixelImage(w, h, w * 4, format, self->pixels->data());
        }
    } target{&rgba};
    if (!DecodePNGImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), ImageDecodeTarget{&target, &Target::Prepare}))
        return false;
    // Rotating each pixel left by one byte moves alpha to the end: 255, 10, 20, 30 becomes 10, 20,
    // 30, 255. The i + 3 bound keeps an empty buffer out of the loop.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        std::rotate(rgba.begin() + static_cast<ptrdiff_t>(i), rgba.begin() + static_cast<ptrdiff_t>(i) + 1,
                    rgba.begin() + static_cast<ptrdiff_t>(i) + 4);
    width = target.width;
    height = target.height;
    return width > 0 && height > 0;
}
} // namespace

LaunchInfo LaunchInfoFromPlayerSettings(const PlayerSettings& settings)
{
    LaunchInfo info;
    // Indexed by the setting; the last two are crossed, so setting 2 gives orientation 4 and
    // setting 3 gives 3. A setting outside 0 to 3 falls through to the autorotation switches.
    static const int kFromSetting[] = {1, 2, 4, 3};
    if (settings.defaultScreenOrientation >= 0 && settings.defaultScreenOrientation < 4)
        info.supportedOrientations.push_back(InterfaceOrientationName(kFromSetting[settings.defaultScreenOrientation]));
    else
    {
        if (settings.allowedAutorotateToPortrait)
            info.supportedOrientations.push_back(kPortraitName);
        if (settings.allowedAutorotateToPortraitUpsideDown)
            info.supportedOrientations.push_back(kUpsideDownName);
        // The engine's landscape left is the platform's landscape right, hence the crossed names
        // here and below.
        if (settings.allowedAutorotateToLandscapeLeft)
            info.supportedOrientations.push_back(kLandscapeRightName);
        if (settings.allowedAutorotateToLandscapeRight)
            info.supportedOrientations.push_back(kLandscapeLeftName);
    }
    info.loadingIndicatorStyle = settings.iosShowActivityIndicatorOnLoading;
    return info;
}

LaunchOrientationFlags ReadLaunchOrientationFlags(const LaunchInfo& info)
{
    LaunchOrientationFlags flags;
    // Counts entries in the list, whether or not their names are known.
    flags.many = info.supportedOrientations.size() > 1;
    flags.portrait = Listed(info, kPortraitName);
    flags.upsideDown = Listed(info, kUpsideDownName);
    flags.landscapeRight = Listed(info, kLandscapeRightName);
    flags.landscapeLeft = Listed(info, kLandscapeLeftName);
    return flags;
}

std::string LaunchImageName(bool tablet, float scale, float screenHeightPoints, int orientation,
                            const LaunchOrientationFlags& flags)
{
    const char* scaleSuffix = scale > 1.0F ? "@2x" : "";
    const char* infix = "";
    if (tablet)
    {
        const bool portraitListed = flags.portrait || flags.upsideDown;
        const bool noLandscape = !flags.landscapeRight && !flags.landscapeLeft;
        const bool landscape = orientation == 3 || orientation == 4;
        // A tablet held in landscape still gets the portrait image if no landscape is listed, and
        // one with no portrait listed gets the landscape image however it is held. In portrait at
        // scale 2 with everything listed the name is "Default-Portrait@2x".
        infix = portraitListed && (!landscape || noLandscape) ? "-Portrait" : "-Landscape";
    }
    else if (std::lround(screenHeightPoints) == 568)
        infix = "-568h";
    return std::string("Default") + infix + scaleSuffix;
}

bool SplashShouldAutorotateTo(int interfaceOrientation, const LaunchOrientationFlags& flags)
{
    switch (interfaceOrientation)
    {
    case 1: return flags.portrait;
    case 2: return flags.upsideDown;
    case 3: return flags.landscapeRight;
    case 4: return flags.landscapeLeft;
    default: return false;
    }
}

bool SplashShouldAutorotate(const LaunchOrientationFlags& flags)
{
    return flags.many;
}

int SplashSupportedInterfaceOrientations(const LaunchOrientationFlags& flags)
{
    // Each bit is 1 shifted by the orientation's number, as in the platform's orientation mask:
    // portrait and upside down give 2 + 4 = 6, all four give 30.
    return (flags.portrait ? 2 : 0) + (flags.upsideDown ? 4 : 0) + (flags.landscapeRight ? 8 : 0) +
           (flags.landscapeLeft ? 16 : 0);
}

bool PrefersStatusBarHidden(const LaunchInfo& info)
{
    // Asking also stores the answer, replacing what SetStatusBarHidden set before. With no entry
    // in the launch information the bar is hidden.
    s_StatusBarHidden = info.statusBarHidden.value_or(true);
    return s_StatusBarHidden;
}

int PreferredStatusBarStyle(const LaunchInfo& info)
{
    // Any other style text leaves the stored value alone, which is 0 at the start.
    if (info.statusBarStyle == "UIStatusBarStyleBlackOpaque" || info.statusBarStyle == "UIStatusBarStyleBlackTranslucent")
        s_StatusBarStyle = 1;
    return s_StatusBarStyle;
}

bool IsStatusBarHidden()
{
    return s_StatusBarHidden;
}

void SetStatusBarHidden(bool hidden)
{
    s_StatusBarHidden = hidden;
}

int GetStatusBarStyle()
{
    return s_StatusBarStyle;
}

SplashScreen& SplashScreen::Instance()
{
    static SplashScreen splash;
    return splash;
}

void SplashScreen::Create(HostDisplay& display, const std::string& bundleFolder, const LaunchInfo& info, int orientation)
{
    // Frees the texture of an earlier splash; this must come before the new display is stored.
    Hide();
    m_Display = &display;
    m_BundleFolder = bundleFolder;
    m_Flags = ReadLaunchOrientationFlags(info);
    m_SplashImageOrient = 0;
    // These two are called for the values they store; their answers are not needed here.
    PrefersStatusBarHidden(info);
    PreferredStatusBarStyle(info);
    // A phone's layout: the image is chosen for the orientation and shown upright.
    UpdateOrientation(orientation);
    Draw();
    // Draw only fills the framebuffer; the picture reaches the screen with this call.
    display.Present();
}

// Only swaps the texture. Nothing changes on screen until the next Draw and Present.
void SplashScreen::UpdateOrientation(int orientation)
{
    if (m_Display == nullptr)
        return;
    // This host is a phone of scale 1 to the launch screen.
    const std::string name = LaunchImageName(false, 1.0F, static_cast<float>(m_Display->GetSystemHeight()), orientation, m_Flags);
    // Released before the new image is tried, so a missing or broken file leaves no texture and
    // Draw shows black instead of the previous orientation's picture.
    UnloadImage();
    m_SplashImageOrient = orientation;
    const std::string path = JoinPathComponents(m_BundleFolder, name + ".png");
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    if (!LoadPng(path, rgba, width, height))
        return;
    g_GLES.GenTextures(1, &m_Texture);
    g_GLES.BindTexture(GL_TEXTURE_2D, m_Texture);
    // The texture has no mipmaps, and GL's default minifying filter would treat it as incomplete.
    g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // GLES 2 requires clamping for textures whose sides are not powers of two, as launch images
    // usually are.
    g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g_GLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g_GLES.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    g_GLES.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Back to GL's default, which other uploads may count on.
    g_GLES.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    g_GLES.BindTexture(GL_TEXTURE_2D, 0);
    CheckGLError("Classes/Vorta/SplashScreen", __LINE__);
    // The texture binding changed behind the device's back; without this it could skip a bind it
    // believes is still in place.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->InvalidateState();
    // Set only after the upload, so a path that is not empty means an image is loaded.
    m_ImagePath = path;
}

void SplashScreen::Draw()
{
    if (m_Display == nullptr)
        return;
    // Into the frame the display shows next (through its offscreen target when it has one).
    const unsigned int framebuffer = m_Display->GetFramebuffer();
    const int width = m_Display->GetWidth();
    const int height = m_Display->GetHeight();
    if (m_Texture != 0)
        DrawTextureOverFramebuffer(m_Texture, framebuffer, width, height);
    else
    {
        g_GLES.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // The scissor box and the colour mask also limit a clear, so a leftover of either would
        // leave parts of the old frame visible.
        g_GLES.Disable(GL_SCISSOR_TEST);
        g_GLES.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        g_GLES.ClearColor(0.0F, 0.0F, 0.0F, 1.0F);
        g_GLES.Clear(GL_COLOR_BUFFER_BIT);
        if (GfxDevice* device = GetGfxDevicePtr())
            device->InvalidateState();
    }
    // Drawn after the picture so that the marks lie on top.
    if (ActivityIndicator::Instance().IsAnimating())
        ActivityIndicator::Instance().Draw(framebuffer, width, height);
    // Leaves the display's framebuffer bound for the next drawing, whatever the calls above bound.
    g_GLES.BindFramebuffer(GL_FRAMEBUFFER, m_Display->GetFramebuffer());
}

void SplashScreen::UnloadImage()
{
    if (m_Texture != 0)
        g_GLES.DeleteTextures(1, &m_Texture);
    // 0 is the sign for "no image" that Draw checks; it also keeps a second unload from deleting
    // the name again.
    m_Texture = 0;
    m_ImagePath.clear();
}

void SplashScreen::Hide()
{
    // Without a display no GL call is made, so hiding twice, or before any splash was shown, does
    // nothing.
    if (m_Display != nullptr)
        UnloadImage();
    m_Display = nullptr;
    m_SplashImageOrient = 0;
}

void ShowSplashScreen(HostDisplay& display, const std::string& bundleFolder, const LaunchInfo& info, int orientation)
{
    SplashScreen::Instance().Create(display, bundleFolder, info, orientation);
}

void HideSplashScreen()
{
    SplashScreen::Instance().Hide();
}

ActivityIndicator& ActivityIndicator::Instance()
{
    static ActivityIndicator indicator;
    return indicator;
}

void ActivityIndicator::LayoutSubviews()
{
    m_CentreX = m_ViewWidth / 2;
    m_CentreY = m_ViewHeight / 2;
}

void ActivityIndicator::Draw(unsigned int framebuffer, int width, int height)
{
    if (!m_Animating)
        return;
    constexpr int kMarks = 8;
    // Large (style 0) and the two small styles.
    const int radius = m_Style == 0 ? 14 : 8;
    const int mark = m_Style == 0 ? 5 : 3;
    g_GLES.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    g_GLES.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    g_GLES.Enable(GL_SCISSOR_TEST);
    const float grey = m_Style == 2 ? 0.5F : 1.0F;
    for (int i = 0; i < kMarks; ++i)
    {
        // The marks stand 45 degrees apart, each centred on the circle by taking off half its
        // side. For style 0 around (160, 240), mark 0 starts at 160 + 14 - 2 = 172 and 240 + 0 - 2
        // = 238.
        const double angle = 2.0 * M_PI * i / kMarks;
        const int x = m_CentreX + static_cast<int>(std::lround(radius * std::cos(angle))) - mark / 2;
        const int y = m_CentreY + static_cast<int>(std::lround(radius * std::sin(angle))) - mark / 2;
        // Marks wholly outside the framebuffer are skipped; those partly inside are still drawn.
        if (x + mark <= 0 || y + mark <= 0 || x >= width || y >= height)
            continue;
        // One mark is lit and the others have 35 percent of its level: 1.0 against 0.35, or 0.5
        // against 0.175 in style 2.
        const float level = i == m_Step ? grey : grey * 0.35F;
        // A clear limited by the scissor box fills a square without a shader or vertices.
        g_GLES.Scissor(x, y, mark, mark);
        g_GLES.ClearColor(level, level, level, 1.0F);
        g_GLES.Clear(GL_COLOR_BUFFER_BIT);
    }
    g_GLES.Disable(GL_SCISSOR_TEST);
    CheckGLError("Classes/Vorta/ActivityIndicator", __LINE__);
    if (GfxDevice* device = GetGfxDevicePtr())
        device->InvalidateState();
    // One step per draw, wrapping from 7 to 0, so the turning speed follows how often Draw is
    // called.
    m_Step = (m_Step + 1) % kMarks;
}

void StartActivityIndicatorOnView(int viewWidth, int viewHeight, int style)
{
    ActivityIndicator& indicator = ActivityIndicator::Instance();
    // A second start keeps the running indicator's style and size. A negative style means no
    // indicator is wanted.
    if (indicator.m_Animating || style < 0)
        return;
    indicator.m_Animating = true;
    indicator.m_Style = style;
    indicator.m_ViewWidth = viewWidth;
    indicator.m_ViewHeight = viewHeight;
    indicator.m_Step = 0;
    // Needs the view size stored above, since the centre is worked out from it.
    indicator.LayoutSubviews();
}

void StartActivityIndicatorWithSettingsStyle(int viewWidth, int viewHeight)
{
    PlayerSettings* settings = GetPlayerSettings();
    // Without player settings the style is -1 and nothing starts.
    StartActivityIndicatorOnView(viewWidth, viewHeight, settings != nullptr ? settings->iosShowActivityIndicatorOnLoading : -1);
}

void StopActivityIndicator()
{
    ActivityIndicator& indicator = ActivityIndicator::Instance();
    // Marks already drawn stay in the picture until the next frame is drawn without them.
    indicator.m_Animating = false;
    indicator.m_Style = -1;
    indicator.m_Step = 0;
}
