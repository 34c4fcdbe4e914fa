/*
 * Shows a web page over the display with a button that closes it, and builds the page shown when
 * loading fails. The controller owns both views and is the web view's delegate; Load puts them on
 * the key window and Action takes them off without destroying them, so Load can be called again.
 */
#include "Classes/WebViewController.h"

#include "Classes/LaunchScreen.h"
#include "Runtime/Loading/Player.h"

namespace
{
std::string EscapeHTML(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    // One pass over the input keeps the ampersands of added entities from being escaped again.
    for (const char c : text)
    {
        switch (c)
        {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}
} // namespace

std::string WebViewErrorPage(const std::string& description)
{
    return "<html><center><font size=+5 color='red'>An error occurred:<br>" + EscapeHTML(description) +
           "</font></center></html>";
}

WebViewController::WebViewController()
{
    // The web view ends at 16 + 432 = 448, where the button begins.
    m_WebView.SetFrame({0.0F, 16.0F, 320.0F, 432.0F});
    m_WebView.SetBackgroundColor(1.0F, 1.0F, 1.0F, 1.0F);
    m_WebView.SetScalesPageToFit(true);
    m_WebView.SetDelegate(this);
    m_CloseButton.SetFrame({0.0F, 448.0F, 320.0F, 32.0F});
    m_CloseButton.SetTitle("Close", 0);
    m_CloseButton.SetBackgroundColor(0.0F, 0.0F, 0.0F, 0.0F);
    m_CloseButton.AddTarget([this](HostButton& sender) { Action(sender); }, HostButton::kTouchUpInside);
}

WebViewController::~WebViewController()
{
    // Cleared first, so the web view cannot call back into a controller being destroyed.
    m_WebView.SetDelegate(nullptr);
    m_WebView.RemoveFromSuperview();
    m_CloseButton.RemoveFromSuperview();
}

void WebViewController::Load(const std::string& url)
{
    HostKeyWindow::Instance().AddSubview(m_WebView);
    HostKeyWindow::Instance().AddSubview(m_CloseButton);
    SetStatusBarHidden(false);
    m_WebView.LoadRequest(url);
}

void WebViewController::Action(HostButton& /*sender*/)
{
    m_WebView.RemoveFromSuperview();
    m_CloseButton.RemoveFromSuperview();
    SetStatusBarHidden(true);
    // Load does not pause the player, yet closing sets it running whatever its state was.
    SetPauseState(kPlayerRunning);
}

void WebViewController::WebViewDidFailLoadWithError(HostWebView& view, const std::string& description)
{
    view.LoadHTMLString(WebViewErrorPage(description), "");
}
