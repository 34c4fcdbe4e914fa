#pragma once

#include "Platform/Host/HostViews.h"

#include <string>

class HostWebView;

// What a web view tells whoever shows it about its loads.
class HostWebViewDelegate
{
public:
    virtual ~HostWebViewDelegate() = default;
    virtual void WebViewDidStartLoad(HostWebView& view) = 0;
    virtual void WebViewDidFinishLoad(HostWebView& view) = 0;
    // The load failed; the description is the error's text for people.
    virtual void WebViewDidFailLoadWithError(HostWebView& view, const std::string& description) = 0;
};

// A web view over the main display. This host has no page engine of its own: a request for a
// well-formed http or https address is handed to the desktop's browser (as one argument of the
// opener, no shell), and the load starts and finishes; a request for anything else, or one the
// desktop cannot open (no display, no opener), fails with a description. HTML text loaded
// into the view is kept as its content, not rendered: the view shows its background.
class HostWebView final : public HostView
{
public:
    static constexpr const char* kUnsupportedURL = "unsupported URL";
    static constexpr const char* kNotOpened = "The page could not be opened in the desktop's browser";

    void SetDelegate(HostWebViewDelegate* delegate) { m_Delegate = delegate; }
    void SetScalesPageToFit(bool scales) { m_ScalesPageToFit = scales; }
    bool GetScalesPageToFit() const { return m_ScalesPageToFit; }

    // The delegate hears the start, then the finish or the failure, before this returns.
    void LoadRequest(const std::string& url);
    void LoadHTMLString(const std::string& html, const std::string& baseURL);

    // The address of the last request (empty when none, or the content is HTML text).
    const std::string& GetURL() const { return m_URL; }
    const std::string& GetHTML() const { return m_HTML; }
    const std::string& GetBaseURL() const { return m_BaseURL; }

private:
    HostWebViewDelegate* m_Delegate = nullptr;
    bool m_ScalesPageToFit = false;
    std::string m_URL;
    std::string m_HTML;
    std::string m_BaseURL;
};
