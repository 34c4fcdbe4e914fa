using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // A system ad banner over the game's view. Positions and sizes are in screen pixels.
    public sealed class ADBannerView
    {
        public enum Type
        {
            Banner = 0,
            MediumRect = 1,
        }

        // Bits 0-1 the vertical place (top, bottom, centre), bits 2-3 the horizontal place
        // (left, right, centre) of a medium rectangle; -1 is manual placement.
        public enum Layout
        {
            Top = 0,
            Bottom = 1,
            TopLeft = 0,
            TopRight = 4,
            TopCenter = 8,
            BottomLeft = 1,
            BottomRight = 5,
            BottomCenter = 9,
            CenterLeft = 2,
            CenterRight = 6,
            Center = 10,
            Manual = -1,
        }

        public delegate void BannerWasClickedDelegate();
        public delegate void BannerWasLoadedDelegate();

        private Layout _layout;
        private IntPtr _bannerView;

        private static BannerWasClickedDelegate onBannerWasClicked;
        private static BannerWasLoadedDelegate onBannerWasLoaded;

        public ADBannerView(Type type, Layout layout)
        {
            _bannerView = Native_CreateBanner((int)type, (int)layout);
            _layout = layout;
        }

        ~ADBannerView()
        {
            Native_DestroyBanner(_bannerView);
        }

        public static bool IsAvailable(Type type)
        {
            return Native_BannerTypeAvailable((int)type);
        }

        public bool loaded { get { return Native_BannerAdLoaded(_bannerView); } }

        public bool visible
        {
            get { return Native_BannerAdVisible(_bannerView); }
            set { Native_ShowBanner(_bannerView, value); }
        }

        public Layout layout
        {
            get { return _layout; }
            set
            {
                _layout = value;
                Native_LayoutBanner(_bannerView, (int)_layout);
            }
        }

        public Vector2 position
        {
            get
            {
                Vector2 fraction;
                Native_BannerPosition(_bannerView, out fraction);
                Vector2 screen = Internal_ScreenSize();
                return new Vector2(fraction.x * screen.x, fraction.y * screen.y);
            }
            set
            {
                Vector2 screen = Internal_ScreenSize();
                Vector2 fraction = new Vector2(screen.x > 0 ? value.x / screen.x : 0.0f, screen.y > 0 ? value.y / screen.y : 0.0f);
                Native_MoveBanner(_bannerView, fraction);
            }
        }

        public Vector2 size
        {
            get
            {
                Vector2 fraction;
                Native_BannerSize(_bannerView, out fraction);
                Vector2 screen = Internal_ScreenSize();
                return new Vector2(fraction.x * screen.x, fraction.y * screen.y);
            }
        }

        public static event BannerWasClickedDelegate bannerWasClicked
        {
            add { onBannerWasClicked = (BannerWasClickedDelegate)Delegate.Combine(onBannerWasClicked, value); }
            remove { onBannerWasClicked = (BannerWasClickedDelegate)Delegate.Remove(onBannerWasClicked, value); }
        }

        public static event BannerWasLoadedDelegate bannerWasLoaded
        {
            add { onBannerWasLoaded = (BannerWasLoadedDelegate)Delegate.Combine(onBannerWasLoaded, value); }
            remove { onBannerWasLoaded = (BannerWasLoadedDelegate)Delegate.Remove(onBannerWasLoaded, value); }
        }

        private static void FireBannerWasClicked()
        {
            if (onBannerWasClicked != null)
                onBannerWasClicked();
        }

        private static void FireBannerWasLoaded()
        {
            if (onBannerWasLoaded != null)
                onBannerWasLoaded();
        }

        private static void Native_MoveBanner(IntPtr view, Vector2 pos)
        {
            INTERNAL_CALL_Native_MoveBanner(view, ref pos);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] private static extern IntPtr Native_CreateBanner(int type, int layout);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void Native_ShowBanner(IntPtr view, bool show);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void INTERNAL_CALL_Native_MoveBanner(IntPtr view, ref Vector2 pos);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void Native_LayoutBanner(IntPtr view, int layout);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool Native_BannerTypeAvailable(int type);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void Native_BannerPosition(IntPtr view, out Vector2 pos);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void Native_BannerSize(IntPtr view, out Vector2 pos);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool Native_BannerAdLoaded(IntPtr view);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool Native_BannerAdVisible(IntPtr view);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void Native_DestroyBanner(IntPtr view);
        // The screen's width and height in pixels.
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern Vector2 Internal_ScreenSize();
    }

    // A full-screen ad; only tablets have them, elsewhere the handle is zero and nothing shows.
    public sealed class ADInterstitialAd
    {
        public delegate void InterstitialWasLoadedDelegate();

        private IntPtr interstitialView;
        private static InterstitialWasLoadedDelegate onInterstitialWasLoaded;

        public ADInterstitialAd(bool autoReload)
        {
            interstitialView = Native_CreateInterstitial(autoReload);
        }

        public ADInterstitialAd() : this(false)
        {
        }

        ~ADInterstitialAd()
        {
            Native_DestroyInterstitial(interstitialView);
        }

        public static bool isAvailable { get { return Native_InterstitialAvailable(); } }

        public void Show()
        {
            Native_ShowInterstitial(interstitialView);
        }

        public void ReloadAd()
        {
            Native_ReloadInterstitial(interstitialView);
        }

        public bool loaded { get { return Native_InterstitialAdLoaded(interstitialView); } }

        public static event InterstitialWasLoadedDelegate interstitialWasLoaded
        {
            add { onInterstitialWasLoaded = (InterstitialWasLoadedDelegate)Delegate.Combine(onInterstitialWasLoaded, value); }
            remove { onInterstitialWasLoaded = (InterstitialWasLoadedDelegate)Delegate.Remove(onInterstitialWasLoaded, value); }
        }

        private static void FireInterstitialWasLoaded()
        {
            if (onInterstitialWasLoaded != null)
                onInterstitialWasLoaded();
        }

        [MethodImpl(MethodImplOptions.InternalCall)] private static extern IntPtr Native_CreateInterstitial(bool autoReload);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void Native_ShowInterstitial(IntPtr view);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void Native_ReloadInterstitial(IntPtr view);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool Native_InterstitialAdLoaded(IntPtr view);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool Native_InterstitialAvailable();
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void Native_DestroyInterstitial(IntPtr view);
    }
}
