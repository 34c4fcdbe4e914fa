/*
 * Hands openable addresses to the desktop and tells the delegate, when one is set, the outcome
 * within the same call; loaded HTML text is only stored, with no delegate call.
 */
#include "Platform/Host/HostWebView.h"

#include "Platform/Host/UrlOpener.h"

void HostWebView::LoadRequest(const std::string& url)
{
    // Set before any delegate call, so the delegate already reads the new address.
    m_URL = url;
    m_HTML.clear();
    m_BaseURL.clear();
    if (m_Delegate != nullptr)
        m_Delegate->WebViewDidStartLoad(*this);
    if (!IsWellFormedURL(url) || !IsOpenableURL(url))
    {
        if (m_Delegate != nullptr)
            m_Delegate->WebViewDidFailLoadWithError(*this, kUnsupportedURL);
        return;
    }
    if (!OpenURLOnDesktop(url))
    {
        if (m_Delegate != nullptr)
            m_Delegate->WebViewDidFailLoadWithError(*this, kNotOpened);
        return;
    }
    if (m_Delegate != nullptr)
        m_Delegate->WebViewDidFinishLoad(*this);
}

void HostWebView::LoadHTMLString(const std::string& html, const std::string& baseURL)
{
    m_URL.clear();
    m_HTML = html;
    m_BaseURL = baseURL;
}
