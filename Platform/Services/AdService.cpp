/*
 * Simulates banner and interstitial ads that load after a count of ticks and report to a delegate.
 * The service owns the ads and hands out raw pointers and ids; destroy calls only queue an id, and
 * the ad is freed when a later create, find, count or Tick drains the queue. Tick drives loading,
 * while Layout derives a banner's size and centre from the parent size and the banner's settings.
 * The lock guards the queue of destroyed ids, not the ad lists.
 */
#include "Platform/Services/AdService.h"

#include "Runtime/Core/Log.h"

#include <algorithm>

AdService& AdService::Instance()
{
    static AdService service;
    return service;
}

void AdService::Reset()
{
    m_Delegate = nullptr;
    m_LoadTicks = 60;
    m_LoadError.clear();
    m_InterstitialsAvailable = false;
    m_MediumRectangleAvailable = true;
    m_ParentWidth = 480.0F;
    m_ParentHeight = 320.0F;
    // Frees the ads, so pointers handed out earlier are invalid from here on. m_LastId is not put
    // back, so an old id cannot match an ad made later.
    m_Banners.clear();
    m_Interstitials.clear();
    std::lock_guard<std::mutex> lock(m_DestroyedLock);
    m_Destroyed.clear();
}

void AdService::SetParentSize(float width, float height)
{
    m_ParentWidth = width;
    m_ParentHeight = height;
    // Both the banner's size and its centre depend on the parent, so each one is placed again.
    for (const auto& banner : m_Banners)
        Layout(*banner);
}

bool AdService::IsBannerTypeAvailable(int type) const
{
    return type == 0 || (type == 1 && m_MediumRectangleAvailable);
}

AdService::Banner* AdService::CreateBanner(int type, int layout)
{
    RemoveDestroyed();
    auto banner = std::make_unique<Banner>();
    banner->id = ++m_LastId;
    // Any type other than 1 is made a plain banner.
    banner->type = type == 1 ? 1 : 0;
    banner->layout = layout;
    banner->ticksToLoad = m_LoadTicks;
    // Taken before the move empties the unique_ptr. The banner lives on the heap, so its address
    // stays the same when the vector grows.
    Banner* made = banner.get();
    m_Banners.push_back(std::move(banner));
    Layout(*made);
    return made;
}

void AdService::DestroyBanner(uint64_t id)
{
    std::lock_guard<std::mutex> lock(m_DestroyedLock);
    // Pointers to the banner stay valid until the queue is drained. An id that matches nothing is
    // simply discarded then.
    m_Destroyed.push_back(id);
}

AdService::Banner* AdService::FindBanner(uint64_t id)
{
    RemoveDestroyed();
    for (const auto& banner : m_Banners)
        if (banner->id == id)
            return banner.get();
    return nullptr;
}

AdService::Interstitial* AdService::FindInterstitial(uint64_t id)
{
    RemoveDestroyed();
    for (const auto& ad : m_Interstitials)
        if (ad->id == id)
            return ad.get();
    return nullptr;
}

void AdService::RemoveDestroyed()
{
    std::vector<uint64_t> destroyed;
    {
        std::lock_guard<std::mutex> lock(m_DestroyedLock);
        // The swap empties the queue under the lock, and the slower search and erase run without
        // it, so a destroy call on another thread waits only briefly.
        destroyed.swap(m_Destroyed);
    }
    if (destroyed.empty())
        return;
    // One list serves both kinds of ad because their ids come from the same counter, so a banner
    // and an interstitial never share one.
    auto gone = [&destroyed](uint64_t id) { return std::find(destroyed.begin(), destroyed.end(), id) != destroyed.end(); };
    m_Banners.erase(std::remove_if(m_Banners.begin(), m_Banners.end(), [&](const auto& b) { return gone(b->id); }), m_Banners.end());
    m_Interstitials.erase(std::remove_if(m_Interstitials.begin(), m_Interstitials.end(), [&](const auto& a) { return gone(a->id); }),
                          m_Interstitials.end());
}

size_t AdService::GetBannerCount()
{
    RemoveDestroyed();
    return m_Banners.size();
}

size_t AdService::GetInterstitialCount()
{
    RemoveDestroyed();
    return m_Interstitials.size();
}

void AdService::ShowBanner(Banner* banner, bool show)
{
    banner->hidden = false;
    banner->showing = show;
    Layout(*banner);
}

void AdService::LayoutBanner(Banner* banner, int layout)
{
    banner->layout = layout;
    Layout(*banner);
}

void AdService::MoveBanner(Banner* banner, float y)
{
    const Size size = ContentSize(*banner);
    banner->userCenter[0] = m_ParentWidth / 2.0F;
    // y places the top edge as a share of the parent's height: 0.25 of 320 puts it at 80, and half
    // the banner's height is added to get the centre.
    banner->userCenter[1] = size.height / 2.0F + y * m_ParentHeight;
    // -1 makes CenterY use userCenter, and CenterX too for a medium rectangle; a plain banner
    // stays centred across the parent.
    banner->layout = -1;
    Layout(*banner);
}

// A parent without size gives the banner no place: zeros.
void AdService::GetBannerPosition(const Banner* banner, float out[2]) const
{
    // Gives the top left corner as a share of the parent. A banner not shown is centred one banner
    // height below the parent, so its second value is above 1.
    out[0] = m_ParentWidth > 0.0F ? (banner->center[0] - banner->size.width / 2.0F) / m_ParentWidth : 0.0F;
    out[1] = m_ParentHeight > 0.0F ? (banner->center[1] - banner->size.height / 2.0F) / m_ParentHeight : 0.0F;
}

void AdService::GetBannerSize(const Banner* banner, float out[2]) const
{
    out[0] = m_ParentWidth > 0.0F ? banner->size.width / m_ParentWidth : 0.0F;
    out[1] = m_ParentHeight > 0.0F ? banner->size.height / m_ParentHeight : 0.0F;
}

void AdService::OrientationWillChange()
{
    for (const auto& banner : m_Banners)
        banner->hidden = true;
}

void AdService::OrientationDidChange()
{
    for (const auto& banner : m_Banners)
    {
        // A banner that is not showing stays hidden until ShowBanner clears the flag.
        if (banner->showing)
            banner->hidden = false;
        Layout(*banner);
    }
}

AdService::Size AdService::ContentSize(const Banner& banner) const
{
    if (banner.type == 1)
        return kMediumRectangle;
    // A square parent takes the portrait size.
    return m_ParentWidth > m_ParentHeight ? kBannerLandscape : kBannerPortrait;
}

float AdService::CenterX(const Banner& banner) const
{
    const bool medium = banner.type == 1;
    if (banner.layout == -1)
        return medium ? banner.userCenter[0] : m_ParentWidth / 2.0F;
    if (!medium)
        return m_ParentWidth / 2.0F;
    const float half = ContentSize(banner).width / 2.0F;
    // For a medium rectangle, bits 2 and 3 of the layout choose the horizontal place and bits 0
    // and 1 the vertical one. Layout 9 is binary 1001: 2 here gives the middle, and 1 in CenterY
    // gives the bottom.
    switch ((banner.layout >> 2) & 3)
    {
    case 0:
        return half;
    case 1:
        return m_ParentWidth - half;
    case 2:
        return m_ParentWidth / 2.0F;
    default:
        return banner.userCenter[0];
    }
}

float AdService::CenterY(const Banner& banner) const
{
    const float height = ContentSize(banner).height;
    // A banner not shown waits below the screen.
    if (!banner.showing)
        return m_ParentHeight + height;
    // Must come before the mask below: for a plain banner -1 would mask to 1 and put it at the
    // bottom edge.
    if (banner.layout == -1)
        return banner.userCenter[1];
    // A plain banner keeps one bit and so knows only top and bottom; layout 2 puts it at the top.
    const int vertical = banner.layout & (banner.type == 1 ? 3 : 1);
    switch (vertical)
    {
    case 0:
        return height / 2.0F;
    case 1:
        return m_ParentHeight - height / 2.0F;
    case 2:
        return m_ParentHeight / 2.0F;
    default:
        return banner.userCenter[1];
    }
}

void AdService::Layout(Banner& banner)
{
    // Size and centre are derived values, so this has to run after a change to the layout, the
    // showing flag or the parent size.
    banner.size = ContentSize(banner);
    banner.center[0] = CenterX(banner);
    banner.center[1] = CenterY(banner);
}

AdService::Interstitial* AdService::CreateInterstitial(bool autoReload)
{
    if (!m_InterstitialsAvailable)
    {
        PrintConsole("ADInterstitialAd is not available.\n");
        return nullptr;
    }
    RemoveDestroyed();
    auto ad = std::make_unique<Interstitial>();
    ad->id = ++m_LastId;
    ad->autoReload = autoReload;
    LoadInterstitial(*ad);
    Interstitial* made = ad.get();
    m_Interstitials.push_back(std::move(ad));
    return made;
}

void AdService::LoadInterstitial(Interstitial& ad)
{
    // Starts the countdown afresh; the ad cannot be shown until Tick has marked it loaded.
    ad.hasAd = true;
    ad.loaded = false;
    ad.shown = false;
    ad.ticksToLoad = m_LoadTicks;
}

void AdService::DestroyInterstitial(uint64_t id)
{
    std::lock_guard<std::mutex> lock(m_DestroyedLock);
    m_Destroyed.push_back(id);
}

void AdService::ShowInterstitial(Interstitial* ad)
{
    // Refusing an ad already shown keeps the delegate from being paused twice for it.
    if (!ad->hasAd || !ad->loaded || ad->shown)
        return;
    ad->shown = true;
    if (m_Delegate != nullptr)
        m_Delegate->PausePlayer(true);
}

void AdService::ReloadInterstitial(Interstitial* ad)
{
    // The player is resumed first, because loading clears the shown flag and a later
    // CloseInterstitial would then return without doing it.
    if (ad->shown && m_Delegate != nullptr)
        m_Delegate->PausePlayer(false);
    LoadInterstitial(*ad);
}

void AdService::CloseInterstitial(Interstitial* ad)
{
    if (!ad->shown)
        return;
    ad->shown = false;
    if (m_Delegate != nullptr)
        m_Delegate->PausePlayer(false);
    if (ad->autoReload)
        LoadInterstitial(*ad);
    else
    {
        // Tick now passes over this ad and ShowInterstitial refuses it until ReloadInterstitial is
        // called.
        ad->hasAd = false;
        ad->loaded = false;
    }
}

void AdService::Tick()
{
    RemoveDestroyed();
    // Counted by index because the delegate may create a banner in BannerLoaded, and growing the
    // vector would invalidate iterators.
    for (size_t i = 0; i < m_Banners.size(); ++i)
    {
        Banner& banner = *m_Banners[i];
        // The count drops only while the banner is not loaded: with 60 ticks it passes this line
        // on the 60th call.
        if (banner.loaded || --banner.ticksToLoad > 0)
            continue;
        if (!m_LoadError.empty())
        {
            PrintConsole("ADBannerView error: %s\n", m_LoadError.c_str());
            banner.showing = false;
            // The countdown starts again, so while the error stays set, the load fails and prints
            // once per round.
            banner.ticksToLoad = m_LoadTicks;
            Layout(banner);
            continue;
        }
        banner.loaded = true;
        if (m_Delegate != nullptr)
            m_Delegate->BannerLoaded();
    }
    for (size_t i = 0; i < m_Interstitials.size(); ++i)
    {
        Interstitial& ad = *m_Interstitials[i];
        if (!ad.hasAd || ad.loaded || --ad.ticksToLoad > 0)
            continue;
        if (!m_LoadError.empty())
        {
            PrintConsole("ADInterstitialAd error: %s\n", m_LoadError.c_str());
            LoadInterstitial(ad);
            continue;
        }
        ad.loaded = true;
        if (m_Delegate != nullptr)
            m_Delegate->InterstitialLoaded();
    }
}

bool AdService::TapBanner(Banner* banner, bool leavesApplication)
{
    // inAction turns down further taps until FinishBannerAction clears it.
    if (!banner->loaded || !banner->showing || banner->inAction)
        return false;
    banner->inAction = true;
    // No pause is sent when the tap leaves the application.
    if (!leavesApplication && m_Delegate != nullptr)
        m_Delegate->PausePlayer(true);
    return true;
}

void AdService::FinishBannerAction(Banner* banner)
{
    if (!banner->inAction)
        return;
    banner->inAction = false;
    if (m_Delegate != nullptr)
    {
        // The player is resumed before the click is reported.
        m_Delegate->PausePlayer(false);
        m_Delegate->BannerClicked();
    }
}
