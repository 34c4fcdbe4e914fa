/*
 * Gives managed code its entry points for banner and interstitial ads. RegisterAdBindings ties the
 * full name of each managed method to a native function here, which passes the call on to the
 * platform's ad service. No ad state is kept on this side: the managed object holds the handle
 * that a create call returned and hands it back until it asks for the ad's destruction. A null
 * handle is stopped before it reaches the service, so commands do nothing and queries answer false
 * or zeros.
 */
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/DeviceServices.h"
#include "Runtime/Loading/ScreenManager.h"
#include "Runtime/Bindings/InternalCalls.h"

// VortaEngine.ADBannerView and VortaEngine.ADInterstitialAd, over the host's ad service. The
// handles are the service's own; a zero handle has no ad behind it.

namespace
{
// Crosses the managed boundary by pointer and by value, so its two floats must keep the order and
// size of the managed vector's fields.
struct ManagedVector2
{
    float x, y;
};

PlatformAds& Ads()
{
    // Fetched for each call instead of being stored, so no binding holds on to an old service
    // object.
    return GetPlatformAds();
}

void* ADBannerView_Native_CreateBanner(int type, int layout)
{
    return Ads().CreateBanner(type, layout);
}

void ADBannerView_Native_ShowBanner(void* banner, MonoBoolean show)
{
    // MonoBoolean is a byte-sized integer; the comparison makes any nonzero value a proper bool.
    if (banner != nullptr)
        Ads().ShowBanner(banner, show != 0);
}

void ADBannerView_INTERNAL_CALL_Native_MoveBanner(void* banner, ManagedVector2* position)
{
    // The vector arrives by pointer, and just its y goes to the service: a position of (0.2, 0.9)
    // moves the banner to 0.9, and x has no effect.
    if (banner != nullptr && position != nullptr)
        Ads().MoveBanner(banner, position->y);
}

void ADBannerView_Native_LayoutBanner(void* banner, int layout)
{
    if (banner != nullptr)
        Ads().LayoutBanner(banner, layout);
}

MonoBoolean ADBannerView_Native_BannerTypeAvailable(int type)
{
    return Ads().IsBannerTypeAvailable(type);
}

void ADBannerView_Native_BannerPosition(void* banner, ManagedVector2* out)
{
    // The zeros are the answer for a null handle. The result is still written to out in that case,
    // so the managed side does not read an unset vector.
    float position[2] = {0.0F, 0.0F};
    if (banner != nullptr)
        Ads().GetBannerPosition(banner, position);
    if (out != nullptr)
        *out = {position[0], position[1]};
}

void ADBannerView_Native_BannerSize(void* banner, ManagedVector2* out)
{
    float size[2] = {0.0F, 0.0F};
    if (banner != nullptr)
        Ads().GetBannerSize(banner, size);
    if (out != nullptr)
        *out = {size[0], size[1]};
}

MonoBoolean ADBannerView_Native_BannerAdLoaded(void* banner)
{
    // The null test short-circuits, so the service is not asked about a missing banner.
    return banner != nullptr && Ads().IsBannerLoaded(banner);
}

MonoBoolean ADBannerView_Native_BannerAdVisible(void* banner)
{
    return banner != nullptr && Ads().IsBannerVisible(banner);
}

void ADBannerView_Native_DestroyBanner(void* banner)
{
    if (banner != nullptr)
        Ads().DestroyBanner(banner);
}

// The screen's size in pixels, by which the managed side scales the fractions.
ManagedVector2 ADBannerView_Internal_ScreenSize()
{
    ScreenManager* screen = GetScreenManagerPtr();
    // Without a screen manager the size is (0, 0), which callers must allow for before dividing by
    // it.
    if (screen == nullptr)
        return {0.0F, 0.0F};
    return {static_cast<float>(screen->GetWidth()), static_cast<float>(screen->GetHeight())};
}

void* ADInterstitialAd_Native_CreateInterstitial(MonoBoolean autoReload)
{
    return Ads().CreateInterstitial(autoReload != 0);
}

void ADInterstitialAd_Native_ShowInterstitial(void* ad)
{
    if (ad != nullptr)
        Ads().ShowInterstitial(ad);
}

void ADInterstitialAd_Native_ReloadInterstitial(void* ad)
{
    if (ad != nullptr)
        Ads().ReloadInterstitial(ad);
}

MonoBoolean ADInterstitialAd_Native_InterstitialAdLoaded(void* ad)
{
    return ad != nullptr && Ads().IsInterstitialLoaded(ad);
}

MonoBoolean ADInterstitialAd_Native_InterstitialAvailable()
{
    // Takes no handle: the question is about the service, not about one ad, and can be asked
    // before any is created.
    return Ads().IsInterstitialAvailable();
}

void ADInterstitialAd_Native_DestroyInterstitial(void* ad)
{
    // The handle is passed by value, so the caller's copy keeps its old value and must not be used
    // again.
    if (ad != nullptr)
        Ads().DestroyInterstitial(ad);
}

using InternalCalls::Add;

// The cast drops the function's signature, so the compiler cannot compare it with the managed
// declaration. A change to parameters or return type must be made on both sides.
#define VORTA_ADD(name, function) Add(name, reinterpret_cast<const void*>(&function))
} // namespace

void RegisterAdBindings()
{
    // These strings are the link to the managed methods; namespace, class and method must be
    // spelled as they are declared there, including prefixes such as INTERNAL_CALL_.
    VORTA_ADD("VortaEngine.ADBannerView::Native_CreateBanner", ADBannerView_Native_CreateBanner);
    VORTA_ADD("VortaEngine.ADBannerView::Native_ShowBanner", ADBannerView_Native_ShowBanner);
    VORTA_ADD("VortaEngine.ADBannerView::INTERNAL_CALL_Native_MoveBanner", ADBannerView_INTERNAL_CALL_Native_MoveBanner);
    VORTA_ADD("VortaEngine.ADBannerView::Native_LayoutBanner", ADBannerView_Native_LayoutBanner);
    VORTA_ADD("VortaEngine.ADBannerView::Native_BannerTypeAvailable", ADBannerView_Native_BannerTypeAvailable);
    VORTA_ADD("VortaEngine.ADBannerView::Native_BannerPosition", ADBannerView_Native_BannerPosition);
    VORTA_ADD("VortaEngine.ADBannerView::Native_BannerSize", ADBannerView_Native_BannerSize);
    VORTA_ADD("VortaEngine.ADBannerView::Native_BannerAdLoaded", ADBannerView_Native_BannerAdLoaded);
    VORTA_ADD("VortaEngine.ADBannerView::Native_BannerAdVisible", ADBannerView_Native_BannerAdVisible);
    VORTA_ADD("VortaEngine.ADBannerView::Native_DestroyBanner", ADBannerView_Native_DestroyBanner);
    VORTA_ADD("VortaEngine.ADBannerView::Internal_ScreenSize", ADBannerView_Internal_ScreenSize);

    VORTA_ADD("VortaEngine.ADInterstitialAd::Native_CreateInterstitial", ADInterstitialAd_Native_CreateInterstitial);
    VORTA_ADD("VortaEngine.ADInterstitialAd::Native_ShowInterstitial", ADInterstitialAd_Native_ShowInterstitial);
    VORTA_ADD("VortaEngine.ADInterstitialAd::Native_ReloadInterstitial", ADInterstitialAd_Native_ReloadInterstitial);
    VORTA_ADD("VortaEngine.ADInterstitialAd::Native_InterstitialAdLoaded", ADInterstitialAd_Native_InterstitialAdLoaded);
    VORTA_ADD("VortaEngine.ADInterstitialAd::Native_InterstitialAvailable", ADInterstitialAd_Native_InterstitialAvailable);
    VORTA_ADD("VortaEngine.ADInterstitialAd::Native_DestroyInterstitial", ADInterstitialAd_Native_DestroyInterstitial);
}
