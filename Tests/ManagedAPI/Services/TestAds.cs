using System;
using VortaEngine;

namespace VortaEngineTests
{
    // Banners and interstitials over the simulated ad service: ads arrive after their ticks and
    // their events reach scripts through the frame's platform events.
    public static class TestAds
    {
        static int s_Loaded;
        static int s_Clicked;
        static int s_InterstitialLoaded;

        static void OnLoaded() { s_Loaded++; }
        static void OnClicked() { s_Clicked++; }
        static void OnInterstitialLoaded() { s_InterstitialLoaded++; }

        static void AreNear(Vector2 expected, Vector2 actual, string what)
        {
            Assert.IsTrue(Math.Abs(expected.x - actual.x) < 0.01f && Math.Abs(expected.y - actual.y) < 0.01f,
                          what + ": expected " + expected + ", got " + actual);
        }

        static void WithAds(Action test)
        {
            DeviceServicesProbe.Install();
            DeviceServicesProbe.SetAdLoadTicks(3);
            s_Loaded = s_Clicked = s_InterstitialLoaded = 0;
            try
            {
                test();
            }
            finally
            {
                DeviceServicesProbe.Uninstall();
            }
        }

        public static void ABannerThatLoadsAfterItsTicksRaisesItsEventOncePerFrame()
        {
            WithAds(() => {
                ADBannerView.bannerWasLoaded += OnLoaded;
                ADBannerView.bannerWasLoaded += OnLoaded;
                try
                {
                    Assert.IsTrue(ADBannerView.IsAvailable(ADBannerView.Type.Banner), "banners everywhere");
                    ADBannerView first = new ADBannerView(ADBannerView.Type.Banner, ADBannerView.Layout.Bottom);
                    ADBannerView second = new ADBannerView(ADBannerView.Type.Banner, ADBannerView.Layout.Top);
                    Assert.AreEqual(ADBannerView.Layout.Bottom, first.layout, "the layout given");
                    DeviceServicesProbe.Ticks(2);
                    DeviceServicesProbe.DeliverPlatformEvents();
                    Assert.IsFalse(first.loaded, "not yet");
                    Assert.AreEqual(0, s_Loaded, "no event yet");
                    DeviceServicesProbe.Ticks(1);
                    Assert.IsTrue(first.loaded && second.loaded, "both loaded");
                    Assert.IsFalse(first.visible, "a loaded banner is not shown until asked");
                    DeviceServicesProbe.DeliverPlatformEvents();
                    Assert.AreEqual(2, s_Loaded, "two loads in one frame are one event, and a handler added twice runs twice");
                    DeviceServicesProbe.DeliverPlatformEvents();
                    Assert.AreEqual(2, s_Loaded, "the flag was cleared");
                    GC.KeepAlive(second);
                }
                finally
                {
                    ADBannerView.bannerWasLoaded -= OnLoaded;
                    ADBannerView.bannerWasLoaded -= OnLoaded;
                }
            });
        }

        public static void AShownBannerSitsByItsLayoutAndAMovedOneStaysCentred()
        {
            WithAds(() => {
                ADBannerView banner = new ADBannerView(ADBannerView.Type.Banner, ADBannerView.Layout.Bottom);
                AreNear(new Vector2(480.0f, 32.0f), banner.size, "a landscape banner's size in pixels");
                Assert.IsTrue(banner.position.y >= 320.0f, "not shown: below the screen");
                banner.visible = true;
                Assert.IsTrue(banner.visible, "shown");
                AreNear(new Vector2(0.0f, 288.0f), banner.position, "its bottom edge on the screen's");
                banner.position = new Vector2(100.0f, 200.0f);
                AreNear(new Vector2(0.0f, 200.0f), banner.position, "centred across, top edge 200 down");
                Assert.AreEqual(ADBannerView.Layout.Bottom, banner.layout, "the property keeps the last layout written");
                banner.layout = ADBannerView.Layout.Top;
                AreNear(new Vector2(0.0f, 0.0f), banner.position, "laid out at the top again");
                banner.layout = ADBannerView.Layout.Bottom;
                DeviceServicesProbe.SetScreenSize(320, 480);
                DeviceServicesProbe.Ticks(1);
                AreNear(new Vector2(320.0f, 50.0f), banner.size, "after a rotation the portrait banner");
                AreNear(new Vector2(0.0f, 430.0f), banner.position, "on the new bottom edge");
            });
        }

        public static void TappingABannerPausesUntilTheActionFinishesAndThenRaisesClicked()
        {
            WithAds(() => {
                ADBannerView.bannerWasClicked += OnClicked;
                try
                {
                    ADBannerView banner = new ADBannerView(ADBannerView.Type.Banner, ADBannerView.Layout.Top);
                    banner.visible = true;
                    DeviceServicesProbe.Ticks(3);
                    IntPtr handle = DeviceServicesProbe.Handle(banner, "_bannerView");
                    Assert.IsTrue(DeviceServicesProbe.TapBanner(handle, false), "tapped");
                    Assert.AreEqual(2, DeviceServicesProbe.PauseState(), "paused during the action");
                    DeviceServicesProbe.FinishBannerAction(handle);
                    Assert.AreEqual(0, DeviceServicesProbe.PauseState(), "resumed");
                    DeviceServicesProbe.DeliverPlatformEvents();
                    Assert.AreEqual(1, s_Clicked, "clicked once");
                    Assert.IsTrue(DeviceServicesProbe.TapBanner(handle, true), "tapped again");
                    Assert.AreEqual(0, DeviceServicesProbe.PauseState(), "an action that leaves the application does not pause");
                    DeviceServicesProbe.FinishBannerAction(handle);
                }
                finally
                {
                    ADBannerView.bannerWasClicked -= OnClicked;
                }
            });
        }

        public static void AnInterstitialExistsOnlyWhereAvailable()
        {
            WithAds(() => {
                Assert.IsFalse(ADInterstitialAd.isAvailable, "this host is no tablet");
                NativeProbe.StartConsoleCapture();
                ADInterstitialAd none = new ADInterstitialAd();
                string console = NativeProbe.StopConsoleCapture();
                Assert.Contains("ADInterstitialAd is not available.\n", console, "the console line");
                Assert.IsFalse(none.loaded, "nothing loaded");
                none.Show();
                none.ReloadAd();
                Assert.AreEqual(0, DeviceServicesProbe.PauseState(), "nothing shown");

                DeviceServicesProbe.SetInterstitialsAvailable(true);
                ADInterstitialAd.interstitialWasLoaded += OnInterstitialLoaded;
                try
                {
                    ADInterstitialAd ad = new ADInterstitialAd(true);
                    DeviceServicesProbe.Ticks(3);
                    Assert.IsTrue(ad.loaded, "loaded");
                    DeviceServicesProbe.DeliverPlatformEvents();
                    Assert.AreEqual(1, s_InterstitialLoaded, "its event");
                    ad.Show();
                    Assert.AreEqual(2, DeviceServicesProbe.PauseState(), "paused while shown");
                    DeviceServicesProbe.CloseInterstitial(DeviceServicesProbe.Handle(ad, "interstitialView"));
                    Assert.AreEqual(0, DeviceServicesProbe.PauseState(), "resumed when closed");
                    Assert.IsFalse(ad.loaded, "reloading");
                    DeviceServicesProbe.Ticks(3);
                    Assert.IsTrue(ad.loaded, "a fresh ad after an automatic reload");
                }
                finally
                {
                    ADInterstitialAd.interstitialWasLoaded -= OnInterstitialLoaded;
                }
            });
        }

        public static void AnUnreachableBannerIsReleasedByItsFinalizer()
        {
            WithAds(() => {
                int before = DeviceServicesProbe.BannerCount();
                MakeBanner();
                Assert.AreEqual(before + 1, DeviceServicesProbe.BannerCount(), "made");
                Assert.IsTrue(Finalisers.CollectUntil(() => DeviceServicesProbe.BannerCount() == before),
                              "the finalizer released the banner: " + DeviceServicesProbe.BannerCount() + " banners");
            });
        }

        static void MakeBanner()
        {
            new ADBannerView(ADBannerView.Type.Banner, ADBannerView.Layout.Top);
        }
    }
}
