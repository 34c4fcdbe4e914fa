#pragma once

#include "Platform/Host/HostViews.h"
#include "Platform/Host/HostWebView.h"

#include <string>

// The in-app web page: a web view with a close button under it, over the main display, for
// native plug-ins (nothing in the player makes one). Loading shows both and the status bar;
// the close button takes them away, hides the status bar and lets the player run. A page that
// fails shows the error in red in the web view. Main thread only.
class WebViewController final : public HostWebViewDelegate
{
public:
    // The web view at (0, 16, 320, 432) points, white, scaling pages to fit; the close button, a
    // rounded rectangle at (0, 448, 320, 32) titled "Close", clear, closing on touch up inside.
    WebViewController();
    // Both views leave the display.
    ~WebViewController() override;
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    // Adds the web view and the button to the key window, shows the status bar and loads the
    // address.
    void Load(const std::string& url);
    // The close button's action.
    void Action(HostButton& sender);

    void WebViewDidStartLoad(HostWebView& view) override {}
    void WebViewDidFinishLoad(HostWebView& view) override {}
    // Loads the red error page, the description escaped for HTML.
    void WebViewDidFailLoadWithError(HostWebView& view, const std::string& description) override;

    HostWebView& GetWebView() { return m_WebView; }
    HostButton& GetCloseButton() { return m_CloseButton; }

private:
    HostWebView m_WebView;
    HostButton m_CloseButton{1};
};

// The error page for a description, with &, <, >, " and ' escaped so that the text cannot
// become markup.
std::string WebViewErrorPage(const std::string& description);
