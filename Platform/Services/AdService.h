#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The ad service of this host, simulated: banners and interstitials take a set number of
// display-link ticks to load an ad (or fail to, as a setting says), and a test or the host can
// tap a banner and close a shown interstitial as a user would. Banners are laid out on the main
// view by their layout codes. The delegate hears what the platform's ad delegates report.
// Main thread only.
class AdServiceDelegate
{
public:
    virtual ~AdServiceDelegate() = default;
    // The player pauses while the user is in an ad's action or a shown interstitial.
    virtual void PausePlayer(bool pause) = 0;
    virtual void BannerClicked() = 0;
    virtual void BannerLoaded() = 0;
    virtual void InterstitialLoaded() = 0;
};

class AdService
{
public:
    struct Size
    {
        float width = 0.0F;
        float height = 0.0F;
    };

    struct Banner
    {
        // Never reused, so that a late release of a gone banner cannot hit a new one.
        uint64_t id = 0;
        int type = 0;
        // -1 manual; else bits 0-1 vertical (0 top, 1 bottom, 2 centre), bits 2-3 horizontal
        // (0 left, 1 right, 2 centre); 3 on an axis keeps the manual centre.
        int layout = 0;
        float userCenter[2] = {0.0F, 0.0F};
        bool showing = false;
        bool hidden = false;
        bool loaded = false;
        int ticksToLoad = 0;
        bool inAction = false;
        // The laid-out centre and size in main-view points.
        float center[2] = {0.0F, 0.0F};
        Size size;
    };

    struct Interstitial
    {
        uint64_t id = 0;
        bool autoReload = false;
        // False once unloaded without a reload.
        bool hasAd = true;
        bool loaded = false;
        bool shown = false;
        int ticksToLoad = 0;
    };

    static constexpr Size kBannerPortrait = {320.0F, 50.0F};
    static constexpr Size kBannerLandscape = {480.0F, 32.0F};
    static constexpr Size kMediumRectangle = {300.0F, 250.0F};

    static AdService& Instance();

    void SetDelegate(AdServiceDelegate* delegate) { m_Delegate = delegate; }
    // Ticks until an ad arrives; 0 or less: at the next tick.
    void SetLoadTicks(int ticks) { m_LoadTicks = ticks; }
    // When set, ads fail to arrive with this error instead.
    void SetLoadError(const std::string& error) { m_LoadError = error; }
    // Interstitials exist only on tablets; this host is not one unless told.
    void SetInterstitialsAvailable(bool available) { m_InterstitialsAvailable = available; }
    bool AreInterstitialsAvailable() const { return m_InterstitialsAvailable; }
    void SetMediumRectangleAvailable(bool available) { m_MediumRectangleAvailable = available; }
    // The main view in points; banners are laid out again.
    void SetParentSize(float width, float height);
    Size GetParentSize() const { return {m_ParentWidth, m_ParentHeight}; }
    // Back to the start: no ads, no delegate, default settings.
    void Reset();

    bool IsBannerTypeAvailable(int type) const;
    Banner* CreateBanner(int type, int layout);
    // Banners and interstitials may be destroyed from any thread (a script object's finalizer),
    // by their identity: they go at the main thread's next call.
    void DestroyBanner(uint64_t id);
    void DestroyBanner(Banner* banner) { DestroyBanner(banner->id); }
    // Null once destroyed.
    Banner* FindBanner(uint64_t id);
    Interstitial* FindInterstitial(uint64_t id);
    void ShowBanner(Banner* banner, bool show);
    void LayoutBanner(Banner* banner, int layout);
    void MoveBanner(Banner* banner, float y);
    // Fractions of the parent.
    void GetBannerPosition(const Banner* banner, float out[2]) const;
    void GetBannerSize(const Banner* banner, float out[2]) const;
    // Around rotations of the main view.
    void OrientationWillChange();
    void OrientationDidChange();

    Interstitial* CreateInterstitial(bool autoReload);
    void DestroyInterstitial(uint64_t id);
    void DestroyInterstitial(Interstitial* ad) { DestroyInterstitial(ad->id); }
    void ShowInterstitial(Interstitial* ad);
    void ReloadInterstitial(Interstitial* ad);

    // One display-link tick: ads that are due arrive or fail.
    void Tick();
    // The user taps a banner; an action that leaves the application does not pause the player.
    bool TapBanner(Banner* banner, bool leavesApplication);
    void FinishBannerAction(Banner* banner);
    // The user closes a shown interstitial (its action finished).
    void CloseInterstitial(Interstitial* ad);

    size_t GetBannerCount();
    size_t GetInterstitialCount();

private:
    Size ContentSize(const Banner& banner) const;
    void Layout(Banner& banner);
    float CenterX(const Banner& banner) const;
    float CenterY(const Banner& banner) const;
    void LoadInterstitial(Interstitial& ad);
    void RemoveDestroyed();

    AdServiceDelegate* m_Delegate = nullptr;
    int m_LoadTicks = 60;
    std::string m_LoadError;
    bool m_InterstitialsAvailable = false;
    bool m_MediumRectangleAvailable = true;
    float m_ParentWidth = 480.0F;
    float m_ParentHeight = 320.0F;
    std::vector<std::unique_ptr<Banner>> m_Banners;
    std::vector<std::unique_ptr<Interstitial>> m_Interstitials;
    std::mutex m_DestroyedLock;
    std::vector<uint64_t> m_Destroyed;
    uint64_t m_LastId = 0;
};
